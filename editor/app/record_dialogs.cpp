// EDITWAYPOINTS, EDITAREATRIGGERS, EDITGROUPS and WAVLISTS: a list of the
// numbered records on the left, the fields of the one selected on the right.
// Every change goes into the mission at once; there is no Cancel.
#include <windows.h>

#include <string>
#include <vector>

#include "editor/app/dialog_helpers.h"
#include "editor/app/dialogs.h"
#include "editor/forms/record_forms.h"
#include "core/mission/mission_lists.h"
#include "editor/resources/resource.h"
#include "editor/app/file_dialogs.h"

namespace {

// What tells the four dialogs apart. A control id of 0: the dialog has none.
struct RecordDialogSpec {
  // The tables below fill these members by position, so a new member or a changed order must be
  // carried through all four.
  RecordKind kind;
  const char* template_name;
  const char* title_key;  // null: the template's fixed texts stay
  int list, description, file_name, colour, size, no_loop, blue, red, select, print;
  // Used only together with title_key; onInit skips them when that is null.
  std::vector<ControlText> texts;
};

const RecordDialogSpec kWaypoints = {
    RecordKind::kWaypoints, "EDITWAYPOINTS", "WAYPOINTS",
    IDC_WAYPOINT_LIST, IDC_WAYPOINT_DESCRIPTION, 0, IDC_WAYPOINT_COLOR, IDC_WAYPOINT_SIZE,
    IDC_WAYPOINT_NOLOOP, IDC_WAYPOINT_BLUE, IDC_WAYPOINT_RED, IDC_WAYPOINT_SELECT_MARKERS,
    IDC_WAYPOINT_PRINT_LIST,
    {{IDC_WAYPOINT_DESCRIPTION_LABEL, "DESCRIPTION"},
     {IDC_RECORD_COLOR_LABEL, "COLOR"},
     {IDC_WAYPOINT_NOLOOP, "WAYPOINT_NOLOOP"},
     {IDC_WAYPOINT_BLUE, "WAYPOINT_BLUE"},
     {IDC_WAYPOINT_RED, "WAYPOINT_RED"},
     {IDC_WAYPOINT_SELECT_MARKERS, "SELECT_MARKERS"},
     {IDC_WAYPOINT_PRINT_LIST, "PRINT_LIST"},
     {IDOK, "OK"}}};

// The zeros stand for the file name, the size, the no-loop box and the two side boxes, which this
// dialog does not have.
const RecordDialogSpec kAreaTriggers = {
    RecordKind::kAreaTriggers, "EDITAREATRIGGERS", "AREA_TRIGGERS",
    IDC_AREATRIG_LIST, IDC_AREATRIG_DESCRIPTION, 0, IDC_AREATRIG_COLOR, 0,
    0, 0, 0, IDC_AREATRIG_SELECT_MARKERS, IDC_AREATRIG_PRINT_LIST,
    {{IDC_AREATRIG_DESCRIPTION_LABEL, "DESCRIPTION"},
     {IDC_RECORD_COLOR_LABEL, "COLOR"},
     {IDC_AREATRIG_SELECT_MARKERS, "SELECT_MARKERS"},
     {IDC_AREATRIG_PRINT_LIST, "PRINT_LIST"},
     {IDOK, "OK"}}};

const RecordDialogSpec kGroups = {
    RecordKind::kGroups, "EDITGROUPS", "GROUPS",
    IDC_GROUP_LIST, IDC_GROUP_DESCRIPTION, 0, 0, IDC_GROUP_SIZE,
    0, 0, 0, IDC_GROUP_SELECT_MEMBERS, IDC_GROUP_PRINT_LIST,
    {{IDC_GROUP_DESCRIPTION_LABEL, "DESCRIPTION"},
     {IDC_GROUP_SELECT_MEMBERS, "SELECT_MEMBERS"},
     {IDC_GROUP_PRINT_LIST, "PRINT_LIST"},
     {IDOK, "OK"}}};

// No select and no print control, so the kWavLists cases in onSelect and onPrint have nothing to
// do.
const RecordDialogSpec kWavLists = {
    RecordKind::kWavLists, "WAVLISTS", nullptr,
    IDC_WAV_LIST, IDC_WAV_DESCRIPTION, IDC_WAV_FILE_NAME, 0, 0,
    0, 0, 0, 0, 0, {}};

// Lives on the stack of run for as long as the modal dialog is open; the handlers share it by
// reference.
struct RecordDialogState {
  EditorApp* app;
  const RecordDialogSpec* spec;
  int current = 0;     // the record shown
  bool first = true;   // the list's first notification only shows
  bool showing = false;  // the controls are being set: their notifications are not edits
};

Mission& missionOf(const RecordDialogState& s) { return session_CurrentMission(s.app->session); }

// Turns a record number into a list position. If the numbers of a kind start at 1, record 5 is
// entry 4.
int listIndexOf(const RecordDialogState& s, int number) { return number - form_RecordFirst(s.spec->kind); }

// Writes the controls into record s.current, which need not be the one selected in the list at
// that moment; see onListNotify.
void store(HWND dlg, RecordDialogState& s) {
  const RecordDialogSpec& spec = *s.spec;
  // Starts from the record as it is, so that fields without a control in this dialog keep their
  // values instead of being reset.
  RecordFields f = form_RecordShow(missionOf(s), spec.kind, s.current);
  f.description = win_GetText(dlg, spec.description);
  if (spec.file_name) f.file_name = win_GetText(dlg, spec.file_name);
  // The colour is the position in the combo box, so the order of form_RecordColourTexts must match
  // the stored values.
  if (spec.colour) f.colour = win_ComboPosition(GetDlgItem(dlg, spec.colour));
  if (spec.no_loop) f.no_loop = win_GetCheck(dlg, spec.no_loop);
  if (spec.blue) f.blue = win_GetCheck(dlg, spec.blue);
  if (spec.red) f.red = win_GetCheck(dlg, spec.red);
  form_RecordStore(missionOf(s), spec.kind, s.current, f);
}

// Makes the record selected in the list the current one and shows it.
void show(HWND dlg, RecordDialogState& s) {
  const RecordDialogSpec& spec = *s.spec;
  const int sel = win_ListPosition(GetDlgItem(dlg, spec.list));
  // With no selection in the list the position is negative, and the current record stays as it
  // was. Otherwise this is the inverse of listIndexOf.
  if (sel >= 0) s.current = form_RecordFirst(spec.kind) + static_cast<int>(sel);
  const RecordFields f = form_RecordShow(missionOf(s), spec.kind, s.current);
  // Setting an edit's text raises EN_CHANGE. Without this flag onDescriptionChanged would store
  // the record while some controls still show the previous one.
  s.showing = true;
  win_SetText(dlg, spec.description, f.description.c_str());
  if (spec.file_name) win_SetText(dlg, spec.file_name, f.file_name.c_str());
  if (spec.colour) win_SetComboPosition(GetDlgItem(dlg, spec.colour), f.colour);
  if (spec.no_loop) win_SetCheck(dlg, spec.no_loop, f.no_loop);
  if (spec.blue) win_SetCheck(dlg, spec.blue, f.blue);
  if (spec.red) win_SetCheck(dlg, spec.red, f.red);
  // The size is only shown; store does not read it back.
  if (spec.size) win_SetText(dlg, spec.size, f.size.c_str());
  s.showing = false;
}

void onInit(HWND dlg, RecordDialogState& s) {
  const RecordDialogSpec& spec = *s.spec;
  if (spec.title_key) {
    dlgh_SetTitle(dlg, "Dialog Message", spec.title_key);
    win_SetTexts(dlg, "Dialog Message", spec.texts.data(), spec.texts.size());
  }
  const bool wav = spec.kind == RecordKind::kWavLists;
  win_LimitText(dlg, spec.description, wav ? kWavDescriptionChars : kRecordDescriptionChars);
  if (spec.file_name) win_LimitText(dlg, spec.file_name, kWavFileNameChars);
  // The list is filled before an entry is selected below, and the selection must be in place
  // before show reads it.
  dlgh_FillListTexts(GetDlgItem(dlg, spec.list), form_RecordListEntries(missionOf(s), spec.kind));
  if (spec.colour) dlgh_FillComboTexts(GetDlgItem(dlg, spec.colour), form_RecordColourTexts());
  win_SetListPosition(GetDlgItem(dlg, spec.list), 0);
  s.current = form_RecordFirst(spec.kind);
  s.first = true;
  // shown now as well, so that what OK stores is the record as it was even
  // when the list never receives the focus
  show(dlg, s);
}

void onListNotify(HWND dlg, RecordDialogState& s) {
  // At the first notification the controls hold just what onInit showed, so there is no earlier
  // record to store.
  if (s.first) {
    s.first = false;
  } else {
    store(dlg, s);
  }
  // Must come after the store. When the selection moves from the third entry to the fifth,
  // s.current still names the third, whose fields are in the controls: store saves them there, and
  // only show moves on to the fifth and loads it.
  show(dlg, s);
}

void onDescriptionChanged(HWND dlg, RecordDialogState& s) {
  // The sound lists take no part in updates while typing; their text is stored on the next list
  // notification or when the dialog closes.
  if (s.first || s.showing || s.spec->kind == RecordKind::kWavLists) return;
  store(dlg, s);
  // The entry's text is built from the stored record, so the store has to come first. Only this
  // one entry is replaced, not the whole list.
  dlgh_ReplaceListEntry(GetDlgItem(dlg, s.spec->list), listIndexOf(s, s.current),
                        form_RecordListEntry(missionOf(s), s.spec->kind, s.current));
}

// A new colour, or a click on the no-loop box: stored and drawn at once.
void onDrawnFieldChanged(HWND dlg, RecordDialogState& s) {
  if (s.first || s.showing) return;
  store(dlg, s);
  app_RedrawMap(*s.app);
}

void onSelect(HWND dlg, RecordDialogState& s) {
  Mission& m = missionOf(s);
  switch (s.spec->kind) {
    case RecordKind::kWaypoints:
      // What the controls show is stored before the markers are selected, so the selection works
      // on the record as the user sees it.
      store(dlg, s);
      form_SelectPathMarkers(m, s.current);
      break;
    case RecordKind::kAreaTriggers:
      store(dlg, s);
      form_SelectAreaMarkers(m, s.current);
      break;
    // Groups also pass the view's show flags, so what is currently shown has a say in which
    // members are selected.
    case RecordKind::kGroups: form_SelectGroupMembers(m, s.current, s.app->session.view.show_flags); break;
    // Returns instead of breaking, which skips the redraw and the refresh below.
    case RecordKind::kWavLists: return;
  }
  app_RedrawMap(*s.app);
  app_RefreshInfo(*s.app);
}

void onPrint(HWND dlg, const RecordDialogState& s) {
  const Mission& m = missionOf(s);
  // Points into the page's own path string, so that path must not change until the text has been
  // made. The lambdas below hold references to locals and have to run before this function
  // returns.
  const char* file = session_Current(s.app->session).path.c_str();
  // the header's time is that of writing, after the file dialog
  switch (s.spec->kind) {
    case RecordKind::kWaypoints:
      filedlg_PrintText(dlg, [&] { return mission_WaypointListText(m, file, mission_LocalTimeNow()); });
      break;
    case RecordKind::kAreaTriggers:
      filedlg_PrintText(dlg, [&] { return mission_AreaTriggerListText(m, file, mission_LocalTimeNow()); });
      break;
    case RecordKind::kGroups:
      filedlg_PrintText(dlg, [&] { return mission_GroupListText(m, file, mission_LocalTimeNow()); });
      break;
    case RecordKind::kWavLists: break;
  }
}

void onCommand(HWND dlg, RecordDialogState& s, int id, int code) {
  const RecordDialogSpec& spec = *s.spec;
  if (id == spec.list) {
    // Gaining and losing the focus count like a new selection: each one stores the controls and
    // shows the record again.
    if (code == LBN_SELCHANGE || code == LBN_SETFOCUS || code == LBN_KILLFOCUS) onListNotify(dlg, s);
  } else if (id == spec.description) {
    if (code == EN_CHANGE) onDescriptionChanged(dlg, s);
  } else if (spec.colour && id == spec.colour) {
    // For the optional controls the id is first tested for 0, so that a message with id 0 is not
    // taken for a control this dialog lacks.
    if (code == CBN_SELCHANGE) onDrawnFieldChanged(dlg, s);
  } else if (spec.no_loop && id == spec.no_loop) {
    if (code == BN_CLICKED) onDrawnFieldChanged(dlg, s);
  } else if (spec.select && id == spec.select) {
    onSelect(dlg, s);
  } else if (spec.print && id == spec.print) {
    onPrint(dlg, s);
  } else if (id == IDOK || id == IDCANCEL) {
    // OK and closing the window both keep the changes
    store(dlg, s);
    EndDialog(dlg, 1);
  }
}

// The shared dialog procedure, built around this state type with onInit and onCommand as its
// handlers.
constexpr DLGPROC recordProc = dlgh_StateProc<RecordDialogState, onInit, onCommand>;

bool run(EditorApp& a, const RecordDialogSpec& spec) {
  // The other members take their defaults: no record yet, the first notification pending, nothing
  // being shown.
  RecordDialogState s{&a, &spec};
  // OK and closing both end with 1, so true means that the dialog was completed, not that a record
  // changed.
  return win_RunDialog(a.main, spec.template_name, recordProc, reinterpret_cast<LPARAM>(&s)) == 1;
}

}  // namespace

// The four entry points differ only in the table they pass; everything else follows from it.
bool dlg_Waypoints(EditorApp& a) { return run(a, kWaypoints); }
bool dlg_AreaTriggers(EditorApp& a) { return run(a, kAreaTriggers); }
bool dlg_Groups(EditorApp& a) { return run(a, kGroups); }
bool dlg_WavLists(EditorApp& a) { return run(a, kWavLists); }
