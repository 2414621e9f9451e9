/*
 * Wraps Win32 calls for dialogs, controls, processes, the message loop and an off-screen pixel
 * surface. Combo and list boxes answer to the same kinds of messages under different numbers, so
 * the public combo and list functions mostly pass their message numbers to shared helpers that do
 * the work. Box text and its value are stored together when a box is filled, and later lookups go
 * by either one. A surface must be created before it is drawn to or blitted; blitting an empty one
 * does nothing.
 */
#include "win/win_toolkit.h"

#include <cstdio>
#include <cstring>

#include "core/data/text_table.h"
#include "core/data/tokenizer.h"
#include "core/data/ui_message.h"

INT_PTR win_RunDialog(HWND owner, const char* template_name, DLGPROC proc, LPARAM param) {
  HINSTANCE inst = GetModuleHandleA(nullptr);
  if (!FindResourceA(inst, template_name, MAKEINTRESOURCEA(5) /* RT_DIALOG */)) return -1;
  return DialogBoxParamA(inst, template_name, owner, proc, param);
}

void win_SetTexts(HWND dlg, const char* section, const ControlText* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) SetDlgItemTextA(dlg, rows[i].id, text_Get(section, rows[i].key));
}

// A null text clears the control.
void win_SetText(HWND dlg, int id, const char* text) { SetDlgItemTextA(dlg, id, text ? text : ""); }

std::string win_GetText(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) return std::string();
  const int n = GetWindowTextLengthA(c);
  // One extra byte holds the terminator GetWindowTextA writes: for "abc", n is 3, the buffer is 4
  // bytes and got is 3. The resize then goes by the count really copied, because the reported
  // length may be larger than the text.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  const int got = GetWindowTextA(c, &s[0], n + 1);
  s.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return s;
}

void win_SetInt(HWND dlg, int id, long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld", value);
  SetDlgItemTextA(dlg, id, buf);
}

int32_t win_GetInt(HWND dlg, int id) { return tok_Int(win_GetText(dlg, id).c_str()); }

