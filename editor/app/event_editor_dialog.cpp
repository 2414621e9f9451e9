// EDITEVENTS: the current page's event list, the shown event with its
// trigger and action lists, copy and paste of events and rows, and printing.
// What the controls show and what each command does to the events is decided
// by the event editor module; this procedure moves the values.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/text_table.h"
#include "editor/app/dialogs.h"
#include "editor/app/dialog_helpers.h"
#include "core/events/event_editor.h"
#include "editor/app/event_rows_dialog.h"
#include "core/events/event_table.h"
#include "editor/resources/resource.h"
#include "editor/app/file_dialogs.h"
#include "core/game/game_data.h"
#include "win/win_toolkit.h"

namespace {

// Runs the modal event editor on the mission of the current page and changes that mission in
// place: Cancel skips the last store and makes the result false, but takes back nothing already
// stored. dlg_EditEventsAt holds an EventsDialog on its stack for the whole run, eventsProc
// fetches it for a command, and onCommand passes notifications and buttons on to small functions.
// Apart from deleteEvent, these store the controls into the event at d.current, act on a list
// selection and then refill what changed. An event's index is also its position in the event list,
// and both sides rely on that.
const char* dm(const char* key) { return text_Get("Dialog Message", key); }

// The state of one run. m and file_name point into the page, so the page has to outlive the
// dialog. current is the event the controls show, which can differ from the event list's selection
// while a selection change is being handled.
struct EventsDialog {
  Mission* m = nullptr;
  const char* file_name = "";  // the page's file, named in printed headers
  EventContext ctx;
  int current = 0;
  int start = -1;        // the event to show first, when it is one
  bool showing = false;  // the controls are being filled: their notifications are not edits
};

// Pairs of a control and its key under "Dialog Message". The trigger and action buttons share the
// DELETE, COPY and PASTE keys, so a changed text shows in both groups.
const ControlText kTexts[] = {
    {IDC_EVENT_NAME_LABEL, "NAME"},
    {IDC_EVENT_PRE_MISSION, "PRE_MISSION_EVENT"},
    {IDC_EVENT_POST_MISSION, "POST_MISSION_EVENT"},
    {IDC_EVENT_RESET_AFTER, "RESET_AFTER"},
    {IDC_EVENT_DELAY_LABEL, "DELAY_SEC"},
    {IDC_EVENT_TRIGGER_GROUP, "IF_TRIGGERS"},
    {IDC_EVENT_TRIGGER_DELETE, "DELETE"},
    {IDC_EVENT_TRIGGER_COPY, "COPY"},
    {IDC_EVENT_TRIGGER_PASTE, "PASTE"},
    {IDC_EVENT_ACTION_GROUP, "THEN_ACTIONS"},
    {IDC_EVENT_ACTION_DELETE, "DELETE"},
    {IDC_EVENT_ACTION_COPY, "COPY"},
    {IDC_EVENT_ACTION_PASTE, "PASTE"},
    {IDC_EVENT_DELETE, "DELETE_EVENT"},
    {IDC_EVENT_COPY, "COPY_EVENT"},
    {IDC_EVENT_PASTE, "PASTE_EVENT"},
    {IDC_EVENT_PRINT, "PRINT_EVENT"},
    {IDC_EVENT_PRINT_ALL, "PRINT_ALL"},
    {IDOK, "OK"},
};

EventsDialog* stateOf(HWND dlg) { return win_DialogState<EventsDialog>(dlg); }

int selectedEntry(HWND dlg, int list) { return win_ListPosition(GetDlgItem(dlg, list)); }

void fillList(HWND dlg, int id, const std::vector<std::string>& texts, int select) {
  HWND list = GetDlgItem(dlg, id);
  // Redrawing is off during the refill so that the list does not flicker entry by entry. Turning
  // it on again does not repaint by itself, hence the InvalidateRect at the end.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  dlgh_FillListTexts(list, texts);
  win_SetListPosition(list, select);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// The clipboards live outside the dialog's state, so onInit calls this as well as the copy
// commands: a paste button can be enabled before anything was copied in this run.
void enablePastes(HWND dlg) {
  const EventClipboards& c = evedit_Clipboards();
  win_Enable(dlg, IDC_EVENT_PASTE, c.has_event);
  win_Enable(dlg, IDC_EVENT_TRIGGER_PASTE, c.has_trigger);
  win_Enable(dlg, IDC_EVENT_ACTION_PASTE, c.has_action);
}

void fillEventList(HWND dlg, const EventsDialog& d) {
  fillList(dlg, IDC_EVENT_LIST, evedit_EventList(*d.m), d.current);
}

// Shows the current event; the row lists keep their selected entries where
// they still exist. The name goes last: its change notification stores the
// event, by then from controls that already show it.
void showEvent(HWND dlg, EventsDialog& d) {
  // Without an event at current the controls stay as they are; the check also guards the index
  // into events below.
  if (!evedit_IsEvent(*d.m, d.current)) return;
  const MissionEvent& ev = d.m->events[d.current];
  const EventFields f = evedit_Fields(ev);
  // The selections are read before fillList runs, because refilling a list loses its selection.
  const int trigger_row = selectedEntry(dlg, IDC_EVENT_TRIGGERS);
  const int action_row = selectedEntry(dlg, IDC_EVENT_ACTIONS);
  // While this is set, nameChanged returns at once. Without it, filling the name would be taken
  // for typing and would store the event and rebuild its list entry.
  d.showing = true;
  win_SetInt(dlg, IDC_EVENT_DELAY, f.delay);
  win_SetInt(dlg, IDC_EVENT_RESET_SECONDS, f.reset);
  win_SetCheck(dlg, IDC_EVENT_RESET_AFTER, f.reset_after);
  win_SetCheck(dlg, IDC_EVENT_PRE_MISSION, f.pre_mission);
  win_SetCheck(dlg, IDC_EVENT_POST_MISSION, f.post_mission);
  fillList(dlg, IDC_EVENT_TRIGGERS, evedit_TriggerList(ev), trigger_row);
  fillList(dlg, IDC_EVENT_ACTIONS, evedit_ActionList(ev), action_row);
  win_SetText(dlg, IDC_EVENT_NAME, f.name.c_str());
  d.showing = false;
}

// Shows another event: its row lists start without a selection.
void showOtherEvent(HWND dlg, EventsDialog& d, int e) {
  d.current = e;
  // showEvent carries the selected rows over, so they are cleared first; otherwise row 3 of the
  // previous event would stay selected in the new one.
  win_SetListPosition(GetDlgItem(dlg, IDC_EVENT_TRIGGERS), -1);
  win_SetListPosition(GetDlgItem(dlg, IDC_EVENT_ACTIONS), -1);
  showEvent(dlg, d);
}

// Stores the controls into the shown event.
void storeShown(HWND dlg, EventsDialog& d) {
  // The delay, the reset time and the check boxes have no case in onCommand, so an edit there
  // stays in the controls until this runs. That is why the copy, paste, print and row commands
  // call it first.
  if (!evedit_IsEvent(*d.m, d.current)) return;
  EventFields f;
  f.name = win_GetText(dlg, IDC_EVENT_NAME);
  f.delay = win_GetInt(dlg, IDC_EVENT_DELAY);
  f.reset = win_GetInt(dlg, IDC_EVENT_RESET_SECONDS);
  f.reset_after = win_GetCheck(dlg, IDC_EVENT_RESET_AFTER);
  f.pre_mission = win_GetCheck(dlg, IDC_EVENT_PRE_MISSION);
  f.post_mission = win_GetCheck(dlg, IDC_EVENT_POST_MISSION);
  evedit_Store(d.m->events[d.current], f);
}

bool askYesNo(HWND dlg, const char* key) {
  return MessageBoxA(dlg, dm(key), dm("EVENTS"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void print(HWND dlg, EventsDialog& d, bool all) {
  storeShown(dlg, d);
  const int selected = selectedEntry(dlg, IDC_EVENT_LIST);
  // Printing one event needs a selected event and gives up before the file dialog opens; printing
  // all ignores the selection.
  if (!all && !evedit_IsEvent(*d.m, selected)) return;
  std::string path;
  if (!filedlg_Choose(dlg, FileDialogKind::kTextFile, path)) return;
  filedlg_WriteOrReport(dlg, path, [&](const char* to) {
    return all ? event_PrintAll(*d.m, d.file_name, to) : event_Print(*d.m, selected, d.file_name, to);
  });
}

// ---- the event list and its buttons

void eventSelected(HWND dlg, EventsDialog& d) {
  // The list selection has already moved when this notification arrives, but d.current is still
  // the event shown before, so the edits go into the right event. Changing d.current first would
  // write them into the newly selected one.
  storeShown(dlg, d);
  const int entry = selectedEntry(dlg, IDC_EVENT_LIST);
  const int count = d.m->event_count;
  const int e = evedit_SelectEntry(*d.m, entry);
  if (e < 0) return;
  // Selecting an entry can change the number of events. The list is then out of date and is filled
  // again, with current set beforehand because fillEventList selects that entry.
  if (d.m->event_count != count) {
    d.current = e;
    fillEventList(dlg, d);
  }
  showOtherEvent(dlg, d, e);
}

void nameChanged(HWND dlg, EventsDialog& d) {
  if (d.showing || !evedit_IsEvent(*d.m, d.current)) return;
  storeShown(dlg, d);
  HWND list = GetDlgItem(dlg, IDC_EVENT_LIST);
  // Deleting the selected entry drops the list's selection, so the position is kept here and set
  // again after the insertion.
  const int selected = win_ListPosition(list);
  const std::string entry = evedit_EventEntry(*d.m, d.current);
  // A list box cannot change an entry's text in place, so the entry is deleted and inserted at the
  // same position. For event 2, entry 3 moves up to 2 and the insertion pushes it back to 3, which
  // keeps positions equal to event indexes.
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(d.current), 0);
  SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(d.current), reinterpret_cast<LPARAM>(entry.c_str()));
  win_SetListPosition(list, selected);
}

void deleteEvent(HWND dlg, EventsDialog& d) {
  const int selected = selectedEntry(dlg, IDC_EVENT_LIST);
  if (!askYesNo(dlg, "DELETE_EVENT_?")) return;  // asked even without a selection, which then deletes nothing
  // Takes both the event to delete and the one shown, since the two can differ, and returns the
  // event to show next. The list is filled after that because the deletion can shift indexes.
  d.current = evedit_DeleteEvent(*d.m, selected, d.current);
  fillEventList(dlg, d);
  showOtherEvent(dlg, d, d.current);
}

void copyEvent(HWND dlg, EventsDialog& d) {
  storeShown(dlg, d);
  if (evedit_CopyEvent(*d.m, selectedEntry(dlg, IDC_EVENT_LIST), evedit_Clipboards())) enablePastes(dlg);
}

void pasteEvent(HWND dlg, EventsDialog& d) {
  storeShown(dlg, d);
  const int at = evedit_PasteEvent(*d.m, selectedEntry(dlg, IDC_EVENT_LIST), evedit_Clipboards());
  // A negative result means nothing was pasted, and the list and the shown event stay as they are.
  // Otherwise the pasted event becomes the current one.
  if (at < 0) return;
  d.current = at;
  fillEventList(dlg, d);
  showOtherEvent(dlg, d, at);
}

// ---- the trigger and action lists and their buttons

void editRow(HWND dlg, EventsDialog& d, bool trigger) {
  storeShown(dlg, d);
  const int row = selectedEntry(dlg, trigger ? IDC_EVENT_TRIGGERS : IDC_EVENT_ACTIONS);
  // The event editor module receives the row dialog as a callback, so it decides whether a dialog
  // opens for this row and what happens to the result.
  if (trigger)
    evedit_EditTrigger(*d.m, d.current, row, [&](EventTrigger& t) { return evdlg_EditTrigger(dlg, t, d.ctx); });
  else
    evedit_EditAction(*d.m, d.current, row, [&](EventAction& a) { return evdlg_EditAction(dlg, a, d.ctx); });
  // Runs whether the row dialog ended with OK or Cancel. showEvent rather than showOtherEvent
  // keeps the edited row selected.
  showEvent(dlg, d);
}

void deleteRow(HWND dlg, EventsDialog& d, bool trigger) {
  storeShown(dlg, d);
  const int row = selectedEntry(dlg, trigger ? IDC_EVENT_TRIGGERS : IDC_EVENT_ACTIONS);
  if (trigger) {
    // The row is checked before the question, so without a selected trigger nothing is asked,
    // unlike in deleteEvent.
    if (!evedit_IsTrigger(*d.m, d.current, row) || !askYesNo(dlg, "DELETE_TRIGGER_?")) return;
    event_DeleteTrigger(*d.m, d.current, row);
  } else {
    if (!evedit_IsAction(*d.m, d.current, row) || !askYesNo(dlg, "DELETE_ACTION_?")) return;
    event_DeleteAction(*d.m, d.current, row);
  }
  showEvent(dlg, d);
}

void copyRow(HWND dlg, EventsDialog& d, bool trigger) {
  storeShown(dlg, d);
  const int row = selectedEntry(dlg, trigger ? IDC_EVENT_TRIGGERS : IDC_EVENT_ACTIONS);
  EventClipboards& c = evedit_Clipboards();
  const bool copied = trigger ? evedit_CopyTrigger(*d.m, d.current, row, c) : evedit_CopyAction(*d.m, d.current, row, c);
  if (copied) enablePastes(dlg);
}

void pasteRow(HWND dlg, EventsDialog& d, bool trigger) {
  storeShown(dlg, d);
  const int row = selectedEntry(dlg, trigger ? IDC_EVENT_TRIGGERS : IDC_EVENT_ACTIONS);
  const EventClipboards& c = evedit_Clipboards();
  const bool pasted = trigger ? evedit_PasteTrigger(*d.m, d.current, row, c) : evedit_PasteAction(*d.m, d.current, row, c);
  // A paste changes the rows but not the clipboards, so the lists are refilled and the paste
  // buttons need no update.
  if (pasted) showEvent(dlg, d);
}

// ---- the procedure

void onInit(HWND dlg, EventsDialog& d) {
  SetWindowTextA(dlg, dm("EVENTS"));
  win_SetTexts(dlg, "Dialog Message", kTexts);
  win_LimitText(dlg, IDC_EVENT_NAME, kEventNameMaxChars);
  d.current = evedit_Open(*d.m);
  // The requested event wins over the one evedit_Open picks, but only after evedit_Open has run,
  // since that call may settle the event list first.
  if (evedit_IsEvent(*d.m, d.start)) d.current = d.start;
  enablePastes(dlg);
  fillEventList(dlg, d);
  showOtherEvent(dlg, d, d.current);
}

// True means the identifier belongs to this dialog, even when the notification code is one it
// ignores; false leaves the message to the default handling.
bool onCommand(HWND dlg, EventsDialog& d, int id, int code) {
  switch (id) {
    case IDC_EVENT_LIST:
      if (code == LBN_SELCHANGE) eventSelected(dlg, d);
      return true;
    case IDC_EVENT_NAME:
      if (code == EN_CHANGE) nameChanged(dlg, d);
      return true;
    case IDC_EVENT_TRIGGERS:
    case IDC_EVENT_ACTIONS:
      if (code == LBN_DBLCLK) editRow(dlg, d, id == IDC_EVENT_TRIGGERS);
      return true;
    case IDC_EVENT_DELETE: deleteEvent(dlg, d); return true;
    case IDC_EVENT_COPY: copyEvent(dlg, d); return true;
    case IDC_EVENT_PASTE: pasteEvent(dlg, d); return true;
    case IDC_EVENT_PRINT: print(dlg, d, false); return true;
    case IDC_EVENT_PRINT_ALL: print(dlg, d, true); return true;
    case IDC_EVENT_TRIGGER_DELETE: deleteRow(dlg, d, true); return true;
    case IDC_EVENT_TRIGGER_COPY: copyRow(dlg, d, true); return true;
    case IDC_EVENT_TRIGGER_PASTE: pasteRow(dlg, d, true); return true;
    case IDC_EVENT_ACTION_DELETE: deleteRow(dlg, d, false); return true;
    case IDC_EVENT_ACTION_COPY: copyRow(dlg, d, false); return true;
    case IDC_EVENT_ACTION_PASTE: pasteRow(dlg, d, false); return true;
    case IDOK:
      storeShown(dlg, d);
      EndDialog(dlg, IDOK);
      return true;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return true;
    default: return false;
  }
}

INT_PTR CALLBACK eventsProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      onInit(dlg, *win_AttachDialogState<EventsDialog>(dlg, lp));
      return TRUE;
    case WM_COMMAND:
      // Controls can send notifications before WM_INITDIALOG has attached the state; those find
      // none and are left unhandled.
      if (EventsDialog* d = stateOf(dlg)) return onCommand(dlg, *d, LOWORD(wp), HIWORD(wp)) ? TRUE : FALSE;
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

// An index of -1 names no event, so the choice of evedit_Open stands.
bool dlg_EditEvents(EditorApp& a) { return dlg_EditEventsAt(a, -1); }

bool dlg_EditEventsAt(EditorApp& a, int event) {
  Page& page = session_Current(a.session);
  Mission& m = *page.mission;
  // The state can live on the stack because win_RunDialog returns only when the dialog has closed.
  EventsDialog d;
  d.m = &m;
  d.file_name = page.path.c_str();
  d.start = event;
  d.ctx.mission = &m;
  // A plain pointer from the smart pointer; the game data stays the owner and has to keep the
  // table while the dialog runs.
  d.ctx.conditions = gamedata_Global().weapon_table.get();
  const INT_PTR result = win_RunDialog(a.main, "EDITEVENTS", eventsProc, reinterpret_cast<LPARAM>(&d));
  return result == IDOK;
}
