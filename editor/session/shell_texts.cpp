/*
 * Builds the captions, questions and messages the editor shows by looking up a section and key in
 * the text table and filling the placeholders through text_Format. Texts fetched with text_GetOr
 * carry an English default here, while those fetched with text_Get pass none. The functions keep
 * no state of their own: what they show comes from their arguments and the table. An overriding
 * text has to take the same arguments in the same order as the default it replaces, since the
 * argument lists are fixed in the code.
 */
#include "editor/session/shell_texts.h"

#include "core/data/item_defs.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/data/tokenizer.h"
#include "editor/session/history.h"
#include "editor/session/page_files.h"

namespace {

constexpr char kSelection[] = "Med Selection";

std::string selectionText(const char* key, std::initializer_list<FmtArg> args) {
  return text_Format(text_Get(kSelection, key), args);
}

}  // namespace

std::string shell_WriteFailedText(const std::string& path, const std::string& reason) {
  std::string text = text_Format(text_GetOr("Dialog Message", "CANT_WRITE_FILE", "Unable to write the file %s."), {path});
  // The reason is a separate text added to the finished message, so an empty one leaves no
  // dangling "Reason:" line.
  if (!reason.empty())
    text += text_Format(text_GetOr("Dialog Message", "CANT_WRITE_REASON", "\n\nReason: %s."), {reason});
  return text;
}

const char* shell_SavePage2Question() {
  return text_GetOr("Dialog Message", "SAVE_PAGE_2?", "Save page 2 before you quit?");
}

std::string shell_TitleText(const char* file_name) {
  const char* consumer = text_Get("Dialog Message", "CONSUMER");
  // The file name decides the format as well: the title without one takes two arguments, the other
  // takes the name as a third.
  if (!file_name || !*file_name) return text_Format(text_Get("Dialog Message", "KVMED_TITLE"), {consumer, "2001"});
  return text_Format(text_Get("Dialog Message", "KVMED_TITLE_PLUS_FNAME"), {consumer, "2001", file_name});
}

std::string shell_CenterInfoText(const ViewState& v) {
  // The centre is held in 1/256 m; dividing as double keeps the fraction, so 384 units are passed
  // on as 1.5.
  return text_Format(text_Get("Center Info", "KV_CENTER_POS"),
                     {v.centre_x / static_cast<double>(kWorldUnitsPerMetre),
                      v.centre_y / static_cast<double>(kWorldUnitsPerMetre)});
}

// Describes one selected item from top to bottom, moving a text cursor in steps of the character
// cell, cw wide and ch high. A count or index out of range gives the single NO_ITEMS line instead.
std::vector<InfoLine> shell_SelectionInfo(const Mission& m, int cw, int ch) {
  std::vector<InfoLine> lines;
  int x = 5, y = 5;
  const int count = m.selected_count;
  // The last entry of the selection is the one described: with three selected, selected[2]. The
  // count is checked before it serves as an index, and -1 means there is nothing to show.
  const int index = count > 0 && count <= kMaxItems ? m.selected[count - 1] : -1;
  if (index < 0 || index >= kMaxItems) {
    lines.push_back({x, y, text_Get(kSelection, "NO_ITEMS")});
    return lines;
  }
  const MissionItem& it = m.items[index];
  // The offsets are relative to the previous line and x and y keep their new values, so an indent
  // lasts until a line takes it back: ITEM_NAME adds cw, and the LAYER heading's -cw returns to x
  // = 5.
  auto line = [&](int dy, int dx, std::string text) {
    y += dy;
    x += dx;
    lines.push_back({x, y, std::move(text)});
  };
  // A null definition is allowed for: the name line then appears with an empty name.
  const ItemDef* def = items_Get(it.def_index);
  line(0, 0, selectionText("SELECTED_NUM", {count}));
  line(ch + ch / 2, 0, selectionText("ITEM_NUM", {index}));
  line(ch, cw, selectionText("ITEM_NAME", {def ? def->name : ""}));
  line(ch, 0, selectionText("SSN#", {it.id}));
  line(ch, 0, selectionText("ITEM_TYPE", {it.item_class}));
  line(ch, 0, selectionText("HEADING", {it.heading}));
  line(ch, 0, selectionText("ITEM_WAYPOINT", {it.waypoint_id, it.wpnumber}));
  // whole metres, rounded towards minus infinity like an arithmetic shift
  line(ch, 0, selectionText("ITEM_X_POS", {it.x >> 8}));
  // For example, -300 >> 8 gives -2, where -300 / 256 would give -1.
  line(ch, 0, selectionText("ITEM_Y_POS", {it.y >> 8}));
  line(ch, 0, selectionText("ITEM_Z_POS", {it.z >> 8}));

  line(ch + ch / 2, -cw, text_Get(kSelection, "LAYER"));
  // The layer is checked before it indexes the names; one out of range counts as unnamed and is
  // shown by number. Numbers are shown from 1, so layer 0 appears as 1, and widening before the
  // addition keeps the largest value from overflowing.
  const char* layer_name = it.layer >= 0 && it.layer < kMaxLayers ? m.layers[it.layer] : "";
  if (layer_name[0])
    line(ch, cw, text_Format("%i - %s", {static_cast<long long>(it.layer) + 1, layer_name}));
  else
    line(ch, cw, selectionText("LAYER_NUM", {static_cast<long long>(it.layer) + 1}));  // any layer of the file

  line(ch + ch / 2, -cw, text_Get(kSelection, "GROUP_COLON"));
  // Group numbers are shown as stored, without the 1 that is added to layers. Group 0 reads as no
  // group unless it has a description, and a group outside the table is shown by number alone,
  // through the LAYER_NUM format.
  const int g = it.group_id;
  const char* description = g >= 0 && g < kMaxGroups ? m.groups[g].description : "";
  if (description[0])
    line(ch, cw, text_Format("%i - %s", {g, description}));
  else if (g != 0)
    line(ch, cw, selectionText("LAYER_NUM", {g}));
  else
    line(ch, cw, text_Get(kSelection, "GROUP_NONE"));
  return lines;
}

