// The main window's command dispatcher: one table of (identifier, handler)
// rows that every menu entry, tool control, key and popup entry ends in, and
// the file commands behind Open, Save and Export.
#include <windows.h>

#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/data/file_layer.h"
#include "core/data/strings.h"
#include "core/data/sunsets.h"
#include "core/data/tokenizer.h"
#include "editor/app/dialogs.h"
#include "core/mission/export_warnings.h"
#include "core/data/ui_message.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_models.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "editor/resources/resource.h"
#include "editor/app/editor_app.h"
#include "editor/app/file_dialogs.h"
#include "editor/app/keys.h"
#include "core/map/map_render.h"
#include "core/map/terrain.h"
#include "editor/app/page_input.h"
#include "core/game/check_data.h"
#include "core/game/game_data.h"
#include "core/game/game_texts.h"
#include "core/report/report.h"
#include "tools/common/png_encode.h"
#include "editor/session/shell_texts.h"
#include "editor/session/view_grid.h"
#include "editor/app/shell_windows.h"
#include "editor/session/autosave.h"
#include "editor/app/history_steps.h"
#include "editor/session/page_files.h"
#include "editor/app/comforts.h"
#include "editor/session/autosave_pages.h"
#include "editor/session/file_checks.h"
#include "editor/session/recent_files.h"
#include "editor/session/view_zoom.h"

