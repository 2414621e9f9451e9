// Small pieces the mission dialogs' procedures share: their state pointer in
// the dialog's user data and the procedure over it, titles and list fills from the forms, edit limits.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/data/text_table.h"
#include "editor/forms/general_info_form.h"
#include "editor/app/editor_app.h"
#include "win/win_toolkit.h"

// A dialog's state lives in its user data from WM_INITDIALOG on.
template <typename T>
inline T* dlgh_Attach(HWND dlg, LPARAM state) {
  return win_AttachDialogState<T>(dlg, state);
}
template <typename T>
inline T* dlgh_State(HWND dlg) {
  return win_DialogState<T>(dlg);
}

// The procedure of a dialog whose state comes as its parameter: Init fills
// the controls on WM_INITDIALOG; Command gets each WM_COMMAND's identifier
// and notification code once the state is attached, and every command counts
// as handled.
template <typename T, void (*Init)(HWND, T&), void (*Command)(HWND, T&, int id, int code)>
INT_PTR CALLBACK dlgh_StateProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: Init(dlg, *dlgh_Attach<T>(dlg, lp)); return TRUE;
    case WM_COMMAND:
      if (T* s = dlgh_State<T>(dlg)) Command(dlg, *s, LOWORD(wp), HIWORD(wp));
      return TRUE;
    default: return FALSE;
  }
}

inline void dlgh_SetTitle(HWND dlg, const char* section, const char* key) {
  SetWindowTextA(dlg, text_Get(section, key));
}

inline void dlgh_LimitText(HWND dlg, int id, int chars) {
  SendDlgItemMessageA(dlg, id, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}

// Texts in order, each carrying its position.
inline void dlgh_FillComboTexts(HWND combo, const std::vector<std::string>& texts) {
  std::vector<ListEntry> entries;
  for (size_t i = 0; i < texts.size(); ++i) entries.push_back({texts[i], static_cast<LPARAM>(i)});
  win_FillCombo(combo, entries);
}

inline void dlgh_FillComboChoices(HWND combo, const std::vector<FormChoice>& choices) {
  std::vector<ListEntry> entries;
  for (const FormChoice& c : choices) entries.push_back({c.text, static_cast<LPARAM>(c.value)});
  win_FillCombo(combo, entries);
}

inline void dlgh_FillListTexts(HWND list, const std::vector<std::string>& texts) {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& t : texts) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

// Replaces one entry of an unsorted list box; the entry stays selected.
inline void dlgh_ReplaceListEntry(HWND list, int index, const std::string& text) {
  if (index < 0) return;
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

inline int dlgh_ComboPosition(HWND dlg, int id) { return win_ComboPosition(GetDlgItem(dlg, id)); }
inline void dlgh_SetComboPosition(HWND dlg, int id, int position) {
  win_SetComboPosition(GetDlgItem(dlg, id), position);
}
inline int dlgh_ListPosition(HWND dlg, int id) { return win_ListPosition(GetDlgItem(dlg, id)); }
inline void dlgh_SetListPosition(HWND dlg, int id, int position) {
  win_SetListPosition(GetDlgItem(dlg, id), position);
}

inline Mission& dlgh_Mission(EditorApp& a) { return session_CurrentMission(a.session); }
