/*
 * Runs a modal install dialog that takes its settings from install.ini, finds the target folder
 * and starts pack.exe from it with the source and destination files. The constructor loads
 * settings and picture, DoModal hands the object to DialogProc, and OnInitDialog fills in the
 * controls. The methods share m_sKVPath: SetDefault and OnChangePath set it, and ValidKVPath must
 * run after them, because it clears a path that does not exist and switches the Install button.
 * OnInstall checks and copies files before it starts the packer, whose messages come back through
 * DialogProc.
 */
#include "installer/installer_dlg.h"

#include <commdlg.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "installer/installer_core.h"
#include "installer/resource.h"

namespace {

const char kSection[] = "Installer";

std::string shortPath(const std::string& path) {
  char buf[MAX_PATH];
  const DWORD n = GetShortPathNameA(path.c_str(), buf, sizeof buf);
  // The call gives 0 on failure and the needed size when the buffer is too small; in both cases
  // the path is returned unchanged.
  return (n && n < sizeof buf) ? std::string(buf) : path;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, so each character passes through unsigned char
  // first.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Present: an entry of that name whose attributes are not the directory attribute alone.
bool present(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && a != FILE_ATTRIBUTE_DIRECTORY;
}

INT_PTR CALLBACK aboutProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    EndDialog(hwnd, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

std::string CFindFolder::Browse(HWND owner, const std::string& initial_file) {
  std::vector<char> file(MAX_PATH, '\0');
  // The dialog reads its initial name from this buffer and writes the choice back into it, so it
  // must be writable; a longer name is cut to MAX_PATH - 1 characters.
  lstrcpynA(file.data(), initial_file.c_str(), MAX_PATH);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "All Files (*.*)\0*.*\0\0";
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrTitle = "Browse for Korvane Folder";
  ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOREADONLYRETURN | OFN_EXPLORER;
  // Cancelling and a failed dialog both give an empty string, which OnChangePath takes as no
  // choice.
  if (!GetOpenFileNameA(&ofn)) return std::string();
  return file.data();
}

CRIZazirazDlg::CRIZazirazDlg(const std::string& installer_folder) : m_sInstallerFolder(installer_folder) {
  // Must be set before the first Setting call, which reads from this path.
  m_sIniPath = m_sInstallerFolder + "\\install.ini";
  m_sDestinationPff = Setting("destination_pff", "kvbase.pff");
  m_sSourcePff = Setting("source_pff", "hxgui.pff");
  // Text that is not a number gives 0, an edition for which KVPathFromRegistry returns no folder.
  m_nEdition = std::atoi(Setting("kv_version", "0").c_str());
  const std::string bitmap = Setting("bitmap_file", "");
  if (!bitmap.empty()) {
    m_hBitmap = static_cast<HBITMAP>(LoadImageA(nullptr, bitmap.c_str(), IMAGE_BITMAP, 0, 0,
                                                LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    BITMAP bm;
    // The size is kept for DrawPicture; when loading fails the handle stays null and only the
    // background is drawn.
    if (m_hBitmap && GetObjectA(m_hBitmap, sizeof bm, &bm)) {
      m_nBitmapWidth = bm.bmWidth;
      m_nBitmapHeight = bm.bmHeight;
    }
  }
}

std::string CRIZazirazDlg::Setting(const char* key, const char* fallback) const {
  char buf[kSettingBuffer] = {};
  // An absent key yields the fallback, and a value longer than the buffer is cut to fit with its
  // terminating zero.
  GetPrivateProfileStringA(kSection, key, fallback, buf, sizeof buf, m_sIniPath.c_str());
  return buf;
}

INT_PTR CRIZazirazDlg::DoModal(HINSTANCE instance) {
  m_hInstance = instance;
  return DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_RIZAZIRAZ_DIALOG), nullptr, DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CRIZazirazDlg::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CRIZazirazDlg* self = reinterpret_cast<CRIZazirazDlg*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CRIZazirazDlg*>(lp);
    SetWindowLongPtrA(hwnd, DWLP_USER, lp);
    self->m_hWnd = hwnd;
    return self->OnInitDialog();
  }
  // Some messages arrive before WM_INITDIALOG has stored the object, so the pointer can still be
  // null here.
  if (!self) return FALSE;
  switch (msg) {
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command internally, so they are masked off
      // before comparing.
      if ((wp & 0xFFF0) == IDM_ABOUTBOX) {
        self->OnSysCommand(static_cast<UINT>(wp), lp);
        return TRUE;
      }
      return FALSE;
    case WM_PAINT:
      self->OnPaint();
      return TRUE;
    case WM_DRAWITEM:
      if (wp == IDC_PICTURE) {
        self->DrawPicture(reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_CHANGE_PATH: self->OnChangePath(); return TRUE;
        case IDC_RESET_DEFAULT: self->SetDefault(); self->ValidKVPath(); return TRUE;
        case IDC_INSTALL: self->OnInstall(); return TRUE;
        case IDOK:
        case IDCANCEL:
          EndDialog(hwnd, LOWORD(wp));
          return TRUE;
      }
      return FALSE;
    case kMsgPackProgress:
      return TRUE;  // progress is not reported
    case kMsgPackError:
      self->OnError(reinterpret_cast<const char*>(lp));
      return TRUE;
    case kMsgPackComplete:
      self->OnComplete();
      return TRUE;
    case WM_DESTROY:
      self->OnDestroy();
      // FALSE leaves the default handling of the message in place after the cleanup.
      return FALSE;
  }
  return FALSE;
}

BOOL CRIZazirazDlg::OnInitDialog() {
  char about[64] = {};
  HMENU system_menu = GetSystemMenu(m_hWnd, FALSE);
  if (system_menu && LoadStringA(m_hInstance, IDS_ABOUTBOX, about, sizeof about) > 0) {
    AppendMenuA(system_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(system_menu, MF_STRING, IDM_ABOUTBOX, about);
  }
  m_hIcon = LoadIconA(m_hInstance, MAKEINTRESOURCEA(IDR_MAINFRAME));
  SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  SetWindowTextA(Item(IDC_INSTALL), Setting("install_button_text", "Install New GUI").c_str());
  SetWindowTextA(m_hWnd, Setting("dialog_title", "Halvard Expansion Pak").c_str());
  const std::string eula = Setting("eula_text", "");
  // An empty text skips the question. A refusal only posts WM_CLOSE, so the initialisation below
  // still finishes before the dialog closes.
  if (!eula.empty() && MessageBoxA(m_hWnd, eula.c_str(), nullptr, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
  SetDefault();
  ValidKVPath();
  return TRUE;
}

void CRIZazirazDlg::OnSysCommand(UINT, LPARAM) {
  DialogBoxParamA(m_hInstance, MAKEINTRESOURCEA(IDD_ABOUTBOX), m_hWnd, aboutProc, 0);
}

void CRIZazirazDlg::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (IsIconic(m_hWnd)) {
    RECT r;
    GetClientRect(m_hWnd, &r);
    // Centres the icon in the client area: with a width of 36 and an icon of 32, x is (36 - 32 +
    // 1) / 2 = 2.
    DrawIcon(dc, (r.right - GetSystemMetrics(SM_CXICON) + 1) / 2, (r.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2,
             m_hIcon);
  }
  EndPaint(m_hWnd, &ps);
}

// The picture area draws the picture at its full size from its top-left corner.
void CRIZazirazDlg::DrawPicture(const DRAWITEMSTRUCT* item) {
  FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
  if (!m_hBitmap || IsIconic(m_hWnd)) return;
  HDC mem = CreateCompatibleDC(item->hDC);
  HGDIOBJ old = SelectObject(mem, m_hBitmap);
  BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, m_nBitmapWidth, m_nBitmapHeight, mem, 0, 0, SRCCOPY);
  // The bitmap must be deselected before the DC goes, because OnDestroy cannot delete a bitmap
  // that is still selected into one.
  SelectObject(mem, old);
  DeleteDC(mem);
}

std::string CRIZazirazDlg::KVPathFromRegistry() const {
  const char* key = nullptr;
  const char* fallback = "";
  if (m_nEdition == 1) {
    key = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kv.exe";
    fallback = "C:\\Korvane Stock";
  } else if (m_nEdition == 2 || m_nEdition == 3) {
    key = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\mzrt.exe";
    fallback = "C:\\mzrt";
  } else {
    return std::string();
  }
  std::string result;
  HKEY h = nullptr;
  // This creates the key when it is absent, so a lookup can change the registry. If the key cannot
  // be opened or created with these rights, the result stays empty and the fallback is returned.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &h, nullptr) == ERROR_SUCCESS) {
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only learns the type and size; a value that is not
    // REG_SZ is ignored.
    if (RegQueryValueExA(h, "Path", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size > 0) {
      // Registry strings need not be stored with a terminating zero, so one extra zero byte is
      // kept: a size of 7 gets a buffer of 8.
      std::vector<char> value(size + 1, '\0');
      if (RegQueryValueExA(h, "Path", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) == ERROR_SUCCESS)
        result = value.data();
    }
    RegCloseKey(h);
  }
  return result.empty() ? fallback : result;
}

void CRIZazirazDlg::ShowPath() { SetDlgItemTextA(m_hWnd, IDC_KV_PATH, m_sKVPath.c_str()); }

bool CRIZazirazDlg::ValidKVPath() {
  // Only existence is tested, so a path to a file passes as well as a folder.
  const bool valid = !m_sKVPath.empty() && GetFileAttributesA(m_sKVPath.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!valid) {
    m_sKVPath.clear();
    ShowPath();
  }
  EnableWindow(Item(IDC_INSTALL), valid);
  return valid;
}

void CRIZazirazDlg::SetDefault() {
  m_sKVPath = KVPathFromRegistry();
  ShowPath();
  m_bDiffersFromDefault = false;
  // The default is now shown, so there is nothing to reset until OnChangePath finds a different
  // folder.
  EnableWindow(Item(IDC_RESET_DEFAULT), FALSE);
}

void CRIZazirazDlg::Message(const std::string& text) { MessageBoxA(m_hWnd, text.c_str(), nullptr, MB_OK); }

void CRIZazirazDlg::OnChangePath() {
  const std::string initial = m_sKVPath.empty() ? m_sDestinationPff : m_sKVPath + "\\" + m_sDestinationPff;
  CFindFolder browser;
  const std::string chosen = browser.Browse(m_hWnd, initial);
  if (!chosen.empty()) {
    const size_t slash = chosen.find_last_of('\\');
    // The user picks a file but its folder is what counts: C:\mzrt\kvbase.pff becomes C:\mzrt.
    m_sKVPath = slash == std::string::npos ? chosen : chosen.substr(0, slash);
    ShowPath();
  }
  // Short names in lower case let two spellings of one folder compare equal, such as C:\Program
  // Files and c:\progra~1 where that is its short name.
  m_bDiffersFromDefault = lower(shortPath(m_sKVPath)) != lower(shortPath(KVPathFromRegistry()));
  EnableWindow(Item(IDC_RESET_DEFAULT), m_bDiffersFromDefault);
  // Copied first because ValidKVPath clears m_sKVPath on failure, and the message must still name
  // the path.
  const std::string tried = m_sKVPath;
  if (!ValidKVPath()) Message("The path " + tried + " is not valid.");
}

void CRIZazirazDlg::OnInstall() {
  if (m_bBusy) return;
  // The short forms serve the packer's path and parameters; the other checks and the copies below
  // use the long paths.
  const std::string g = shortPath(m_sKVPath);
  const std::string i = shortPath(m_sInstallerFolder);
  const std::string packer = g + "\\pack.exe";
  const std::string destination = g + "\\" + m_sDestinationPff;
  const std::string source = i + "\\" + m_sSourcePff;
  const std::string parameters = installer_PackParameters(destination, source);

  // Checking goes on after a missing file, so the user sees them all in one run: a missing packer
  // and one missing required file give three messages.
  bool missing = false;
  for (const std::string& path : {packer, m_sKVPath + "\\" + m_sDestinationPff, m_sInstallerFolder + "\\" + m_sSourcePff}) {
    if (!present(path)) {
      Message("The file does not exist: " + path);
      missing = true;
    }
  }
  auto read = [this](const std::string& key) { return Setting(key.c_str(), ""); };
  for (const std::string& name : installer_NumberedList("required_file_", read)) {
    const std::string path = m_sKVPath + "\\" + name;
    if (!present(path)) {
      Message("The file does not exist: " + path);
      Message("The file " + path + " doesn't exist.  Installer will abort");
      missing = true;
    }
  }
  if (missing) return;
  // Copying starts only once every check has passed, so a missing file leaves the target folder
  // untouched. FALSE lets a copy replace an existing file.
  for (const std::string& name : installer_NumberedList("copy_file_", read))
    CopyFileA((m_sInstallerFolder + "\\" + name).c_str(), (m_sKVPath + "\\" + name).c_str(), FALSE);
  // The window handle and the disabled buttons must be in place before the packer starts, since
  // its messages are handled by this dialog.
  m_RunPack.m_hWnd = m_hWnd;
  EnableButtons(false);
  m_RunPack.RunPack(packer.c_str(), parameters.c_str(), kMsgPackProgress, kMsgPackError, "OK", 32);
}

void CRIZazirazDlg::EnableButtons(bool enable) {
  m_bBusy = true;
  EnableWindow(Item(IDC_INSTALL), enable);
  EnableWindow(Item(IDOK), enable);
  EnableWindow(Item(IDC_CHANGE_PATH), enable);
  // Reset comes back only when the chosen folder differs from the default, as OnChangePath last
  // found.
  EnableWindow(Item(IDC_RESET_DEFAULT), enable && m_bDiffersFromDefault);
}

void CRIZazirazDlg::OnError(const char* text) { Message(text ? text : ""); }

void CRIZazirazDlg::OnComplete() {
  EnableButtons(true);
  SetWindowTextA(Item(IDC_INSTALL), "Packed");
  Message("Install done.");
}

void CRIZazirazDlg::OnDestroy() {
  // The packer is stopped first, while the dialog's window still exists.
  m_RunPack.Stop();
  if (m_hBitmap) DeleteObject(m_hBitmap);
  // DrawPicture tests this handle, so clearing it keeps a deleted bitmap from being used again.
  m_hBitmap = nullptr;
}
