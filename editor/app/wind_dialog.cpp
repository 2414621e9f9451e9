// WIND: the mission's wind zones. The dialog works on a copy of the zones;
// OK puts the copy into the mission, Cancel leaves the mission as it was.
#include <windows.h>

#include <string>
#include <vector>

#include "editor/app/dialog_helpers.h"
#include "editor/app/dialogs.h"
#include "editor/forms/wind_form.h"
#include "editor/resources/resource.h"

namespace {

constexpr char kSection[] = "Wind";

const ControlText kTexts[] = {
    {IDC_WIND_LIST_LABEL, "DLG_MSG_5"}, {IDC_WIND_NAME_LABEL, "DLG_MSG_6"},
    {IDC_WIND_START_LABEL, "DLG_MSG_7"}, {IDC_WIND_STOP_LABEL, "DLG_MSG_8"},
    {IDC_WIND_HEADING_LABEL, "DLG_MSG_9"}, {IDC_WIND_SPEED_LABEL, "DLG_MSG_10"},
    {IDC_WIND_ADD, "DLG_MSG_11"},         {IDC_WIND_DELETE, "DLG_MSG_12"},
    {IDOK, "DLG_MSG_13"},                 {IDCANCEL, "DLG_MSG_14"},
};

const int kFieldEdits[] = {IDC_WIND_NAME, IDC_WIND_START, IDC_WIND_STOP, IDC_WIND_HEADING, IDC_WIND_SPEED};

// Lives on dlg_Wind's stack while the dialog runs; the handlers all work on this one object. The
// zones here are the working copy, and current has to keep matching the list's selection, because
// commit writes the edits into that zone.
struct WindState {
  EditorApp* app;
  std::vector<WindZoneValues> zones;
  int current = -1;  // the zone shown; -1 when there is none
  // True while show fills the edits. Setting an edit's text raises EN_CHANGE just as typing does,
  // and onNameChanged uses this flag to tell the two apart.
  bool showing = false;
};

// With no valid current zone the fields are blanked and disabled together with Delete, so nothing
// can be typed that has no zone to go to.
void show(HWND dlg, WindState& s) {
  const bool any = s.current >= 0 && s.current < static_cast<int>(s.zones.size());
  const WindZoneFields f = any ? form_WindZoneShow(s.zones[static_cast<size_t>(s.current)]) : WindZoneFields{};
  s.showing = true;
  win_SetText(dlg, IDC_WIND_NAME, f.name.c_str());
  win_SetText(dlg, IDC_WIND_START, f.start.c_str());
  win_SetText(dlg, IDC_WIND_STOP, f.stop.c_str());
  win_SetText(dlg, IDC_WIND_HEADING, f.heading.c_str());
  win_SetText(dlg, IDC_WIND_SPEED, f.speed.c_str());
  s.showing = false;
  for (int id : kFieldEdits) win_Enable(dlg, id, any);
  win_Enable(dlg, IDC_WIND_DELETE, any);
}

// Rebuilds the whole list, since each entry's text is made from the zone's index as well as its
// values and a delete shifts the indexes after it.
void fillList(HWND dlg, const WindState& s) {
  std::vector<std::string> entries;
  for (size_t i = 0; i < s.zones.size(); ++i) entries.push_back(form_WindZoneEntry(i, s.zones[i]));
  dlgh_FillListTexts(GetDlgItem(dlg, IDC_WIND_LIST), entries);
  win_SetListPosition(GetDlgItem(dlg, IDC_WIND_LIST), s.current);
}

// Reads the shown zone's edits into the copy; false, after telling the user,
// when the speed is not one the game takes.
bool commit(HWND dlg, WindState& s) {
  // No zone shown means nothing to check, so Add and OK still work on an empty list.
  if (s.current < 0 || s.current >= static_cast<int>(s.zones.size())) return true;
  WindZoneFields f;
  f.name = win_GetText(dlg, IDC_WIND_NAME);
  f.start = win_GetText(dlg, IDC_WIND_START);
  f.stop = win_GetText(dlg, IDC_WIND_STOP);
  f.heading = win_GetText(dlg, IDC_WIND_HEADING);
  f.speed = win_GetText(dlg, IDC_WIND_SPEED);
  if (form_WindZoneRead(f, s.zones[static_cast<size_t>(s.current)])) return true;
  MessageBoxA(dlg, text_Get(kSection, "ERROR_MSG"), text_Get(kSection, "DLG_MSG_4"), MB_OK | MB_ICONWARNING);
  SetFocus(GetDlgItem(dlg, IDC_WIND_SPEED));
  // Selects the whole speed text, so that typing replaces the refused value.
  SendDlgItemMessageA(dlg, IDC_WIND_SPEED, EM_SETSEL, 0, -1);
  return false;
}

void onInit(HWND dlg, WindState& s) {
  dlgh_SetTitle(dlg, kSection, "DLG_MSG_4");
  win_SetTexts(dlg, kSection, kTexts);
  win_LimitText(dlg, IDC_WIND_NAME, kWindZoneNameChars);
  s.zones = form_WindZonesOf(session_CurrentMission(s.app->session));
  s.current = s.zones.empty() ? -1 : 0;
  fillList(dlg, s);
  show(dlg, s);
}

void onSelChange(HWND dlg, WindState& s) {
  const int sel = win_ListPosition(GetDlgItem(dlg, IDC_WIND_LIST));
  if (sel == s.current) return;
  // The edits still belong to the old zone, so they are stored before current moves. On a refusal
  // the list, which has already moved to the clicked entry, is set back to the zone whose edits
  // are still shown.
  if (!commit(dlg, s)) {
    win_SetListPosition(GetDlgItem(dlg, IDC_WIND_LIST), s.current);
    return;
  }
  s.current = sel;
  show(dlg, s);
}

void onNameChanged(HWND dlg, WindState& s) {
  if (s.showing || s.current < 0) return;
  WindZoneValues& z = s.zones[static_cast<size_t>(s.current)];
  // The name goes into the copy at each keystroke so the list entry follows the typing; the other
  // fields wait for commit.
  z.name = win_GetText(dlg, IDC_WIND_NAME);
  dlgh_ReplaceListEntry(GetDlgItem(dlg, IDC_WIND_LIST), s.current,
                        form_WindZoneEntry(static_cast<size_t>(s.current), z));
}

void onAdd(HWND dlg, WindState& s) {
  // A refused speed stops the add before the list changes, since moving current would drop the
  // edits on screen.
  if (!commit(dlg, s)) return;
  s.zones.emplace_back();
  s.current = static_cast<int>(s.zones.size()) - 1;
  fillList(dlg, s);
  show(dlg, s);
  SetFocus(GetDlgItem(dlg, IDC_WIND_NAME));
}

// Does not commit first: the edits belong to the zone being removed, so a bad speed there cannot
// block its deletion.
void onDelete(HWND dlg, WindState& s) {
  if (s.current < 0) return;
  s.zones.erase(s.zones.begin() + s.current);
  // Deleting the last entry steps back by one: with three zones and current 2, current becomes 1.
  // Deleting entry 0 keeps 0, now the former second zone, and deleting the only zone gives -1.
  if (s.current >= static_cast<int>(s.zones.size())) s.current = static_cast<int>(s.zones.size()) - 1;
  fillList(dlg, s);
  show(dlg, s);
}

void onOk(HWND dlg, WindState& s) {
  if (!commit(dlg, s)) return;
  form_WindZonesStore(session_CurrentMission(s.app->session), s.zones);
  EndDialog(dlg, 1);
}

void onCommand(HWND dlg, WindState& s, int id, int code) {
  switch (id) {
    case IDC_WIND_LIST:
      if (code == LBN_SELCHANGE) onSelChange(dlg, s);
      return;
    case IDC_WIND_NAME:
      if (code == EN_CHANGE) onNameChanged(dlg, s);
      return;
    case IDC_WIND_ADD: onAdd(dlg, s); return;
    case IDC_WIND_DELETE: onDelete(dlg, s); return;
    case IDOK: onOk(dlg, s); return;
    case IDCANCEL: EndDialog(dlg, 0); return;
    default: return;
  }
}

constexpr DLGPROC windProc = dlgh_StateProc<WindState, onInit, onCommand>;

}  // namespace

// Only the 1 that onOk passes to EndDialog counts as accepted; Cancel's 0 or another result gives
// false.
bool dlg_Wind(EditorApp& a) {
  WindState s{&a, {}};
  return win_RunDialog(a.main, "WIND", windProc, reinterpret_cast<LPARAM>(&s)) == 1;
}
