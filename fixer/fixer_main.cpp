// KV1ZazEda: patches map name, camo and three item counts of binary missions,
// then optionally repacks them with the game's packer.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "fixer/bms_fix.h"
#include "fixer/fixer_resource.h"

namespace {

constexpr DWORD kOpenBufferSize = 20000;
// Used both to register the class and to create the window; the two must agree.
const char kClassName[] = "Form1";

// State of the program's single window, shared by all the functions below. The window field is
// filled in WM_CREATE, and the control helpers work only from then on.
struct FixerState {
  HWND window = nullptr;
  HFONT bold = nullptr;
  std::string directory;  // ends with a backslash
  std::vector<std::string> names;
  int current = 0;  // 1-based
  // Both the byte stored in the file and the index in the list, so the list order must follow the
  // file's values.
  int camo = 0;
  // Open only while loadCurrent reads; INVALID_HANDLE_VALUE stands for no open file.
  HANDLE file = INVALID_HANDLE_VALUE;
};
FixerState g;

HWND item(int id) { return GetDlgItem(g.window, id); }

// Resetting the handle makes a second call harmless, so callers need not know whether a file is
// open.
void closeFile() {
  if (g.file != INVALID_HANDLE_VALUE) CloseHandle(g.file);
  g.file = INVALID_HANDLE_VALUE;
}

void errorBox(const std::string& text) { MessageBoxA(g.window, text.c_str(), "ZazEda", MB_OK | MB_ICONERROR); }

// Needs current between 1 and the number of names, and a directory that ends with a separator.
std::string currentPath() { return g.directory + g.names[static_cast<size_t>(g.current - 1)]; }

// Shows the current file's name, progress, map name and camo; false when it cannot be read.
bool loadCurrent() {
  const std::string& name = g.names[static_cast<size_t>(g.current - 1)];
  SetDlgItemTextA(g.window, IDC_FIX_FILE, name.c_str());
  const std::string progress = "File " + std::to_string(g.current) + " of " + std::to_string(g.names.size());
  SetDlgItemTextA(g.window, IDC_FIX_PROGRESS, progress.c_str());
  // Write access is asked for although only reading follows, so a read-only file is reported here
  // and passed over before the user edits it.
  g.file = CreateFileA(currentPath().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // One byte more than the field and all zero, so a name that fills its 32 bytes still ends with a
  // NUL.
  char map[kFixMapNameSize + 1] = {};
  unsigned char camo = 0;
  DWORD got = 0;
  // Each step runs only if the ones before it succeeded. ReadFile also succeeds at the end of a
  // file, with fewer bytes, so the byte count is what catches a file that is too short.
  bool ok = g.file != INVALID_HANDLE_VALUE;
  ok = ok && SetFilePointer(g.file, kFixMapNameOffset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
       ReadFile(g.file, map, kFixMapNameSize, &got, nullptr) && got == kFixMapNameSize;
  ok = ok && SetFilePointer(g.file, kFixCamoOffset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
       ReadFile(g.file, &camo, 1, &got, nullptr) && got == 1;
  ok = ok && camo <= 2;  // a camo the list cannot show is an error
  // Closed on success and failure alike, so this handle is not held while the user edits or while
  // bms_FixFile replaces the file.
  closeFile();
  if (!ok) {
    errorBox("Error while opening: " + name);
    return false;
  }
  SetDlgItemTextA(g.window, IDC_FIX_MAP, map);
  SendMessageA(item(IDC_FIX_CAMO), CB_SETCURSEL, camo, 0);
  g.camo = camo;
  return true;
}

void pack() {
  closeFile();
  if (SendMessageA(item(IDC_FIX_PACK), BM_GETCHECK, 0, 0) != BST_CHECKED) return;
  const std::string params = bms_PackParameters(g.names);
  // The names are passed without a directory, so the packer has to start in the directory of the
  // files.
  ShellExecuteA(g.window, "open", "pack.exe", params.c_str(), g.directory.c_str(), SW_SHOWNORMAL);
}

// Moves on to the next file that loads; after the last one, empties the form and packs.
void nextFile() {
  // A loop, so that several unreadable files in a row are each reported and passed over until one
  // loads or the list ends.
  for (;;) {
    ++g.current;
    // With three files, current reaches 4 here. It stays past the end, which makes onSave do
    // nothing until a new choice.
    if (g.current > static_cast<int>(g.names.size())) {
      SetDlgItemTextA(g.window, IDC_FIX_FILE, "");
      SetDlgItemTextA(g.window, IDC_FIX_PROGRESS, "");
      SetDlgItemTextA(g.window, IDC_FIX_MAP, "");
      EnableWindow(item(IDC_FIX_SAVE), FALSE);
      pack();
      return;
    }
    if (loadCurrent()) return;
  }
}

void onOpen() {
  // The zeros matter at the start, where the dialog looks for an initial file name, and after a
  // single path, where the test for further names reads.
  std::vector<char> buffer(kOpenBufferSize, '\0');
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = g.window;
  ofn.lpstrFilter = "KV1 BMS\0*.bms\0\0";  // the form's filter "KV1 BMS | *.bms"
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = kOpenBufferSize;
  ofn.lpstrInitialDir = g.directory.empty() ? nullptr : g.directory.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  // On cancel nothing has changed yet, so the earlier choice stays usable.
  if (!GetOpenFileNameA(&ofn) || !buffer[0]) return;
  // Must come before nextFile, which disables the button again when none of the files loads.
  EnableWindow(item(IDC_FIX_SAVE), TRUE);
  g.names.clear();
  const std::string first(buffer.data());
  // Points just past the first NUL. After a single path another NUL stands here; after a directory
  // the first name begins.
  const char* next = buffer.data() + first.size() + 1;
  if (*next) {  // several files: the directory, then the names
    g.directory = first;
    while (*next) {
      g.names.emplace_back(next);
      // Steps over the name and its NUL: 5 + 1 = 6 bytes for a.bms. An empty part ends the list.
      next += g.names.back().size() + 1;
    }
  } else {
    g.directory = first.substr(0, ofn.nFileOffset);
    g.names.push_back(first.substr(ofn.nFileOffset));
  }
  if (g.directory.empty() || g.directory.back() != '\\') g.directory += '\\';
  // nextFile adds one before it loads, so the first file becomes number 1.
  g.current = 0;
  nextFile();
}

void onSave() {
  // Covers both no choice yet and a list already finished.
  if (g.current < 1 || g.current > static_cast<int>(g.names.size())) return;
  char map[64] = {};
  GetDlgItemTextA(g.window, IDC_FIX_MAP, map, sizeof map);
  // the file changes only when it can be patched whole
  if (!bms_FixFile(currentPath(), map, static_cast<uint8_t>(g.camo)))
    errorBox("Error in saving: " + g.names[static_cast<size_t>(g.current - 1)]);
  closeFile();
  // Moves on after a failed save too; that file is not offered again in this run through the list.
  nextFile();
}

// Creates a child of g.window, which must be set by then. For a child window the menu argument
// carries the control identifier, which GetDlgItem and WM_COMMAND use later. The font is a stock
// object and needs no deleting.
HWND control(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
  HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, g.window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return c;
}

void onCreate() {
  control("BUTTON", "Open BMS", BS_PUSHBUTTON | WS_TABSTOP, 12, 12, 120, 28, IDC_FIX_OPEN);
  HWND save = control("BUTTON", "Save BMS", BS_PUSHBUTTON | WS_TABSTOP, 12, 46, 120, 28, IDC_FIX_SAVE);
  // Save stays disabled until onOpen has files to work on.
  EnableWindow(save, FALSE);
  HWND box = control("BUTTON", "Pack files after fix", BS_AUTOCHECKBOX | WS_TABSTOP, 12, 82, 200, 22, IDC_FIX_PACK);
  SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
  // The negative height asks for characters 13 pixels high. The font belongs to this program and
  // is deleted in WM_DESTROY.
  g.bold = CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  HWND file = control("STATIC", "", SS_LEFT, 12, 112, 170, 20, IDC_FIX_FILE);
  HWND progress = control("STATIC", "", SS_RIGHT, 186, 112, 130, 20, IDC_FIX_PROGRESS);
  SendMessageA(file, WM_SETFONT, reinterpret_cast<WPARAM>(g.bold), FALSE);
  SendMessageA(progress, WM_SETFONT, reinterpret_cast<WPARAM>(g.bold), FALSE);
  control("STATIC", "Camo:", SS_LEFT, 12, 142, 70, 20, IDC_FIX_CAMO_LABEL);
  HWND camo = control("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 90, 138, 140, 120, IDC_FIX_CAMO);
  // The list has no CBS_SORT style, so entries keep this order and the index equals the camo byte:
  // 01 - brown is index 1.
  for (const char* e : {"00 - green", "01 - brown", "02 - white"}) SendMessageA(camo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
  SendMessageA(camo, CB_SETCURSEL, 0, 0);
  control("STATIC", "Mapname:", SS_LEFT, 12, 172, 70, 20, IDC_FIX_MAP_LABEL);
  HWND map = control("EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 90, 168, 226, 22, IDC_FIX_MAP);
  // Typing stops at 31 characters, one less than the 32-byte field, which leaves room for the NUL.
  SendMessageA(map, EM_LIMITTEXT, kFixMapNameMax, 0);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // CreateWindowExA has not returned yet at this point, so the handle is stored here for
      // onCreate, whose controls need it as their parent.
      g.window = hwnd;
      onCreate();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_FIX_OPEN: onOpen(); return 0;
        case IDC_FIX_SAVE: onSave(); return 0;
        case IDC_FIX_CAMO:
          // The list also reports focus changes and dropping down; only a new selection changes
          // the camo that onSave writes.
          if (HIWORD(wp) == CBN_SELCHANGE) g.camo = static_cast<int>(SendMessageA(item(IDC_FIX_CAMO), CB_GETCURSEL, 0, 0));
          return 0;
      }
      break;
    case WM_CLOSE:
      closeFile();
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (g.bold) DeleteObject(g.bold);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_BORDER;  // a fixed dialog border, no minimise or maximise
  // The size inside the frame. The controls reach 316 across and 190 down, which leaves a margin
  // of 14.
  RECT r = {0, 0, 330, 204};
  AdjustWindowRect(&r, style, FALSE);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HWND hwnd = CreateWindowExA(WS_EX_DLGMODALFRAME, kClassName, "ZazEda", style, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                              (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, show);
  MSG msg;
  // GetMessageA gives 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // Provides Tab movement between the WS_TABSTOP controls. A message it has handled must not be
    // dispatched a second time.
    if (!IsDialogMessageA(hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // The exit code given to PostQuitMessage, 0 after a normal close.
  return static_cast<int>(msg.wParam);
}
