// Helpers of the Windows-side tests: they start the real programs under Wine,
// find their windows and controls, and check what they wrote.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace windriver {

inline int g_failures = 0;

inline void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

inline std::string fullPath(const std::string& p) {
  char buf[MAX_PATH];
  const DWORD n = GetFullPathNameA(p.c_str(), sizeof buf, buf, nullptr);
  return n && n < sizeof buf ? std::string(buf) : p;
}

inline std::string tempDir(const std::string& name) {
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  const std::string dir = std::string(base) + name + " " + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

inline bool readText(const std::string& path, std::string& out) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  out.clear();
  char buf[4096];
  DWORD got;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  CloseHandle(f);
  return true;
}

inline bool writeBytes(const std::string& path, const std::vector<unsigned char>& b) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD w;
  const BOOL ok = WriteFile(f, b.data(), static_cast<DWORD>(b.size()), &w, nullptr);
  CloseHandle(f);
  return ok && w == b.size();
}

inline std::vector<unsigned char> readBytes(const std::string& path) {
  std::string s;
  readText(path, s);
  return std::vector<unsigned char>(s.begin(), s.end());
}

// Starts a program; cmdline holds the program name as its first part.
inline PROCESS_INFORMATION start(const std::string& program, const std::string& cmdline, const std::string& cwd) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::vector<char> line(cmdline.begin(), cmdline.end());
  line.push_back('\0');
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &si, &pi))
    pi.hProcess = nullptr;
  return pi;
}

