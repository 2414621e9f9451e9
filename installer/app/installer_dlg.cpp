#include "installer/app/installer_dlg.h"

#include <commdlg.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "editor/data/ui_message.h"
#include "installer/app/resource.h"

namespace {

const char kSection[] = "Installer";

std::string shortPath(const std::string& path) {
  char buf[MAX_PATH];
  const DWORD n = GetShortPathNameA(path.c_str(), buf, sizeof buf);
  return (n && n < sizeof buf) ? std::string(buf) : path;
}

std::string lower(std::string s) {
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
  lstrcpynA(file.data(), initial_file.c_str(), MAX_PATH);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "All Files (*.*)\0*.*\0\0";
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrTitle = "Browse for Korvane Folder";
  ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOREADONLYRETURN | OFN_EXPLORER;
  if (!GetOpenFileNameA(&ofn)) return std::string();
  return file.data();
}

CRIZazirazDlg::CRIZazirazDlg(const std::string& installer_folder) : m_sInstallerFolder(installer_folder) {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, sizeof module);
  m_sProgramName = installer_ProgramName(module);
  m_sIniPath = m_sInstallerFolder + "\\install.ini";
  m_sDestinationPff = Setting("destination_pff", "kvbase.pff");
  m_sSourcePff = Setting("source_pff", "hxgui.pff");
  m_nEdition = std::atoi(Setting("kv_version", "0").c_str());
  const std::string bitmap = Setting("bitmap_file", "");
  if (!bitmap.empty()) {
    m_Bitmap.reset(LoadImageA(nullptr, bitmap.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    BITMAP bm;
    if (m_Bitmap && GetObjectA(m_Bitmap.get(), sizeof bm, &bm)) {
      m_nBitmapWidth = bm.bmWidth;
      m_nBitmapHeight = bm.bmHeight;
    }
  }
}

std::string CRIZazirazDlg::Setting(const char* key, const char* fallback) const {
  char buf[kSettingBuffer] = {};
  GetPrivateProfileStringA(kSection, key, fallback, buf, sizeof buf, m_sIniPath.c_str());
  return buf;
}

INT_PTR CRIZazirazDlg::DoModal(HINSTANCE instance) {
  m_hInstance = instance;
  // the boxes without a caption of their own carry the program's name, owned by the dialog
  win_InstallMessageSink(&m_hWnd);
  return win_RunDialog(nullptr, MAKEINTRESOURCEA(IDD_RIZAZIRAZ_DIALOG), DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CRIZazirazDlg::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CRIZazirazDlg* self = reinterpret_cast<CRIZazirazDlg*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CRIZazirazDlg*>(lp);
    SetWindowLongPtrA(hwnd, DWLP_USER, lp);
    self->m_hWnd = hwnd;
    return self->OnInitDialog();
  }
  if (!self) return FALSE;
  switch (msg) {
    case WM_SYSCOMMAND:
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
  win_SetText(m_hWnd, IDC_INSTALL, Setting("install_button_text", "Install New GUI").c_str());
  SetWindowTextA(m_hWnd, Setting("dialog_title", "Halvard Expansion Pak").c_str());
  const std::string eula = Setting("eula_text", "");
  if (!eula.empty() &&
      MessageBoxA(m_hWnd, eula.c_str(), m_sProgramName.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
  SetDefault();
  ValidKVPath();
  return TRUE;
}

void CRIZazirazDlg::OnSysCommand(UINT, LPARAM) {
  win_RunDialog(m_hWnd, MAKEINTRESOURCEA(IDD_ABOUTBOX), aboutProc, 0);
}

void CRIZazirazDlg::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (IsIconic(m_hWnd)) {
    RECT r;
    GetClientRect(m_hWnd, &r);
    DrawIcon(dc, (r.right - GetSystemMetrics(SM_CXICON) + 1) / 2, (r.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2,
             m_hIcon);
  }
  EndPaint(m_hWnd, &ps);
}

// The picture area draws the picture at its full size from its top-left corner.
void CRIZazirazDlg::DrawPicture(const DRAWITEMSTRUCT* item) {
  FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
  if (!m_Bitmap || IsIconic(m_hWnd)) return;
  HDC mem = CreateCompatibleDC(item->hDC);
  if (!mem) return;
  {
    SelectInDc picture(mem, m_Bitmap.get());
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, m_nBitmapWidth, m_nBitmapHeight, mem, 0, 0, SRCCOPY);
  }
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
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &h, nullptr) == ERROR_SUCCESS) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(h, "Path", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size > 0) {
      std::vector<char> value(size + 1, '\0');
      if (RegQueryValueExA(h, "Path", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) == ERROR_SUCCESS)
        result = value.data();
    }
    RegCloseKey(h);
  }
  return result.empty() ? fallback : result;
}

void CRIZazirazDlg::ShowPath() { win_SetText(m_hWnd, IDC_KV_PATH, m_sKVPath.c_str()); }

void CRIZazirazDlg::ShowButtons() {
  const InstallerButtons b = installer_Buttons(m_ePhase, m_bFolderValid, m_bDiffersFromDefault);
  win_Enable(m_hWnd, IDC_INSTALL, b.install);
  win_Enable(m_hWnd, IDOK, b.exit);
  win_Enable(m_hWnd, IDC_CHANGE_PATH, b.change_path);
  win_Enable(m_hWnd, IDC_RESET_DEFAULT, b.reset_default);
}

bool CRIZazirazDlg::ValidKVPath() {
  m_bFolderValid = !m_sKVPath.empty() && GetFileAttributesA(m_sKVPath.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!m_bFolderValid) {
    m_sKVPath.clear();
    ShowPath();
  }
  ShowButtons();
  return m_bFolderValid;
}

void CRIZazirazDlg::SetDefault() {
  m_sKVPath = KVPathFromRegistry();
  ShowPath();
  m_bDiffersFromDefault = false;
  ShowButtons();
}

void CRIZazirazDlg::Message(const std::string& text) {
  ui_ShowMessage(MessageKind::kInfo, m_sProgramName.c_str(), text.c_str());
}

void CRIZazirazDlg::OnChangePath() {
  const std::string initial = m_sKVPath.empty() ? m_sDestinationPff : m_sKVPath + "\\" + m_sDestinationPff;
  CFindFolder browser;
  const std::string chosen = browser.Browse(m_hWnd, initial);
  if (!chosen.empty()) {
    const size_t slash = chosen.find_last_of('\\');
    m_sKVPath = slash == std::string::npos ? chosen : chosen.substr(0, slash);
    ShowPath();
  }
  m_bDiffersFromDefault = lower(shortPath(m_sKVPath)) != lower(shortPath(KVPathFromRegistry()));
  ShowButtons();
  const std::string tried = m_sKVPath;
  if (!ValidKVPath()) Message("The path " + tried + " is not valid.");
}

void CRIZazirazDlg::OnInstall() {
  if (m_ePhase != InstallerPhase::kReady) return;
  const std::string g = shortPath(m_sKVPath);
  const std::string i = shortPath(m_sInstallerFolder);
  const std::string packer = g + "\\pack.exe";
  const std::string destination = g + "\\" + m_sDestinationPff;
  const std::string source = i + "\\" + m_sSourcePff;
  const std::string parameters = installer_PackParameters(destination, source);

  auto read = [this](const std::string& key) { return Setting(key.c_str(), ""); };
  std::vector<std::string> required;
  for (const std::string& name : installer_NumberedList("required_file_", read)) required.push_back(m_sKVPath + "\\" + name);
  const std::vector<std::string> missing = installer_MissingMessages(
      {packer, m_sKVPath + "\\" + m_sDestinationPff, m_sInstallerFolder + "\\" + m_sSourcePff}, required, present);
  for (const std::string& text : missing) Message(text);
  if (!missing.empty()) return;  // nothing has changed; Install can be pressed again

  for (const std::string& name : installer_NumberedList("copy_file_", read))
    CopyFileA((m_sInstallerFolder + "\\" + name).c_str(), (m_sKVPath + "\\" + name).c_str(), FALSE);
  m_RunPack.m_hWnd = m_hWnd;
  m_ePhase = InstallerPhase::kPacking;
  m_bRunFailed = false;
  ShowButtons();
  // without the reading thread no completion comes: the run ends here
  if (!m_RunPack.RunPack(packer.c_str(), parameters.c_str(), kMsgPackProgress, kMsgPackError, "OK", 32)) OnComplete();
}

void CRIZazirazDlg::OnError(const char* text) {
  m_bRunFailed = true;
  Message(text ? text : "");
}

void CRIZazirazDlg::OnComplete() {
  m_ePhase = installer_PhaseAfterRun(m_bRunFailed);
  ShowButtons();
  if (m_ePhase != InstallerPhase::kDone) return;  // the error has been shown; Install can be tried again
  win_SetText(m_hWnd, IDC_INSTALL, "Packed");
  Message("Install done.");
}

void CRIZazirazDlg::OnDestroy() {
  m_RunPack.Stop();
  m_Bitmap.reset();
}
