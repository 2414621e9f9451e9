// The strip viewer (class StripScrollWindow): a page's character tiles 48 at
// a time, the pick of the character that paint mode paints, and the alpha view.
#include <windows.h>

#include <cstring>

#include "core/data/text_table.h"
#include "editor/resources/resource.h"
#include "editor/app/editor_app.h"
#include "editor/session/strip_view.h"
#include "editor/app/shell_windows.h"
#include "core/map/terrain.h"

namespace {

// Shows a page's character tiles in a scrolling window, lets the user pick one with the mouse and
// switches to the alpha view with Tab. Each window keeps its page number in its user data, and the
// handlers use it to reach that page's StripState, which holds the scroll column, the picked
// character and the view mode. They change that state first and then repaint from it. The app's
// strip_viewer slot for the page tells whether a viewer is open, and also lets onDestroy tell a
// close by strip_Close from any other.
constexpr char kStripClass[] = "StripScrollWindow";
constexpr COLORREF kGridColour = RGB(255, 0, 0);
constexpr COLORREF kOutlineColour = RGB(0, 255, 0);

// The page whose viewer w is (kept in the window's user data).
int pageOf(HWND w) { return static_cast<int>(GetWindowLongPtrA(w, GWLP_USERDATA)); }

// LineTo leaves out the end point, so a line to kStripHeight stops at the last row, kStripHeight -
// 1.
void line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void paintStrip(EditorApp& a, int page, HDC dc) {
  Page& p = a.session.pages[page];
  if (!p.terrain) return;
  TerrainMaps& t = *p.terrain;
  shell_ComposeStrip(t.raw_tiles, p.strip.first_column, p.strip.alpha_view != 0, t.strip);
  BITMAPINFO bi;
  std::memset(&bi, 0, sizeof bi);
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = kStripWidth;
  // A negative height marks the rows as running from the top down; with a positive one the strip
  // would appear upside down.
  bi.bmiHeader.biHeight = -kStripHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  bi.bmiHeader.biXPelsPerMeter = bi.bmiHeader.biYPelsPerMeter = 1000;
  SetDIBitsToDevice(dc, 0, 0, kStripWidth, kStripHeight, 0, 0, 0, kStripHeight, t.strip, &bi, DIB_RGB_COLORS);

  // The pen is declared outside the block that selects it, so it is out of the device context
  // again before it is deleted. The outline below gets the same order from its declarations, as
  // destructors run in reverse.
  GdiObject red(CreatePen(PS_SOLID, 1, kGridColour));
  {
    SelectInDc pen(dc, red.get());
    for (int x = 0; x < kStripWidth; x += kTileSize) line(dc, x, 0, x, kStripHeight);
    for (int y = 0; y < kStripHeight; y += kTileSize) line(dc, 0, y, kStripWidth, y);
  }
  int x = 0, y = 0;
  // False means that there is no outline to draw; otherwise x and y receive the tile's top left
  // corner.
  if (shell_StripOutline(p.strip.first_column, p.strip.current_character, x, y)) {
    GdiObject green(CreatePen(PS_SOLID, 1, kOutlineColour));
    SelectInDc pen(dc, green.get());
    SelectInDc brush(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, x, y, x + kTileSize, y + kTileSize);
  }
}

// UpdateWindow sends WM_PAINT straight away instead of leaving it until the queue is empty, so the
// strip keeps up while the thumb is dragged.
void repaintNow(HWND w) {
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
}

LRESULT onCreate(HWND w, const CREATESTRUCTA* cs) {
  const int page = static_cast<int>(reinterpret_cast<INT_PTR>(cs->lpCreateParams));
  // Must come before anything that calls pageOf, which reads 0 until this is set.
  SetWindowLongPtrA(w, GWLP_USERDATA, page);
  Page& p = app_Get().session.pages[page];
  // A new viewer starts in the normal view, but the scroll column is kept, so reopening shows the
  // same part of the strip.
  p.strip.alpha_view = 0;
  SetScrollRange(w, SB_HORZ, 0, kStripLastColumn, FALSE);
  SetScrollPos(w, SB_HORZ, p.strip.first_column, TRUE);
  return 0;
}

LRESULT onPaint(EditorApp& a, HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  if (dc) paintStrip(a, pageOf(w), dc);
  EndPaint(w, &ps);
  return 0;
}

LRESULT onKeyDown(EditorApp& a, HWND w, WPARAM key) {
  if (key == VK_TAB) {
    StripState& s = a.session.pages[pageOf(w)].strip;
    s.alpha_view ^= 1;
    repaintNow(w);
  }
  return 0;
}

StripScrollCode scrollCode(WORD code) {
  switch (code) {
    case SB_LINELEFT: return StripScrollCode::kLineLeft;
    case SB_LINERIGHT: return StripScrollCode::kLineRight;
    case SB_PAGELEFT: return StripScrollCode::kPageLeft;
    case SB_PAGERIGHT: return StripScrollCode::kPageRight;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return StripScrollCode::kThumb;
    default: return StripScrollCode::kOther;
  }
}

LRESULT onHScroll(EditorApp& a, HWND w, WPARAM wp) {
  StripState& s = a.session.pages[pageOf(w)].strip;
  // The high word carries a position only for the two thumb codes; for the others it has no
  // meaning.
  s.first_column = shell_StripScroll(s.first_column, scrollCode(LOWORD(wp)), static_cast<short>(HIWORD(wp)));
  // Windows does not move the thumb by itself: without this call it would spring back after a
  // drag.
  SetScrollPos(w, SB_HORZ, s.first_column, TRUE);
  repaintNow(w);
  return 0;
}

LRESULT onLButtonDown(EditorApp& a, HWND w, LPARAM lp) {
  StripState& s = a.session.pages[pageOf(w)].strip;
  const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
  const int c = shell_StripPick(s.first_column, x, y);
  // A click that yields no valid character leaves the previous pick in place.
  if (c >= 0 && c < kTileCount) s.current_character = c;
  repaintNow(w);
  return 0;
}

// A viewer closed by the system rather than by command 234 ends paint mode too.
LRESULT onDestroy(EditorApp& a, HWND w) {
  const int page = pageOf(w);
  // strip_Close empties the slot before it destroys the window, so its windows leave here with the
  // show flag and paint mode untouched.
  if (a.strip_viewer[page] != w) return 0;
  a.strip_viewer[page] = nullptr;
  a.session.view.show_flags &= ~kShowStripViewer;
  a.session.tool.paint_mode = 0;
  app_UpdateMenuChecks(a);
  app_InvalidateMap(a);
  return 0;
}

LRESULT CALLBACK stripProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  EditorApp& a = app_Get();
  switch (msg) {
    case WM_CREATE: return onCreate(w, reinterpret_cast<const CREATESTRUCTA*>(lp));
    case WM_PAINT: return onPaint(a, w);
    case WM_CLOSE: DestroyWindow(w); return 0;
    case WM_KEYDOWN: return onKeyDown(a, w, wp);
    case WM_HSCROLL: return onHScroll(a, w, wp);
    case WM_LBUTTONDOWN: return onLButtonDown(a, w, lp);
    case WM_SIZE:
    case WM_COMMAND: return 0;
    case WM_DESTROY: return onDestroy(a, w);
    default: return DefWindowProcA(w, msg, wp, lp);
  }
}

}  // namespace

