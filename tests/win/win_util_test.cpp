// The editor's Windows helpers on real controls.
#include "editor/win/win_toolkit.h"
#include "tests/win/win_driver.h"

using namespace windriver;

int main() {
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  check(combo != nullptr, "a combo box");
  const LPARAM data[3] = {7, 42, 42};
  for (int i = 0; i < 3; ++i) {
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data[i]);
  }
  win_ComboSelectByValue(combo, 42);
  check(SendMessageA(combo, CB_GETCURSEL, 0, 0) == 1, "the first entry with the value");
  win_ComboSelectByValue(combo, 99);
  check(SendMessageA(combo, CB_GETCURSEL, 0, 0) == 0, "no entry with the value: entry 0");
  DestroyWindow(combo);
  return g_failures ? 1 : 0;
}
