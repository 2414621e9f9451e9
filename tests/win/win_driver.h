// Helpers of the Windows-side tests: they start the real programs under Wine,
// find their windows and controls, and check what they wrote.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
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

inline bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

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
// The editor's per-user settings in a file of this driver's own, fresh when the
// driver first starts a program, so that every run starts alike; a driver that
// set KV1MED_SETTINGS itself keeps its file.
inline void useFreshEditorSettings() {
  char set[4] = {};
  if (GetEnvironmentVariableA("KV1MED_SETTINGS", set, sizeof set) > 0) return;
  const std::string file = tempDir("kv settings") + "\\kv1med-" + std::to_string(GetCurrentProcessId()) + ".ini";
  DeleteFileA(file.c_str());
  SetEnvironmentVariableA("KV1MED_SETTINGS", file.c_str());
}

inline PROCESS_INFORMATION start(const std::string& program, const std::string& cmdline, const std::string& cwd) {
  useFreshEditorSettings();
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

// The menu of a window of the program under test (its menu bar, or the popup
// menu it shows), as the window probe (window_probe.dll, path in probe)
// writes it from inside that program into the file named by KV_PROBE_OUT;
// "(no probe)" when the probe cannot be hooked in.
inline std::string probeMenuDump(const std::string& probe, HWND w, DWORD timeout_ms, int attempts = 3) {
  char out[MAX_PATH] = {};
  GetEnvironmentVariableA("KV_PROBE_OUT", out, sizeof out);
  DeleteFileA(out);
  HMODULE dll = LoadLibraryA(probe.c_str());
  // through void* because FARPROC and HOOKPROC have different signatures
  void* address = dll ? reinterpret_cast<void*>(GetProcAddress(dll, "probe_GetMessage")) : nullptr;
  auto proc = reinterpret_cast<HOOKPROC>(address);
  if (!proc) return "(no probe)";
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, proc, dll, GetWindowThreadProcessId(w, nullptr));
  std::string dump;
  for (int attempt = 0; attempt < attempts && dump.empty(); ++attempt) {
    PostMessageA(w, RegisterWindowMessageA("KvProbeDumpMenu"), 0, 0);
    waitFor([&] { return exists(out); }, timeout_ms);
    readText(out, dump);
  }
  if (hook) UnhookWindowsHookEx(hook);
  return dump;
}

inline HWND waitWindow(const char* cls, const char* title, DWORD timeout_ms = 30000) {
  HWND found = nullptr;
  waitFor([&] { return (found = FindWindowA(cls, title)) != nullptr; }, timeout_ms);
  return found;
}

// ---- texts of windows and controls

inline std::string className(HWND w) {
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  return cls;
}

// A control's text, asked of the control (WM_GETTEXT), so also across processes.
inline std::string text(HWND parent, int id) {
  char buf[4096] = {};  // a message box may say several lines
  GetDlgItemTextA(parent, id, buf, sizeof buf);
  return buf;
}