namespace {

// Looks the mission up afresh at each call and caches nothing, so a handler that has just replaced
// or switched the page gets the right one by calling this again instead of keeping the reference.
Mission& current(EditorApp& a) { return session_CurrentMission(a.session); }
bool hasSelection(EditorApp& a) { return current(a).selected_count > 0; }

// CheckRadioButton clears every button from first to last before it checks id, so the identifiers
// of one group have to be consecutive in the resources. Without a main window the state still
// changes and only the button is skipped.
void checkRadio(EditorApp& a, int first, int last, int id) {
  if (a.main) CheckRadioButton(a.main, first, last, id);
}

// ---- view

Repaint setViewMode(EditorApp& a, int32_t mode, int radio) {
  // The mode is stored first because app_UpdateMenuChecks is handed only the app and has to find
  // the new state there.
  a.session.view.view_mode = mode;
  checkRadio(a, IDC_COLOR_MAP_BUTTON, IDC_NO_TERRAIN_RADIO, radio);
  app_UpdateMenuChecks(a);
  return kRepaintMap;
}
Repaint onColourMap(EditorApp& a) { return setViewMode(a, kViewColour, IDC_COLOR_MAP_BUTTON); }
Repaint onDepthMap(EditorApp& a) { return setViewMode(a, kViewDepth, IDC_DEPTH_MAP_BUTTON); }
Repaint onFirstOrderMap(EditorApp& a) { return setViewMode(a, kViewOutline, IDC_FIRST_ORDER_MAP_BUTTON); }
Repaint onNoTerrain(EditorApp& a) { return setViewMode(a, kViewNone, IDC_NO_TERRAIN_RADIO); }

// A show bit and the check box that shows it.
struct ShowToggle {
  WPARAM command;
  uint32_t bit;
  int control;
};
// cmd_Dispatch searches this table only after kCommands, so a command listed in both would never
// reach its row here. The strip viewer's bit has no row because onStripViewer must also change the
// tool modes with it.
const ShowToggle kShowToggles[] = {
    {CMD_SHOW_VEHICLES, kShowVehicles, IDC_VEHICLES},
    {CMD_SHOW_PEOPLE, kShowPeople, IDC_PEOPLE},
    {CMD_SHOW_OBJECTS, kShowObjects, IDC_OBJECTS},
    {CMD_SHOW_DECORATIONS, kShowDecorations, IDC_DECORATIONS},
    {CMD_SHOW_BUILDINGS, kShowBuildings, IDC_BUILDINGS},
    {CMD_SHOW_MARKERS, kShowMarkers, IDC_MARKERS},
    {CMD_SHOW_TEAM_BLUE, kShowTeamBlue, IDC_TEAM_BLUE},
    {CMD_SHOW_TEAM_RED, kShowTeamRed, IDC_TEAM_RED},
    {CMD_SHOW_TEAM_GREEN, kShowTeamGreen, IDC_TEAM_GREEN},
    {CMD_SHOW_TEAM_YELLOW, kShowTeamYellow, IDC_TEAM_YELLOW},
    {CMD_SHOW_TEAM_VIOLET, kShowTeamViolet, IDC_TEAM_VIOLET},
    {CMD_SHOW_FOV_CONES, kShowFovCones, IDC_FOV_CONES},
    {CMD_SHOW_AREA_TRIGGERS, kShowAreaTriggers, IDC_AREA_TRIGGERS},
    {CMD_SHOW_WATER, kShowWater, IDC_WATER},
    {CMD_SHOW_CHARACTERS, kShowCharacters, IDC_CHARACTERS},
};

// Flips the one bit that belongs to the command, then sets the check box from the resulting flag,
// so box and flag agree whether the command came from a menu, a key or the box itself. False tells
// cmd_Dispatch that no row has this identifier.
bool toggleShowBit(EditorApp& a, WPARAM id) {
  for (const ShowToggle& t : kShowToggles) {
    if (t.command != id) continue;
    a.session.view.show_flags ^= t.bit;
    win_SetCheck(a.main, t.control, (a.session.view.show_flags & t.bit) != 0);
    app_UpdateMenuChecks(a);
    return true;
  }
  return false;
}

Repaint onSnapToGrid(EditorApp& a) {
  // The flip relies on the field holding just 0 or 1: 0 becomes 1 and 1 becomes 0, whereas a 2
  // would turn into 3 and still count as on.
  a.session.view.snap_to_grid ^= 1;
  win_SetCheck(a.main, IDC_SNAP_TO_GRID, a.session.view.snap_to_grid != 0);
  app_UpdateMenuChecks(a);
  return kRepaintNone;
}

Repaint onGridView(EditorApp& a) {
  a.session.view.grid_visible ^= 1;
  win_SetCheck(a.main, IDC_GRID_VIEW, a.session.view.grid_visible != 0);
  app_UpdateMenuChecks(a);
  return kRepaintMapNow;
}

// The size and its text change even while the grid is hidden, so the new size is there when the
// grid is shown again; the map is repainted only if the grid is visible.
Repaint setGrid(EditorApp& a, int32_t size) {
  Repaint r = kRepaintNone;
  a.session.view.grid_size = size;
  app_UpdateGridText(a);
  if (a.session.view.grid_visible) r |= kRepaintMapNow;
  return r;
}
Repaint onGridPlus(EditorApp& a) { return setGrid(a, view_GridPlus(a.session.view.grid_size)); }
Repaint onGridMinus(EditorApp& a) { return setGrid(a, view_GridMinus(a.session.view.grid_size)); }

Repaint setViewBy(EditorApp& a, int32_t by) {
  a.session.view.view_by = by;
  app_UpdateMenuChecks(a);
  return kRepaintMapNow;
}
Repaint onViewByType(EditorApp& a) { return setViewBy(a, 0); }
Repaint onViewBySide(EditorApp& a) { return setViewBy(a, 1); }

Repaint onHoldOn(EditorApp& a) {
  // Choosing the state that is already set does nothing. Of the two changes, only the one from on
  // to off asks for a map repaint.
  if (a.session.tool.hold) return kRepaintNone;
  a.session.tool.hold = 1;
  checkRadio(a, IDC_HOLD_ON_RADIO, IDC_HOLD_OFF_RADIO, IDC_HOLD_ON_RADIO);
  return kRepaintNone;
}
Repaint onHoldOff(EditorApp& a) {
  if (!a.session.tool.hold) return kRepaintNone;
  a.session.tool.hold = 0;
  checkRadio(a, IDC_HOLD_ON_RADIO, IDC_HOLD_OFF_RADIO, IDC_HOLD_OFF_RADIO);
  return kRepaintMap;
}

Repaint setPage(EditorApp& a, int page) {
  // Choosing the page already in front ends here, which spares a repaint of the map, title and
  // item information.
  if (session_CurrentIndex(a.session) == page) return kRepaintNone;
  a.session.tool.current_page = page;
  checkRadio(a, IDC_PAGE_1_BUTTON, IDC_PAGE_2_BUTTON, page == 0 ? IDC_PAGE_1_BUTTON : IDC_PAGE_2_BUTTON);
  app_UpdateMenuChecks(a);
  return kRepaintMap | kRepaintTitle | kRepaintInfo;  // the selection shown is the new page's
}
Repaint onPage1(EditorApp& a) { return setPage(a, 0); }
Repaint onPage2(EditorApp& a) { return setPage(a, 1); }

Repaint onInsertMode(EditorApp& a) {
  if (a.session.tool.paint_mode) return kRepaintNone;  // no inserting while the strip viewer paints
  a.session.tool.insert_mode ^= 1;
  app_UpdateMenuChecks(a);
  return kRepaintMap;
}

// The show bit is flipped first and its new value picks the branch, so one command both opens and
// closes the viewer, and paint_mode follows the bit in either case.
Repaint onStripViewer(EditorApp& a) {
  ViewState& v = a.session.view;
  v.show_flags ^= kShowStripViewer;
  // Insert mode is dropped whichever way the viewer goes. Together with the refusal in
  // onInsertMode this keeps inserting and painting from being on at the same time.
  a.session.tool.insert_mode = 0;
  const int page = session_CurrentIndex(a.session);
  if (v.show_flags & kShowStripViewer) {
    strip_Open(a, page);
    a.session.tool.paint_mode = 1;
    // Opening the viewer forces the characters layer on and ticks its box to match. The closing
    // branch does not undo this, so the layer stays as it is until its own toggle is used.
    v.show_flags |= kShowCharacters;
    win_SetCheck(a.main, IDC_CHARACTERS, true);
  } else {
    strip_Close(a, page);
    a.session.tool.paint_mode = 0;
  }
  app_UpdateMenuChecks(a);
  return kRepaintMapNow;
}

// ---- selection and editing

Repaint onCopy(EditorApp& a) { mission_CopyCommand(current(a), *a.session.clipboard); return kRepaintNone; }

Repaint onCut(EditorApp& a) {
  mission_CutCommand(current(a), *a.session.clipboard);
  return kRepaintInfo | kRepaintMap;
}

Repaint onPaste(EditorApp& a) {
  // Does nothing with an empty clipboard or while another tool is active. Otherwise the paste is
  // only started here, which is why no repaint is requested.
  if (a.session.clipboard->item_count > 0 && !page_ToolActive(a)) page_StartPaste(a);
  return kRepaintNone;
}

Repaint onDelete(EditorApp& a) {
  mission_DeleteSelected(current(a));
  return kRepaintInfo | kRepaintMapNow;
}

Repaint onMove(EditorApp& a) {
  // Needs a selection and no active tool, since starting a second tool over a running one would
  // leave two competing for the mouse.
  if (hasSelection(a) && !page_ToolActive(a)) page_StartMove(a);
  return kRepaintNone;
}

Repaint onUnselectAll(EditorApp& a) {
  mission_UnselectAll(current(a));
  return kRepaintMapNow | kRepaintInfo;
}

Repaint onUnhideAll(EditorApp& a) {
  mission_UnhideAll(current(a));
  return kRepaintMapNow;
}

Repaint onHideSelected(EditorApp& a) {
  mission_HideSelected(current(a));
  // Must come after the hiding: mission_HideSelected works from the selection, so with the two
  // calls swapped there would be nothing left to hide.
  mission_UnselectAll(current(a));
  return kRepaintInfo | kRepaintMapNow;
}

Repaint onHideUnselected(EditorApp& a) {
  mission_HideUnselected(current(a));
  return kRepaintMapNow;
}

Repaint onSelectType(EditorApp& a) {
  // The show bits are copied so that the test below can decide, item by item, whether it is shown
  // under the current view settings.
  const uint32_t flags = a.session.view.show_flags;
  mission_SelectThisType(current(a), [flags](const Mission& m, int i) { return map_ItemShown(m, i, flags); });
  return kRepaintMapNow | kRepaintInfo;
}

Repaint onClear(EditorApp& a) {
  // The question comes before anything is cleared, so a refusal leaves the page exactly as it was.
  if (!app_MayReplacePage(a, session_CurrentIndex(a.session))) return kRepaintNone;
  pagefiles_Clear(session_Current(a.session));
  strip_Invalidate(a, a.session.tool.current_page);
  return kRepaintTitle | kRepaintMap | kRepaintInfo;
}

// ---- dialogs

Repaint onItemAttributes(EditorApp& a) {
  Repaint r = kRepaintNone;
  if (hasSelection(a)) {
    dlg_ItemAttributes(a);
    r |= kRepaintMapNow;
  }
  // Runs after the dialog so that it works on the items as the dialog left them. It also runs with
  // no selection, so the command then still loads models and refreshes the information.
  app_LoadModels(a, current(a));
  r |= kRepaintInfo;
  return r;
}

Repaint onNumericMove(EditorApp& a) {
  if (!hasSelection(a) || page_ToolActive(a)) return kRepaintNone;
  // The dialog's result decides the repaint: a false result leaves the map and the information
  // alone.
  return dlg_NumericMove(a) ? kRepaintMapNow | kRepaintInfo : kRepaintNone;
}

Repaint onGetCenter(EditorApp& a) {
  dlg_GetCenter(a);
  return kRepaintCentre | kRepaintMap;
}

Repaint onIntegrityCheck(EditorApp& a) {
  dlg_IntegrityCheck(a);
  return kRepaintMapNow;
}
Repaint onGeneralInfo(EditorApp& a) {
  dlg_GeneralInfo(a);
  return kRepaintMap;
}
Repaint onBriefing(EditorApp& a) {
  dlg_Briefing(a);
  return kRepaintMap;
}
Repaint onWaypoints(EditorApp& a) {
  dlg_Waypoints(a);
  return kRepaintMapNow;
}
Repaint onGroups(EditorApp& a) {
  dlg_Groups(a);
  return kRepaintMapNow;
}
Repaint onAreaTriggers(EditorApp& a) {
  dlg_AreaTriggers(a);
  return kRepaintMapNow;
}
// A command that only runs its window or dialog, and what to repaint after it
// (Undo and Redo repaint what the step they move over changed themselves).
template <auto Run, Repaint kAfter>
Repaint runThen(EditorApp& a) {
  Run(a);
  return kAfter;
}

Repaint onSaveCharacterMap(EditorApp& a) {
  Page& p = session_Current(a.session);
  // A page without terrain has nothing to write, and the command then ends silently.
  if (p.terrain) terrain_WriteCharacterMap(*p.terrain);
  return kRepaintNone;
}

// ---- files

Repaint onOpen(EditorApp& a) {
  // Permission to replace the page is asked before the file dialog appears. No repaint is returned
  // at the end because app_OpenMissionFile redraws through showOpenedPage itself.
  if (!app_MayReplacePage(a, session_CurrentIndex(a.session))) return kRepaintNone;
  std::string path;
  if (filedlg_Choose(a.main, FileDialogKind::kMissionOpen, path)) app_OpenMissionFile(a, session_CurrentIndex(a.session), path);
  return kRepaintNone;
}

// Goes through the file dialog each time, unlike onSaveFile, which first tries the page's own
// file.
Repaint onSave(EditorApp& a) { app_SavePage(a, session_CurrentIndex(a.session)); return kRepaintNone; }

Repaint onExport(EditorApp& a) {
  std::string path;
  // Cancelling returns before the sort below, so the order of the page's items changes only once a
  // target file has been chosen.
  if (!filedlg_Choose(a.main, FileDialogKind::kBinaryExport, path, session_Current(a.session).path))
    return kRepaintNone;
  // The sort has to precede the write, because mission_ExportBinary is given the same mission and
  // no order of its own.
  mission_SortItemsForExport(current(a));  // the page keeps the export's order
  ExportStatus status;
  const bool written = filedlg_WriteOrReport(
      a.main, path, [&](const char* p) { return mission_ExportBinary(current(a), sunsets_Table(), p, &status); });
  mission_ReportExport(status);  // a warning box for each class group cut to its limit
  // The text warnings describe the contents of the file, so they are shown only when it was
  // written; the class limits above are reported either way.
  if (written) exportwarn_Report(current(a), sunsets_Table());  // one box for the texts the file cuts
  // Requested even after a failed write, since the sort has already changed the page.
  return kRepaintInfo | kRepaintMap;
}

// The report of the page as a browser shows it, with the map over the page's terrain.
Repaint onExportReport(EditorApp& a) {
  const Page& page = session_Current(a.session);
  std::string path;
  if (!filedlg_Choose(a.main, FileDialogKind::kReport, path, page.path)) return kRepaintNone;
  const Mission& m = *page.mission;
  // The whole report is built in memory before the target is touched, so the write below only has
  // to deliver finished bytes. The terrain pointer is null for a page that has none.
  const std::string html = report_Make(m, page.terrain.get(), checkdata_Mission(m),
                                       gamedata_Global().weapon_table.get(), true, png_Encode);
  filedlg_WriteOrReport(a.main, path, [&](const char* p) { return file_ReplaceWith(p, html.data(), html.size()); });
  return kRepaintNone;
}

Repaint onSaveFile(EditorApp& a) { app_SaveToOwnFile(a, session_CurrentIndex(a.session)); return kRepaintNone; }

Repaint onShowMarkerLabels(EditorApp& a) {
  a.session.view.marker_labels ^= 1;
  win_SetCheck(a.main, IDC_MARKER_LABELS, a.session.view.marker_labels != 0);
  return kRepaintMapNow;
}

// SendMessageA returns only after WM_CLOSE has been handled, and cmd_Dispatch then still calls
// app_Repaint, so the EditorApp has to outlive its main window.
Repaint onExit(EditorApp& a) { SendMessageA(a.main, WM_CLOSE, 0, 0); return kRepaintNone; }

// Gives a command a row without an effect: cmd_Dispatch then reports it as handled instead of
// returning false.
Repaint noAction(EditorApp&) { return kRepaintNone; }

struct CommandRow {
  WPARAM id;
  Repaint (*run)(EditorApp&);  // what it changed, repainted once after it
};

// Searched from the top and the first match wins, so a second row for the same identifier would
// never run. Whether a command is recorded for Undo is not set here but by edit_CommandKind, so a
// new command that alters the mission has to be known there too.
const CommandRow kCommands[] = {
    {CMD_COLOR_MAP, onColourMap},
    {CMD_DEPTH_MAP, onDepthMap},
    {CMD_FIRST_ORDER_MAP, onFirstOrderMap},
    {CMD_NO_TERRAIN, onNoTerrain},
    {CMD_COPY, onCopy},
    {CMD_SNAP_TO_GRID, onSnapToGrid},
    {CMD_GET_CENTER, onGetCenter},
    {CMD_INTEGRITY_CHECK, onIntegrityCheck},
    {CMD_PRINT, noAction},
    {CMD_NUMERIC_MOVE, onNumericMove},
    {CMD_METAFILE, noAction},
    {CMD_MEMORY_STACK, noAction},
    {CMD_WRAP_OBJECTS, noAction},
    {CMD_CLEAR, onClear},
    {CMD_OPEN, onOpen},
    {CMD_SAVE, onSave},
    {CMD_EXIT, onExit},
    {CMD_UNSELECT_ALL, onUnselectAll},
    {CMD_GRID_VIEW, onGridView},
    {CMD_GRID_PLUS, onGridPlus},
    {CMD_GRID_MINUS, onGridMinus},
    {CMD_CUT, onCut},
    {CMD_PASTE, onPaste},
    {CMD_DELETE, onDelete},
    {CMD_INSERT_MODE, onInsertMode},
    {CMD_PAGE_1, onPage1},
    {CMD_PAGE_2, onPage2},
    {CMD_ITEM_ATTRIBUTES, onItemAttributes},
    {CMD_MOVE, onMove},
    {CMD_GENERAL_INFO, onGeneralInfo},
    {CMD_UNHIDE_ALL, onUnhideAll},
    {CMD_HIDE_SELECTED, onHideSelected},
    {CMD_HIDE_UNSELECTED, onHideUnselected},
    {CMD_EXPORT, onExport},
    {CMD_EXPORT_REPORT, onExportReport},
    {CMD_HOLD_ON, onHoldOn},
    {CMD_HOLD_OFF, onHoldOff},
    {CMD_VIEW_BY_TYPE, onViewByType},
    {CMD_VIEW_BY_SIDE, onViewBySide},
    {CMD_WAYPOINTS, onWaypoints},
    {CMD_EVENTS, (runThen<dlg_EditEvents, kRepaintNone>)},
    {CMD_GROUPS, onGroups},
    {CMD_SELECT_TYPE, onSelectType},
    {CMD_WAV_LISTS, (runThen<dlg_WavLists, kRepaintMapNow>)},
    {CMD_VISIBLE_LAYERS, (runThen<dlg_VisibleLayers, kRepaintMapNow>)},
    {CMD_LAYER_NAMES, (runThen<dlg_LayerNames, kRepaintMapNow>)},
    {CMD_WAYPOINT_NAMES, (runThen<dlg_WaypointNames, kRepaintMapNow>)},
    {CMD_STRIP_VIEWER, onStripViewer},
    {CMD_WIND, (runThen<dlg_Wind, kRepaintNone>)},
    {CMD_SAVE_CHARACTER_MAP, onSaveCharacterMap},
    {CMD_AREA_TRIGGERS, onAreaTriggers},
    {CMD_ABOUT, (runThen<dlg_About, kRepaintNone>)},
    {CMD_BRIEFING, onBriefing},
    {CMD_KEYS_HELP, (runThen<keys_ShowHelp, kRepaintNone>)},
    {CMD_CHECK_MISSION, (runThen<app_OpenCheckWindow, kRepaintNone>)},
    {CMD_UNDO, (runThen<app_Undo, kRepaintNone>)},
    {CMD_REDO, (runThen<app_Redo, kRepaintNone>)},
    {CMD_SAVE_FILE, onSaveFile},
    {CMD_FIND_ITEM, (runThen<app_FindItem, kRepaintNone>)},
    {CMD_ZOOM_FIT, (runThen<app_ZoomToFit, kRepaintNone>)},
    {CMD_ZOOM_100, (runThen<app_Zoom100, kRepaintNone>)},
    {CMD_MEASURE, (runThen<app_ToggleMeasure, kRepaintNone>)},
    {CMD_SHOW_MARKER_LABELS, onShowMarkerLabels},
};

}  // namespace

