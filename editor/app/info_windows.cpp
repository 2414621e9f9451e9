// The selection information window (ItemInfoWindow) and the centre
// information window (CenterInfoWindow) beside the map.
#include <windows.h>

#include <string>

#include "editor/resources/resource.h"
#include "editor/app/editor_app.h"
#include "editor/app/page_input.h"
#include "editor/session/shell_texts.h"
#include "editor/app/shell_windows.h"

namespace {

constexpr char kItemInfoClass[] = "ItemInfoWindow";
constexpr char kCenterInfoClass[] = "CenterInfoWindow";
constexpr int kCenterTextInset = 5;

// The rectangle has no size and gives just the starting point; DT_NOCLIP lets the text run beyond
// it. DT_NOPREFIX shows an ampersand in a name as it is instead of underlining the next letter.
void drawLine(HDC dc, int x, int y, const std::string& text) {
  RECT rc = {x, y, x, y};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

// The lines are worked out anew on each paint, so a change of selection needs no more than an
// invalidation. EndPaint stands outside the test to close each BeginPaint.
LRESULT onPaintItemInfo(EditorApp& a, HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  if (dc) {
    // Leaves the class's grey background visible behind the letters.
    SetBkMode(dc, TRANSPARENT);
    for (const InfoLine& line : shell_SelectionInfo(session_CurrentMission(a.session), a.cw, a.ch))
      drawLine(dc, line.x, line.y, line.text);
  }
  EndPaint(w, &ps);
  return 0;
}

LRESULT onPaintCenterInfo(EditorApp& a, HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  if (dc) {
    SetBkMode(dc, TRANSPARENT);
    drawLine(dc, kCenterTextInset, kCenterTextInset, shell_CenterInfoText(a.session.view));
  }
  EndPaint(w, &ps);
  return 0;
}

// The window's text is what it shows, one line per row, so that tools that
// read window texts (screen readers, test drivers) see it.
std::string itemInfoText(EditorApp& a) {
  std::string text;
  for (const InfoLine& line : shell_SelectionInfo(session_CurrentMission(a.session), a.cw, a.ch)) {
    if (!text.empty()) text += '\n';
    text += line.text;
  }
  return text;
}

// Answers WM_GETTEXT: capacity counts the closing zero, the result does not. With capacity 5 and
// the text ABCDEF, n is 4, the buffer gets ABCD and a zero, and 4 is returned.
LRESULT copyText(const std::string& text, WPARAM capacity, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  // A capacity of 0 must stop here, as capacity - 1 would wrap round to a huge unsigned number.
  if (!out || capacity == 0) return 0;
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  text.copy(out, n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

// A click on the selection window opens Item Attributes unless a mouse tool or
// a drag is under way; one on the centre window opens Get Center unless a drag is.
LRESULT onItemInfoClick(EditorApp& a) {
  if (!page_ToolActive(a)) app_Command(a, CMD_ITEM_ATTRIBUTES);
  return 0;
}

LRESULT onCenterInfoClick(EditorApp& a) {
  if (!page_DragActive(a)) app_Command(a, CMD_GET_CENTER);
  return 0;
}

// Answers the text messages itself instead of using the title Windows stores. Length and text come
// from the same function, so a caller that asks for the length first gets a matching size, with
// room for the zero still to be added.
LRESULT CALLBACK itemInfoProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  EditorApp& a = app_Get();
  switch (msg) {
    case WM_PAINT: return onPaintItemInfo(a, w);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(itemInfoText(a).size());
    case WM_GETTEXT: return copyText(itemInfoText(a), wp, lp);
    case WM_LBUTTONDOWN: return onItemInfoClick(a);
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    // Ends these messages here. DefWindowProcA would, for one, turn a right button release into a
    // WM_CONTEXTMENU.
    case WM_MOUSEMOVE: return 0;
    default: return DefWindowProcA(w, msg, wp, lp);
  }
}

LRESULT CALLBACK centerInfoProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  EditorApp& a = app_Get();
  switch (msg) {
    case WM_PAINT: return onPaintCenterInfo(a, w);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(shell_CenterInfoText(a.session.view).size());
    case WM_GETTEXT: return copyText(shell_CenterInfoText(a.session.view), wp, lp);
    case WM_LBUTTONDOWN: return onCenterInfoClick(a);
    default: return DefWindowProcA(w, msg, wp, lp);
  }
}

// The redraw styles repaint the whole window when its size changes. The brush is a stock object,
// so nobody has to delete it.
HWND createInfoWindow(EditorApp& a, const char* cls, WNDPROC proc, int left, int top, int right, int bottom) {
  win_RegisterClass(a.instance, cls, proc, CS_HREDRAW | CS_VREDRAW, IDC_ARROW,
                    static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  return app_CreateChildWindow(a, cls, left, top, right, bottom);
}

}  // namespace

HWND info_CreateItemWindow(EditorApp& a, int left, int top, int right, int bottom) {
  return createInfoWindow(a, kItemInfoClass, itemInfoProc, left, top, right, bottom);
}

HWND info_CreateCenterWindow(EditorApp& a, int left, int top, int right, int bottom) {
  return createInfoWindow(a, kCenterInfoClass, centerInfoProc, left, top, right, bottom);
}

void app_RefreshInfo(EditorApp& a) {
  // Does nothing until the window exists. The background must be erased, since the text is drawn
  // transparent and the old letters would otherwise show through.
  if (a.item_info) InvalidateRect(a.item_info, nullptr, TRUE);
}

void app_InvalidateCenterInfo(EditorApp& a) {
  // Erases for the same reason as app_RefreshInfo; the new text is built from the view when the
  // paint arrives.
  if (a.center_info) InvalidateRect(a.center_info, nullptr, TRUE);
}
