// The status bar under the map (the cursor's world position, the zoom, the
// selection count, and the measure while it runs) and the layout of the main
// window's children, which follows the window's size.
#include <windows.h>

#include <commctrl.h>

#include "core/map/map_render.h"
#include "editor/app/comforts.h"
#include "editor/resources/resource.h"
#include "editor/session/view_fit.h"

namespace {

enum StatusPart { kPartPosition = 0, kPartZoom = 1, kPartSelection = 2, kPartText = 3 };

void setPart(EditorApp& a, int part, const std::string& text) {
  if (a.status_bar) SendMessageA(a.status_bar, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.c_str()));
}

void setParts(EditorApp& a) {
  if (!a.status_bar) return;
  RECT rc;
  GetClientRect(a.status_bar, &rc);
  const int cw = a.cw > 0 ? a.cw : 8;
  int edges[4] = {30 * cw, 48 * cw, 64 * cw, -1};
  SendMessageA(a.status_bar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
}

int statusHeight(const EditorApp& a) {
  if (!a.status_bar) return 0;
  RECT rc;
  GetWindowRect(a.status_bar, &rc);
  return rc.bottom - rc.top;
}

void place(HWND w, int left, int top, int right, int bottom) {
  if (!w) return;
  if (right < left) right = left;
  if (bottom < top) bottom = top;
  MoveWindow(w, left, top, right - left + 1, bottom - top + 1, TRUE);
}

}  // namespace

void status_Create(EditorApp& a) {
  if (!a.main || a.status_bar) return;
  a.status_bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, a.main,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_STATUS_BAR)), a.instance, nullptr);
  setParts(a);
  status_Update(a);
}

void layout_Apply(EditorApp& a) {
  if (!a.main) return;
  if (a.status_bar) {
    SendMessageA(a.status_bar, WM_SIZE, 0, 0);  // the bar sets its own place at the bottom
    setParts(a);
  }
  RECT rc;
  GetClientRect(a.main, &rc);
  const int cw = a.cw, ch = a.ch, right = rc.right, bottom = rc.bottom - statusHeight(a);
  place(a.page_window, 27 * cw, 3 * ch, right - cw, bottom - ch / 2);
  place(a.item_info, cw, 24 * ch, 26 * cw, bottom - ch / 2);
  if (!a.page_window) return;
  // the back buffer as large as the map window, so that the view's centre is the window's
  RECT map;
  GetClientRect(a.page_window, &map);
  const int width = map.right > 0 ? map.right : 1;
  int height = map.bottom > 0 ? map.bottom : 1;
  if (height > kMaxSurfaceRows) height = kMaxSurfaceRows;
  if (a.back_buffer.bitmap && a.surface.width == width && a.surface.height == height) return;
  if (!win_CreateDibSurface(a.back_buffer, width, height) ||
      !surface_Init(a.surface, a.back_buffer.pixels, width, height)) {
    a.surface.width = a.surface.height = 0;  // no picture until a size that can be made
    return;
  }
  InvalidateRect(a.page_window, nullptr, FALSE);
}

void status_Update(EditorApp& a) {
  if (!a.status_bar) return;
  setPart(a, kPartZoom, status_ZoomText(a.session.view.zoom));
  setPart(a, kPartSelection, status_SelectionText(session_CurrentMission(a.session).selected_count));
}

void status_SetPosition(EditorApp& a, int map_x, int map_y) {
  if (!a.status_bar || a.surface.width <= 0) return;
  int32_t x = 0, y = 0;
  map_ScreenToWorld(a.surface, a.session.view, map_x, map_y, x, y);
  setPart(a, kPartPosition, status_PositionText(x, y));
}

void status_SetText(EditorApp& a, const std::string& text) { setPart(a, kPartText, text); }