// Tries the recent missions, then kCommands, then the show toggles, and returns false only when
// none of them knows the identifier. Handlers return what they changed instead of painting it, so
// a command that touches several things is passed to app_Repaint once.
bool cmd_Dispatch(EditorApp& a, WPARAM id) {
  app_EndNudge(a);  // a run of Ctrl+arrow keys ends before any command
  // Recent missions take a range of identifiers rather than one row each. They return before the
  // edit scope and app_Repaint, so app_OpenRecent has to see to its own redrawing.
  if (const int recent = recent_IndexOf(static_cast<int>(id)); recent >= 0) {
    app_OpenRecent(a, recent);
    return true;
  }
  for (const CommandRow& row : kCommands) {
    if (row.id != id) continue;
    Repaint changed = kRepaintNone;
    EditKind kind;
    // kind has no value until edit_CommandKind returns true, so it may be read only in the other
    // branch.
    if (!edit_CommandKind(id, kind)) {
      changed = row.run(a);
    } else {
      // The scope ends with this block, so the undo step is closed before app_Repaint runs.
      EditScope change(a, kind);  // what the command alters in the page becomes one undo step
      changed = row.run(a);
    }
    app_Repaint(a, changed);
    return true;
  }
  if (!toggleShowBit(a, id)) return false;
  // Toggles come this way without an EditScope: they change the view and not the mission, so they
  // make no undo step.
  app_Repaint(a, kRepaintMapNow);
  return true;
}

