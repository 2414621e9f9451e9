// The commands the designer's day asked for: Save to the page's own file,
// Zoom to Fit and 100 %, the recent missions, moving the selection from the
// keyboard, the Measure drag, and the autosaved copies of untitled pages.
#include <windows.h>

#include <vector>

#include "core/data/file_layer.h"
#include "core/data/text_table.h"
#include "core/mission/mission_writer.h"
#include "editor/app/comforts.h"
#include "editor/app/history_steps.h"
#include "editor/app/keys.h"
#include "editor/app/shell_windows.h"
#include "editor/session/autosave_pages.h"
#include "editor/session/file_checks.h"
#include "editor/session/page_files.h"
#include "editor/session/recent_files.h"
#include "editor/session/view_fit.h"
#include "editor/session/view_zoom.h"

namespace {

// Turns a Windows error code into words that fit inside a sentence. System messages end with a
// full stop and a line break, so "Access is denied.\r\n" comes out as "Access is denied". A code
// without a message gives the text table's fallback, so the result is not blank for want of a
// system text.
std::string systemReason(DWORD code) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast of
  // its address and the LocalFree below. IGNORE_INSERTS is needed because no arguments are passed
  // for placeholders such as %1.
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = n && text ? std::string(text, n) : std::string();
  if (text) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' ||
                             reason.back() == '.'))
    reason.pop_back();
  if (reason.empty()) reason = text_GetOr("Dialog Message", "UNKNOWN_REASON", "the system gave no reason");
  return reason;
}

void viewChanged(EditorApp& a) {
  app_UpdateZoomText(a);
  app_InvalidateCenterInfo(a);
  status_Update(a);
  app_RedrawMap(a);
}

}  // namespace

// The current directory is read on the first call and kept, so a later change of directory does
// not move the folder. The first call must therefore come while the directory is still the game's.
std::string app_GameFolder() {
  static std::string folder;
  if (folder.empty()) {
    char dir[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
    // When the buffer is too small the call returns the size it needs, not a length, so n must be
    // below the buffer size to count.
    folder = n > 0 && n < sizeof dir ? std::string(dir) : std::string(".");
  }
  return folder;
}

// The attribute alone misses files that access rights protect, so a trial open for writing
// follows. OPEN_EXISTING neither creates nor empties the file.
bool app_FileReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return true;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  // Only a refusal of access counts as read-only. A missing file or one locked by another program
  // gives false, and the write itself then reports the trouble.
  if (f == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED;
  CloseHandle(f);
  return false;
}

bool app_SaveToOwnFile(EditorApp& a, int page) {
  page = session_PageIndex(page);
  Page& p = a.session.pages[page];
  // no file, or one that cannot be written: Save As asks for another
  if (p.path.empty() || a.read_only[page] || app_FileReadOnly(p.path)) return app_SavePage(a, page);
  // Clears what an earlier call left behind, so that the reason shown after a failed write is not
  // a stale one.
  SetLastError(0);
  if (!mission_WriteText(*p.mission, p.path.c_str())) {
    const std::string reason = systemReason(GetLastError());
    const int answer = MessageBoxA(a.main, filecheck_SaveFailedQuestion(p.path, reason).c_str(),
                                   text_GetOr("Dialog Message", "SAVE_FAILED_CAPTION", "Save"),
                                   MB_YESNO | MB_ICONWARNING);
    // After a failed write the result is that of Save As, or false when the user declines it.
    return answer == IDYES && app_SavePage(a, page);
  }
  pagefiles_Saved(p, p.path);
  recent_Note(a, p.path);
  app_UpdateTitle(a);
  return true;
}

void app_ZoomToFit(EditorApp& a) {
  if (a.surface.width <= 0) return;
  view_FitItems(a.session.view, session_CurrentMission(a.session), a.surface.width, a.surface.height);
  viewChanged(a);
}

void app_Zoom100(EditorApp& a) {
  a.session.view.zoom = kZoomStart;
  viewChanged(a);
}

void app_ToggleMeasure(EditorApp& a) {
  a.measure_mode = !a.measure_mode;
  a.measuring = false;
  status_SetText(a, a.measure_mode ? text_GetOr("Status Bar", "MEASURE_ON", "Measure: drag on the map") : "");
  // The measure line is drawn straight onto the window, so a repaint is what removes one left by
  // the last drag.
  app_InvalidateMap(a);
}

void app_OpenRecent(EditorApp& a, int index) {
  if (index < 0 || index >= static_cast<int>(a.recent.size())) return;
  // A copy, because the list is changed below while the path is still in use.
  const std::string path = a.recent[static_cast<size_t>(index)];
  if (!app_MayReplacePage(a, session_CurrentIndex(a.session))) return;
  if (!app_OpenMissionFile(a, session_CurrentIndex(a.session), path) && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    recent_Remove(a.recent, path);  // a file that is gone leaves the list
    settings_SaveRecent(a);
    recent_UpdateMenu(a);
  }
}

void app_Nudge(EditorApp& a, int dir_x, int dir_y, bool long_step) {
  Page& p = session_Current(a.session);
  if (!p.mission || !nudge_Key(a.nudge, p.history, *p.mission, dir_x, dir_y, long_step)) return;
  app_RedrawMap(a);
  app_RefreshInfo(a);
}

// Closes the run of key moves that app_Nudge builds up. It works on the current page's history, so
// call it before another page becomes current.
void app_EndNudge(EditorApp& a) {
  if (!a.nudge.open) return;
  Page& p = session_Current(a.session);
  if (p.mission && nudge_End(a.nudge, p.history, *p.mission)) app_UpdateTitle(a);
  a.nudge.open = false;
}

void app_DiscardAutosaves(EditorApp& a, int page) {
  page = session_PageIndex(page);
  autosave_Discard(a.session.pages[page].path, page, app_GameFolder());
}

void app_OfferUntitledCopies(EditorApp& a) {
  for (int page = 0; page < kPageCount; ++page) {
    Page& p = a.session.pages[page];
    // Only an untitled page without items is offered a copy, so that a copy cannot replace loaded
    // or begun work.
    if (!p.path.empty() || p.mission->item_count > 0) continue;
    const std::string copy = autosave_UntitledCopy(app_GameFolder(), page);
    if (copy.empty()) continue;
    const int answer = MessageBoxA(a.main, autosave_UntitledQuestion(copy, page).c_str(),
                                   text_GetOr("Dialog Message", "AUTOSAVE_CAPTION", "Autosaved Copy"),
                                   MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) continue;
    std::vector<uint8_t> bytes;
    if (!file_ReadWholeLoose(copy.c_str(), bytes)) continue;
    const OpenOutcome o = pagefiles_OpenText(p, std::string(), std::string(bytes.begin(), bytes.end()));
    if (!o.ok()) continue;
    history_MarkUnsaved(p.history);  // the copy is in no file yet
    app_LoadPageTerrain(a, p);
    app_LoadModels(a, *p.mission);
    strip_Invalidate(a, page);
  }
  app_UpdateTitle(a);
  app_RefreshInfo(a);
  app_InvalidateMap(a);
}

namespace {

// R2_NOT inverts the pixels under the line, so drawing the same line a second time restores them.
// The end points must not change between the two calls.
void drawMeasureLine(EditorApp& a, HWND w) {
  HDC dc = GetDC(w);
  if (!dc) return;
  const int old = SetROP2(dc, R2_NOT);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, a.measure_x0, a.measure_y0, nullptr);
  LineTo(dc, a.measure_x1, a.measure_y1);
  SelectObject(dc, pen);
  SetROP2(dc, old);
  ReleaseDC(w, dc);
}

void showMeasure(EditorApp& a) {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  map_ScreenToWorld(a.surface, a.session.view, a.measure_x0, a.measure_y0, x0, y0);
  map_ScreenToWorld(a.surface, a.session.view, a.measure_x1, a.measure_y1, x1, y1);
  status_SetText(a, measure_Text(x0, y0, x1, y1));
}

}  // namespace

