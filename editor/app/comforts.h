// The designer's comforts around the specified editor: the status bar, the
// window layout that follows the window's size, the settings file (window
// placement, recent missions, each mission's last view), Save to the page's
// own file, Find Item, Zoom to Fit, Measure, moving the selection from the
// keyboard and the autosaved copies of untitled pages.
#pragma once

#include <windows.h>

#include <string>

#include "editor/app/editor_app.h"

// Posted to the main window before a dialog opens: the dialog's control
// (wParam) takes the focus once the dialog is made.
constexpr UINT kFocusFieldMessage = WM_APP + 40;
void app_FocusDialogControl(EditorApp& a, int control);

// ---- layout and status bar (status_bar.cpp)
void status_Create(EditorApp& a);
// Places the child windows and the status bar in the main window's client
// area and makes the back buffer the map window's size; the view centre stays.
void layout_Apply(EditorApp& a);
// The zoom and the selection count; the cursor's world position.
void status_Update(EditorApp& a);
void status_SetPosition(EditorApp& a, int map_x, int map_y);
void status_SetText(EditorApp& a, const std::string& text);

// ---- settings file (settings_store.cpp)
void settings_Load(EditorApp& a);
// Sizes and shows the main window as the settings remember it (maximised when they do not).
void settings_ShowMainWindow(EditorApp& a);
void settings_SaveWindow(EditorApp& a);
void settings_SaveRecent(EditorApp& a);
void settings_RememberView(EditorApp& a, const std::string& path);
// The view remembered for a mission; false (the view unchanged) when none is.
bool settings_RecallView(EditorApp& a, const std::string& path);
// File > the recent missions after the list changed.
void recent_UpdateMenu(EditorApp& a);
void recent_Note(EditorApp& a, const std::string& path);

// ---- commands (comfort_commands.cpp)
// Save (Ctrl+S): the page's own file without a dialog; a page without a file,
// or whose file was opened read-only or cannot be written, goes to Save As.
bool app_SaveToOwnFile(EditorApp& a, int page);
void app_FindItem(EditorApp& a);
void app_ZoomToFit(EditorApp& a);
void app_Zoom100(EditorApp& a);
void app_ToggleMeasure(EditorApp& a);
void app_OpenRecent(EditorApp& a, int index);
// A Ctrl+arrow key; the run ends with app_EndNudge (any other key, command or click).
void app_Nudge(EditorApp& a, int dir_x, int dir_y, bool long_step);
void app_EndNudge(EditorApp& a);
// "save changes?" answered No: the page's autosaved copies newer than its file go.
void app_DiscardAutosaves(EditorApp& a, int page);
// At start: offers the autosaved copies of untitled pages.
void app_OfferUntitledCopies(EditorApp& a);
// A file marked read-only, or that this user may not open for writing.
bool app_FileReadOnly(const std::string& path);
// The game folder (the editor's working folder at start).
std::string app_GameFolder();

// ---- measure drag on the map (comfort_commands.cpp)
bool measure_Mouse(EditorApp& a, HWND w, UINT msg, LPARAM lp);
