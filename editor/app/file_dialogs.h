// The common open and save dialogs as the editor sets them up, and printing a
// list to a text file chosen with the save dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Which file a dialog asks for; each kind has its filter texts in "File I/O".
enum class FileDialogKind {
  kMissionOpen,   // open dialog, KV_IN_FILTER_DES / KV_IN_FILTER_EXT
  kMissionSave,   // save dialog, KV_IN_FILTER_DES / KV_IN_FILTER_EXT
  kBinaryExport,  // save dialog, KV_OUT_FILTER_DES / KV_OUT_FILTER_EXT
  kTextFile,      // save dialog, TEXT_FILE_FILTER_DES / TEXT_FILE_FILTER_EXT
  kReport,        // save dialog, REPORT_FILTER_DES / REPORT_FILTER_EXT (built in: HTML files)
};

// Shows the dialog owned by owner, starting in the current directory (which it
// leaves unchanged), with one filter entry and the default extension of
// "File I/O"/DEF_EXT. The save dialogs ask before overwriting. On OK path holds
// the chosen full path (at most 259 characters) and the result is true; false
// when the user cancelled.
// The mission save and export dialogs carry their own titles ("Save Mission",
// "Export Binary Mission", overridable by "File I/O"/SAVE_TITLE and
// EXPORT_TITLE) and start with the page's file (page_path; see file_start.h).
// So does the report's ("Export Report", REPORT_TITLE), whose default
// extension is html.
bool filedlg_Choose(HWND owner, FileDialogKind kind, std::string& path, const std::string& page_path = std::string());

// Asks for a text file with the save dialog and writes make_text() to it, made
// once the file is chosen so that a header's time is that of writing (CR LF
// line ends, replacing an existing file only once the whole text is written). True
// when written; false when cancelled, or when the file could not be written,
// which has then been reported in an error box naming the path.
bool filedlg_PrintText(HWND owner, const std::function<std::string()>& make_text);

// The error box of a file that could not be written, owned by owner.
void filedlg_ReportWriteFailure(HWND owner, const std::string& path);

// Writes a chosen file through write(path) (the file layer leaves a file
// marked read-only alone); a file not written is reported in the error box.
// True when written.
bool filedlg_WriteOrReport(HWND owner, const std::string& path, const std::function<bool(const char* path)>& write);
