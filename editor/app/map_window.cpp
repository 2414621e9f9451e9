// The map window (class PageWindow): the current page drawn by the renderer
// into the back buffer and copied to the window in one transfer, with the
// tool mode written over it. Its mouse belongs to the map interaction.
#include <windows.h>

#include <string>

#include "core/data/text_table.h"
#include "editor/app/comforts.h"
#include "editor/app/editor_app.h"
#include "core/map/map_render.h"
#include "editor/app/page_input.h"
#include "editor/app/shell_windows.h"

namespace {

constexpr char kMapClass[] = "PageWindow";
constexpr int kModeTextInset = 10;

// The tool mode, right-aligned at the top right, in the window's default font and colours.
void drawModeText(const EditorApp& a, HWND w, HDC dc) {
  const char* key = a.session.tool.insert_mode ? "INSERT_MODE" : a.session.tool.paint_mode ? "PAINT_MODE" : nullptr;
  if (!key) return;
  RECT rc;
  GetClientRect(w, &rc);
  const char* text = text_Get("Tool Modes", key);
  const UINT old = SetTextAlign(dc, TA_RIGHT | TA_TOP);
  TextOutA(dc, rc.right - kModeTextInset, kModeTextInset, text, static_cast<int>(std::string(text).size()));
  SetTextAlign(dc, old);
}

// Draws the current page into the back buffer (unless held) and copies it to dc.
void paintMap(EditorApp& a, HWND w, HDC dc) {
  if (!a.back_buffer.bitmap || a.surface.width <= 0) return;
  if (!a.session.tool.hold) {
    Page& p = session_Current(a.session);
    map_Redraw(a.surface, a.session.view, *p.mission, p.terrain.get(), page_Preview(a));
  }
  win_BlitDibSurface(a.back_buffer, dc, 0, 0);
  drawModeText(a, w, dc);
}

LRESULT onPaint(EditorApp& a, HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  if (dc) paintMap(a, w, dc);
  EndPaint(w, &ps);
  return 0;
}

LRESULT CALLBACK pageWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  EditorApp& a = app_Get();
  LRESULT result = 0;
  if (msg == WM_MOUSEMOVE) status_SetPosition(a, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) app_EndNudge(a);
  if (measure_Mouse(a, w, msg, lp)) return 0;
  if (page_HandleMessage(a, w, msg, wp, lp, result)) return result;
  switch (msg) {
    case WM_PAINT: return onPaint(a, w);
    case WM_KEYDOWN:  // keys belong to the main window
      if (a.main) return SendMessageA(a.main, msg, wp, lp);
      return 0;
    default: return DefWindowProcA(w, msg, wp, lp);
  }
}

}  // namespace

HWND app_CreateMapWindow(EditorApp& a, int left, int top, int right, int bottom) {
  win_RegisterClass(a.instance, kMapClass, pageWindowProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_CROSS,
                    static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  return app_CreateChildWindow(a, kMapClass, left, top, right, bottom);
}

void app_RedrawMap(EditorApp& a) {
  if (!a.page_window || a.session.tool.hold) return;
  WindowDc dc(a.page_window);
  if (dc.get()) paintMap(a, a.page_window, dc.get());
}

void app_InvalidateMap(EditorApp& a) {
  if (a.page_window) InvalidateRect(a.page_window, nullptr, FALSE);
}
