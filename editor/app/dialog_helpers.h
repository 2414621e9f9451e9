// Small pieces the mission dialogs' procedures share: the procedure over a
// state in the dialog's user data (win_AttachDialogState), titles and list
// fills from the forms.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/data/text_table.h"
#include "editor/forms/general_info_form.h"
#include "editor/app/editor_app.h"
#include "win/win_toolkit.h"

// The procedure of a dialog whose state comes as its parameter: Init fills
// the controls on WM_INITDIALOG; Command gets each WM_COMMAND's identifier
// and notification code once the state is attached, and every command counts
// as handled.
template <typename T, void (*Init)(HWND, T&), void (*Command)(HWND, T&, int id, int code)>
INT_PTR CALLBACK dlgh_StateProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: Init(dlg, *win_AttachDialogState<T>(dlg, lp)); return TRUE;
    case WM_COMMAND:
      if (T* s = win_DialogState<T>(dlg)) Command(dlg, *s, LOWORD(wp), HIWORD(wp));
      return TRUE;
    default: return FALSE;
  }
}

inline void dlgh_SetTitle(HWND dlg, const char* section, const char* key) {
  SetWindowTextA(dlg, text_Get(section, key));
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
