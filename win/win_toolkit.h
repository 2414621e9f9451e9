// The Windows programs' small toolkit: running dialogs, texts from the text
// table by control identifier, filling combo and list boxes from (text, value)
// entries, the back-buffer bridge for a drawing surface, RAII for GDI objects
// and handles, and the message sink that shows boxes owned by a window.
#pragma once

#include <windows.h>
// the common file dialogs, which the programs open beside their own windows
#include <commdlg.h>

#include <cstdint>
#include <string>
#include <vector>


// ---- dialogs

// Runs a modal dialog from a named template of the program's resources.
// Returns the dialog's end code, or -1 at once when the template is missing.
INT_PTR win_RunDialog(HWND owner, const char* template_name, DLGPROC proc, LPARAM param);

// One control's text from the text table.
struct ControlText {
  int id;
  const char* key;
};
// Sets each control's text to text_Get(section, key).
void win_SetTexts(HWND dlg, const char* section, const ControlText* rows, size_t count);
template <size_t N>
inline void win_SetTexts(HWND dlg, const char* section, const ControlText (&rows)[N]) {
  win_SetTexts(dlg, section, rows, N);
}
void win_SetText(HWND dlg, int id, const char* text);
std::string win_GetText(HWND dlg, int id);
void win_SetInt(HWND dlg, int id, long value);
// The control's text read leniently as a number (a word that is not a number reads as 0).
int32_t win_GetInt(HWND dlg, int id);
void win_SetCheck(HWND dlg, int id, bool checked);
bool win_GetCheck(HWND dlg, int id);
void win_Enable(HWND dlg, int id, bool enabled);
// The most characters an edit control takes.
void win_LimitText(HWND dlg, int id, int chars);

// Registers a window class of the program: its procedure, class style, a
// system cursor, background brush and, when icon is not 0, the program's icon
// resource in the large and small sizes. False when it cannot be registered.
bool win_RegisterClass(HINSTANCE inst, const char* name, WNDPROC proc, UINT style, LPCSTR cursor, HBRUSH background,
                       int icon = 0);

// Adds a child control to a window built without a template, in the default
// GUI font. Null when it cannot be made.
HWND win_AddControl(HWND parent, int id, const char* cls, const char* text, DWORD style, int x, int y, int width,
                    int height);

// The message loop of a program whose main window is not a dialog; dialog keys
// (tab, enter, escape) go to keyboard_window. Returns the quit message's code.
int win_RunMessageLoop(HWND keyboard_window);

// ---- the state of a dialog or window

// A dialog's state lives in its user data (DWLP_USER) from WM_INITDIALOG on,
// where the state pointer comes as the parameter.
template <typename T>
inline T* win_AttachDialogState(HWND dlg, LPARAM state) {
  SetWindowLongPtrA(dlg, DWLP_USER, state);
  return reinterpret_cast<T*>(state);
}
template <typename T>
inline T* win_DialogState(HWND dlg) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(dlg, DWLP_USER));
}
// A window's state lives in its user data (GWLP_USERDATA) from WM_NCCREATE on,
// where the state pointer comes as the creation parameter.
template <typename T>
inline T* win_AttachWindowState(HWND w, LPARAM create_struct) {
  const LPARAM state = reinterpret_cast<LPARAM>(reinterpret_cast<const CREATESTRUCTA*>(create_struct)->lpCreateParams);
  SetWindowLongPtrA(w, GWLP_USERDATA, state);
  return reinterpret_cast<T*>(state);
}
template <typename T>
inline T* win_WindowState(HWND w) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(w, GWLP_USERDATA));
}

// ---- combo and list boxes

