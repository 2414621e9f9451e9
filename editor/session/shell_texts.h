// What the editor's shell shows and decides, as plain functions the windows
// call: the title, the grid label, the information windows' lines, the strip
// viewer's picture and scrolling, the zoom and arrow-key steps, the mission
// path of the command line and the closing questions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mission/mission.h"
#include "core/map/view_state.h"

// The table's text, or the built-in text when the table lacks the key or its text is empty.

// The error text of a file that could not be written, naming its path.
std::string shell_WriteFailedText(const std::string& path, const std::string& reason = "");
// The question of saving page 2 on exit.
const char* shell_SavePage2Question();

// The main window's caption; an empty or null file name gives the title without one.
std::string shell_TitleText(const char* file_name);

// Grid sizes are powers of two from 1 to 1048576 (1/256 m).
constexpr int32_t kGridSizeMin = 1;
constexpr int32_t kGridSizeMax = 1048576;
// The grid label: centimetres with a fraction below one metre, whole metres from there on.
std::string shell_GridLabelText(int32_t grid_size);
int32_t shell_GridPlus(int32_t grid_size);
int32_t shell_GridMinus(int32_t grid_size);

// Zoom keys and wheel: the next scale of the zoom ladder (view_zoom.h), and
// whether the map is redrawn (a zoom clamped to a limit is not).
constexpr float kZoomMax = 1000.0f;
constexpr float kZoomMin = 0.0001f;
struct ZoomStep {
  float zoom;
  bool redraw;
};
ZoomStep shell_ZoomIn(float zoom);
ZoomStep shell_ZoomOut(float zoom);
ZoomStep shell_WheelZoomIn(float zoom);
ZoomStep shell_WheelZoomOut(float zoom);
// How far an arrow key moves the view centre: a tenth of the grid, towards zero.
int32_t shell_ArrowStep(int32_t grid_size);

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

// ---- the strip viewer

constexpr int kStripColumns = 12;  // of four tiles each
constexpr int kStripTilesShown = 48;
constexpr int kStripLastColumn = 52;  // the last first column: tiles 208 to 255
constexpr int kStripPageStep = 12;

enum class StripScrollCode { kLineLeft, kLineRight, kPageLeft, kPageRight, kThumb, kOther };
// The first column after a scroll bar action, clamped to 0 to 52.
int shell_StripScroll(int first_column, StripScrollCode code, int thumb_position);
// The character under a click at (x, y) in the strip.
int shell_StripPick(int first_column, int x, int y);
// Composes the 768 × 256 strip from the raw tiles (256 tiles of 64 × 64 pixels):
// 12 columns of 4 tiles from tile 4 × first column; the alpha view shows each
// pixel's fourth byte as grey.
void shell_ComposeStrip(const uint32_t* raw_tiles, int first_column, bool alpha_view, uint32_t* strip);
// Where the green square of the current character goes; false when it is not
// in the 49 tiles from the first shown one.
bool shell_StripOutline(int first_column, int current_character, int& x, int& y);

// ---- start-up and closing

// The mission file named on the command line (without the program name):
// the words "/SHOWALL" and "/16" are left out wherever they stand, and one
// pair of enclosing double quotes is removed. Empty when none is given.
std::string shell_CommandLineMission(const char* command_line);

// Page 1 is offered for saving on exit when it holds items or names a terrain;
// page 2 when it holds items.
bool shell_OfferPage1OnExit(const Mission& m);
bool shell_OfferPage2OnExit(const Mission& m);
// The backup file name of a page (0 or 1): "VEVE1BCK.MIS" or "VEVE2BCK.MIS",
// written to "C:\" and, when that fails, to the user's temporary folder.
std::string shell_BackupFileName(int page);
// Pages that hold items are backed up.
bool shell_PageNeedsBackup(const Mission& m);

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
