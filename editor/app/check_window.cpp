// The Check Mission window (command 40012): a modeless window owned by the
// main window that lists the problems of the current page, one row each in
// kvtool's order with its severity. A double click selects what the problem
// concerns and centres the map on it, or opens the event editor at the
// problem's event; Refresh checks again. The decisions are check_form's.
#include <windows.h>

#include <vector>

#include "editor/forms/check_form.h"
#include "editor/app/comforts.h"
#include "editor/app/dialogs.h"
#include "editor/resources/resource.h"
#include "editor/session/shell_texts.h"
#include "editor/app/shell_windows.h"

namespace {

struct CheckWindow {
  HWND window = nullptr;
  int page = 0;  // the page the problems are of
  std::vector<LintProblem> problems;
};

CheckWindow& state() {
  static CheckWindow w;
  return w;
}


void refresh(EditorApp& a, HWND dlg) {
  CheckWindow& w = state();
  w.page = session_CurrentIndex(a.session);
  const Mission& m = session_CurrentMission(a.session);
  w.problems = checkdata_Mission(m);
  HWND list = GetDlgItem(dlg, IDC_CHECK_LIST);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // the horizontal scroll bar reaches the longest row
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  for (const LintProblem& p : w.problems) {
    const std::string row = check_RowText(m, p);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    SIZE size{};
    if (GetTextExtentPoint32A(dc, row.c_str(), static_cast<int>(row.size()), &size) && size.cx > widest)
      widest = size.cx;
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  SetDlgItemTextA(dlg, IDC_CHECK_SUMMARY, check_SummaryText(w.problems).c_str());
}

// The control of a field in the dialog that holds it.
int fieldControl(const std::string& keyword) {
  static const struct {
    const char* keyword;
    int control;
  } kControls[] = {
      {"name", IDC_GI_NAME},           {"designer", IDC_GI_DESIGNER},   {"terrain", IDC_GI_TERRAIN},
      {"cnv_file", IDC_GI_DIALOG_FILE}, {"tt_file", IDC_GI_MISSION_FILE}, {"primary", IDC_GI_PRIMARY},
      {"secondary", IDC_GI_SECONDARY}, {"auxiliary", IDC_GI_AUXILIARY}, {"sidearm", IDC_GI_SIDEARM},
      {"briefing", IDC_BRIEFING_TEXT}, {"wind", IDC_WIND_LIST},
  };
  for (const auto& c : kControls)
    if (keyword == c.keyword) return c.control;
  return 0;
}

// Opens General Information, Briefing or Wind with the field's control focused.
void openFieldDialog(EditorApp& a, HWND dlg, const std::string& keyword) {
  const FieldDialog which = check_FieldDialog(keyword);
  const int command = which == FieldDialog::kGeneralInfo ? CMD_GENERAL_INFO
                      : which == FieldDialog::kBriefing  ? CMD_BRIEFING
                      : which == FieldDialog::kWind      ? CMD_WIND
                                                         : 0;
  if (!command) return;
  // the dialog's own message loop delivers this once the dialog is made
  PostMessageA(a.main, kFocusFieldMessage, static_cast<WPARAM>(fieldControl(keyword)), 0);
  EnableWindow(dlg, FALSE);
  app_Command(a, command);
  EnableWindow(dlg, TRUE);
  refresh(a, dlg);  // the fields may have changed
}

void show(EditorApp& a, HWND dlg) {
  CheckWindow& w = state();
  // a modal dialog of the main window is open (the main window is disabled
  // then): it works on the selection and events, which stay as they are
  if (a.main && !IsWindowEnabled(a.main)) {
    MessageBeep(MB_OK);
    return;
  }
  const LRESULT row = SendDlgItemMessageA(dlg, IDC_CHECK_LIST, LB_GETCURSEL, 0, 0);
  if (row < 0 || static_cast<size_t>(row) >= w.problems.size()) return;
  if (w.page != session_CurrentIndex(a.session)) {  // the rows are of the other page: check this one instead
    refresh(a, dlg);
    return;
  }
  Mission& m = session_CurrentMission(a.session);
  const CheckTarget t = check_Target(m, w.problems[static_cast<size_t>(row)]);
  if (check_Select(m, t)) {
    if (t.centre) {
      a.session.view.centre_x = t.centre_x;
      a.session.view.centre_y = t.centre_y;
      app_InvalidateCenterInfo(a);
    }
    app_RedrawMap(a);
    app_RefreshInfo(a);
  }
  if (!t.field.empty()) openFieldDialog(a, dlg, t.field);
  if (t.event >= 0) {
    EnableWindow(dlg, FALSE);  // modal to this window as well as to the main one
    dlg_EditEventsAt(a, t.event);
    EnableWindow(dlg, TRUE);
    app_RedrawMap(a);
    refresh(a, dlg);  // the events may have changed
  }
}

// Below the right of the owner, clear of the map's centre where a double click shows things.
void place(HWND dlg, HWND owner) {
  RECT o{}, r{};
  if (!owner || !GetWindowRect(owner, &o) || !GetWindowRect(dlg, &r)) return;
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(dlg, nullptr, o.right - w - 16 > o.left ? o.right - w - 16 : o.left,
               o.bottom - h - 16 > o.top ? o.bottom - h - 16 : o.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK checkProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  EditorApp& a = app_Get();
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowTextA(dlg, shell_CheckTitle());
      SetDlgItemTextA(dlg, IDC_CHECK_REFRESH, shell_CheckRefresh());
      SetDlgItemTextA(dlg, IDCANCEL, shell_CheckClose());
      place(dlg, a.main);
      refresh(a, dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_CHECK_LIST:
          if (HIWORD(wp) == LBN_DBLCLK) show(a, dlg);
          return TRUE;
        case IDC_CHECK_REFRESH: refresh(a, dlg); return TRUE;
        case IDOK:  // Enter on the list shows its row
          if (GetFocus() == GetDlgItem(dlg, IDC_CHECK_LIST)) show(a, dlg);
          return TRUE;
        case IDCANCEL: DestroyWindow(dlg); return TRUE;
        default: return FALSE;
      }
    case WM_DESTROY:
      state().window = nullptr;
      state().problems.clear();
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

void app_OpenCheckWindow(EditorApp& a) {
  CheckWindow& w = state();
  if (w.window && IsWindow(w.window)) {  // already open: check again and bring it forward
    refresh(a, w.window);
    ShowWindow(w.window, SW_SHOWNORMAL);
    SetForegroundWindow(w.window);
    return;
  }
  w.window = CreateDialogParamA(a.instance, "CHECKMISSION", a.main, checkProc, 0);
  if (w.window) ShowWindow(w.window, SW_SHOWNORMAL);
}

bool app_CheckWindowMessage(MSG* msg) {
  HWND w = state().window;
  return w && IsWindow(w) && IsDialogMessageA(w, msg);
}
