// The editor's Windows helpers on real controls.
#include "win/win_toolkit.h"

#include <string>

#include "tests/win/win_driver.h"

using namespace windriver;

namespace {

// main() hands one of these over as the creation parameter. creates reaches 1 only when the state
// can already be looked up during WM_CREATE.
struct Probe {
  HWND window = nullptr;
  int creates = 0;
};

// Windows sends WM_NCCREATE before WM_CREATE, so the state attached in the first step is there for
// the second. Both messages still go on to DefWindowProcA, whose TRUE for WM_NCCREATE lets the
// creation continue.
LRESULT CALLBACK probeProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) win_AttachWindowState<Probe>(w, lp)->window = w;
  if (msg == WM_CREATE)
    if (Probe* p = win_WindowState<Probe>(w)) ++p->creates;
  return DefWindowProcA(w, msg, wp, lp);
}

// A list or combo box's position: set, read back, and -1 for none.
void checkPositions(const char* cls, void (*set)(HWND, int), int (*get)(HWND), UINT add) {
  HWND box = CreateWindowExA(0, cls, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // Three entries make position 2 the last valid one.
  for (int i = 0; i < 3; ++i) SendMessageA(box, add, 0, reinterpret_cast<LPARAM>("entry"));
  set(box, 2);
  check(get(box) == 2, std::string(cls) + ": position 2 set and read");
  set(box, -1);
  // Position 2 was selected just before, so -1 here shows a selection cleared, not a box that
  // never had one.
  check(get(box) == -1, std::string(cls) + ": -1 selects nothing");
  DestroyWindow(box);
}

}  // namespace

int main() {
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  check(combo != nullptr, "a combo box");
  // The value 42 stands at positions 1 and 2, which tells the first match from the last.
  const LPARAM data[3] = {7, 42, 42};
  for (int i = 0; i < 3; ++i) {
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data[i]);
  }
  win_ComboSelectByValue(combo, 42);
  check(SendMessageA(combo, CB_GETCURSEL, 0, 0) == 1, "the first entry with the value");
  // The selection stands at 1 here, so reading 0 afterwards shows that it was moved, not left
  // alone.
  win_ComboSelectByValue(combo, 99);
  check(SendMessageA(combo, CB_GETCURSEL, 0, 0) == 0, "no entry with the value: entry 0");
  DestroyWindow(combo);

  checkPositions("COMBOBOX", win_SetComboPosition, win_ComboPosition, CB_ADDSTRING);
  checkPositions("LISTBOX", win_SetListPosition, win_ListPosition, LB_ADDSTRING);

  // a window's state from its creation parameter, there already on WM_CREATE
  const HINSTANCE inst = GetModuleHandleA(nullptr);
  check(win_RegisterClass(inst, "KvStateProbe", probeProc, 0, IDC_ARROW, nullptr), "a probe class");
  // The window keeps a pointer to this local, so it has to be destroyed before main() returns.
  Probe probe;
  HWND w = CreateWindowExA(0, "KvStateProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, inst, &probe);
  check(w && probe.window == w && probe.creates == 1 && win_WindowState<Probe>(w) == &probe,
        "the window's state attached on WM_NCCREATE");
  DestroyWindow(w);

  // the back buffer deletes its bitmap when made again and when it goes
  HGDIOBJ first = nullptr, second = nullptr;
  {
    DibSurface d;
    check(win_CreateDibSurface(d, 32, 8) && d.pixels && d.height == 8, "a back buffer");
    // A plain copy of the handle, without ownership: GetObjectType can be asked about it later and
    // gives 0 once the bitmap is deleted.
    first = d.bitmap.get();
    check(win_CreateDibSurface(d, 48, 16) && d.width == 48, "the back buffer made again");
    second = d.bitmap.get();
    check(GetObjectType(first) == 0 && GetObjectType(second) == OBJ_BITMAP, "the first bitmap deleted");
    check(!win_CreateDibSurface(d, 0, 8) && !d.bitmap, "no width: no back buffer");
    check(GetObjectType(second) == 0, "a failed remake deletes the old bitmap");
    check(win_CreateDibSurface(d, 8, 8), "a back buffer again");
    second = d.bitmap.get();
  }
  check(GetObjectType(second) == 0, "the bitmap deleted with its back buffer");
  // A failed check only counts, so the later ones still run and the exit code sums them up.
  return g_failures ? 1 : 0;
}
