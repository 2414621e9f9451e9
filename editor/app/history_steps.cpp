/*
 * Records changes to a page's mission as history steps and moves back and forth through them. A
 * change runs inside an EditScope, whose constructor begins a record on the current page and whose
 * destructor ends it; terrain painting uses the begin and end stroke calls instead.
 * edit_CommandKind tells which commands make a step and of what kind. Undo and Redo share one
 * path, which brings terrain, models, windows and title in line with the restored mission. The
 * rest guards unsaved work, by a question before a page is replaced and by autosaved copies.
 */
#include "editor/app/history_steps.h"

#include "core/data/text_table.h"

#include <cstring>
#include <string>

#include "core/data/strings.h"
#include "core/data/tokenizer.h"
#include "editor/resources/resource.h"
#include "editor/session/autosave.h"
#include "editor/session/autosave_pages.h"
#include "editor/session/recent_files.h"
#include "editor/app/comforts.h"
#include "editor/session/page_files.h"
#include "editor/app/page_input.h"
#include "editor/session/shell_texts.h"
#include "editor/app/shell_windows.h"

namespace {

// Counted over all pages together, so a scope opened inside another records nothing of its own
// even if the current page has changed in between.
int g_depth = 0;  // scopes open: only the outermost records


struct CommandKind {
  WPARAM id;
  EditKind kind;
};

// Searched before kNoStep. A command in neither table that is no recent file is recorded as a
// plain kEdit, so a new command that changes no mission belongs in kNoStep.
const CommandKind kCommandKinds[] = {
    {CMD_DELETE, EditKind::kDelete},
    {CMD_CUT, EditKind::kCut},
    {CMD_NUMERIC_MOVE, EditKind::kNumericMove},
    {CMD_ITEM_ATTRIBUTES, EditKind::kItemAttributes},
    {CMD_GENERAL_INFO, EditKind::kGeneralInfo},
    {CMD_BRIEFING, EditKind::kBriefing},
    {CMD_WAYPOINT_NAMES, EditKind::kWaypointNames},
    {CMD_WAYPOINTS, EditKind::kWaypoints},
    {CMD_AREA_TRIGGERS, EditKind::kAreaTriggers},
    {CMD_GROUPS, EditKind::kGroups},
    {CMD_WAV_LISTS, EditKind::kWavLists},
    {CMD_LAYER_NAMES, EditKind::kLayerNames},
    {CMD_VISIBLE_LAYERS, EditKind::kVisibleLayers},
    {CMD_EVENTS, EditKind::kEvents},
    {CMD_WIND, EditKind::kWind},
    {CMD_EXPORT, EditKind::kExport},  // the export sorts the page's items
    {CMD_INTEGRITY_CHECK, EditKind::kIntegrityCheck},
};

// Commands that change no page's mission, or keep their own bookkeeping.
const WPARAM kNoStep[] = {CMD_UNDO,   CMD_REDO,   CMD_OPEN,      CMD_SAVE,     CMD_CLEAR,    CMD_EXIT,
                          CMD_PAGE_1, CMD_PAGE_2, CMD_SAVE_FILE, CMD_ZOOM_FIT, CMD_ZOOM_100, CMD_MEASURE};

// Brings the rest of the editor in line after the history has rewritten the mission. The terrain
// is loaded again when its name differs by more than letter case, and terrain and models come
// before the redraw that shows them.
void afterHistoryMove(EditorApp& a, Page& p, const char* terrain_before) {
  const int page = session_CurrentIndex(a.session);
  if (!str_EqualNoCase(terrain_before, p.mission->general.terrain)) {
    session_ResetTerrain(p);
    app_LoadPageTerrain(a, p);
  }
  app_LoadModels(a, *p.mission);
  strip_Invalidate(a, page);
  app_RedrawMap(a);
  app_RefreshInfo(a);
  app_UpdateTitle(a);
}

void move(EditorApp& a, bool redo) {
  if (page_ToolActive(a)) return;  // a move or paste in progress keeps its items
  Page& p = session_Current(a.session);
  if (!p.mission) return;
  // A copy is needed because the history rewrites the mission in place; a pointer to the name
  // would then compare the new name with itself and miss a change of terrain.
  char terrain[kShortNameSize];
  str_Copy(terrain, p.mission->general.terrain);
  const bool moved = redo ? history_Redo(p.history, *p.mission, p.terrain.get())
                          : history_Undo(p.history, *p.mission, p.terrain.get());
  if (moved) afterHistoryMove(a, p, terrain);
}

}  // namespace

// Members are set in the order they are declared, all before g_depth is raised, so outer_ is true
// for the first scope alone. page_ is fixed here so that the destructor ends the record on the
// same page, even if the current page has changed by then.
EditScope::EditScope(EditorApp& a, EditKind kind) : a_(a), kind_(kind), page_(session_CurrentIndex(a.session)), outer_(g_depth == 0) {
  // Raised even when the page has no mission, since the destructor lowers it in every case.
  ++g_depth;
  Page& p = a_.session.pages[page_];
  if (outer_ && p.mission) history_Begin(p.history, *p.mission);
}