// ---- texts of the designer's comforts

const char* shell_SaveDialogTitle() { return text_GetOr("File I/O", "SAVE_TITLE", "Save Mission"); }
const char* shell_ExportDialogTitle() { return text_GetOr("File I/O", "EXPORT_TITLE", "Export Binary Mission"); }
// An override must keep its single %s: view_ZoomText passes the number as text, already rounded to
// three significant digits.
const char* shell_ZoomReadoutFormat() { return text_GetOr("Med Window Text", "ZOOM_READOUT", "Zoom %s%%"); }
// ---- the Check Mission window

const char* shell_CheckTitle() { return text_GetOr("Dialog Message", "CHECK_MISSION", "Check Mission"); }
const char* shell_CheckRefresh() { return text_GetOr("Dialog Message", "CHECK_REFRESH", "Refresh"); }
const char* shell_CheckClose() { return text_GetOr("Dialog Message", "CHECK_CLOSE", "Close"); }
const char* shell_CheckSeverity(bool error) {
  return error ? text_GetOr("Dialog Message", "CHECK_ERROR", "error")
               : text_GetOr("Dialog Message", "CHECK_WARNING", "warning");
}
std::string shell_CheckSummary(int errors, int warnings) {
  // Both counts must be zero for this text; a lone warning still gives the summary, with "Errors:
  // 0, warnings: 1".
  if (errors == 0 && warnings == 0) return text_GetOr("Dialog Message", "CHECK_NONE", "No problems found.");
  return text_Format(text_GetOr("Dialog Message", "CHECK_SUMMARY",
                                  "Errors: %i, warnings: %i. Double-click a problem to show it."),
                     {errors, warnings});
}

// ---- history, unsaved changes, failed opens and autosave

namespace {

constexpr char kMessages[] = "Dialog Message";

// Ties a kind of edit to its key in the menu section and to the English name that serves as the
// default.
struct KindName {
  EditKind kind;
  const char* key;
  const char* name;
};

// Searched by kind, not by position, so the order of the rows is free. A new EditKind needs a row
// of its own, or its menu entry reads "Change".
const KindName kKindNames[] = {
    {EditKind::kEdit, "EDIT_STEP_CHANGE", "Change"},
    {EditKind::kDelete, "EDIT_STEP_DELETE", "Delete"},
    {EditKind::kCut, "EDIT_STEP_CUT", "Cut"},
    {EditKind::kPaste, "EDIT_STEP_PASTE", "Paste"},
    {EditKind::kMove, "EDIT_STEP_MOVE", "Move"},
    {EditKind::kNumericMove, "EDIT_STEP_NUMERIC_MOVE", "Numeric Move"},
    {EditKind::kInsert, "EDIT_STEP_INSERT", "Insert"},
    {EditKind::kItemAttributes, "EDIT_STEP_ITEM_ATTRIBUTES", "Item Attributes"},
    {EditKind::kGeneralInfo, "EDIT_STEP_GENERAL_INFO", "General Information"},
    {EditKind::kBriefing, "EDIT_STEP_BRIEFING", "Briefing"},
    {EditKind::kWaypointNames, "EDIT_STEP_WAYPOINT_NAMES", "Waypoint Names"},
    {EditKind::kWaypoints, "EDIT_STEP_WAYPOINTS", "Waypoints"},
    {EditKind::kAreaTriggers, "EDIT_STEP_AREA_TRIGGERS", "Area Triggers"},
    {EditKind::kGroups, "EDIT_STEP_GROUPS", "Groups"},
    {EditKind::kWavLists, "EDIT_STEP_WAV_LISTS", "Wav Lists"},
    {EditKind::kLayerNames, "EDIT_STEP_LAYER_NAMES", "Layer Names"},
    {EditKind::kVisibleLayers, "EDIT_STEP_VISIBLE_LAYERS", "Visible Layers"},
    {EditKind::kEvents, "EDIT_STEP_EVENTS", "Events"},
    {EditKind::kWind, "EDIT_STEP_WIND", "Wind"},
    {EditKind::kPaint, "EDIT_STEP_PAINT", "Character Painting"},
    {EditKind::kExport, "EDIT_STEP_EXPORT", "Export Sorting"},
    {EditKind::kIntegrityCheck, "EDIT_STEP_INTEGRITY_CHECK", "Integrity Check"},
};

}  // namespace

