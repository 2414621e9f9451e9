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

}  // namespace windriver