// Reports two separate things: a parse error in the terrain definition, then the parts that failed
// to load. Neither stops the caller, which goes on with whatever terrain there is.
void app_LoadPageTerrain(EditorApp& a, Page& p) {
  ParseStatus status;
  session_LoadTerrain(p, a.session.options.false_colour_r16, &status);
  tok_ReportParseError(status);  // a bad line of the terrain definition
  // the map opens with what could be loaded; the parts that could not are named once
  if (!terrain_LoadProblems().empty() && p.mission)
    ui_ShowMessage(MessageKind::kWarning, text_GetOr("Dialog Message", "TERRAIN_CAPTION", "Terrain"),
                   text_Format(text_GetOr("Dialog Message", "TERRAIN_DAMAGED", "The terrain %s could not be loaded whole:\n%s"),
                               {p.mission->general.terrain, terrain_LoadProblems()})
                       .c_str());
}

void app_LoadModels(EditorApp& a, const Mission& m) {
  // The status window is owned here and closes when the function returns; models_LoadForMission
  // only borrows the pointer for the call.
  std::unique_ptr<ModelLoadStatus> status = dlg_NewStatusWindow(a);
  models_LoadForMission(m, status.get());
}

namespace {

// Offers the newest autosaved copy of a mission file when it is younger than the file.
std::string chooseAutosavedCopy(EditorApp& a, const std::string& path) {
  // An empty result stands both for no newer copy and for the answer No, so the caller needs a
  // single test.
  const std::string copy = autosave_NewerCopy(path);
  if (copy.empty()) return std::string();
  const int answer = MessageBoxA(a.main, autosave_RecoverQuestion(copy, path).c_str(),
                                 text_GetOr("Dialog Message", "AUTOSAVE_CAPTION", "Autosaved Copy"),
                                 MB_YESNO | MB_ICONQUESTION);
  return answer == IDYES ? copy : std::string();
}

// Serves the mission file and its autosaved copy alike; the path passed in is the one the message
// names.
void reportOpenFailure(const OpenOutcome& o, const std::string& path) {
  ui_ShowMessage(MessageKind::kError, shell_OpenFailedCaption(o), shell_OpenFailedText(o, path).c_str());
}

}  // namespace

