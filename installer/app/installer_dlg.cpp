/*
 * Runs a dialog that copies a kit's files into a game folder and has a packer merge an archive
 * there, as install.ini asks. The constructor reads settings, DoModal hands the object to
 * DialogProc, and the handlers share kv_path_ with its two flags, phase_, plan_ and run_failed_.
 * OnInstall checks names, then files, then copies, then starts run_pack_, so a refused name or a
 * missing file stops it before any file is written. The packer's run answers by window messages
 * that lead to OnError and OnComplete, which decide whether Install may run again. A change of
 * flag or phase is followed by ShowButtons.
 */
#include "installer/app/installer_dlg.h"

#include <commdlg.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/data/ui_message.h"
#include "installer/app/resource.h"

namespace {

const char kSection[] = "Installer";

// Gives the path back unchanged when the system has no answer, for example for a path that does
// not exist. When buf is too small the call returns the size it needs, so only a nonzero n below
// 260 means that buf holds the result.
std::string shortPath(const std::string& path) {
  char buf[MAX_PATH];
  const DWORD n = GetShortPathNameA(path.c_str(), buf, sizeof buf);
  return (n && n < sizeof buf) ? std::string(buf) : path;
}

std::string lower(std::string s) {
  // The lambda takes an unsigned char because tolower is undefined for negative values, which
  // bytes above 127 become where char is signed.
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
  // IDCANCEL also arrives from Esc and from the close box, so neither needs a case of its own.
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    EndDialog(hwnd, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

std::string CFindFolder::Browse(HWND owner, const std::string& initial_file) {
  std::vector<char> file(MAX_PATH, '\0');
  // The buffer is both the initial name and the place of the answer; a longer name is cut to 259
  // characters and a terminator.
  lstrcpynA(file.data(), initial_file.c_str(), MAX_PATH);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "All Files (*.*)\0*.*\0\0";
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrTitle = "Browse for Korvane Folder";
  ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOREADONLYRETURN | OFN_EXPLORER;
  // Cancelling and a failure of the dialog both give an empty string, which OnChangePath takes as
  // no new choice.
  if (!GetOpenFileNameA(&ofn)) return std::string();
  return file.data();
}

CRIZazirazDlg::CRIZazirazDlg(const std::string& installer_folder) : installer_folder_(installer_folder) {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, sizeof module);
  program_name_ = installer_ProgramName(module);
  // Setting reads from ini_path_, so this must come before the first call of it below.
  ini_path_ = installer_folder_ + "\\install.ini";
  destination_pff_ = Setting("destination_pff", "kvbase.pff");
  // Text that is not a number becomes 0, and for 0 KVPathFromRegistry knows no folder, so the
  // dialog then starts without a path.
  edition_ = std::atoi(Setting("kv_version", "0").c_str());
  const std::string bitmap = Setting("bitmap_file", "");
  if (!bitmap.empty()) {
    // The sizes 0, 0 load the picture at its own dimensions, which are then read back for
    // DrawPicture. If loading fails, bitmap_ stays empty and only the background is drawn.
    bitmap_.reset(LoadImageA(nullptr, bitmap.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    BITMAP bm;
    if (bitmap_ && GetObjectA(bitmap_.get(), sizeof bm, &bm)) {
      bitmap_width_ = bm.bmWidth;
      bitmap_height_ = bm.bmHeight;
    }
  }
}

// Each call reads the file again, so OnInstall sees the settings as they are when the button is
// pressed. A value longer than 259 characters is cut to fit the buffer.
std::string CRIZazirazDlg::Setting(const char* key, const char* fallback) const {
  char buf[kSettingBuffer] = {};
  GetPrivateProfileStringA(kSection, key, fallback, buf, sizeof buf, ini_path_.c_str());
  return buf;
}

// The message sink gets the address of window_, not its value, because the window exists only once
// WM_INITDIALOG has arrived. The last argument carries this object to DialogProc.
INT_PTR CRIZazirazDlg::DoModal(HINSTANCE instance) {
  instance_ = instance;
  // the boxes without a caption of their own carry the program's name, owned by the dialog
  win_InstallMessageSink(&window_);
  return win_RunDialog(nullptr, MAKEINTRESOURCEA(IDD_RIZAZIRAZ_DIALOG), DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CRIZazirazDlg::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CRIZazirazDlg* self = win_DialogState<CRIZazirazDlg>(hwnd);
  if (msg == WM_INITDIALOG) {
    self = win_AttachDialogState<CRIZazirazDlg>(hwnd, lp);
    self->window_ = hwnd;
    return self->OnInitDialog();
  }
  // Messages that come before WM_INITDIALOG find no object attached yet and go to the default
  // handling.
  if (!self) return FALSE;
  switch (msg) {
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command for itself, so they are masked off before
      // comparing; IDM_ABOUTBOX, 0x0010, has them clear.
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
        // SetDefault only fills in the path; ValidKVPath must follow, or folder_valid_ would still
        // speak of the previous path.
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
      // The text belongs to the sender, which waits in SendMessage until this returns; it must not
      // be kept.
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
  HMENU system_menu = GetSystemMenu(window_, FALSE);
  if (system_menu && LoadStringA(instance_, IDS_ABOUTBOX, about, sizeof about) > 0) {
    AppendMenuA(system_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(system_menu, MF_STRING, IDM_ABOUTBOX, about);
  }
  icon_ = LoadIconA(instance_, MAKEINTRESOURCEA(IDR_MAINFRAME));
  SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  win_SetText(window_, IDC_INSTALL, Setting("install_button_text", "Install New GUI").c_str());
  SetWindowTextA(window_, Setting("dialog_title", "Halvard Expansion Pak").c_str());
  const std::string eula = Setting("eula_text", "");
  // Refusing posts WM_CLOSE instead of ending the dialog here, so the initialisation below still
  // completes and the close is handled from the message loop. An empty eula_text asks nothing.
  if (!eula.empty() &&
      MessageBoxA(window_, eula.c_str(), program_name_.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    PostMessageA(window_, WM_CLOSE, 0, 0);
  SetDefault();
  ValidKVPath();
  return TRUE;
}

void CRIZazirazDlg::OnSysCommand(UINT, LPARAM) {
  win_RunDialog(window_, MAKEINTRESOURCEA(IDD_ABOUTBOX), aboutProc, 0);
}

void CRIZazirazDlg::OnPaint() {
  // BeginPaint and EndPaint run even when there is no icon to draw: they validate the window, and
  // without them WM_PAINT would keep coming.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  if (IsIconic(window_)) {
    RECT r;
    GetClientRect(window_, &r);
    DrawIcon(dc, (r.right - GetSystemMetrics(SM_CXICON) + 1) / 2, (r.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2,
             icon_);
  }
  EndPaint(window_, &ps);
}

// The picture area draws the picture at its full size from its top-left corner.
void CRIZazirazDlg::DrawPicture(const DRAWITEMSTRUCT* item) {
  FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
  if (!bitmap_ || IsIconic(window_)) return;
  HDC mem = CreateCompatibleDC(item->hDC);
  if (!mem) return;
  {
    // The inner block makes the selection end before DeleteDC, while mem still exists.
    SelectInDc picture(mem, bitmap_.get());
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, bitmap_width_, bitmap_height_, mem, 0, 0, SRCCOPY);
  }
  DeleteDC(mem);
}

// Chooses the registry key and the fallback folder by edition_: 1 has one pair, 2 and 3 share
// another, and other values give an empty path. The fallback serves whenever no non-empty string
// can be read from "Path".
std::string CRIZazirazDlg::KVPathFromRegistry() const {
  const char* key = nullptr;
  const char* fallback = "";
  if (edition_ == 1) {
    key = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kv.exe";
    fallback = "C:\\Korvane Stock";
  } else if (edition_ == 2 || edition_ == 3) {
    key = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\mzrt.exe";
    fallback = "C:\\mzrt";
  } else {
    return std::string();
  }
  std::string result;
  HKEY h = nullptr;
  // This call creates the key when it is absent and asks for write access too, so an account
  // without these rights gets the fallback.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &h, nullptr) == ERROR_SUCCESS) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(h, "Path", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size > 0) {
      // A registry string may be stored without its terminator. The buffer has one zero byte more
      // than the size passed to the second query, so the value is ended in either case.
      std::vector<char> value(size + 1, '\0');
      if (RegQueryValueExA(h, "Path", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) == ERROR_SUCCESS)
        result = value.data();
    }
    RegCloseKey(h);
  }
  return result.empty() ? fallback : result;
}

void CRIZazirazDlg::ShowPath() { win_SetText(window_, IDC_KV_PATH, kv_path_.c_str()); }

void CRIZazirazDlg::ShowButtons() {
  const InstallerButtons b = installer_Buttons(phase_, folder_valid_, differs_from_default_);
  win_Enable(window_, IDC_INSTALL, b.install);
  win_Enable(window_, IDOK, b.exit);
  win_Enable(window_, IDC_CHANGE_PATH, b.change_path);
  win_Enable(window_, IDC_RESET_DEFAULT, b.reset_default);
}

// Tests only that something exists at kv_path_. A path that fails is cleared as well as marked, so
// callers that want to name it must copy it first, and Install stays disabled until a valid one is
// set.
bool CRIZazirazDlg::ValidKVPath() {
  folder_valid_ = !kv_path_.empty() && GetFileAttributesA(kv_path_.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!folder_valid_) {
    kv_path_.clear();
    ShowPath();
  }
  ShowButtons();
  return folder_valid_;
}

void CRIZazirazDlg::SetDefault() {
  kv_path_ = KVPathFromRegistry();
  ShowPath();
  differs_from_default_ = false;
  ShowButtons();
}

void CRIZazirazDlg::Message(const std::string& text) {
  ui_ShowMessage(MessageKind::kInfo, program_name_.c_str(), text.c_str());
}

void CRIZazirazDlg::OnChangePath() {
  // Starts the browser at the archive inside the present folder, or at its bare name when no
  // folder is set.
  const std::string initial = kv_path_.empty() ? destination_pff_ : kv_path_ + "\\" + destination_pff_;
  CFindFolder browser;
  const std::string chosen = browser.Browse(window_, initial);
  if (!chosen.empty()) {
    const size_t slash = chosen.find_last_of('\\');
    // The user picks a file, but its folder is what counts: C:\Games\kvbase.pff gives C:\Games.
    kv_path_ = slash == std::string::npos ? chosen : chosen.substr(0, slash);
    ShowPath();
  }
  // Both sides are put in short form and lower case, so a long and a short spelling of one folder
  // count as equal. This must precede ValidKVPath, which may clear kv_path_.
  differs_from_default_ = lower(shortPath(kv_path_)) != lower(shortPath(KVPathFromRegistry()));
  ShowButtons();
  // Kept for the message, since ValidKVPath empties kv_path_ when it fails.
  const std::string tried = kv_path_;
  if (!ValidKVPath()) Message("The path " + tried + " is not valid.");
}

namespace {
// The system's words for a failure.
std::string systemReason(DWORD code) {
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string words = text ? text : "";
  if (text) LocalFree(text);
  // The final full stop goes too, because installer_CopyFailedText adds its own: "Access is
  // denied.", with its line break, becomes "Access is denied".
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' || words.back() == '.'))
    words.pop_back();
  return words.empty() ? "error " + std::to_string(code) : words;
}
}  // namespace

void CRIZazirazDlg::OnInstall() {
  if (phase_ != InstallerPhase::kReady) return;
  // every name of the settings is checked before anything is written
  auto read = [this](const std::string& key) { return Setting(key.c_str(), ""); };
  // Kept in a member because OnComplete needs it for the closing text, long after this method has
  // returned.
  plan_ = installer_Plan(read);
  if (!plan_.refusals.empty()) {
    std::string text;
    for (const std::string& r : plan_.refusals) text += r + "\n";
    Message(text + "Nothing was installed.");
    return;
  }
  // RunPack puts the packer's path into the command line without quotes; short forms, where the
  // system has them, keep the spaces of long folder names out of it.
  const std::string g = shortPath(kv_path_);
  const std::string i = shortPath(installer_folder_);
  const std::string packer = g + "\\pack.exe";
  const std::string destination = g + "\\" + plan_.destination_pff.path;
  const std::string source = i + "\\" + plan_.source_pff.path;
  const std::string parameters = installer_PackParameters(destination, source);

  std::vector<std::string> required;
  for (const InstallEntry& e : plan_.required) required.push_back(kv_path_ + "\\" + e.path);
  // the files to copy must all be in the kit before the first is copied
  std::vector<std::string> missing = installer_MissingMessages(
      {packer, kv_path_ + "\\" + plan_.destination_pff.path, installer_folder_ + "\\" + plan_.source_pff.path},
      required, present);
  for (const InstallEntry& e : plan_.copies)
    if (!present(installer_folder_ + "\\" + e.path))
      missing.push_back(installer_CopyFailedText(e, "it is not in the kit's folder", {}));
  // Shows one box for each problem, so that the user learns of all of them in one attempt.
  for (const std::string& text : missing) Message(text);
  if (!missing.empty()) return;  // nothing has changed; Install can be pressed again

  std::vector<std::string> copied;
  for (const InstallEntry& e : plan_.copies) {
    const std::string to = kv_path_ + "\\" + e.path;
    const size_t slash = e.path.find_last_of('\\');
    if (slash != std::string::npos) {  // the entry's folders inside the game folder
      // Creates the folders from the outside in: for maps\a\x.dat first maps, then maps\a. The
      // results are ignored because a folder that already exists also counts as a failure; a real
      // one shows up in CopyFileA.
      for (size_t at = e.path.find('\\'); at != std::string::npos && at <= slash; at = e.path.find('\\', at + 1))
        CreateDirectoryA((kv_path_ + "\\" + e.path.substr(0, at)).c_str(), nullptr);
    }
    // FALSE lets the copy replace an existing file, so a later attempt can go over files copied by
    // an earlier one.
    if (!CopyFileA((installer_folder_ + "\\" + e.path).c_str(), to.c_str(), FALSE)) {
      Message(installer_CopyFailedText(e, systemReason(GetLastError()), copied));
      return;  // the archive is not merged; Install can be pressed again
    }
    copied.push_back(e.path);
  }
  // RunPack can report an error before it returns, so the target, the phase and the cleared
  // run_failed_ must all be in place before the call.
  run_pack_.target_window = window_;
  phase_ = InstallerPhase::kPacking;
  run_failed_ = false;
  ShowButtons();
  // without the reading thread no completion comes: the run ends here
  if (!run_pack_.RunPack(packer.c_str(), parameters.c_str(), kMsgPackProgress, kMsgPackError, "OK", 32)) OnComplete();
}

void CRIZazirazDlg::OnError(const char* text) {
  run_failed_ = true;
  Message(text ? text : "");
}

// Reached by the completion message, or directly from OnInstall when RunPack returns false. Errors
// are delivered synchronously, so run_failed_ is already settled in both cases.
void CRIZazirazDlg::OnComplete() {
  phase_ = installer_PhaseAfterRun(run_failed_);
  ShowButtons();
  if (phase_ != InstallerPhase::kDone) return;  // the error has been shown; Install can be tried again
  win_SetText(window_, IDC_INSTALL, "Packed");
  Message(installer_DoneText(plan_));
}

void CRIZazirazDlg::OnDestroy() {
  run_pack_.Stop();
  bitmap_.reset();
}
