/*
 * Asks the combo box for its entries' data in order and stops at the first match; an empty list
 * selects nothing.
 */
#include "editor/shell/win32_util.h"

void combo_SelectByData(HWND combo, LPARAM value) {
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) {
      SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}