namespace {

// The first bytes of a file hold binary data (an program, an image): no mission text.
bool beginsWithBinary(const std::string& path) {
  // Sharing for reading and writing lets the check succeed while another program holds the file
  // open for writing.
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;  // the reader reports why it cannot be opened
  // Only the first 512 bytes are examined. A file of 100 bytes sets got to 100, and the rest of
  // the buffer stays unset, so the test must be given got and not the buffer's size.
  uint8_t head[512];
  DWORD got = 0;
  const BOOL ok = ReadFile(f, head, sizeof head, &got, nullptr);
  CloseHandle(f);
  // A failed read counts as not binary, which leaves it to the reader to meet the error and report
  // it.
  return ok && filecheck_LooksBinary(head, got);
}

// The page's terrain, models and windows after its mission was replaced.
void showOpenedPage(EditorApp& a, int page, Page& p) {
  // Terrain and models are loaded before the redraw at the end, so the map is drawn with them in
  // place. It runs once for the file and again if an autosaved copy replaces its mission.
  app_LoadPageTerrain(a, p);
  app_LoadModels(a, *p.mission);
  strip_Invalidate(a, page);
  app_UpdateTitle(a);
  app_UpdateZoomText(a);
  app_InvalidateCenterInfo(a);
  app_RefreshInfo(a);
  app_RedrawMap(a);
}

}  // namespace