void strip_Open(EditorApp& a, int page) {
  if (a.strip_viewer[page]) return;
  win_RegisterClass(a.instance, kStripClass, stripProc, 0, IDC_ARROW, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const DWORD style = WS_CAPTION | WS_HSCROLL | WS_VISIBLE;
  const DWORD ex_style = WS_EX_CLIENTEDGE;
  // AdjustWindowRectEx allows for the caption and the edges but not for scroll bars, so the height
  // of the horizontal one is added beforehand.
  RECT rc = {0, 0, kStripWidth, kStripHeight + GetSystemMetrics(SM_CYHSCROLL)};
  AdjustWindowRectEx(&rc, style, FALSE, ex_style);
  // WM_CREATE runs inside this call, before the slot is filled; onCreate therefore takes the page
  // from the creation parameter.
  a.strip_viewer[page] =
      CreateWindowExA(ex_style, kStripClass, text_Get("Med Window Text", "CHARACTERS"), style, CW_USEDEFAULT,
                      CW_USEDEFAULT, rc.right - rc.left, rc.bottom - rc.top, a.main, nullptr, a.instance,
                      reinterpret_cast<LPVOID>(static_cast<INT_PTR>(page)));
}

void strip_Close(EditorApp& a, int page) {
  HWND w = a.strip_viewer[page];
  a.strip_viewer[page] = nullptr;  // forgotten first: its destruction is not a system close
  if (w) DestroyWindow(w);
}

void strip_PassKey(EditorApp& a, WPARAM key, LPARAM flags) {
  HWND w = a.strip_viewer[session_CurrentIndex(a.session)];
  // Sent directly to the viewer of the current page, so the key is handled before this returns;
  // without a viewer it is dropped.
  if (w) SendMessageA(w, WM_KEYDOWN, key, flags);
}

void strip_Invalidate(EditorApp& a, int page) {
  const int at = session_PageIndex(page);
  if (HWND w = a.strip_viewer[at]) {
    SetScrollPos(w, SB_HORZ, a.session.pages[at].strip.first_column, TRUE);  // Clear and Open put it back to 0
    InvalidateRect(w, nullptr, FALSE);
  }
}