struct ListEntry {
  std::string text;
  LPARAM value = 0;
};
void win_FillCombo(HWND combo, const std::vector<ListEntry>& entries);
void win_FillList(HWND list, const std::vector<ListEntry>& entries);
// Selects the first entry carrying value; when none does, selects the first
// entry (combo) and returns false.
bool win_ComboSelectByValue(HWND combo, LPARAM value);
// The selected entry's position, or -1; selecting -1 (or a position past the
// end) selects nothing.
int win_ComboPosition(HWND combo);
void win_SetComboPosition(HWND combo, int position);
int win_ListPosition(HWND list);
void win_SetListPosition(HWND list, int position);
// The selected entry's value, or none when nothing is selected.
LPARAM win_ComboSelectedValue(HWND combo, LPARAM none);
// Selects the entry whose text is text, letter case ignored; false when none is.
bool win_ComboSelectByText(HWND combo, const char* text);
bool win_ListSelectByText(HWND list, const char* text);
// The selected entry's text; false when nothing is selected or its text cannot be read.
bool win_ComboSelectedText(HWND combo, std::string& text);
bool win_ListSelectedText(HWND list, std::string& text);

// ---- handles and GDI objects

// Owns one handle and closes it with the given function.
template <typename H, BOOL(WINAPI* Close)(H)>
class WinHandle {
 public:
  WinHandle() = default;
  explicit WinHandle(H h) : h_(h) {}
  ~WinHandle() { reset(); }
  WinHandle(const WinHandle&) = delete;
  WinHandle& operator=(const WinHandle&) = delete;
  WinHandle(WinHandle&& o) noexcept : h_(o.release()) {}
  WinHandle& operator=(WinHandle&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  H get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  H release() {
    H h = h_;
    h_ = nullptr;
    return h;
  }
  void reset(H h = nullptr) {
    if (h_ && h_ != INVALID_HANDLE_VALUE) Close(h_);
    h_ = h;
  }

 private:
  H h_ = nullptr;
};
using GdiObject = WinHandle<HGDIOBJ, DeleteObject>;
using MenuHandle = WinHandle<HMENU, DestroyMenu>;
using KernelHandle = WinHandle<HANDLE, CloseHandle>;

// ---- processes

// A started program's process and main-thread handles.
struct ChildProcess {
  KernelHandle process;
  KernelHandle thread;
};
// Starts a program with inherited handles and this process's environment and
// current directory. program may be null (the command line's first word
// names it). False when it cannot be started.
bool win_StartProcess(const char* program, const std::string& command_line, DWORD creation_flags,
                      STARTUPINFOA& startup, ChildProcess& out);

// Selects an object into a device context for one scope.
class SelectInDc {
 public:
  SelectInDc(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
  ~SelectInDc() { SelectObject(dc_, old_); }
  SelectInDc(const SelectInDc&) = delete;
  SelectInDc& operator=(const SelectInDc&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A window's device context for one scope.
class WindowDc {
 public:
  explicit WindowDc(HWND w) : w_(w), dc_(GetDC(w)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(w_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND w_;
  HDC dc_;
};

// ---- back buffer: a top-down 32-bit DIB section, its pixels and size

// Owns its DIB section: destroying it, or making it again, deletes the bitmap.
struct DibSurface {
  DibSurface() = default;
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  GdiObject bitmap;
  uint32_t* pixels = nullptr;  // the section's pixels, valid while bitmap lives
  int width = 0;
  int height = 0;
};
// Creates the DIB section (one plane, 32 bits, no compression, 1000 pixels per
// metre both ways), replacing the one it held. False when it cannot be made.
bool win_CreateDibSurface(DibSurface& d, int width, int height);
// Deletes the bitmap before the surface itself goes.
void win_DestroyDibSurface(DibSurface& d);
// Copies the pixels to the window's client area at (x, y).
void win_BlitDibSurface(const DibSurface& d, HDC dc, int x, int y);

// ---- messages

// Installs a message sink that shows each message in a box owned by the
// window *owner points to when it is shown (null: no owner). Warnings get the
// warning icon, errors the error icon.
void win_InstallMessageSink(HWND* owner);