// A window's stored caption (a dialog's or message box's title); it does not
// ask the window, so it never waits on a busy program.
inline std::string windowText(HWND w) {
  char buf[512] = {};
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// The text a window answers WM_GETTEXT with: also a window of another process
// that computes its text (windowText gives only the stored caption there).
inline std::string sentText(HWND w) {
  const LRESULT n = SendMessageA(w, WM_GETTEXTLENGTH, 0, 0);
  std::string s(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  const LRESULT got = SendMessageA(w, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(&s[0]));
  s.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return s;
}

// The static text of a message box.
inline std::string messageText(HWND box) { return text(box, 0xFFFF); }

// ---- finding windows

// What a window must match; a field left at its default matches any window.
struct WindowQuery {
  const char* cls = "#32770";   // its class (a dialog's unless told)
  bool visible = true;          // only a visible one
  bool by_owner = false;
  HWND owner = nullptr;         // with by_owner: the owner (null: an unowned window)
  DWORD thread = 0;             // the thread that made it
  DWORD process = 0;            // the process it belongs to
  const char* title = nullptr;  // its caption
  int control = 0;              // a control it holds
};

// The first top-level window that matches.
inline HWND findWindow(const WindowQuery& q) {
  struct Search {
    const WindowQuery* q;
    HWND found;
  } s = {&q, nullptr};
  const WNDENUMPROC match = [](HWND w, LPARAM p) -> BOOL {
    auto* s2 = reinterpret_cast<Search*>(p);
    const WindowQuery& q2 = *s2->q;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (className(w) != q2.cls || (q2.visible && !IsWindowVisible(w))) return TRUE;
    if (q2.by_owner && GetWindow(w, GW_OWNER) != q2.owner) return TRUE;
    if (q2.process && pid != q2.process) return TRUE;
    if (q2.title && windowText(w) != q2.title) return TRUE;
    if (q2.control && !GetDlgItem(w, q2.control)) return TRUE;
    s2->found = w;
    return FALSE;
  };
  if (q.thread)
    EnumThreadWindows(q.thread, match, reinterpret_cast<LPARAM>(&s));
  else
    EnumWindows(match, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// A dialog or message box that owner owns; with a title, only one of that caption.
inline HWND ownedDialog(HWND owner, const char* title = nullptr) {
  WindowQuery q;
  q.by_owner = true;
  q.owner = owner;
  q.title = title;
  return findWindow(q);
}

// A dialog that the thread made with the owner (null: an unowned one).
inline HWND threadDialog(DWORD thread, HWND owner) {
  WindowQuery q;
  q.by_owner = true;
  q.owner = owner;
  q.thread = thread;
  return findWindow(q);
}

// A dialog or message box of the process, owned or not; with a title, only one of that caption.
inline HWND processDialog(DWORD pid, const char* title = nullptr) {
  WindowQuery q;
  q.process = pid;
  q.title = title;
  return findWindow(q);
}

// A window of the process with the class (and the title), shown or not yet.
inline HWND processWindow(DWORD pid, const char* cls, const char* title = nullptr) {
  WindowQuery q;
  q.cls = cls;
  q.visible = false;
  q.process = pid;
  q.title = title;
  return findWindow(q);
}

// Waits for a dialog or message box that owner owns; with a title, only that one.
inline HWND waitOwnedDialog(HWND owner, const char* title = nullptr, DWORD timeout_ms = 20000) {
  HWND found = nullptr;
  waitFor([&] { return (found = ownedDialog(owner, title)) != nullptr; }, timeout_ms);
  return found;
}

// Waits until the window is destroyed: a modal dialog's loop has ended then,
// and its owner goes on with what the answer started.
inline bool waitClosed(HWND w, DWORD timeout_ms = 20000) {
  return waitFor([&] { return !IsWindow(w); }, timeout_ms);
}

// Runs script on a second thread against the dialog that open() shows on this
// thread (owned by owner; null for an unowned one); with pause_ms the dialog
// first stays as it opened that long, for a screenshot.
template <typename Open, typename Script>
void withThreadDialog(HWND owner, Open open, Script script, DWORD pause_ms = 0) {
  const DWORD me = GetCurrentThreadId();
  std::thread t([&] {
    HWND dlg = nullptr;
    if (!waitFor([&] { return (dlg = threadDialog(me, owner)) != nullptr; }, 10000)) {
      check(false, "the dialog opens");
      return;
    }
    Sleep(100 + pause_ms);
    script(dlg);
  });
  open();
  t.join();
}

// ---- controls as the user works them

// A WM_COMMAND from the control, as its notification would come: sendCommand
// returns when the dialog has handled it, postCommand at once (for a handler
// that opens a message box or another dialog).
inline void sendCommand(HWND dlg, int id, int code = BN_CLICKED) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
inline void postCommand(HWND dlg, int id, int code = BN_CLICKED) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// A click the button makes itself (BM_CLICK): a check box or radio button
// changes its state first, then tells its dialog. sendClick returns when it has
// been handled, postClick at once.
inline void sendClick(HWND dlg, int id) { SendDlgItemMessageA(dlg, id, BM_CLICK, 0, 0); }
inline void postClick(HWND dlg, int id) { PostMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

// Sets an edit's text; the edit tells its dialog (EN_CHANGE) as if typed.
inline void setEdit(HWND dlg, int id, const char* value) {
  SendDlgItemMessageA(dlg, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value));
}

// Checks or clears a check box and tells its dialog, like a click.
inline void setCheck(HWND dlg, int id, bool on) {
  SendDlgItemMessageA(dlg, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  sendCommand(dlg, id);
}

inline bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

// ---- answering dialogs

// Answers a dialog (a message box's IDYES, a dialog's IDOK) and waits until it is gone.
inline bool answer(HWND dlg, int id) {
  postCommand(dlg, id);
  return waitClosed(dlg);
}

// Waits for a dialog or message box that owner owns, keeps its message text
// and answers it with the control id; true when it appeared and went away.
inline bool answerDialog(HWND owner, int id, std::string* message = nullptr, DWORD timeout_ms = 60000) {
  HWND d = waitOwnedDialog(owner, nullptr, timeout_ms);
  if (!d) return false;
  if (message) *message = messageText(d);
  postCommand(d, id);
  return waitClosed(d, timeout_ms);
}

// ---- the common open and save dialogs

// The common file dialog that owner owns: the one with a file name box (0x47C,
// or 0x480 in the older form that multiple selection without the explorer form shows).
inline HWND fileDialog(HWND owner) {
  for (int box : {0x47C, 0x480}) {
    WindowQuery q;
    q.by_owner = true;
    q.owner = owner;
    q.control = box;
    if (HWND d = findWindow(q)) return d;
  }
  return nullptr;
}

// The edit of a file dialog's file name box: the explorer form keeps it inside
// a combo box (inside a ComboBoxEx).
inline HWND fileNameEdit(HWND fd) {
  HWND box = GetDlgItem(fd, 0x47C);
  if (!box) box = GetDlgItem(fd, 0x480);
  HWND edit = box;
  for (int depth = 0; edit && depth < 3 && lstrcmpiA(className(edit).c_str(), "Edit") != 0; ++depth)
    edit = FindWindowExA(edit, nullptr, nullptr, nullptr);
  return edit ? edit : box;
}

// Answers the common open or save dialog that owner opens: types the path (or
// a list of quoted names) into its file name box and presses OK. Returns the
// file dialog at once (null when none opened): it may still ask before
// replacing a file.
inline HWND submitFileDialog(HWND owner, const std::string& path, DWORD timeout_ms = 60000) {
  HWND fd = nullptr;
  if (!waitFor([&] { return (fd = fileDialog(owner)) != nullptr; }, timeout_ms)) return nullptr;
  Sleep(300);  // the dialog fills its lists after it shows
  HWND edit = fileNameEdit(fd);
  if (!edit) return nullptr;
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  postCommand(fd, IDOK);
  return fd;
}

// The same, then waits for the file dialog to close: true when it took the path.
inline bool answerFileDialog(HWND owner, const std::string& path, DWORD timeout_ms = 60000) {
  HWND fd = submitFileDialog(owner, path, timeout_ms);
  return fd && waitClosed(fd, timeout_ms);
}

// Answers Yes to the file dialog's question before it replaces a file; true
// when it asked.
inline bool answerReplaceQuestion(HWND fd, DWORD timeout_ms = 20000) {
  WindowQuery q;
  q.by_owner = true;
  q.owner = fd;
  q.control = IDYES;
  HWND question = nullptr;
  if (!waitFor([&] { return (question = findWindow(q)) != nullptr; }, timeout_ms)) return false;
  return answer(question, IDYES);
}

// ---- list and combo boxes

// An entry's text from a list or combo box, also of another process (asked
// for in UTF-16, which Wine carries across processes whole).
inline std::string entryText(HWND box, UINT get_text, WPARAM index) {
  const LRESULT n = SendMessageW(box, get_text == LB_GETTEXT ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, index, 0);
  wchar_t wide[512] = {};
  if (n < 0 || n >= static_cast<LRESULT>(sizeof wide / sizeof wide[0])) return std::string();
  SendMessageW(box, get_text, index, reinterpret_cast<LPARAM>(wide));
  char buf[1024] = {};
  WideCharToMultiByte(CP_ACP, 0, wide, -1, buf, sizeof buf, nullptr, nullptr);
  return buf;
}

inline int comboCount(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCOUNT, 0, 0)); }
inline int listCount(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, LB_GETCOUNT, 0, 0)); }

inline std::string listText(HWND dlg, int id, int index) {
  return entryText(GetDlgItem(dlg, id), LB_GETTEXT, static_cast<WPARAM>(index));
}

inline std::vector<std::string> listTexts(HWND dlg, int id) {
  std::vector<std::string> out;
  for (int i = 0; i < listCount(dlg, id); ++i) out.push_back(listText(dlg, id, i));
  return out;
}

// The selected entry's text; empty without a selection.
inline std::string comboText(HWND dlg, int id) {
  HWND combo = GetDlgItem(dlg, id);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (at < 0) return std::string();
  return entryText(combo, CB_GETLBTEXT, static_cast<WPARAM>(at));
}

// Selecting an entry as the user would: the selection, then its notification.
inline void selectComboIndex(HWND dlg, int id, int index) {
  SendDlgItemMessageA(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  sendCommand(dlg, id, CBN_SELCHANGE);
}
inline void selectComboText(HWND dlg, int id, const char* entry) {
  SendDlgItemMessageA(dlg, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
  sendCommand(dlg, id, CBN_SELCHANGE);
}
// The entry whose item data is value; false when there is none.
inline bool selectComboValue(HWND dlg, int id, LPARAM value) {
  for (int i = 0; i < comboCount(dlg, id); ++i) {
    if (SendDlgItemMessageA(dlg, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) != value) continue;
    selectComboIndex(dlg, id, i);
    return true;
  }
  return false;
}
inline void selectListIndex(HWND dlg, int id, int index) {
  SendDlgItemMessageA(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  sendCommand(dlg, id, LBN_SELCHANGE);
}

// A double click on a list entry (posted: it usually opens a dialog).
inline void listDoubleClick(HWND dlg, int id, int index) {
  SendDlgItemMessageA(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  postCommand(dlg, id, LBN_DBLCLK);
}

// Texts of the dialog's caption, controls, combo entries and list entries that contain needle.
inline std::vector<std::string> textsContaining(HWND dlg, const char* needle) {
  struct Search {
    const char* needle;
    std::vector<std::string> found;
  } s = {needle, {}};
  if (windowText(dlg).find(needle) != std::string::npos) s.found.push_back(windowText(dlg));
  EnumChildWindows(
      dlg,
      [](HWND w, LPARAM p) -> BOOL {
        auto* s2 = reinterpret_cast<Search*>(p);
        std::vector<std::string> texts = {windowText(w)};
        const std::string cls = className(w);
        if (lstrcmpiA(cls.c_str(), "ComboBox") == 0)
          for (int i = 0; i < SendMessageA(w, CB_GETCOUNT, 0, 0); ++i)
            texts.push_back(entryText(w, CB_GETLBTEXT, static_cast<WPARAM>(i)));
        if (lstrcmpiA(cls.c_str(), "ListBox") == 0)
          for (int i = 0; i < SendMessageA(w, LB_GETCOUNT, 0, 0); ++i)
            texts.push_back(entryText(w, LB_GETTEXT, static_cast<WPARAM>(i)));
        for (const std::string& t : texts)
          if (t.find(s2->needle) != std::string::npos) s2->found.push_back(t);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// ---- other programs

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

// Writes the capture as a 32-bit BMP file, for a look at what a driver saw.
inline bool writeBmp(const std::string& path, const Capture& c) {
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = c.width;
  info.biHeight = -c.height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  BITMAPFILEHEADER head = {};
  head.bfType = 0x4D42;
  head.bfOffBits = sizeof head + sizeof info;
  head.bfSize = static_cast<DWORD>(head.bfOffBits + c.pixels.size() * 4);
  const auto* h = reinterpret_cast<const unsigned char*>(&head);
  const auto* i = reinterpret_cast<const unsigned char*>(&info);
  const auto* px = reinterpret_cast<const unsigned char*>(c.pixels.data());
  std::vector<unsigned char> file(h, h + sizeof head);
  file.insert(file.end(), i, i + sizeof info);
  file.insert(file.end(), px, px + c.pixels.size() * 4);
  return writeBytes(path, file);
}

inline size_t distinctColours(const Capture& c) {
  std::vector<unsigned> v = c.pixels;
  std::sort(v.begin(), v.end());
  return static_cast<size_t>(std::unique(v.begin(), v.end()) - v.begin());
}

}  // namespace windriver
