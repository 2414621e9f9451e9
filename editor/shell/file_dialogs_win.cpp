// The common file dialogs (being built).
#include "editor/shell/file_dialogs.h"

bool filedlg_Choose(HWND, FileDialogKind, std::string&) { return false; }
bool filedlg_PrintText(HWND, const std::string&) { return false; }
void filedlg_ReportWriteFailure(HWND, const std::string&) {}
