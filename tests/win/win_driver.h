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

// The static text of a message box.
inline std::string messageText(HWND box) { return text(box, 0xFFFF); }


// ---- dialogs of the program under test

inline std::string className(HWND w) {
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  return cls;
}

inline std::string windowText(HWND w) {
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

inline HWND waitOwnedDialog(HWND owner, DWORD timeout_ms = 20000) {
  HWND d = nullptr;
  waitFor([&] { return (d = ownedDialog(owner)) != nullptr; }, timeout_ms);
  return d;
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

// Presses a dialog's button by its control id. Posted, so it works while the
// dialog runs modally in the other process.
inline void pressButton(HWND dlg, int id) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// Waits for a dialog owned by owner, keeps its message text (message boxes)
// and answers it with the control id; true when it appeared and went away.
inline bool answerDialog(HWND owner, int id, std::string* message = nullptr, DWORD timeout_ms = 60000) {
  HWND d = waitOwnedDialog(owner, timeout_ms);
  if (!d) return false;
  if (message) *message = messageText(d);
  pressButton(d, id);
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
  pressButton(d, IDOK);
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
