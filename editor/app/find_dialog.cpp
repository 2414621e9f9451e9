// Edit > Find Item (FINDITEM): a search text and the list of the items it
// matches, filled as one types; the first match is chosen at once. OK or a
// double-click selects the chosen item alone and centres the map on it.
#include <windows.h>

#include <string>
#include <vector>

#include "core/data/text_table.h"
#include "core/game/game_data.h"
#include "core/mission/mission_ops.h"
#include "editor/app/comforts.h"
#include "editor/app/keys.h"
#include "editor/app/shell_windows.h"
#include "editor/forms/find_form.h"
#include "editor/forms/item_forms.h"
#include "editor/resources/resource.h"
#include "editor/session/view_fit.h"

namespace {

// Lives on app_FindItem's stack. The dialog is modal, so the pointer findProc keeps stays valid
// until DialogBoxParamA returns.
struct FindState {
  EditorApp* app = nullptr;
  std::vector<std::string> people;
  // Row k of the list box is taken to be matches[k], so the list must keep the order in which fill
  // adds the rows.
  std::vector<FindMatch> matches;
  int chosen = -1;  // the item chosen on OK
};

// Reads at most 255 characters; a longer text is cut. The zeroed buffer makes an empty string of a
// control that can't be read.
std::string editText(HWND dlg, int id) {
  char text[256] = {};
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

void fill(HWND dlg, FindState& st) {
  st.matches = find_Matches(session_CurrentMission(st.app->session), st.people, editText(dlg, IDC_FIND_TEXT));
  HWND list = GetDlgItem(dlg, IDC_FIND_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const FindMatch& m : st.matches) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.line.c_str()));
  if (!st.matches.empty()) SendMessageA(list, LB_SETCURSEL, 0, 0);
}

bool choose(HWND dlg, FindState& st) {
  const LRESULT k = SendDlgItemMessageA(dlg, IDC_FIND_LIST, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL gives LB_ERR, which is negative, when no row is selected, as with an empty list.
  if (k < 0 || static_cast<size_t>(k) >= st.matches.size()) return false;
  st.chosen = st.matches[static_cast<size_t>(k)].index;
  return true;
}

INT_PTR CALLBACK findProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG stores it, as Windows sends some messages before that one; hence the
  // test under WM_COMMAND.
  FindState* st = reinterpret_cast<FindState*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      st = reinterpret_cast<FindState*>(lp);
      SetWindowTextA(dlg, text_GetOr("Find Item", "TITLE", "Find Item"));
      SetDlgItemTextA(dlg, IDC_FIND_LABEL, text_GetOr("Find Item", "LABEL", "&Type name, person name, id or group:"));
      SetFocus(GetDlgItem(dlg, IDC_FIND_TEXT));
      // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
      // focus to its own default control.
      return FALSE;
    case WM_COMMAND:
      if (!st) return FALSE;
      if (LOWORD(wp) == IDC_FIND_TEXT && HIWORD(wp) == EN_CHANGE) {
        fill(dlg, *st);
        return TRUE;
      }
      if ((LOWORD(wp) == IDC_FIND_LIST && HIWORD(wp) == LBN_DBLCLK) || LOWORD(wp) == IDOK) {
        // With no row selected the dialog stays open, so OK before anything is typed does nothing.
        if (choose(dlg, *st)) EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) EndDialog(dlg, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void app_FindItem(EditorApp& a) {
  FindState st;
  st.app = &a;
  st.people = form_PeopleNameEntries(gamedata_Global().weapon_table.get());
  if (DialogBoxParamA(a.instance, "FINDITEM", a.main, findProc, reinterpret_cast<LPARAM>(&st)) != IDOK) return;
  Mission& m = session_CurrentMission(a.session);
  // matches holds item indexes, not copies of items, so the index is checked against the mission
  // before it is used on m.items.
  if (st.chosen < 0 || st.chosen >= m.item_count) return;
  mission_UnselectAll(m);
  mission_Select(m, st.chosen);
  view_CentreOn(a.session.view, m.items[st.chosen].x, m.items[st.chosen].y);
  app_InvalidateCenterInfo(a);
  app_RefreshInfo(a);
  status_Update(a);
  app_RedrawMap(a);
}
