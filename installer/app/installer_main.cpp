// HXGUI: installs the Halvard expansion pack into a Korvane game folder.
#include <windows.h>

#include "installer/installer_core.h"
#include "installer/app/installer_dlg.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  char cwd[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof cwd, cwd);
  CRIZazirazDlg dialog(installer_FolderFromCommandLine(GetCommandLineA(), cwd));
  dialog.DoModal(instance);
  return 0;
}