// Runs in stages: refuse binary files, parse, restore the view, report missing texts, show the
// page, then offer a newer autosaved copy. The result tells whether the mission file itself was
// opened, so it is true even if the copy is declined or fails.
bool app_OpenMissionFile(EditorApp& a, int page, const std::string& path) {
  // Has to come first, because the index is used for both the pages and the read_only flags.
  page = session_PageIndex(page);
  Page& p = a.session.pages[page];
  if (beginsWithBinary(path)) {
    ui_ShowMessage(MessageKind::kError, text_GetOr("Dialog Message", "OPEN_FAILED", "Open"),
                   filecheck_NotTextMessage(path).c_str());
    return false;
  }
  const OpenOutcome o = pagefiles_Open(p, path);
  if (!o.ok()) {
    reportOpenFailure(o, path);  // the page stays as it was
    return false;
  }
  // Set only after a successful open; a failed one keeps the flag that belongs to the mission
  // still on the page.
  a.read_only[page] = app_FileReadOnly(path);
  // the view this mission had when it was last closed, else the start view
  if (page == session_CurrentIndex(a.session) && !settings_RecallView(a, path)) {
    // Reached only for the page in front, when no view is remembered for the file. Both pages
    // share one view, so opening a file into the other page must not move it.
    a.session.view.centre_x = 0;
    a.session.view.centre_y = 0;
    a.session.view.zoom = kZoomStart;
  }
  // Placed after the failure returns, so a file that could not be opened does not enter the recent
  // list.
  recent_Note(a, path);
  const std::string missing = gametext_MissingBlocks(o.notes, path);
  if (!missing.empty())
    ui_ShowMessage(MessageKind::kWarning, shell_OpenFailedCaption(o), missing.c_str());
  showOpenedPage(a, page, p);
  // Paints the map at once. Otherwise the question about the autosaved copy could appear over a
  // map window that does not show the opened mission yet.
  if (a.page_window) UpdateWindow(a.page_window);
  // a newer autosaved copy is offered over the opened map
  const std::string copy = chooseAutosavedCopy(a, path);
  if (!copy.empty()) {
    std::vector<uint8_t> bytes;
    if (file_ReadWholeLoose(copy.c_str(), bytes)) {
      // The text comes from the copy but the path is the mission's own, so the page goes on
      // belonging to that file and not to the copy.
      const OpenOutcome c = pagefiles_OpenText(p, path, std::string(bytes.begin(), bytes.end()));
      if (c.ok()) {
        history_MarkUnsaved(p.history);  // the copy's changes are not in the file yet
        showOpenedPage(a, page, p);
      } else {
        // Names the copy, not the mission file, since the file itself opened without trouble.
        reportOpenFailure(c, copy);
      }
    }
  }
  return true;
}

// Returns true only when a file was chosen and written. After a cancel or a failed write the
// page's path, read-only flag and title are not touched here.
bool app_SavePage(EditorApp& a, int page) {
  std::string path;
  Page& p = a.session.pages[session_PageIndex(page)];
  if (!filedlg_Choose(a.main, FileDialogKind::kMissionSave, path, p.path)) return false;
  if (!filedlg_WriteOrReport(a.main, path, [&](const char* to) { return mission_WriteText(*p.mission, to); }))
    return false;
  // The bookkeeping starts only after the write has succeeded; done earlier, a failed write would
  // leave the page marked as saved.
  pagefiles_Saved(p, path);
  a.read_only[session_PageIndex(page)] = false;  // the file chosen was written
  recent_Note(a, path);
  // Comes last so that the title is built from the path and the saved state set just above.
  app_UpdateTitle(a);
  return true;
}
