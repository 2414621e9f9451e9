// CRIZazirazDlg: the installer's one dialog.
#pragma once

#include <windows.h>

#include <string>

#include "editor/win/win_toolkit.h"
#include "installer/installer_core.h"
#include "installer/app/run_pack.h"

constexpr UINT kMsgPackProgress = 1724;
constexpr UINT kMsgPackError = 1725;
constexpr UINT kMsgPackComplete = 1726;  // the error message + 1

// The open-file dialog used to browse for the game folder; it adds nothing
// to the standard dialog.
class CFindFolder {
 public:
  // Shows the dialog with an initial file name; the chosen path, or empty.
  std::string Browse(HWND owner, const std::string& initial_file);
};

class CRIZazirazDlg {
 public:
  explicit CRIZazirazDlg(const std::string& installer_folder);
  INT_PTR DoModal(HINSTANCE instance);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  BOOL OnInitDialog();
  void OnSysCommand(UINT id, LPARAM lp);
  void OnPaint();
  void DrawPicture(const DRAWITEMSTRUCT* item);
  void OnChangePath();
  void OnInstall();
  void OnError(const char* text);
  void OnComplete();
  void OnDestroy();

  std::string Setting(const char* key, const char* fallback) const;
  std::string KVPathFromRegistry() const;
  bool ValidKVPath();
  void SetDefault();
  void ShowButtons();
  void ShowPath();
  void Message(const std::string& text);
  HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }

  HWND m_hWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  std::string m_sProgramName;  // the caption of the message boxes
  std::string m_sKVPath;
  HICON m_hIcon = nullptr;
  bool m_bDiffersFromDefault = false;
  std::string m_sInstallerFolder;
  std::string m_sIniPath;
  std::string m_sDestinationPff;
  std::string m_sSourcePff;
  int m_nEdition = 0;
  InstallerPhase m_ePhase = InstallerPhase::kReady;  // Install acts only when ready
  bool m_bFolderValid = false;
  bool m_bRunFailed = false;  // the packer run reported an error
  GdiObject m_Bitmap;
  int m_nBitmapWidth = 0, m_nBitmapHeight = 0;
  CRunPack m_RunPack;
};
