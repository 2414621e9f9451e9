// The running editor (Windows side): the session and the windows, menus and
// back buffer that show it. Every dialog and window procedure reaches the
// shell through these functions.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/map/map_render.h"
#include "editor/session/nudge.h"
#include "editor/session/session.h"
#include "win/win_toolkit.h"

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
  Surface surface;  // the map renderer's view of the back buffer's pixels
  EditorSession session;
  // the designer's comforts (comforts.h)
  HWND status_bar = nullptr;
  std::vector<std::string> recent;  // File > the recent missions, newest first
  std::string settings_path;        // the per-user settings file; empty: nothing is remembered
  bool read_only[kPageCount] = {};  // the page's file was opened read-only: Save goes to Save As
  NudgeRun nudge;                   // Ctrl+arrow keys moving the selection
  bool measure_mode = false;        // M: a left drag measures
  bool measuring = false;
  int measure_x0 = 0, measure_y0 = 0, measure_x1 = 0, measure_y1 = 0;  // the drag in map pixels
};

// The one editor of the process.
EditorApp& app_Get();

// What a command changed, so that the dispatcher repaints it once after the
// command: the map now or when the window next paints, the selection and
// centre information windows, the title.
enum RepaintFlag : unsigned {
  kRepaintNone = 0,
  kRepaintMapNow = 1,
  kRepaintMap = 2,
  kRepaintInfo = 4,
  kRepaintCentre = 8,
  kRepaintTitle = 16,
};
using Repaint = unsigned;
void app_Repaint(EditorApp& a, Repaint what);

// Renders the current page into the back buffer and copies it to the map window.
void app_RedrawMap(EditorApp& a);
void app_InvalidateMap(EditorApp& a);
// Invalidates the selection information window.
void app_RefreshInfo(EditorApp& a);
void app_UpdateTitle(EditorApp& a);
void app_UpdateMenuChecks(EditorApp& a);
// Loads the terrain the page's mission names, reporting a bad line of its definition.
void app_LoadPageTerrain(EditorApp& a, Page& p);
// Loads the models of the mission's item types, with the status window shown while it works.
void app_LoadModels(EditorApp& a, const Mission& m);
// Sets the grid size label from the view's grid size.
void app_UpdateGridText(EditorApp& a);
// Invalidates the centre information window (after the view centre changed).
void app_InvalidateCenterInfo(EditorApp& a);
// Reads a mission text file into a page (0 or 1): the mission, its terrain and
// its models. Only a read that succeeds replaces the page; a failure is
// reported naming the file and leaves the page as it was. True when it read.
bool app_OpenMissionFile(EditorApp& a, int page, const std::string& path);
// Saves a page through the save dialog; false when cancelled or not written
// (reported), and the page's file name and the title then stay as they were.
bool app_SavePage(EditorApp& a, int page);
// Sends a command identifier to the main window's dispatcher.
void app_Command(EditorApp& a, int command);