bool measure_Mouse(EditorApp& a, HWND w, UINT msg, LPARAM lp) {
  if (!a.measure_mode) return false;
  // Coordinates are signed: during capture the pointer can be left of or above the window. An x of
  // -5 arrives as 65531 in the low word, and the cast to short restores it.
  const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      a.measuring = true;
      // Both ends start at the same point. LineTo leaves out its last pixel, so the first "off"
      // draw of the drag, with no line there yet, marks nothing.
      a.measure_x0 = a.measure_x1 = x;
      a.measure_y0 = a.measure_y1 = y;
      // Capture keeps the moves and the button release coming here when the pointer leaves the
      // window.
      SetCapture(w);
      showMeasure(a);
      return true;
    case WM_MOUSEMOVE:
      if (!a.measuring) return false;
      drawMeasureLine(a, w);  // off
      a.measure_x1 = x;
      a.measure_y1 = y;
      drawMeasureLine(a, w);  // on
      showMeasure(a);
      return true;
    case WM_LBUTTONUP:
      if (!a.measuring) return false;
      a.measuring = false;
      ReleaseCapture();
      showMeasure(a);  // the line stays until the map is drawn again
      return true;
    default:
      return false;
  }
}

void app_FocusDialogControl(EditorApp& a, int control) {
  HWND dlg = a.main ? GetLastActivePopup(a.main) : nullptr;
  // GetLastActivePopup returns the main window itself when it has no popup. Control 0, which the
  // Check window sends for a field without a control, leaves the focus alone.
  if (!dlg || dlg == a.main || !control) return;
  HWND field = GetDlgItem(dlg, control);
  if (!field) return;
  // WM_NEXTDLGCTL rather than SetFocus lets the dialog keep its default button in step with the
  // focus. TRUE says that the first parameter is a window handle.
  SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
}
