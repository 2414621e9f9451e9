// KV1ZazEda: patches map name, camo and three item counts of binary missions,
// then optionally repacks the saved ones with the game's packer.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "win/win_toolkit.h"
#include "core/formats/bms_file.h"
#include "fixer/fixer_core.h"
#include "fixer/app/fixer_resource.h"

namespace {

// The name must be the same in win_RegisterClass and CreateWindowExA, or the window cannot be
// created.
const char kClassName[] = "Form1";
// Size in pixels of the area inside the frame, which onCreate fills with fixed positions: the map
// name field ends at 90 + 226 = 316 across and 168 + 22 = 190 down, leaving a margin of 14 both
// ways.
constexpr int kClientWidth = 330, kClientHeight = 204;

// The window's state, kept in its user data from WM_NCCREATE on.
struct FixerWindow {
  // Null until WM_NCCREATE. WinMain hands out the address of this field before the window exists,
  // so the struct must stay in place until the message loop ends.
  HWND window = nullptr;
  GdiObject bold;
  FixerForm form;
};

// Moves the form's state into the controls.
void showForm(FixerWindow& fw) {
  win_SetText(fw.window, IDC_FIX_FILE, fw.form.file_label.c_str());
  win_SetText(fw.window, IDC_FIX_PROGRESS, fw.form.progress.c_str());
  win_SetText(fw.window, IDC_FIX_MAP, fw.form.map_name.c_str());
  win_ComboSelectByValue(GetDlgItem(fw.window, IDC_FIX_CAMO), fw.form.camo);
  win_Enable(fw.window, IDC_FIX_SAVE, fw.form.save_enabled);
}

// Runs after the last file, so the check box counts as it stands at that moment, not as it stood
// when the files were opened.
void pack(FixerWindow& fw) {
  if (!win_GetCheck(fw.window, IDC_FIX_PACK)) return;
  const std::string params = fixer_PackParameters(fw.form);
  if (params.empty()) return;  // nothing was saved
  // The parameters hold bare file names, so the chosen directory has to be the packer's working
  // directory. The call does not wait for the packer to finish.
  ShellExecuteA(fw.window, "open", "pack.exe", params.c_str(), fw.form.directory.c_str(), SW_SHOWNORMAL);
}

void onOpen(FixerWindow& fw) {
  // The dialog takes the buffer's first text as the initial file name, so it must start with a
  // NUL.
  std::vector<char> buffer(kFixerChoiceCapacity, '\0');
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = fw.window;
  ofn.lpstrFilter = "KV1 BMS\0*.bms\0\0";  // the form's filter "KV1 BMS | *.bms"
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = fw.form.directory.empty() ? nullptr : fw.form.directory.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  // Cancelling returns here with the form untouched, so the file shown before can still be saved.
  if (!GetOpenFileNameA(&ofn) || !buffer[0]) return;
  fixer_Open(fw.form, fixer_SplitChoice(buffer.data(), buffer.size(), ofn.nFileOffset));
  showForm(fw);
}

void onSave(FixerWindow& fw) {
  // Name and camo are taken from the controls before fixer_Save runs, because it loads the next
  // file's values over those in the form. Edits to the name reach the form by no other way.
  const int camo = static_cast<int>(win_ComboSelectedValue(GetDlgItem(fw.window, IDC_FIX_CAMO), 0));
  const bool done = fixer_Save(fw.form, win_GetText(fw.window, IDC_FIX_MAP), camo);
  showForm(fw);
  // True comes only when this save went past the last file; Save without a current file gives
  // false and starts no packer.
  if (done) pack(fw);
}

// Needs fw.window, which is set in WM_NCCREATE. The controls have to exist before the closing
// showForm fills them.
void onCreate(FixerWindow& fw) {
  HWND w = fw.window;
  win_AddControl(w, IDC_FIX_OPEN, "BUTTON", "Open BMS", BS_PUSHBUTTON | WS_TABSTOP, 12, 12, 120, 28);
  win_AddControl(w, IDC_FIX_SAVE, "BUTTON", "Save BMS", BS_PUSHBUTTON | WS_TABSTOP, 12, 46, 120, 28);
  win_AddControl(w, IDC_FIX_PACK, "BUTTON", "Pack files after fix", BS_AUTOCHECKBOX | WS_TABSTOP, 12, 82, 200, 22);
  win_AddControl(w, IDC_FIX_FILE, "STATIC", "", SS_LEFT, 12, 112, 170, 20);
  win_AddControl(w, IDC_FIX_PROGRESS, "STATIC", "", SS_RIGHT, 186, 112, 130, 20);
  win_AddControl(w, IDC_FIX_CAMO_LABEL, "STATIC", "Camo:", SS_LEFT, 12, 142, 70, 20);
  win_AddControl(w, IDC_FIX_CAMO, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 90, 138, 140, 120);
  win_AddControl(w, IDC_FIX_MAP_LABEL, "STATIC", "Mapname:", SS_LEFT, 12, 172, 70, 20);
  win_AddControl(w, IDC_FIX_MAP, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 90, 168, 226, 22);
  // A negative height asks for characters 13 pixels high, not for a cell of that height.
  // WM_SETFONT does not take the font over, so it is kept in fw, which outlives the labels.
  fw.bold.reset(CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif"));
  for (int id : {IDC_FIX_FILE, IDC_FIX_PROGRESS})
    SendDlgItemMessageA(w, id, WM_SETFONT, reinterpret_cast<WPARAM>(fw.bold.get()), FALSE);
  win_FillCombo(GetDlgItem(w, IDC_FIX_CAMO), {{"00 - green", 0}, {"01 - brown", 1}, {"02 - white", 2}});
  // The limit holds for typing and pasting only; text set by the program is not cut by it.
  SendDlgItemMessageA(w, IDC_FIX_MAP, EM_LIMITTEXT, kFixMapNameMax, 0);
  win_SetCheck(w, IDC_FIX_PACK, true);
  // The form is still empty here, so Save starts disabled until files are opened.
  showForm(fw);
}

void onCommand(FixerWindow& fw, WPARAM wp) {
  switch (LOWORD(wp)) {
    case IDC_FIX_OPEN: onOpen(fw); break;
    case IDC_FIX_SAVE: onSave(fw); break;
    case IDC_FIX_CAMO:
      // The list also reports focus changes and dropping down; only a new selection matters.
      // Keeping form.camo in step means that showForm after the last file leaves the user's choice
      // selected.
      if (HIWORD(wp) == CBN_SELCHANGE)
        fw.form.camo = static_cast<int>(win_ComboSelectedValue(GetDlgItem(fw.window, IDC_FIX_CAMO), fw.form.camo));
      break;
  }
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The state comes from the last argument of CreateWindowExA. The message still goes on to
  // DefWindowProcA below, whose result lets creation continue.
  if (msg == WM_NCCREATE) win_AttachWindowState<FixerWindow>(hwnd, lp)->window = hwnd;
  FixerWindow* fw = win_WindowState<FixerWindow>(hwnd);
  // Windows can send messages before WM_NCCREATE, when no state is attached yet.
  if (!fw) return DefWindowProcA(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      onCreate(*fw);
      return 0;
    case WM_COMMAND:
      onCommand(*fw, wp);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  win_RegisterClass(instance, kClassName, windowProc, 0, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  FixerWindow fixer;  // lives as long as the window
  win_InstallMessageSink(&fixer.window);
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_BORDER;  // a fixed dialog border, no minimise or maximise
  RECT r = {0, 0, kClientWidth, kClientHeight};
  // Grows the client size to the outer size that CreateWindowExA expects; style and extended style
  // must match those used there.
  AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HWND hwnd = CreateWindowExA(WS_EX_DLGMODALFRAME, kClassName, kFixerCaption, style,
                              (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h,
                              nullptr, nullptr, instance, &fixer);
  if (!hwnd) return 1;
  ShowWindow(hwnd, show);
  return win_RunMessageLoop(hwnd);
}