EditScope::~EditScope() {
  --g_depth;
  if (!outer_) return;
  Page& p = a_.session.pages[page_];
  // The mission is tested again, as the page may have lost it while the scope was open. The title
  // is updated when history_End returns true.
  if (p.mission && history_End(p.history, *p.mission, kind_)) app_UpdateTitle(a_);
}

// Sets kind when it returns true and leaves it untouched otherwise, so the caller must test the
// result before using it.
bool edit_CommandKind(WPARAM id, EditKind& kind) {
  for (const CommandKind& c : kCommandKinds) {
    if (c.id != id) continue;
    kind = c.kind;
    return true;
  }
  for (WPARAM n : kNoStep)
    if (n == id) return false;
  if (recent_IndexOf(static_cast<int>(id)) >= 0) return false;  // opening a recent mission
  kind = EditKind::kEdit;  // any other command that changes the page still becomes a step
  return true;
}

void edit_BeginStroke(EditorApp& a) {
  Page& p = session_Current(a.session);
  if (p.terrain) history_BeginStroke(p.history, *p.terrain);
}

void edit_EndStroke(EditorApp& a) {
  Page& p = session_Current(a.session);
  // The title follows when the stroke's end returns true. A page without terrain skips both halves
  // of the stroke.
  if (p.terrain && p.mission && history_EndStroke(p.history, *p.mission, *p.terrain)) app_UpdateTitle(a);
}

void app_Undo(EditorApp& a) { move(a, false); }
void app_Redo(EditorApp& a) { move(a, true); }

void app_UpdateEditMenu(EditorApp& a) {
  if (!a.menu) return;
  const PageHistory& h = session_Current(a.session).history;
  const bool undo = history_CanUndo(h), redo = history_CanRedo(h);
  const std::string undo_text = shell_UndoMenuText(undo, history_UndoKind(h));
  const std::string redo_text = shell_RedoMenuText(redo, history_RedoKind(h));
  // ModifyMenuA replaces the whole entry, so the command id is given twice: first to find the
  // entry, then as the id it keeps.
  ModifyMenuA(a.menu, CMD_UNDO, MF_BYCOMMAND | MF_STRING | (undo ? MF_ENABLED : MF_GRAYED), CMD_UNDO,
              undo_text.c_str());
  ModifyMenuA(a.menu, CMD_REDO, MF_BYCOMMAND | MF_STRING | (redo ? MF_ENABLED : MF_GRAYED), CMD_REDO,
              redo_text.c_str());
}

bool app_MayReplacePage(EditorApp& a, int page) {
  Page& p = a.session.pages[session_PageIndex(page)];
  if (!pagefiles_AskBeforeReplacing(p)) return true;
  const int answer =
      MessageBoxA(a.main, shell_SaveChangesQuestion(p.path, page).c_str(),
                  text_GetOr("Dialog Message", "SAVE_CHANGES_CAPTION", "Unsaved Changes"),
                  MB_YESNOCANCEL | MB_ICONQUESTION);
  // Any answer other than Yes or No, including the 0 of a message box that failed, counts as
  // Cancel and leaves the page alone.
  const SaveAnswer given = answer == IDYES ? SaveAnswer::kYes : answer == IDNO ? SaveAnswer::kNo : SaveAnswer::kCancel;
  switch (pagefiles_AfterAnswer(given)) {
    // The page may be replaced if the save succeeds; a save that returns false also stops the Open
    // or Clear.
    case ReplaceStep::kSaveFirst: return app_SavePage(a, page);
    case ReplaceStep::kGoOn:
      app_DiscardAutosaves(a, page);  // the changes thrown away are not offered back
      return true;
    case ReplaceStep::kStop: return false;
  }
  return false;
}

void app_Autosave(EditorApp& a) {
  // Lasts for the whole run, one flag per page. A page that fails three times in a row shows one
  // message; a successful write clears its flag, so a later failure is reported again.
  static bool reported[kPageCount] = {};
  for (int i = 0; i < kPageCount; ++i) {
    Page& p = a.session.pages[i];
    if (!p.mission || !pagefiles_Unsaved(p)) continue;
    std::string written;
    if (autosave_Write(*p.mission, autosave_PageFolder(p.path, app_GameFolder()), autosave_PageBase(p.path, i),
                       p.path, &written)) {
      reported[i] = false;
      continue;
    }
    if (reported[i]) continue;  // a failing autosave is reported once
    reported[i] = true;
    MessageBoxA(a.main, shell_AutosaveFailedText(written).c_str(), nullptr, MB_OK | MB_ICONWARNING);
  }
}