inline DWORD finish(PROCESS_INFORMATION& pi, DWORD timeout_ms = 20000) {
  DWORD code = 0xFFFFFFFF;
  if (!pi.hProcess) return code;
  if (WaitForSingleObject(pi.hProcess, timeout_ms) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  pi.hProcess = nullptr;
  return code;
}

template <typename F>
bool waitFor(F condition, DWORD timeout_ms = 20000) {
  for (DWORD waited = 0; waited < timeout_ms; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

inline HWND waitWindow(const char* cls, const char* title, DWORD timeout_ms = 30000) {
  HWND found = nullptr;
  waitFor([&] { return (found = FindWindowA(cls, title)) != nullptr; }, timeout_ms);
  return found;
}

// A dialog (class #32770) owned by the given window.
inline HWND ownedDialog(HWND owner) {
  struct Search {
    HWND owner, found;
  } s = {owner, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s2 = reinterpret_cast<Search*>(p);
        char cls[64];
        GetClassNameA(w, cls, sizeof cls);
        if (std::string(cls) == "#32770" && GetWindow(w, GW_OWNER) == s2->owner && IsWindowVisible(w)) {
          s2->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

inline std::string text(HWND parent, int id) {
  char buf[512] = {};
  GetDlgItemTextA(parent, id, buf, sizeof buf);
  return buf;
}

// A window's own text (a dialog's or message box's caption).
inline std::string windowText(HWND w) {
  char buf[512] = {};
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// The static text of a message box.
inline std::string messageText(HWND box) { return text(box, 0xFFFF); }

// Answers an open or save dialog with a file name (its edit 1148, or the combo
// 1152 of older dialogs) and OK; true when the dialog closed.
inline bool chooseFile(HWND dlg, const std::string& name) {
  Sleep(300);
  if (!SetDlgItemTextA(dlg, 1148, name.c_str())) SetDlgItemTextA(dlg, 1152, name.c_str());
  PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  return waitFor([&] { return !IsWindow(dlg); });
}

// ---- dialogs driven by control identifier (also across processes)

// A visible dialog (class #32770) of the thread whose owner is the given window.
inline HWND dialogOfThread(DWORD thread, HWND owner) {
  struct Search {
    HWND owner, found;
  } s = {owner, nullptr};
  EnumThreadWindows(
      thread,
      [](HWND w, LPARAM p) -> BOOL {
        auto* s2 = reinterpret_cast<Search*>(p);
        char cls[64] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (std::string(cls) == "#32770" && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == s2->owner) {
          s2->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Waits for a dialog or message box that the window owns.
inline HWND waitOwnedDialog(HWND owner, DWORD timeout_ms = 10000) {
  HWND found = nullptr;
  const DWORD thread = GetWindowThreadProcessId(owner, nullptr);
  waitFor([&] { return (found = dialogOfThread(thread, owner)) != nullptr; }, timeout_ms);
  return found;
}

// Sets an edit's text; the edit tells its dialog (EN_CHANGE) as if typed.
inline void setEdit(HWND dlg, int id, const char* value) {
  SendDlgItemMessageA(dlg, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value));
}

// A button's click as its dialog receives it; postButton returns at once
// (for a click that opens a message box or another dialog).
inline void pressButton(HWND dlg, int id) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
inline void postButton(HWND dlg, int id) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// Checks or clears a check box and tells its dialog, like a click.
inline void setCheck(HWND dlg, int id, bool on) {
  SendDlgItemMessageA(dlg, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  pressButton(dlg, id);
}

// Selects an entry of a combo or list box and tells the dialog.
inline void selectComboIndex(HWND dlg, int id, int index) {
  SendDlgItemMessageA(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
inline void selectComboText(HWND dlg, int id, const char* entry) {
  SendDlgItemMessageA(dlg, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
inline void selectListIndex(HWND dlg, int id, int index) {
  SendDlgItemMessageA(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

inline int comboCount(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCOUNT, 0, 0)); }
inline int listCount(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, LB_GETCOUNT, 0, 0)); }

inline std::string comboEntry(HWND combo, int index) {
  char buf[512] = {};
  const LRESULT n = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n < 0 || n >= static_cast<LRESULT>(sizeof buf)) return std::string();
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf));
  return buf;
}
inline std::string listEntry(HWND list, int index) {
  char buf[512] = {};
  const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n < 0 || n >= static_cast<LRESULT>(sizeof buf)) return std::string();
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf));
  return buf;
}
// The selected entry's text; empty without a selection.
inline std::string comboSelectedText(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  const LRESULT at = SendMessageA(c, CB_GETCURSEL, 0, 0);
  return at < 0 ? std::string() : comboEntry(c, static_cast<int>(at));
}
inline std::string listText(HWND dlg, int id, int index) { return listEntry(GetDlgItem(dlg, id), index); }

// Texts of the dialog's controls, combo entries and list entries that contain needle.
inline std::vector<std::string> textsContaining(HWND dlg, const char* needle) {
  struct Search {
    const char* needle;
    std::vector<std::string> found;
  } s = {needle, {}};
  EnumChildWindows(
      dlg,
      [](HWND w, LPARAM p) -> BOOL {
        auto* s2 = reinterpret_cast<Search*>(p);
        char cls[64] = {}, buf[512] = {};
        GetClassNameA(w, cls, sizeof cls);
        GetWindowTextA(w, buf, sizeof buf);
        std::vector<std::string> texts = {buf};
        if (lstrcmpiA(cls, "ComboBox") == 0)
          for (int i = 0; i < SendMessageA(w, CB_GETCOUNT, 0, 0); ++i) texts.push_back(comboEntry(w, i));
        if (lstrcmpiA(cls, "ListBox") == 0)
          for (int i = 0; i < SendMessageA(w, LB_GETCOUNT, 0, 0); ++i) texts.push_back(listEntry(w, i));
        for (const std::string& t : texts)
          if (t.find(s2->needle) != std::string::npos) s2->found.push_back(t);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Answers a common file dialog that owner opened: types the name into its
// file name edit (0x47C) and presses its OK button. Returns the file dialog
// (null when none opened), which may still ask before overwriting.
inline HWND answerFileDialog(HWND owner, const std::string& path, DWORD timeout_ms = 15000) {
  HWND box = waitOwnedDialog(owner, timeout_ms);
  if (!box) return nullptr;
  HWND edit = nullptr;
  waitFor([&] { return (edit = GetDlgItem(box, 0x47C)) != nullptr; }, 5000);
  // the explorer form keeps the edit inside a combo box (inside a ComboBoxEx)
  for (int depth = 0; edit && depth < 3; ++depth) {
    char cls[32] = {};
    GetClassNameA(edit, cls, sizeof cls);
    if (lstrcmpiA(cls, "Edit") == 0) break;
    edit = FindWindowExA(edit, nullptr, nullptr, nullptr);
  }
  if (!edit) return nullptr;
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  return box;
}

// Answers a message box (or any dialog) that owner opens with the button id;
// returns the box's text, or an empty text when none opened.
inline std::string answerBox(HWND owner, int button, DWORD timeout_ms = 10000) {
  HWND box = waitOwnedDialog(owner, timeout_ms);
  if (!box) return std::string();
  const std::string said = messageText(box);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  return said;
}

// ---- the event driver's helpers

// ---- dialogs driven by control identifier

// A WM_COMMAND from the control, as its notification would come. Posted, so
// that a handler opening a modal box does not block the driver.
inline void postCommand(HWND dlg, int id, int code = BN_CLICKED) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

inline void sendCommand(HWND dlg, int id, int code = BN_CLICKED) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// Waits for a visible dialog owned by owner; with a title, only that one.
inline HWND waitDialogTitled(HWND owner, const char* title = nullptr, DWORD timeout_ms = 15000) {
  HWND found = nullptr;
  waitFor(
      [&] {
        found = ownedDialog(owner);
        if (found && title) {
          char buf[256] = {};
          GetWindowTextA(found, buf, sizeof buf);
          if (std::string(buf) != title) found = nullptr;
        }
        return found != nullptr;
      },
      timeout_ms);
  return found;
}

inline bool waitClosed(HWND w, DWORD timeout_ms = 15000) {
  return waitFor([&] { return !IsWindow(w) || !IsWindowVisible(w); }, timeout_ms);
}

// Answers a dialog (a message box's IDYES, a dialog's IDOK) and waits until it is gone.
inline bool answer(HWND dlg, int id) {
  postCommand(dlg, id);
  return waitClosed(dlg);
}

// An entry's text from a list or combo box, also of another process (asked
// for in UTF-16, which Wine carries across processes whole).
inline std::string entryText(HWND box, UINT get_text, WPARAM index) {
  wchar_t wide[512] = {};
  SendMessageW(box, get_text, index, reinterpret_cast<LPARAM>(wide));
  char buf[1024] = {};
  WideCharToMultiByte(CP_ACP, 0, wide, -1, buf, sizeof buf, nullptr, nullptr);
  return buf;
}

inline std::vector<std::string> listTexts(HWND dlg, int id) {
  HWND list = GetDlgItem(dlg, id);
  std::vector<std::string> out;
  const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) out.push_back(entryText(list, LB_GETTEXT, static_cast<WPARAM>(i)));
  return out;
}

// Selects a list entry as the user would: the selection, then its notification.
inline void listSelect(HWND dlg, int id, int index) {
  SendDlgItemMessageA(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  sendCommand(dlg, id, LBN_SELCHANGE);
}

// A double click on a list entry (posted: it usually opens a dialog).
inline void listDoubleClick(HWND dlg, int id, int index) {
  SendDlgItemMessageA(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  postCommand(dlg, id, LBN_DBLCLK);
}

inline std::string comboText(HWND dlg, int id) {
  HWND combo = GetDlgItem(dlg, id);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (at < 0) return std::string();
  return entryText(combo, CB_GETLBTEXT, static_cast<WPARAM>(at));
}

// Selects the combo entry whose item data is value and notifies the dialog.
inline bool comboSelectValue(HWND dlg, int id, LPARAM value) {
  HWND combo = GetDlgItem(dlg, id);
  const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    if (SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) != value) continue;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    sendCommand(dlg, id, CBN_SELCHANGE);
    return true;
  }
  return false;
}

inline void click(HWND dlg, int id) { SendMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

inline bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

// The first visible dialog owned by owner (any owner when null) that has a
// control with the given identifier.
inline HWND ownedDialogWith(HWND owner, int control_id) {
  struct Search {
    HWND owner, found;
    int id;
  } s = {owner, nullptr, control_id};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s2 = reinterpret_cast<Search*>(p);
        char cls[64];
        GetClassNameA(w, cls, sizeof cls);
        if (std::string(cls) == "#32770" && (!s2->owner || GetWindow(w, GW_OWNER) == s2->owner) &&
            IsWindowVisible(w) && GetDlgItem(w, s2->id)) {
          s2->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Answers the common open or save dialog owned by owner with a full path:
// the name goes into its file name box (0x47C), then OK.
inline bool answerSaveDialog(HWND owner, const std::string& path, DWORD timeout_ms = 20000) {
  HWND fd = nullptr;
  if (!waitFor([&] { return (fd = ownedDialogWith(owner, 0x47C)) != nullptr; }, timeout_ms)) return false;
  SetDlgItemTextA(fd, 0x47C, path.c_str());
  return answer(fd, IDOK);
}

// Runs a program to its end with its standard output in a file; the exit code.
inline DWORD runToFile(const std::string& program, const std::string& cmdline, const std::string& cwd,
                       const std::string& out_path, DWORD timeout_ms = 60000) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 0xFFFFFFFF;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi = {};
  std::vector<char> line(cmdline.begin(), cmdline.end());
  line.push_back('\0');
  const BOOL ok = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &si, &pi);
  CloseHandle(out);
  if (!ok) return 0xFFFFFFFF;
  return finish(pi, timeout_ms);
}

// ---- the editor driver's helpers

// ---- dialogs of the program under test

inline std::string className(HWND w) {
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  return cls;
}

// The text a window answers WM_GETTEXT with: also a window of another process
// that computes its text (GetWindowText gives only the stored caption there).
inline std::string sentText(HWND w) {
  const LRESULT n = SendMessageA(w, WM_GETTEXTLENGTH, 0, 0);
  std::string s(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  const LRESULT got = SendMessageA(w, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(&s[0]));
  s.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return s;
}

// A visible dialog (class #32770) of the process, owned or not.
inline HWND processDialog(DWORD pid) {
  struct Search {
    DWORD pid;
    HWND found;
  } s = {pid, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s2 = reinterpret_cast<Search*>(p);
        DWORD owner_pid = 0;
        GetWindowThreadProcessId(w, &owner_pid);
        if (owner_pid == s2->pid && className(w) == "#32770" && IsWindowVisible(w)) {
          s2->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// A descendant of parent with the class and control id (the file dialog nests its controls).
inline HWND findDescendant(HWND parent, const char* cls, int id) {
  struct Search {
    const char* cls;
    int id;
    HWND found;
  } s = {cls, id, nullptr};
  EnumChildWindows(
      parent,
      [](HWND w, LPARAM p) -> BOOL {
        auto* s2 = reinterpret_cast<Search*>(p);
        if (GetDlgCtrlID(w) == s2->id && className(w) == s2->cls) {
          s2->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Waits for a dialog owned by owner, keeps its message text (message boxes)
// and answers it with the control id; true when it appeared and went away.
inline bool answerDialog(HWND owner, int id, std::string* message = nullptr, DWORD timeout_ms = 60000) {
  HWND d = waitOwnedDialog(owner, timeout_ms);
  if (!d) return false;
  if (message) *message = messageText(d);
  postButton(d, id);
  return waitFor([&] { return !IsWindow(d) || !IsWindowVisible(d); }, timeout_ms);
}

// Fills the common open or save dialog owned by owner: types the path into
// its file name box (control 1148, 0x47C) and presses OK.
// With wait_closed false it returns at once (the dialog may ask about overwriting first).
inline bool fillFileDialog(HWND owner, const std::string& path, DWORD timeout_ms = 60000, bool wait_closed = true) {
  HWND d = waitOwnedDialog(owner, timeout_ms);
  if (!d) return false;
  HWND edit = nullptr;
  waitFor([&] { return (edit = findDescendant(d, "Edit", 0x47C)) != nullptr || (edit = GetDlgItem(d, 0x47C)) != nullptr; },
          timeout_ms);
  if (!edit) return false;
  Sleep(300);  // the dialog fills its lists after it shows
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  postButton(d, IDOK);
  if (!wait_closed) return true;
  return waitFor([&] { return !IsWindow(d) || !IsWindowVisible(d); }, timeout_ms);
}

// ---- pictures on the screen

struct Capture {
  int width = 0, height = 0;
  std::vector<unsigned> pixels;  // 0x00RRGGBB, top row first
  unsigned at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The screen's pixels in a rectangle of screen coordinates.
inline Capture captureScreen(const RECT& r) {
  Capture c;
  c.width = r.right - r.left;
  c.height = r.bottom - r.top;
  if (c.width <= 0 || c.height <= 0) return c;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = c.width;
  bi.bmiHeader.biHeight = -c.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp && bits) {
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, c.width, c.height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const unsigned* p = static_cast<const unsigned*>(bits);
    c.pixels.assign(p, p + static_cast<size_t>(c.width) * c.height);
    for (unsigned& v : c.pixels) v &= 0xFFFFFF;
    SelectObject(mem, old);
  }
  if (bmp) DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return c;
}

// A window's client area as it shows on the screen (at most max_w × max_h from its top left).
inline Capture captureClient(HWND w, int max_w = 100000, int max_h = 100000) {
  RECT rc;
  GetClientRect(w, &rc);
  POINT tl = {0, 0};
  ClientToScreen(w, &tl);
  RECT r = {tl.x, tl.y, tl.x + (rc.right < max_w ? rc.right : max_w), tl.y + (rc.bottom < max_h ? rc.bottom : max_h)};
  return captureScreen(r);
}

inline size_t distinctColours(const Capture& c) {
  std::vector<unsigned> v = c.pixels;
  std::sort(v.begin(), v.end());
  return static_cast<size_t>(std::unique(v.begin(), v.end()) - v.begin());
}

}  // namespace windriver
