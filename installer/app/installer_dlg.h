// CRIZazirazDlg: the installer's one dialog.
#pragma once

#include <windows.h>

#include <string>

#include "win/win_toolkit.h"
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

  HWND window_ = nullptr;
  HINSTANCE instance_ = nullptr;
  std::string program_name_;  // the caption of the message boxes
  std::string kv_path_;  // the game folder
  HICON icon_ = nullptr;
  bool differs_from_default_ = false;
  std::string installer_folder_;
  std::string ini_path_;
  std::string destination_pff_;
  InstallPlan plan_;  // what the last Install checked and does
  int edition_ = 0;
  InstallerPhase phase_ = InstallerPhase::kReady;  // Install acts only when ready
  bool folder_valid_ = false;
  bool run_failed_ = false;  // the packer run reported an error
  GdiObject bitmap_;
  int bitmap_width_ = 0, bitmap_height_ = 0;
  CRunPack run_pack_;
};
