// The main window's keys as one table: the key handler dispatches with it,
// and the menus, the tool controls' tooltips and Help > Keys and Mouse show
// it. The mouse wheel and the zoom readout live here too.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/app/editor_app.h"

// Runs what the key does; false when the table has no row for it.
bool keys_Dispatch(EditorApp& a, WPARAM key, LPARAM flags);

// The keys that run a command ("Del", "Ctrl+Z"), joined; empty when none.
std::string keys_ForCommand(int command);

// Adds each entry's keys after a tab, through the submenus.
void keys_AddToMenu(HMENU menu);

// Help > Keys and Mouse: a window listing every key and mouse action.
void keys_ShowHelp(EditorApp& a);

// Tooltips for the tool controls whose commands have keys (control, command
// pairs), and for the zoom readout.
void keys_AddTooltips(EditorApp& a, const std::vector<std::pair<int, int>>& control_commands);

// A wheel message that reached the main window or the map window: zooms in
// or out about the map point under the cursor (about the centre when the
// cursor is not over the map).
void keys_OnMouseWheel(EditorApp& a, WPARAM wp, LPARAM lp);

// Sets the zoom readout from the view's zoom.
void app_UpdateZoomText(EditorApp& a);
