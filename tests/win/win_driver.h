// Helpers of the Windows-side tests: they start the real programs under Wine,
// find their windows and controls, and check what they wrote.
#pragma once

#include <windows.h>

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

// The static text of a message box.
inline std::string messageText(HWND box) { return text(box, 0xFFFF); }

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
inline HWND waitOwnedDialog(HWND owner, const char* title = nullptr, DWORD timeout_ms = 15000) {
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

inline int comboCount(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCOUNT, 0, 0)); }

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
inline bool chooseFile(HWND owner, const std::string& path, DWORD timeout_ms = 20000) {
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

}  // namespace windriver