void win_SetCheck(HWND dlg, int id, bool checked) {
  CheckDlgButton(dlg, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// A three-state box in its indeterminate state reads as false.
bool win_GetCheck(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

void win_Enable(HWND dlg, int id, bool enabled) {
  if (HWND c = GetDlgItem(dlg, id)) EnableWindow(c, enabled ? TRUE : FALSE);
}

void win_LimitText(HWND dlg, int id, int chars) {
  // This limits what the user can enter; text set by the program may still be longer.
  SendDlgItemMessageA(dlg, id, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}

bool win_RegisterClass(HINSTANCE inst, const char* name, WNDPROC proc, UINT style, LPCSTR cursor, HBRUSH background,
                       int icon) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = inst;
  if (icon) {
    wc.hIcon = LoadIconA(inst, MAKEINTRESOURCEA(icon));
    wc.hIconSm = static_cast<HICON>(LoadImageA(inst, MAKEINTRESOURCEA(icon), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  }
  wc.hCursor = LoadCursorA(nullptr, cursor);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassExA(&wc) != 0;
}

HWND win_AddControl(HWND parent, int id, const char* cls, const char* text, DWORD style, int x, int y, int width,
                    int height) {
  HWND c = CreateWindowExA(0, cls, text ? text : "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  // A control made by CreateWindowExA starts in the old system font until told otherwise. The
  // stock font is shared and needs no deletion.
  if (c) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return c;
}

bool win_StartProcess(const char* program, const std::string& command_line, DWORD creation_flags,
                      STARTUPINFOA& startup, ChildProcess& out) {
  // CreateProcessA takes the command line as a writable buffer, hence the terminated copy instead
  // of c_str().
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back('\0');
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(program, line.data(), nullptr, nullptr, TRUE, creation_flags, nullptr, nullptr, &startup, &pi))
    return false;
  // Both handles pass to out, which closes any it held before. On failure out is left as it was.
  out.process.reset(pi.hProcess);
  out.thread.reset(pi.hThread);
  return true;
}

int win_RunMessageLoop(HWND keyboard_window) {
  MSG msg;
  // GetMessageA returns 0 for WM_QUIT and -1 on an error, so testing for > 0 ends the loop in both
  // cases.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // IsDialogMessageA has already translated and dispatched a message it accepts, so handling it
    // again below would deliver it twice. IsWindow covers a window destroyed while the loop still
    // runs.
    if (keyboard_window && IsWindow(keyboard_window) && IsDialogMessageA(keyboard_window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

namespace {

void fill(HWND box, UINT reset, UINT add, UINT set_data, const std::vector<ListEntry>& entries) {
  SendMessageA(box, reset, 0, 0);
  for (const ListEntry& e : entries) {
    const LRESULT at = SendMessageA(box, add, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
    // The value goes to the index the box reports, since a sorted box may insert anywhere: adding
    // "b" then "a" returns 0 both times. A negative result means the entry was not added, and its
    // value is skipped.
    if (at >= 0) SendMessageA(box, set_data, static_cast<WPARAM>(at), e.value);
  }
}

// With duplicate values the lowest index wins. A true first_otherwise still returns false after
// selecting entry 0, so the caller can tell a fallback from a match.
bool selectByValue(HWND box, UINT get_count, UINT get_data, UINT set_sel, LPARAM value, bool first_otherwise) {
  const LRESULT count = SendMessageA(box, get_count, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageA(box, get_data, static_cast<WPARAM>(i), 0) == value) {
      SendMessageA(box, set_sel, static_cast<WPARAM>(i), 0);
      return true;
    }
  }
  if (first_otherwise) SendMessageA(box, set_sel, 0, 0);
  return false;
}

LPARAM selectedValue(HWND box, UINT get_sel, UINT get_data, LPARAM none) {
  const LRESULT at = SendMessageA(box, get_sel, 0, 0);
  if (at < 0) return none;
  return SendMessageA(box, get_data, static_cast<WPARAM>(at), 0);
}

bool selectByText(HWND box, UINT find_exact, UINT set_sel, const char* text) {
  // Starting at -1 makes the search cover the whole box from its first entry. When nothing
  // matches, the current selection stays.
  const LRESULT at = SendMessageA(box, find_exact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (at < 0) return false;
  SendMessageA(box, set_sel, static_cast<WPARAM>(at), 0);
  return true;
}

bool selectedText(HWND box, UINT get_sel, UINT get_length, UINT get_text, std::string& text) {
  const LRESULT at = SendMessageA(box, get_sel, 0, 0);
  if (at < 0) return false;
  const LRESULT n = SendMessageA(box, get_length, static_cast<WPARAM>(at), 0);
  if (n < 0) return false;
  // The length excludes the terminator that get_text writes, so "Red" needs 4 bytes and is cut
  // back to 3 afterwards. Both early returns leave text untouched.
  text.assign(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(box, get_text, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(n));
  return true;
}

}  // namespace

void win_FillCombo(HWND combo, const std::vector<ListEntry>& entries) {
  fill(combo, CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, entries);
}

void win_FillList(HWND list, const std::vector<ListEntry>& entries) {
  fill(list, LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, entries);
}

bool win_ComboSelectByValue(HWND combo, LPARAM value) {
  return selectByValue(combo, CB_GETCOUNT, CB_GETITEMDATA, CB_SETCURSEL, value, true);
}

LPARAM win_ComboSelectedValue(HWND combo, LPARAM none) {
  return selectedValue(combo, CB_GETCURSEL, CB_GETITEMDATA, none);
}

bool win_ComboSelectByText(HWND combo, const char* text) {
  return selectByText(combo, CB_FINDSTRINGEXACT, CB_SETCURSEL, text);
}

bool win_ListSelectByText(HWND list, const char* text) {
  return selectByText(list, LB_FINDSTRINGEXACT, LB_SETCURSEL, text);
}

bool win_ComboSelectedText(HWND combo, std::string& text) {
  return selectedText(combo, CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT, text);
}

bool win_ListSelectedText(HWND list, std::string& text) {
  return selectedText(list, LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT, text);
}

int win_ComboPosition(HWND combo) { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }
void win_SetComboPosition(HWND combo, int position) {
  // A position of -1 widens to an all-ones WPARAM, which the control reads as -1 and clears its
  // selection.
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}
int win_ListPosition(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }
void win_SetListPosition(HWND list, int position) {
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

bool win_CreateDibSurface(DibSurface& d, int width, int height) {
  // The old surface goes first, so after any failure, including a zero or negative size, d is
  // empty and does not keep its former bitmap.
  win_DestroyDibSurface(d);
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO bi;
  std::memset(&bi, 0, sizeof bi);
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  // With top-down rows and 4-byte pixels there is no row padding, so pixel (x, y) is pixels[y *
  // width + x]; at width 640, (2, 1) is index 642.
  bi.bmiHeader.biHeight = -height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  bi.bmiHeader.biXPelsPerMeter = 1000;
  bi.bmiHeader.biYPelsPerMeter = 1000;
  void* bits = nullptr;
  // The system allocates the pixel memory and frees it with the bitmap, so bits must never be
  // freed separately.
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) {
    if (bmp) DeleteObject(bmp);
    return false;
  }
  d.bitmap.reset(bmp);
  d.pixels = static_cast<uint32_t*>(bits);
  d.width = width;
  d.height = height;
  return true;
}

void win_DestroyDibSurface(DibSurface& d) {
  // Deleting the bitmap also frees the memory behind pixels, so the pointer and size are cleared
  // with it.
  d.bitmap.reset();
  d.pixels = nullptr;
  d.width = 0;
  d.height = 0;
}

void win_BlitDibSurface(const DibSurface& d, HDC dc, int x, int y) {
  if (!d.bitmap) return;
  HDC mem = CreateCompatibleDC(dc);
  if (!mem) return;
  {
    // The inner scope puts the previous bitmap back before DeleteDC, while mem still exists, and
    // leaves the surface's bitmap selected nowhere, so that it can be deleted later.
    SelectInDc sel(mem, d.bitmap.get());
    BitBlt(dc, x, y, d.width, d.height, mem, 0, 0, SRCCOPY);
  }
  DeleteDC(mem);
}

void win_InstallMessageSink(HWND* owner) {
  // The lambda keeps the pointer, not the window, so a window created or replaced later is picked
  // up at the next message. The HWND variable must therefore outlive the sink.
  ui_SetMessageSink([owner](MessageKind kind, const char* caption, const char* text) {
    UINT icon = kind == MessageKind::kError ? MB_ICONERROR : kind == MessageKind::kWarning ? MB_ICONWARNING : 0;
    HWND o = owner ? *owner : nullptr;
    // A stale owner would make MessageBoxA fail and the message go unseen, so it falls back to no
    // owner. A null or empty caption becomes null, which gives the system's default title.
    MessageBoxA(o && IsWindow(o) ? o : nullptr, text ? text : "", caption && *caption ? caption : nullptr,
                MB_OK | icon);
  });
}
