// The running editor (Windows side): the session and the windows, menus and
// back buffer that show it. Every dialog and window procedure reaches the
// shell through these functions.
#pragma once

#include <windows.h>

#include "editor/shell/session.h"
#include "editor/win/win_toolkit.h"

struct EditorApp {
  HINSTANCE instance = nullptr;
  HWND main = nullptr;
  HWND page_window = nullptr;   // the map
  HWND item_info = nullptr;     // selection information
  HWND center_info = nullptr;   // view centre information
  HWND strip_viewer[kPageCount] = {};
  HMENU menu = nullptr;
  HMENU mouse_menu = nullptr;       // first submenu of MouseMenu
  HMENU mouse_menu_item = nullptr;  // first submenu of MouseMenuItem
  int cw = 8, ch = 16;              // the system fixed font's character cell
  DibSurface back_buffer;
  EditorSession session;
};

// The one editor of the process.
EditorApp& app_Get();

// Renders the current page into the back buffer and copies it to the map window.
void app_RedrawMap(EditorApp& a);
void app_InvalidateMap(EditorApp& a);
// Invalidates the selection information window.
void app_RefreshInfo(EditorApp& a);
void app_UpdateTitle(EditorApp& a);
void app_UpdateMenuChecks(EditorApp& a);
// Loads the models of the mission's item types, with the status window shown while it works.
void app_LoadModels(EditorApp& a, const Mission& m);