const char* shell_EditKindName(EditKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return text_GetOr("Menu Text", k.key, k.name);
  return text_GetOr("Menu Text", "EDIT_STEP_CHANGE", "Change");
}

// The kind counts only when can is true; the plain entry ignores it. The tab sets the shortcut
// apart in a Windows menu, so an override has to keep it.
std::string shell_UndoMenuText(bool can, EditKind kind) {
  if (!can) return text_GetOr("Menu Text", "EDIT_UNDO", "&Undo\tCtrl+Z");
  return text_Format(text_GetOr("Menu Text", "EDIT_UNDO_STEP", "Undo %s\tCtrl+Z"), {shell_EditKindName(kind)});
}

std::string shell_RedoMenuText(bool can, EditKind kind) {
  if (!can) return text_GetOr("Menu Text", "EDIT_REDO", "&Redo\tCtrl+Y");
  return text_Format(text_GetOr("Menu Text", "EDIT_REDO_STEP", "Redo %s\tCtrl+Y"), {shell_EditKindName(kind)});
}

// The mark goes on the end of the finished title, so an unsaved page without a file name gets it
// too.
std::string shell_TitleTextMarked(const char* file_name, bool unsaved) {
  std::string title = shell_TitleText(file_name);
  if (unsaved) title += text_GetOr(kMessages, "UNSAVED_MARK", " *");
  return title;
}

// Chooses the message by o.problem; the status is read only for a bad line and the notes only for
// an unterminated block. No problem, or a value without a case, gives an empty string.
std::string shell_OpenFailedText(const OpenOutcome& o, const std::string& path) {
  switch (o.problem) {
    case OpenProblem::kNone: return std::string();
    case OpenProblem::kBadLine:
      return tok_ParseErrorText(o.status) + "\n\n" +
             text_Format(text_GetOr(kMessages, "OPEN_NOT_OPENED", "The file %s was not opened."), {path});
    case OpenProblem::kMissing:
      return text_Format(text_GetOr(kMessages, "OPEN_MISSING", "The file %s does not exist."), {path});
    case OpenProblem::kDirectory:
      return text_Format(text_GetOr(kMessages, "OPEN_DIRECTORY", "%s is a folder, not a mission file."), {path});
    case OpenProblem::kNoAccess:
      return text_Format(text_GetOr(kMessages, "OPEN_NO_ACCESS", "The file %s cannot be read."), {path});
    case OpenProblem::kOpenBlock:
      return text_Format(text_GetOr(kMessages, "OPEN_UNTERMINATED_BLOCK",
                                      "The file %s ends inside the block begun on line %i. It was not opened."),
                         {path, o.notes.open_block_line});
    case OpenProblem::kNoMemory:
      return text_Format(text_GetOr(kMessages, "OPEN_NO_MEMORY", "There is not enough memory to open %s."), {path});
  }
  return std::string();
}

const char* shell_OpenFailedCaption(const OpenOutcome& o) {
  // Has to test for the same problem as the kBadLine case of shell_OpenFailedText, so that the
  // parse error's caption and its message appear together.
  if (o.problem == OpenProblem::kBadLine) return text_Get(kMessages, "ASCII_PARSE");
  return text_GetOr(kMessages, "OPEN_FAILED", "Open");
}

std::string shell_SaveChangesQuestion(const std::string& path, int page) {
  // A page without a path is named by its number instead; page is an index from 0, so 1 is shown
  // as page 2.
  if (path.empty())
    return text_Format(text_GetOr(kMessages, "SAVE_PAGE_CHANGES?", "Save the changes to page %i?"), {page + 1});
  return text_Format(text_GetOr(kMessages, "SAVE_FILE_CHANGES?", "Save the changes to %s?"), {path});
}

std::string shell_AutosaveFailedText(const std::string& path) {
  return text_Format(text_GetOr(kMessages, "AUTOSAVE_FAILED",
                                  "The automatic copy could not be written to %s. Save your work."),
                     {path});
}

std::string shell_AutosaveNewerQuestion(const std::string& mission, const std::string& copy) {
  // The mission fills the first %s and the copy the second; an override that swapped them would
  // show each path in the other's place.
  return text_Format(text_GetOr(kMessages, "AUTOSAVE_NEWER?",
                                  "An automatically saved copy of %s is newer than the file:\n%s\n\n"
                                  "Open the automatically saved copy instead?"),
                     {mission, copy});
}
