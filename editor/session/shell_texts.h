// The texts the editor's shell shows, as plain functions the windows call:
// window titles, the information windows' lines, the Check Mission window,
// the history's menu entries and the messages of saving, opening and
// autosaving. (The grid steps are in view_grid.h, the zoom steps in
// view_zoom.h, the strip viewer in strip_view.h, the command line in
// command_line.h and the exit offers and backup names in page_backup.h.)
#pragma once

#include <string>
#include <vector>

#include "core/mission/mission.h"
#include "core/map/view_state.h"

// The error text of a file that could not be written, naming its path.
std::string shell_WriteFailedText(const std::string& path, const std::string& reason = "");
// The question of saving page 2 on exit.
const char* shell_SavePage2Question();

// The main window's caption; an empty or null file name gives the title without one.
std::string shell_TitleText(const char* file_name);

// The centre information window's text (metres).
std::string shell_CenterInfoText(const ViewState& v);

// One line of the selection information window, at (x, y) in its client area.
struct InfoLine {
  int x;
  int y;
  std::string text;
};
// The selection information of the page, laid out with the fixed font's cell.
std::vector<InfoLine> shell_SelectionInfo(const Mission& m, int cw, int ch);

// ---- texts of the designer's comforts (built in, overridable by our own keys)

// The titles of the save and export dialogs: "File I/O"/SAVE_TITLE, EXPORT_TITLE.
const char* shell_SaveDialogTitle();
const char* shell_ExportDialogTitle();
// The zoom readout's format, with the percent as a string: "Med Window Text"/ZOOM_READOUT.
const char* shell_ZoomReadoutFormat();
// ---- the Check Mission window (texts of its own keys, "Dialog Message" section)

const char* shell_CheckTitle();                  // CHECK_MISSION
const char* shell_CheckRefresh();                // CHECK_REFRESH
const char* shell_CheckClose();                  // CHECK_CLOSE
const char* shell_CheckSeverity(bool error);     // CHECK_ERROR, CHECK_WARNING
// CHECK_SUMMARY with the counts of errors and warnings, or CHECK_NONE.
std::string shell_CheckSummary(int errors, int warnings);
// ---- history, unsaved changes, failed opens and autosave
// Each text is built in; a key of "Dialog Message" (or "Menu Text" for the
// menu entries) in the text table overrides it.
enum class EditKind;
enum class OpenProblem;
struct OpenOutcome;
struct MissionReadNotes;
// The name of a step in the menu entries ("Delete", "Item Attributes").
const char* shell_EditKindName(EditKind kind);
// "Undo Delete\tCtrl+Z", "Redo Item Attributes\tCtrl+Y"; the plain entries
// "&Undo\tCtrl+Z" and "&Redo\tCtrl+Y" when there is nothing to undo or redo.
std::string shell_UndoMenuText(bool can, EditKind kind);
std::string shell_RedoMenuText(bool can, EditKind kind);
// The main window's caption with the unsaved-changes mark " *" after the file name.
std::string shell_TitleTextMarked(const char* file_name, bool unsaved);
// The message of a failed open, naming the file (a bad line: the reader's
// parse-error message, then the file's name).
std::string shell_OpenFailedText(const OpenOutcome& o, const std::string& path);
// The caption of that message: the parse error's for a bad line.
const char* shell_OpenFailedCaption(const OpenOutcome& o);
// The Yes / No / Cancel question before Open or Clear replaces a page with unsaved changes.
std::string shell_SaveChangesQuestion(const std::string& path, int page);
// An autosave that could not be written, reported once.
std::string shell_AutosaveFailedText(const std::string& path);
// Whether to open the newer autosaved copy instead of the file.
std::string shell_AutosaveNewerQuestion(const std::string& mission, const std::string& copy);
