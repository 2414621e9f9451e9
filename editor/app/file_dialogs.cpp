// The common open and save dialogs, set up the same way for every file the
// editor asks for, and list printing through the save dialog.
#include "editor/app/file_dialogs.h"

#include <commdlg.h>

#include <cstring>

#include "core/data/file_layer.h"
#include "core/data/text_table.h"
#include "core/mission/mission_lists.h"
#include "editor/session/file_start.h"
#include "editor/session/shell_texts.h"

namespace {

// Asks for a file name with the system's open or save dialog and lets callers write to the chosen
// path with failures reported. filedlg_Choose picks texts and flags by kind, fills in the starting
// name and directory, and touches the caller's path only on success. filedlg_PrintText chains it
// with filedlg_WriteOrReport, which shows the error box when the write function returns false.
constexpr DWORD kPathCapacity = 260;  // paths of up to 259 characters

struct DialogSetup {
  bool save;
  const char* description_key;
  const char* pattern_key;
};

// kTextFile leaves the switch and takes the final return, which also covers a value outside the
// enumeration.
DialogSetup setupOf(FileDialogKind kind) {
  switch (kind) {
    case FileDialogKind::kMissionOpen: return {false, "KV_IN_FILTER_DES", "KV_IN_FILTER_EXT"};
    case FileDialogKind::kMissionSave: return {true, "KV_IN_FILTER_DES", "KV_IN_FILTER_EXT"};
    case FileDialogKind::kBinaryExport: return {true, "KV_OUT_FILTER_DES", "KV_OUT_FILTER_EXT"};
    case FileDialogKind::kReport: return {true, "REPORT_FILTER_DES", "REPORT_FILTER_EXT"};
    case FileDialogKind::kTextFile: break;
  }
  return {true, "TEXT_FILE_FILTER_DES", "TEXT_FILE_FILTER_EXT"};
}

// One filter entry: description, NUL, pattern, NUL, NUL.
std::string filterOf(const char* description, const char* pattern) {
  std::string f(description);
  // The NULs are added as single characters, because appending them as C strings would add
  // nothing. The dialog reads pairs until it meets an empty string.
  f += '\0';
  f += pattern;
  f += '\0';
  f += '\0';
  return f;
}

}  // namespace

bool filedlg_Choose(HWND owner, FileDialogKind kind, std::string& path, const std::string& page_path) {
  const DialogSetup setup = setupOf(kind);
  std::string filter = filterOf(text_Get("File I/O", setup.description_key), text_Get("File I/O", setup.pattern_key));
  std::string def_ext = text_Get("File I/O", "DEF_EXT");
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof directory, directory);
  char file[kPathCapacity] = {};
  const char* title = nullptr;
  // Stays empty for opening a mission and for text files, so those dialogs start with a blank name
  // in the current directory.
  FileStart start;
  if (kind == FileDialogKind::kMissionSave) {
    title = shell_SaveDialogTitle();
    start = filestart_Of(page_path);
  } else if (kind == FileDialogKind::kBinaryExport) {
    title = shell_ExportDialogTitle();
    start = filestart_Of(page_path, ".bms");
  } else if (kind == FileDialogKind::kReport) {
    // texts the game's table does not ship: built in, overridable from it
    filter = filterOf(text_GetOr("File I/O", setup.description_key, "Mission report (*.html)"),
                      text_GetOr("File I/O", setup.pattern_key, "*.html"));
    def_ext = "html";
    title = text_GetOr("File I/O", "REPORT_TITLE", "Export Report");
    start = filestart_Of(page_path, ".html");
  }
  // The copy includes the closing NUL, so a name of 259 characters just fills the buffer; a longer
  // one is dropped whole rather than cut, and the field starts blank.
  if (start.name.size() < kPathCapacity) std::memcpy(file, start.name.c_str(), start.name.size() + 1);
  if (!start.directory.empty() && start.directory.size() < sizeof directory)
    std::memcpy(directory, start.directory.c_str(), start.directory.size() + 1);

  OPENFILENAMEA ofn;
  // Members not set below have to be zero, which tells the dialog that they are unused.
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = kPathCapacity;
  ofn.lpstrInitialDir = directory;
  ofn.lpstrDefExt = def_ext.c_str();
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_PATHMUSTEXIST;
  BOOL chosen;
  if (setup.save) {
    ofn.Flags |= OFN_OVERWRITEPROMPT;
    chosen = GetSaveFileNameA(&ofn);
  } else {
    // Asks before accepting a name that does not exist, so an open can return the path of a file
    // still to be created.
    ofn.Flags |= OFN_CREATEPROMPT;
    chosen = GetOpenFileNameA(&ofn);
  }
  if (!chosen || !file[0]) return false;
  path = file;
  return true;
}

void filedlg_ReportWriteFailure(HWND owner, const std::string& path) {
  // The error is read from the file layer's last write, so this has to be called before another
  // write is tried.
  MessageBoxA(owner, shell_WriteFailedText(path, file_LastWriteError()).c_str(), text_GetOr("Dialog Message", "ERROR", "Error"), MB_OK | MB_ICONERROR);
}

bool filedlg_WriteOrReport(HWND owner, const std::string& path, const std::function<bool(const char* path)>& write) {
  if (write(path.c_str())) return true;
  filedlg_ReportWriteFailure(owner, path);
  return false;
}

bool filedlg_PrintText(HWND owner, const std::function<std::string()>& make_text) {
  std::string path;
  if (!filedlg_Choose(owner, FileDialogKind::kTextFile, path)) return false;
  return filedlg_WriteOrReport(owner, path, [&](const char* p) { return mission_WriteListFile(p, make_text()); });
}
