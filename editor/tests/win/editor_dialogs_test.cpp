// The mission, record and small dialogs under Wine. "dialogs": each runs in
// this process from the editor's own templates and procedures, on a demo
// mission with the demo folder's texts, driven by a second thread through its
// control identifiers; the mission is then saved and the file's fields checked.
// "editor": the real editor opens a demo mission, each dialog is opened through
// its command identifier and driven likewise, a list is printed through the
// real save dialog, and the mission saved through it is checked.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/item_defs.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "editor/app/dialogs.h"
#include "core/mission/mission_derived.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "editor/resources/resource.h"
#include "editor/app/file_dialogs.h"
#include "core/game/game_data.h"
#include "tests/win/demo_driver.h"
#include "tests/win/win_driver.h"

using namespace windriver;

namespace {

// main sets this before either mode starts. withDialog then passes 4000 ms to withThreadDialog,
// open() sleeps 4 s on a dialog it found, and runEditor opens two filled dialogs once more at its
// end.
bool g_pause = false;   // --pause: each dialog stays open a few seconds for a screenshot
// Counted by the app_RedrawMap at the end of this file. A test that looks at it sets it to 0
// before its dialog opens and checks a lower bound, so further redraws do no harm.
int g_redraws = 0;      // map redraws the dialogs asked for
// Each print replaces the text of the one before, so a test must look at it before another dialog
// prints.
std::string g_printed;  // the last list printed (in this process the save dialog is not shown)

// Runs the script on a second thread against the dialog that this thread opens.
template <typename Open>
void withDialog(Open open, const std::function<void(HWND)>& script) {
  // The dialog's owner is the plain window that runDialogs creates, so app_Get().main has to be
  // set before the first call. Results that open stores through a reference, such as ok, are read
  // after this returns.
  withThreadDialog(app_Get().main, open, script, g_pause ? 4000 : 0);
}

Mission& page(EditorApp& a) { return session_CurrentMission(a.session); }

// Each call writes the same saved.mis again, so the returned text shows the mission as it is at
// that moment. wind() also relies on the file staying there, because it reads it back with
// mission_LoadText.
std::string saved(EditorApp& a) {
  const std::string path = fullPath("saved.mis");
  mission_WriteText(page(a), path.c_str());
  std::string text;
  readText(path, text);
  return text;
}

// The line end is part of the search, so a value must match to its last digit: "  arty 4" is not
// found in a file that says "  arty 40". Callers write the two leading spaces themselves, and the
// text must still have its CR LF pairs.
bool has(const std::string& text, const std::string& line) { return text.find(line + "\r\n") != std::string::npos; }

// Fills the session's current page in place. The terrain is loaded last because the mission just
// read is what names it. The tests after generalInfo do not load again; they go on with the
// mission this one left.
void loadDemo(EditorApp& a, const char* file) {
  Page& p = session_Current(a.session);
  check(mission_LoadText(*p.mission, file), std::string("the demo mission ") + file + " loads");
  p.path = fullPath(file);
  session_LoadTerrain(p, false);
}

// ---- general information, briefing, numeric move, waypoint names, wind

void generalInfo(EditorApp& a) {
  loadDemo(a, "ashfall.mis");
  bool ok = false;
  withDialog([&] { ok = dlg_GeneralInfo(a); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "GENERAL_INFORMATION", "GENERALINFO");
               check(text(dlg, IDC_GI_NAME) == "Operation Ashfall", "the name");
               check(text(dlg, IDC_GI_WIND_SPEED) == "12" && text(dlg, IDC_GI_WIND_DIRECTION) == "270", "the wind");
               check(comboText(dlg, IDC_GI_PRIMARY) == text_Get("Weapons", "M203") &&
                         comboText(dlg, IDC_GI_AUXILIARY) == text_Get("Weapons", "KEVLAR_VEST"),
                     "the default equipment selects its entries");
               check(comboCount(dlg, IDC_GI_AUXILIARY) == 8 && comboCount(dlg, IDC_GI_SIDEARM) == 3,
                     "the equipment lists");
               check(comboText(dlg, IDC_GI_TERRAIN) == "valley.trn" && comboCount(dlg, IDC_GI_TERRAIN) >= 2,
                     "the mission's terrain is selected");
               check(comboText(dlg, IDC_GI_WIN_1) == text_FindNumbered(gamedata_Global().weapon_table.get(),
                                                                       "WinConditions", "STRWINCOND%0.3i", 1),
                     "win sub-goal 1 selects its condition");
               // The sub-goal boxes have consecutive identifiers, so + 2 is the box of
               // subgoals_win[2]. With nothing selected CB_GETCURSEL answers CB_ERR, which is -1,
               // hence the test for a negative number.
               check(SendDlgItemMessageA(dlg, IDC_GI_WIN_1 + 2, CB_GETCURSEL, 0, 0) < 0, "sub-goal -1: nothing");
               check(IsDlgButtonChecked(dlg, IDC_GI_COOPERATIVE) == BST_CHECKED, "the cooperative bit");
               // 84 characters, so the cut to 77 must drop the last seven, " in all".
               setEdit(dlg, IDC_GI_NAME, "Dawn Patrol on the Ridge, a name that runs well past seventy-seven characters in all");
               setEdit(dlg, IDC_GI_WIND_SPEED, "50");
               // A number with a letter behind it is expected to give 0 here, not 90. The arty
               // field is read differently: editorGeneralInfo enters " 4 fire missions" and
               // expects 4.
               setEdit(dlg, IDC_GI_WIND_DIRECTION, "90x");
               // Out of range for a colour byte on purpose: 300 is 0x12C, and its low byte 0x2C is
               // what must reach the stored colour.
               setEdit(dlg, IDC_GI_FOG_RED, "300");
               setEdit(dlg, IDC_GI_FOG_GREEN, "0");
               setEdit(dlg, IDC_GI_FOG_BLUE, "7");
               setEdit(dlg, IDC_GI_WATER_LEVEL, "33");
               setCheck(dlg, IDC_GI_COOPERATIVE, false);
               setCheck(dlg, IDC_GI_FLAGBALL, true);
               setCheck(dlg, IDC_GI_FOG_COLOR_OVERRIDE, true);
               // Box n stands for bit n of visible_if, so the first box sets bit 1 and not bit 0.
               // The box at + 29 is number 30, which gives 0x40000002, written to the file as
               // 1073741826.
               setCheck(dlg, IDC_GI_CAMP_VAR_1, true);
               setCheck(dlg, IDC_GI_CAMP_VAR_1 + 29, true);
               selectComboText(dlg, IDC_GI_SIDEARM, text_Get("Weapons", "H&K_P11"));
               selectComboText(dlg, IDC_GI_TERRAIN, "coast.trn");
               // The entry's index is stored as it stands: index 2 in the fourth losing box
               // becomes subgoals_lose[3] == 2. A box without a selection is stored as -1.
               selectComboIndex(dlg, IDC_GI_LOSE_1 + 3, 2);
               selectComboIndex(dlg, IDC_GI_WEATHER_LIST, 2);
               sendCommand(dlg, IDOK);
             });
  check(ok, "GENERALINFO: OK ends with 1");
  const Mission& m = page(a);
  check(std::string(m.general.name).size() == 77, "the name is cut to 77 characters");
  check(m.general.wind_speed == 45 && m.general.wind_direction == 0, "wind 50 is stored as 45; '90x' reads 0");
  // Red is in the high byte, green in the middle and blue in the low one: 0x2C << 16 | 0 << 8 | 7
  // is 0x2C0007, the 2883591 that the saved file must show.
  check(m.general.fog_color == 0x2C0007 && m.general.water_level == 33, "fog colour 300,0,7 and the water level");
  // 0x8000000 is flagball and 0x4 the fog colour override. Comparing the whole value also proves
  // that the cooperative bit went and that no other bit came in.
  check(static_cast<uint32_t>(m.general.attrib) == (0x8000000u | 0x4u), "flagball and fog colour on, cooperative off");
  check(m.general.visible_if == 0x40000002, "campaign boxes 1 and 30");
  check(m.general.sidearm == 28 && m.general.primary == 9 && m.general.secondary == 20 && m.general.auxiliary == 31,
        "sidearm H&K P11; the others as they were");
  check(m.subgoals_lose[3] == 2 && m.subgoals_win[2] == -1 && m.general.weather_type == 2, "conditions and weather");
  check(std::string(m.general.terrain) == "coast.trn", "the new terrain");
  const Page& p = session_Current(a.session);
  // The terrain's name alone could change without its data, so the loaded terrain is asked for its
  // own character map file, which must belong to the coast terrain.
  check(p.terrain && std::string(p.terrain->character_map_file).find("coast") != std::string::npos,
        "the changed terrain was loaded");
  const std::string file = saved(a);
  // The file lists the equipment as primary, secondary, auxiliary, sidearm, so the new sidearm 28
  // comes last although it was the one value changed.
  check(has(file, "  wind 45 0") && has(file, "  terrain coast.trn") && has(file, "  visible_if 1073741826") &&
            has(file, "  default_equipment 9 20 31 28") && has(file, "  fog_color 2883591") &&
            has(file, "  subgoals_lose 0 -1 -1 2"),
        "the saved file's general information");

  // Cancel changes nothing
  withDialog([&] { ok = dlg_GeneralInfo(a); },
             [&](HWND dlg) {
               check(comboText(dlg, IDC_GI_TERRAIN) == "coast.trn", "the stored terrain is selected");
               setEdit(dlg, IDC_GI_ARTY, "99");
               sendCommand(dlg, IDCANCEL);
             });
  // ok is still true from the first dialog, so !ok shows that the cancelled call itself returned
  // false. The 99 typed into the field must be lost and the mission's 2 remain.
  check(!ok && page(a).general.arty == 2, "GENERALINFO: Cancel keeps everything");
}

// A line break has three forms here: CR LF in the edit field, a single newline in the mission, and
// '|' in the saved file. The steps below follow one text through all three.
void briefing(EditorApp& a) {
  bool ok = false;
  withDialog([&] { ok = dlg_Briefing(a); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "BRIEFING", "EDITBRIEFING");
               check(text(dlg, IDC_BRIEFING_TEXT).find("\r\nMove along") != std::string::npos,
                     "the briefing's line break shows as a line break");
               setEdit(dlg, IDC_BRIEFING_TEXT, "Hold the ford.\r\nWait for dusk.");
               sendCommand(dlg, IDOK);
             });
  check(ok && std::string(page(a).briefing) == "Hold the ford.\nWait for dusk.", "EDITBRIEFING: stored with a newline");
  check(has(saved(a), "  brief \"Hold the ford.|Wait for dusk.\""), "the saved briefing");
  withDialog([&] { dlg_Briefing(a); },
             [&](HWND dlg) {
               // The field is emptied first so that the text inserted next is the whole briefing;
               // otherwise the old text would take up part of the 255 characters that are kept.
               SendDlgItemMessageA(dlg, IDC_BRIEFING_TEXT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
               const std::string long_text(300, 'b');
               SendDlgItemMessageA(dlg, IDC_BRIEFING_TEXT, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(long_text.c_str()));
               sendCommand(dlg, IDOK);
             });
  check(std::string(page(a).briefing) == std::string(255, 'b'), "a pasted briefing of 300 is cut to 255");
}

// Positions have 256 units to the metre and the two fields of an axis are added: -1 m and 128/256
// make -256 + 128 = -128, and 2 m make 512. The dialog remembers offsets and choice between calls,
// so the three calls below depend on their order, and the first must be the first in this process.
void numericMove(EditorApp& a) {
  Mission& m = page(a);
  mission_UnselectAll(m);
  mission_Select(m, 0);
  const int32_t x = m.items[0].x, y = m.items[0].y;
  const int count = m.item_count;
  bool ok = false;
  withDialog([&] { ok = dlg_NumericMove(a); },
             [&](HWND dlg) {
               check(windowText(dlg) == "Numeric Move/Copy", "NUMERICMC: its fixed title");
               check(IsDlgButtonChecked(dlg, IDC_NUMERIC_COPY) == BST_CHECKED, "Copy at the first use");
               setEdit(dlg, IDC_NUMERIC_METRES_X, "-1");
               setEdit(dlg, IDC_NUMERIC_FRACTION_X, "128");
               setEdit(dlg, IDC_NUMERIC_METRES_Y, "2");
               setEdit(dlg, IDC_NUMERIC_FRACTION_Y, "0");
               sendClick(dlg, IDC_NUMERIC_MOVE);
               sendCommand(dlg, IDOK);
             });
  check(ok && m.items[0].x == x - 128 && m.items[0].y == y + 512 && m.item_count == count,
        "NUMERICMC: Move by -1 m + 128/256 and 2 m");
  withDialog([&] { ok = dlg_NumericMove(a); },
             [&](HWND dlg) {
               check(text(dlg, IDC_NUMERIC_METRES_X) == "-1" && text(dlg, IDC_NUMERIC_FRACTION_X) == "128",
                     "the last offsets are shown again");
               check(IsDlgButtonChecked(dlg, IDC_NUMERIC_MOVE) == BST_CHECKED, "the last choice is kept");
               sendClick(dlg, IDC_NUMERIC_COPY);
               sendCommand(dlg, IDOK);
             });
  // The copy starts from the item already moved to x - 128 and takes the remembered -128 again, so
  // it stands at x - 256. New items are appended, which is why its index is the old count.
  check(ok && m.item_count == count + 1 && m.items[count].x == x - 256 && m.selected_count == 1 &&
            m.selected[0] == count,
        "NUMERICMC: Copy adds a shifted copy that becomes the selection");
  withDialog([&] { ok = dlg_NumericMove(a); }, [&](HWND dlg) { sendCommand(dlg, IDCANCEL); });
  check(!ok && m.item_count == count + 1, "NUMERICMC: Cancel does nothing");
}

void waypointNames(EditorApp& a) {
  withDialog([&] { dlg_WaypointNames(a); },
             [&](HWND dlg) {
               check(text(dlg, IDC_WPNAMES_BLUE_1) == "1" && text(dlg, IDC_WPNAMES_RED_1) == "4", "WAYPOINTNAMES: shown");
               // The eight names have consecutive identifiers, so + 7 is the last blue one. The
               // 'x' put into the first red field is no number and must replace the 4 there with
               // 0.
               setEdit(dlg, IDC_WPNAMES_BLUE_1 + 7, "6");
               setEdit(dlg, IDC_WPNAMES_RED_1, "x");
               PostMessageA(dlg, WM_CLOSE, 0, 0);  // closing the window keeps them too
             });
  check(has(saved(a), "  wp_names_blue 1 0 0 0 0 0 0 6") && has(saved(a), "  wp_names_red 0 0 0 0 0 0 0 0"),
        "WAYPOINTNAMES: the saved identifiers");
}

void wind(EditorApp& a) {
  bool ok = false;
  withDialog([&] { ok = dlg_Wind(a); },
             [&](HWND dlg) {
               checkOpened(dlg, "Wind", "DLG_MSG_4", "WIND");
               check(listCount(dlg, IDC_WIND_LIST) == 0 && !IsWindowEnabled(GetDlgItem(dlg, IDC_WIND_NAME)),
                     "no zones: nothing to edit");
               // Adding a zone also makes it the one being edited; the values set below go into it
               // without any selection in the list.
               sendCommand(dlg, IDC_WIND_ADD);
               setEdit(dlg, IDC_WIND_NAME, "Ridge gusts");
               setEdit(dlg, IDC_WIND_START, "30");
               setEdit(dlg, IDC_WIND_STOP, "120");
               // Headings wrap at a full circle: 370 must be stored as 370 - 360 = 10, which the
               // saved file and the reopened dialog are both checked for.
               setEdit(dlg, IDC_WIND_HEADING, "370");
               // One above the limit of 45. The mission's own wind is lowered to 45 without a word
               // in GENERALINFO, while a wind zone with too high a speed is refused and stays open
               // for correction.
               setEdit(dlg, IDC_WIND_SPEED, "46");
               check(listText(dlg, IDC_WIND_LIST, 0) == " 1 - Ridge gusts", "the entry follows the name");
               // Posted and not sent, because the refusal opens a message box and this thread must
               // be free to find it, read it and answer it.
               postCommand(dlg, IDC_WIND_ADD);
               HWND box = waitOwnedDialog(dlg);
               check(box && messageText(box) == text_Get("Wind", "ERROR_MSG"), "a speed of 46 is refused with ERROR_MSG");
               if (box) SendMessageA(box, WM_COMMAND, IDOK, 0);
               Sleep(200);
               check(listCount(dlg, IDC_WIND_LIST) == 1, "no zone was added meanwhile");
               setEdit(dlg, IDC_WIND_SPEED, "40");
               // With the speed corrected the same command goes through: the first zone is kept
               // and a second one begins, which receives "Calm" and speed 0.
               sendCommand(dlg, IDC_WIND_ADD);
               setEdit(dlg, IDC_WIND_NAME, "Calm");
               setEdit(dlg, IDC_WIND_SPEED, "0");
               sendCommand(dlg, IDOK);
             });
  check(ok && page(a).wind_zones.size() == 2, "WIND: two zones");
  const std::string file = saved(a);
  check(file.find("begin wind 1\r\n  name \"Ridge gusts\"\r\n  start 30\r\n  stop 120\r\n  heading 10\r\n  speed 40\r\n"
                  "end wind\r\n\r\nbegin wind 2\r\n  name \"Calm\"\r\n") != std::string::npos,
        "the saved wind zones");
  // A fresh mission is used for reading back, so the two zones counted can only come from the file
  // and not from the page that wrote it.
  MissionPtr reread(mission_New());
  check(mission_LoadText(*reread, fullPath("saved.mis").c_str()) && reread->wind_zones.size() == 2,
        "the zones come back on reading");
  withDialog([&] { ok = dlg_Wind(a); },
             [&](HWND dlg) {
               check(listCount(dlg, IDC_WIND_LIST) == 2 && text(dlg, IDC_WIND_HEADING) == "10", "the zones are listed");
               // The zone is deleted in the open dialog and the dialog then cancelled; the mission
               // must still have both zones, so the deletion may not reach it before OK.
               sendCommand(dlg, IDC_WIND_DELETE);
               sendCommand(dlg, IDCANCEL);
             });
  check(!ok && page(a).wind_zones.size() == 2, "WIND: Cancel keeps the zones");
}

// ---- record dialogs

void waypoints(EditorApp& a) {
  Mission& m = page(a);
  mission_UnselectAll(m);
  // Path 0 is not listed: the list's entry i is path i + 1. Hence entry 0 goes with paths[1] here,
  // and entries 4 and 5 further down with paths 5 and 6.
  const std::string path1 = m.paths[1].description;
  const auto paths = std::make_unique<PathTable>();
  mission_PathMembers(m, *paths);
  // Taken before the dialog opens, as the expected number both for the size line and for the
  // selection that the dialog leaves behind.
  const int markers = (*paths)[1].count;
  g_redraws = 0;
  withDialog([&] { dlg_Waypoints(a); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "WAYPOINTS", "EDITWAYPOINTS");
               check(listCount(dlg, IDC_WAYPOINT_LIST) == 127, "127 paths");
               check(listText(dlg, IDC_WAYPOINT_LIST, 0) == text_Format("%2i - %s", {1, path1}), "path 1's entry");
               check(text(dlg, IDC_WAYPOINT_DESCRIPTION) == path1, "path 1 is shown at once");
               check(text(dlg, IDC_WAYPOINT_SIZE) == text_Format(text_Get("Dialog Message", "SIZE"), {markers}),
                     "its marker count");
               check(comboCount(dlg, IDC_WAYPOINT_COLOR) == 17, "17 colours");
               sendCommand(dlg, IDC_WAYPOINT_SELECT_MARKERS);
               sendCommand(dlg, IDC_WAYPOINT_SELECT_MARKERS);
               selectListIndex(dlg, IDC_WAYPOINT_LIST, 4);
               selectComboIndex(dlg, IDC_WAYPOINT_COLOR, 14);
               setCheck(dlg, IDC_WAYPOINT_RED, true);
               setEdit(dlg, IDC_WAYPOINT_DESCRIPTION, "Ridge");
               // A list box has no message to change an entry's text; it has to be deleted and
               // inserted again, which loses the selection. So the selection is checked along with
               // the new text.
               check(listText(dlg, IDC_WAYPOINT_LIST, 4) == " 5 - Ridge" &&
                         SendDlgItemMessageA(dlg, IDC_WAYPOINT_LIST, LB_GETCURSEL, 0, 0) == 4,
                     "the entry follows the description and stays selected");
               sendCommand(dlg, IDC_WAYPOINT_PRINT_LIST);
               // Path 5 is left by choosing another entry and path 6 by OK, so both ways of
               // leaving an edited path are checked for keeping its values.
               selectListIndex(dlg, IDC_WAYPOINT_LIST, 5);
               setEdit(dlg, IDC_WAYPOINT_DESCRIPTION, std::string(300, 'd').c_str());
               sendCommand(dlg, IDOK);
             });
  check(m.selected_count == markers, "SELECT_MARKERS twice selects the markers once");
  // The whole attrib is compared: 4 is the red box alone. The editor run sets the no-loop box
  // instead and expects 1.
  check(m.paths[5].color == 14 && m.paths[5].attrib == 4 && std::string(m.paths[5].description) == "Ridge",
        "path 5: TEAL, red, its description");
  check(g_redraws >= 1, "a new colour redraws the map");
  check(std::string(m.paths[6].description) == std::string(249, 'd'), "descriptions are cut to 249");
  check(g_printed.find(" 5 - Ridge (0)") != std::string::npos, "the printed waypoint list");
  const std::string file = saved(a);
  check(file.find("begin waypoint 5\r\n  description \"Ridge\"\r\n  color 14\r\n  attrib 4\r\nend waypoint") !=
            std::string::npos,
        "the saved path");
}

void areaTriggers(EditorApp& a) {
  Mission& m = page(a);
  mission_UnselectAll(m);
  int corners = 0;
  // Counts the corner markers of trigger 2, which is entry 1 of the list; each comparison adds 0
  // or 1.
  for (int i = 0; i < m.item_count; ++i) corners += m.items[i].type_id == kAreaCornerType && m.items[i].wpnumber == 2;
  withDialog([&] { dlg_AreaTriggers(a); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "AREA_TRIGGERS", "EDITAREATRIGGERS");
               check(listCount(dlg, IDC_AREATRIG_LIST) == 99, "99 area triggers");
               selectListIndex(dlg, IDC_AREATRIG_LIST, 1);
               sendCommand(dlg, IDC_AREATRIG_SELECT_MARKERS);
               selectListIndex(dlg, IDC_AREATRIG_LIST, 2);
               selectComboIndex(dlg, IDC_AREATRIG_COLOR, 16);
               setEdit(dlg, IDC_AREATRIG_DESCRIPTION, "Ford");
               sendCommand(dlg, IDC_AREATRIG_PRINT_LIST);
               sendCommand(dlg, IDOK);
             });
  // corners > 0 keeps the check from passing on a mission without such markers, where 0 selected
  // would equal 0 expected.
  check(m.selected_count == corners && corners > 0, "SELECT_MARKERS selects the trigger's corner markers");
  check(m.area_triggers[3].color == 16 && std::string(m.area_triggers[3].description) == "Ford", "trigger 3 stored");
  check(g_printed.find("  3 - Ford") != std::string::npos, "the printed area-trigger list");
  check(has(saved(a), "begin areatrig 3"), "the saved trigger");
}

void groups(EditorApp& a) {
  Mission& m = page(a);
  const std::string group1 = m.groups[1].description;
  withDialog([&] { dlg_Groups(a); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "GROUPS", "EDITGROUPS");
               check(listCount(dlg, IDC_GROUP_LIST) == 63, "63 groups");
               sendCommand(dlg, IDOK);
             });
  // OK without an edit must not write a text that is merely shown in the dialog into the group.
  check(group1 == m.groups[1].description, "EDITGROUPS: OK at once keeps group 1's description");

  // a member on a hidden layer is not selected
  int members = 0, layered = -1;
  // The first member of group 3 goes to layer 9 and the others are counted. Once that layer is
  // hidden, the dialog should select just the counted ones.
  for (int i = 0; i < m.item_count; ++i)
    if (m.items[i].group_id == 3) {
      if (layered < 0) {
        layered = i;
        m.items[i].layer = 9;
      } else {
        ++members;
      }
    }
  // A set bit hides the layer of the same number, so 1 << 9 hides layer 9, which the layer dialogs
  // show as number 10.
  m.general.hidden_layers = 1 << 9;
  mission_UnselectAll(m);
  withDialog([&] { dlg_Groups(a); },
             [&](HWND dlg) {
               selectListIndex(dlg, IDC_GROUP_LIST, 2);
               sendCommand(dlg, IDC_GROUP_SELECT_MEMBERS);
               setEdit(dlg, IDC_GROUP_DESCRIPTION, "Bridge guards");
               sendCommand(dlg, IDC_GROUP_PRINT_LIST);
               PostMessageA(dlg, WM_CLOSE, 0, 0);
             });
  check(layered >= 0 && m.selected_count == members && !mission_IsSelected(m, layered),
        "SELECT_MEMBERS skips the member on a hidden layer");
  check(std::string(m.groups[3].description) == "Bridge guards", "closing the window keeps the change");
  check(g_printed.find(" 3 - Bridge guards") != std::string::npos, "the printed group list");
  // The tests that follow use the same mission, so the layer hidden for this test must not stay
  // hidden.
  m.general.hidden_layers = 0;
  m.items[layered].layer = 0;
}

void wavLists(EditorApp& a) {
  Mission& m = page(a);
  withDialog([&] { dlg_WavLists(a); },
             [&](HWND dlg) {
               check(windowText(dlg) == "Wav File Lists", "WAVLISTS: its fixed title");
               check(listCount(dlg, IDC_WAV_LIST) == 32, "32 wav lists");
               // Unlike paths, triggers and groups, the wav lists count from 0, so the entry's
               // index is the list's number.
               selectListIndex(dlg, IDC_WAV_LIST, 0);
               setEdit(dlg, IDC_WAV_DESCRIPTION, "Radio");
               setEdit(dlg, IDC_WAV_FILE_NAME, "abcdefghijklmnopqrst");
               selectListIndex(dlg, IDC_WAV_LIST, 3);
               setEdit(dlg, IDC_WAV_FILE_NAME, "bridge.wav");
               sendCommand(dlg, IDOK);
             });
  check(std::string(m.wav_lists[0].file_name) == "abcdefghijklmno" && std::string(m.wav_lists[0].description) == "Radio",
        "entry 1 is wav list 0; its file name is cut to 15");
  // Wav list 0 was given a name and a file above and is still expected to be absent from the saved
  // file, while it is kept in the mission.
  const std::string file = saved(a);
  check(has(file, "  file_name \"bridge.wav\"") && file.find("begin wav_list 0") == std::string::npos,
        "wav list 3 is saved, wav list 0 is not");
}

// ---- layers, centre, integrity check, about, status window

void visibleLayers(EditorApp& a) {
  Mission& m = page(a);
  // Layer 4 is made the default so that HIDE_ALL has a layer to spare that is not the first one.
  // The boxes show index + 1, so messages call it layer 5.
  m.general.default_layer = 4;
  m.general.hidden_layers = 0;
  g_redraws = 0;
  withDialog([&] { dlg_VisibleLayers(a); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "VISIBLE_LAYERS", "VISIBLELAYERS");
               check(text(dlg, IDC_LAYER_BOX_0 + 1) == text_Format("%2i - %s", {2, m.layers[1]}), "a named layer");
               check(comboText(dlg, IDC_LAYERS_DEFAULT) == text(dlg, IDC_LAYER_BOX_0 + 4), "the default layer");
               sendCommand(dlg, IDC_LAYERS_HIDE_ALL);
               // Read while the dialog is still open: changes here go into the mission at once and
               // do not wait for OK. All 32 bits are set except bit 4, the default layer.
               check(static_cast<uint32_t>(m.general.hidden_layers) == 0xFFFFFFEFu, "HIDE_ALL keeps layer 5 shown");
               check(IsDlgButtonChecked(dlg, IDC_LAYER_BOX_0 + 4) == BST_CHECKED &&
                         IsDlgButtonChecked(dlg, IDC_LAYER_BOX_0 + 3) == BST_UNCHECKED,
                     "only the default layer's box is checked");
               selectComboIndex(dlg, IDC_LAYERS_DEFAULT, 7);  // focus came first: this one counts
               check(m.general.default_layer == 7 && IsDlgButtonChecked(dlg, IDC_LAYER_BOX_0 + 7) == BST_CHECKED,
                     "a hidden layer made the default is shown at once");
               setCheck(dlg, IDC_LAYER_BOX_0 + 2, true);
               sendCommand(dlg, IDOK);
             });
  // Bits 4, 7 and 2 end up clear, which makes 0xFFFFFF6B. Layer 4 stays shown although it is no
  // longer the default; the change of default reveals layer 7 but hides nothing.
  check(static_cast<uint32_t>(m.general.hidden_layers) == (0xFFFFFFEFu & ~(1u << 7) & ~(1u << 2)),
        "VISIBLELAYERS: the mask");
  check(g_redraws >= 3, "each change redraws the map");
  m.general.hidden_layers = 0;
  m.general.default_layer = 0;
}

void layerNames(EditorApp& a) {
  Mission& m = page(a);
  withDialog([&] { dlg_LayerNames(a); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "LAYER_NAMES", "LAYERNAMES");
               check(listText(dlg, IDC_LAYERNAMES_LIST, 15) ==
                         text_Format(text_Get("Dialog Message", "LAYERNAME"), {16}),
                     "an unnamed layer");
               selectListIndex(dlg, IDC_LAYERNAMES_LIST, 9);
               setEdit(dlg, IDC_LAYERNAMES_NAME, std::string(100, 'n').c_str());
               // The entry is the number and " - ", five characters for "10 - ", followed by the
               // name as already cut to 79.
               check(listText(dlg, IDC_LAYERNAMES_LIST, 9).size() == 79 + 5, "the entry follows the name");
               // The other record dialogs end and keep their changes on WM_CLOSE; this one must
               // ignore it. The message is posted, so the pause gives the dialog time to handle it
               // before the window is looked at.
               PostMessageA(dlg, WM_CLOSE, 0, 0);
               Sleep(300);
               check(IsWindow(dlg) != FALSE, "closing the window does not end LAYERNAMES");
               sendCommand(dlg, IDOK);
             });
  check(std::string(m.layers[9]) == std::string(79, 'n'), "a name of 100 is stored as 79");
  // The file names the layer by its index, 9, where the dialog shows 10.
  check(saved(a).find("begin layer 9") != std::string::npos, "the saved layer");
}

void centre(EditorApp& a) {
  ViewState& v = a.session.view;
  // 1000.5 m in units of 1/256 m, so that the half metre is lost when OK writes the shown number
  // back: 1000 * 256 = 256000. The negative y is a whole number of metres and must come back
  // unchanged as -768.
  v.centre_x = 1000 * 256 + 128;
  v.centre_y = -3 * 256;
  bool ok = false;
  withDialog([&] { ok = dlg_GetCenter(a); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "GET_CENTER", "GETCENTER");
               check(text(dlg, IDC_CENTER_X) == "1000" && text(dlg, IDC_CENTER_Y) == "-3", "whole metres");
               sendCommand(dlg, IDOK);
             });
  check(ok && v.centre_x == 256000 && v.centre_y == -768, "GETCENTER: OK drops the fraction");
  withDialog([&] { ok = dlg_GetCenter(a); },
             [&](HWND dlg) {
               setEdit(dlg, IDC_CENTER_X, "5");
               sendCommand(dlg, IDCANCEL);
             });
  // Had the 5 been taken, the centre would now be at 1280.
  check(!ok && v.centre_x == 256000, "GETCENTER: Cancel changes nothing");
}

void integrity(EditorApp& a) {
  Mission& m = page(a);
  // Two item types without a definition. The indices 3 and 12 also show the difference in order:
  // sorted as text, "12" comes before "3".
  m.items[3].type_id = 99999;
  m.items[12].type_id = 99998;
  // the lookup answers 0 for unknown types and for the first definition alike
  std::vector<std::string> expected;
  for (int i = 0; i < m.item_count; ++i)
    if (items_FindByNumber(m.items[i].type_id) == 0) expected.push_back(std::to_string(i));
  std::sort(expected.begin(), expected.end());
  // Item 1 is selected beforehand to prove that Select All replaces the selection and does not add
  // to it.
  mission_Select(m, 1);
  withDialog([&] { dlg_IntegrityCheck(a); },
             [&](HWND dlg) {
               check(windowText(dlg) == "Integrity Check", "INTEGRITYCHECK: its fixed title");
               check(text(dlg, IDC_INTEGRITY_TEXT) ==
                         text_Format(text_Get("Dialog Message", "UNKNOWN_ITEMS"), {static_cast<int>(expected.size())}),
                     "the count of unknown items");
               std::vector<std::string> listed;
               for (int i = 0; i < listCount(dlg, IDC_INTEGRITY_LIST); ++i) listed.push_back(listText(dlg, IDC_INTEGRITY_LIST, i));
               check(listed == expected, "listed by index, sorted as text");
               check(!IsWindowEnabled(GetDlgItem(dlg, IDC_INTEGRITY_PRINT)), "Print is disabled");
               sendCommand(dlg, IDC_INTEGRITY_SELECT_ALL);
             });
  // The numbers must agree before the loop compares one by one, since it uses the same k for both
  // lists. It also requires the selection to be in the order of the list.
  bool same = m.selected_count == static_cast<int>(expected.size());
  for (int k = 0; same && k < m.selected_count; ++k) same = std::to_string(m.selected[k]) == expected[static_cast<size_t>(k)];
  check(same && !mission_IsSelected(m, 1), "Select All selects exactly the listed items");
}

void about(EditorApp& a) {
  withDialog([&] { dlg_About(a); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "ABOUT_KVMED", "ABOUT_KVMED");
               check(text(dlg, IDC_ABOUT_VERSION) == text_Format(text_Get("Dialog Message", "ABOUT_VERSION"), {"2001"}),
                     "the version line");
               check(text(dlg, IDC_ABOUT_HELP) == text_Get("Dialog Message", "ABOUT_HELP_KV"), "the help line");
               sendCommand(dlg, IDOK);
             });
}

void statusWindow(EditorApp& a) {
  // This window needs no second thread: open, show and close return at once, so one thread can use
  // them and look at the window in between.
  std::unique_ptr<ModelLoadStatus> status = dlg_NewStatusWindow(a);
  status->open(text_Get("Dialog Message", "STATUSDIALOG"), "Loading models");
  // "#32770" is the class Windows gives to dialog windows. It is looked up by title because the
  // status object gives out no handle here.
  HWND w = FindWindowA("#32770", text_Get("Dialog Message", "STATUS"));
  check(w && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == a.main, "the status window opens, owned by the main window");
  status->show("Loading tower.3di...");
  check(w && text(w, IDC_STATUS_TEXT) == "Loading tower.3di...", "it shows the line");
  status->close();
  check(!IsWindow(w), "it is gone when closed");
}

int runDialogs() {
  // Must come first: the tests name their missions by bare file names, which are found from the
  // folder entered here.
  if (enterDemoFolder("kv mission dialogs").empty()) return 1;
  check(gamedata_Global().main_table && items_Count() > 0, "the demo folder loads");
  EditorApp& app = app_Get();
  check(session_Init(app.session), "the session");
  // A plain static control serves as the main window, to give the dialogs an owner. It is
  // destroyed after the last test, as statusWindow still checks for it.
  app.main = CreateWindowExA(0, "STATIC", "Mission Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // The order counts. generalInfo loads the mission for all the rest, and each test finds the
  // changes of those before it; integrity, which spoils item types, runs after the tests that
  // count items by type.
  generalInfo(app);
  briefing(app);
  numericMove(app);
  waypointNames(app);
  wind(app);
  waypoints(app);
  areaTriggers(app);
  groups(app);
  wavLists(app);
  visibleLayers(app);
  layerNames(app);
  centre(app);
  integrity(app);
  about(app);
  statusWindow(app);
  DestroyWindow(app.main);
  std::printf("%d failure(s)\n", g_failures);
  return g_failures ? 1 : 0;
}


// ---- the real editor: each dialog through its command identifier

struct Editor {
  PROCESS_INFORMATION process = {};
  HWND main = nullptr;
  std::string dir;
};

// Posted because most of these commands open a modal dialog: a sent message would not return until
// that dialog is closed, and the test could not reach it.
void command(const Editor& e, int id) { PostMessageA(e.main, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Sends the command and waits for the dialog it opens.
HWND open(const Editor& e, int id, const char* what) {
  command(e, id);
  // A dialog that does not appear counts as a failure and gives null. Callers skip their steps
  // then, so one missing dialog does not keep the others from being tested.
  HWND dlg = waitOwnedDialog(e.main);
  check(dlg != nullptr, std::string(what) + " opens through its command");
  if (dlg && g_pause) Sleep(4000);
  return dlg;
}

void closeWith(HWND dlg, int button) {
  if (dlg) answer(dlg, button);
}

std::string saveAs(const Editor& e, const std::string& name) {
  const std::string path = e.dir + "\\" + name;
  // An old file of that name would make the save dialog ask about replacing it, and its complete
  // text would end the wait below before the editor has written anything.
  DeleteFileA(path.c_str());
  command(e, CMD_SAVE);
  check(answerFileDialog(e.main, path), "the save dialog of " + name);
  std::string text;
  // The file may be seen while it is still being written, so the wait asks for a line from its
  // contents. The text is read again after the dialogs are gone, to get the end of the file too.
  waitFor([&] { return readText(path, text) && text.find("end general_information") != std::string::npos; });
  waitFor([&] { return !ownedDialog(e.main); }, 5000);
  Sleep(300);
  readText(path, text);
  return text;
}

void editorGeneralInfo(const Editor& e) {
  HWND dlg = open(e, CMD_GENERAL_INFO, "GENERALINFO");
  if (!dlg) return;
  checkTexts(dlg, "GENERALINFO in the editor");
  check(text(dlg, IDC_GI_NAME) == "Operation Ashfall", "GENERALINFO shows the opened mission");
  setEdit(dlg, IDC_GI_NAME, "Ridge Run");
  setEdit(dlg, IDC_GI_WIND_SPEED, "50");
  // The number is read up to the first character that does not belong to it, so this must be saved
  // as arty 4.
  setEdit(dlg, IDC_GI_ARTY, " 4 fire missions");
  setCheck(dlg, IDC_GI_FLAGBALL, true);
  setCheck(dlg, IDC_GI_CAMP_VAR_1, true);
  setCheck(dlg, IDC_GI_CAMP_VAR_1 + 29, true);
  selectComboText(dlg, IDC_GI_SIDEARM, text_Get("Weapons", "H&K_P11"));
  closeWith(dlg, IDOK);
}

// One dialog after another, each closed before the next command, since a modal dialog blocks the
// main window. The values set here are checked in runEditor once the mission has been saved.
void editorSmallRecords(const Editor& e) {
  if (HWND dlg = open(e, CMD_BRIEFING, "EDITBRIEFING")) {
    setEdit(dlg, IDC_BRIEFING_TEXT, "Hold the ford.\r\nWait for dusk.");
    closeWith(dlg, IDOK);
  }
  if (HWND dlg = open(e, CMD_WAYPOINT_NAMES, "WAYPOINTNAMES")) {
    setEdit(dlg, IDC_WPNAMES_BLUE_1 + 2, "7");
    closeWith(dlg, IDOK);
  }
  if (HWND dlg = open(e, CMD_WIND, "WIND")) {
    checkTexts(dlg, "WIND in the editor");
    sendCommand(dlg, IDC_WIND_ADD);
    setEdit(dlg, IDC_WIND_NAME, "Valley draft");
    setEdit(dlg, IDC_WIND_START, "10");
    setEdit(dlg, IDC_WIND_STOP, "90");
    setEdit(dlg, IDC_WIND_HEADING, "180");
    setEdit(dlg, IDC_WIND_SPEED, "25");
    closeWith(dlg, IDOK);
  }
  if (HWND dlg = open(e, CMD_WAYPOINTS, "EDITWAYPOINTS")) {
    checkTexts(dlg, "EDITWAYPOINTS in the editor");
    selectListIndex(dlg, IDC_WAYPOINT_LIST, 4);
    setEdit(dlg, IDC_WAYPOINT_DESCRIPTION, "Ridge");
    selectComboIndex(dlg, IDC_WAYPOINT_COLOR, 14);
    setCheck(dlg, IDC_WAYPOINT_NOLOOP, true);
    closeWith(dlg, IDOK);
  }
  if (HWND dlg = open(e, CMD_AREA_TRIGGERS, "EDITAREATRIGGERS")) {
    selectListIndex(dlg, IDC_AREATRIG_LIST, 2);
    setEdit(dlg, IDC_AREATRIG_DESCRIPTION, "Ford");
    selectComboIndex(dlg, IDC_AREATRIG_COLOR, 16);
    closeWith(dlg, IDOK);
  }
  if (HWND dlg = open(e, CMD_WAV_LISTS, "WAVLISTS")) {
    selectListIndex(dlg, IDC_WAV_LIST, 3);
    setEdit(dlg, IDC_WAV_DESCRIPTION, "Radio chatter");
    setEdit(dlg, IDC_WAV_FILE_NAME, "radio_chatter_long.lst");
    closeWith(dlg, IDOK);
  }
  if (HWND dlg = open(e, CMD_LAYER_NAMES, "LAYERNAMES")) {
    selectListIndex(dlg, IDC_LAYERNAMES_LIST, 9);
    setEdit(dlg, IDC_LAYERNAMES_NAME, "Snipers");
    closeWith(dlg, IDOK);
  }
  if (HWND dlg = open(e, CMD_VISIBLE_LAYERS, "VISIBLELAYERS")) {
    sendCommand(dlg, IDC_LAYERS_HIDE_ALL);
    check(IsDlgButtonChecked(dlg, IDC_LAYER_BOX_0) == BST_CHECKED &&
              IsDlgButtonChecked(dlg, IDC_LAYER_BOX_0 + 1) == BST_UNCHECKED,
          "HIDE_ALL in the editor keeps the default layer");
    // Shows the layers again, so that nothing stays hidden for the steps that follow.
    sendCommand(dlg, IDC_LAYERS_SHOW_ALL);
    closeWith(dlg, IDOK);
  }
  if (HWND dlg = open(e, CMD_GET_CENTER, "GETCENTER")) {
    setEdit(dlg, IDC_CENTER_X, "100");
    setEdit(dlg, IDC_CENTER_Y, "-200");
    closeWith(dlg, IDOK);
  }
  // The view's centre belongs to the other process and cannot be read from here, so the dialog is
  // opened again to see what was stored.
  if (HWND dlg = open(e, CMD_GET_CENTER, "GETCENTER again")) {
    check(text(dlg, IDC_CENTER_X) == "100" && text(dlg, IDC_CENTER_Y) == "-200", "the view centre was set");
    closeWith(dlg, IDCANCEL);
  }
  if (HWND dlg = open(e, CMD_ABOUT, "ABOUT_KVMED")) {
    checkTexts(dlg, "ABOUT_KVMED in the editor");
    closeWith(dlg, IDOK);
  }
}

// Selects the items the integrity check lists, then moves them 10 m east.
int editorIntegrityAndMove(const Editor& e) {
  // The count is passed on to runEditor, which compares it with the number of items that really
  // moved. With 0 nothing is selected and there is nothing to move.
  int listed = 0;
  if (HWND dlg = open(e, CMD_INTEGRITY_CHECK, "INTEGRITYCHECK")) {
    listed = listCount(dlg, IDC_INTEGRITY_LIST);
    // Select All ends the dialog itself, so it takes the place of the closing button.
    closeWith(dlg, IDC_INTEGRITY_SELECT_ALL);
  }
  if (listed == 0) return 0;
  if (HWND dlg = open(e, CMD_NUMERIC_MOVE, "NUMERICMC")) {
    // Needed because the dialog starts with Copy at its first use; the originals would then stay
    // where they are. 10 m are 10 * 256 = 2560 units, the shift runEditor looks for.
    sendClick(dlg, IDC_NUMERIC_MOVE);
    setEdit(dlg, IDC_NUMERIC_METRES_X, "10");
    closeWith(dlg, IDOK);
  }
  return listed;
}

// Prints the group list through the real save dialog; then tries a file that
// cannot be written, which is reported.
void editorPrint(const Editor& e) {
  const std::string list = e.dir + "\\groups.txt";
  DeleteFileA(list.c_str());  // a folder of an earlier run may be reused
  if (HWND dlg = open(e, CMD_GROUPS, "EDITGROUPS")) {
    checkTexts(dlg, "EDITGROUPS in the editor");
    selectListIndex(dlg, IDC_GROUP_LIST, 2);
    setEdit(dlg, IDC_GROUP_DESCRIPTION, "Bridge guards");
    // The save dialog belongs to the group dialog, not to the main window, so dlg is the owner to
    // search under. The command is posted because the call behind it lasts until the save dialog
    // closes.
    postCommand(dlg, IDC_GROUP_PRINT_LIST);
    check(answerFileDialog(dlg, list), "PRINT_LIST shows the save dialog");
    std::string text;
    check(waitFor([&] { return readText(list, text) && text.find("Bridge guards") != std::string::npos; }),
          "the group list is written");
    check(text.find(" 1 - " + std::string(text_Get("Players", "BLUEPLAYERS")) + "\r\n") != std::string::npos &&
              text.find(" 3 - Bridge guards\r\n") != std::string::npos,
          "its lines");
    const std::string opened = e.dir + "\\ashfall.mis";
    // The date and time given here are arbitrary, as the real ones are not known. The comparison
    // therefore stops right after the path, before they can matter.
    const std::string header = text_Format(text_Get("File I/O", "GROUP_LIST_HEADER"), {opened, 1, 2, 2026, 3, 4});
    const std::string header_start = header.substr(0, header.find(opened) + opened.size());
    check(text.compare(0, header_start.size(), header_start) == 0, "its header names the page's file: " + header_start);

    // a list file that cannot be written is reported to the user with the reason
    const std::string blocked = e.dir + "\\blocked.txt";
    // DeleteFile fails on a read-only file, and an earlier run that broke off may have left one.
    // The attribute is cleared first, then the file is written anew with known contents.
    SetFileAttributesA(blocked.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(blocked.c_str());
    writeBytes(blocked, {'k', 'e', 'p', 't'});
    SetFileAttributesA(blocked.c_str(), FILE_ATTRIBUTE_READONLY);  // the writer does not replace it
    postCommand(dlg, IDC_GROUP_PRINT_LIST);
    if (HWND fd = submitFileDialog(dlg, blocked, 60000)) {
      answerReplaceQuestion(fd);  // the file exists: the dialog asks before it is replaced
      waitClosed(fd, 60000);
    }
    std::string said;
    answerDialog(dlg, IDOK, &said);
    check(said.find("blocked.txt") != std::string::npos, "a list file that cannot be written is reported: " + said);
    check(said.find("read-only") != std::string::npos, "with the reason: " + said);
    std::string kept;
    // The report alone is not enough: the old four bytes must still be there, so the failed print
    // may not have emptied the file before it gave up.
    check(readText(blocked, kept) && kept == "kept", "the read-only file is left as it was");
    SetFileAttributesA(blocked.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The group dialog stayed open through both prints, and its new description for group 3 is
    // looked for in the saved mission.
    closeWith(dlg, IDOK);
  }
}

int runEditor(const std::string& exe) {
  Editor e;
  // A folder name of its own, apart from the one the other mode uses. Paths built from it are
  // absolute, because the editor is a separate process.
  e.dir = enterDemoFolder("kv mission dialogs editor");
  if (e.dir.empty()) return 1;
  check(gamedata_Global().main_table != nullptr, "the demo folder's texts");
  e.process = start(exe, "\"kv1med.exe\"", e.dir);
  check(e.process.hProcess != nullptr, "the editor starts");
  e.main = waitWindow("ZODoridiv", nullptr, 60000);
  check(e.main != nullptr, "the editor's main window");
  if (!e.main) {
    finish(e.process, 1000);
    return 1;
  }
  waitFor([&] { return IsWindowVisible(e.main) != FALSE; });
  Sleep(500);

  command(e, CMD_OPEN);
  check(answerFileDialog(e.main, e.dir + "\\ashfall.mis"), "the open dialog");
  // The title is the visible sign that the file was read. Commands sent earlier could meet the
  // empty page instead of the demo mission.
  check(waitFor([&] { return windowText(e.main).find("ashfall") != std::string::npos; }), "the demo mission is open");
  Sleep(500);

  editorGeneralInfo(e);
  editorSmallRecords(e);
  const int moved = editorIntegrityAndMove(e);
  editorPrint(e);

  // One save at the end covers the edits of all the dialogs above, so a failed check below may
  // have its cause in any of them.
  const std::string file = saveAs(e, "edited.mis");
  // Only the speed was edited: 50 becomes 45 and the direction keeps the mission's 270.
  check(has(file, "  name \"Ridge Run\"") && has(file, "  wind 45 270") && has(file, "  arty 4"),
        "saved: name, wind 50 as 45, a leniently read number");
  // 150994944 is 0x9000000: the flagball bit 0x8000000 just set, and 0x1000000 for cooperative,
  // which the demo mission has and this run leaves on.
  check(has(file, "  attrib 150994944") && has(file, "  visible_if 1073741826"), "saved: flagball and campaign boxes");
  // The sidearm is the last number on its line and the wind line follows directly, so the search
  // pins 28 to that place without naming the other three.
  check(file.find("  default_equipment ") != std::string::npos && file.find(" 28\r\n  wind") != std::string::npos,
        "saved: the sidearm H&K P11");
  check(has(file, "  brief \"Hold the ford.|Wait for dusk.\""), "saved: the briefing");
  check(has(file, "  wp_names_blue 1 0 7 0 0 0 0 0"), "saved: a waypoint name identifier");
  check(file.find("begin wind 1\r\n  name \"Valley draft\"\r\n  start 10\r\n  stop 90\r\n  heading 180\r\n  speed 25\r\n"
                  "end wind\r\n") != std::string::npos,
        "saved: the wind zone");
  check(file.find("begin waypoint 5\r\n  description \"Ridge\"\r\n  color 14\r\n  attrib 1\r\n") != std::string::npos,
        "saved: path 5");
  check(file.find("begin areatrig 3\r\n  description \"Ford\"\r\n  color 16\r\n") != std::string::npos,
        "saved: area trigger 3");
  check(file.find("begin group 3\r\n  description \"Bridge guards\"\r\n") != std::string::npos, "saved: group 3");
  check(file.find("begin wav_list 3\r\n  description \"Radio chatter\"\r\n  file_name \"radio_chatter_l\"\r\n") !=
            std::string::npos,
        "saved: wav list 3 with its file name cut to 15");
  check(file.find("begin layer 9\r\n  description \"Snipers\"\r\n") != std::string::npos, "saved: layer 10's name");

  // the moved items: read both files and compare positions
  MissionPtr before(mission_New()), after(mission_New());
  mission_LoadText(*before, (e.dir + "\\ashfall.mis").c_str());
  mission_LoadText(*after, (e.dir + "\\edited.mis").c_str());
  int shifted = 0;
  // Items are compared by index, which holds because moving neither adds nor reorders them.
  // Equality with moved also shows that no item outside the selection got the same shift.
  for (int i = 0; i < before->item_count && i < after->item_count; ++i)
    shifted += after->items[i].x == before->items[i].x + 2560 && after->items[i].y == before->items[i].y;
  check(moved > 0 && shifted == moved, "NUMERICMC moved the integrity check's selection 10 m east");

  if (g_pause) {
    HWND dlg = open(e, CMD_GENERAL_INFO, "GENERALINFO for a picture");
    closeWith(dlg, IDCANCEL);
    dlg = open(e, CMD_WAYPOINTS, "EDITWAYPOINTS for a picture");
    closeWith(dlg, IDOK);
  }

  PostMessageA(e.main, WM_CLOSE, 0, 0);
  // The test wants no further save, so the question is answered with No; left open, it would keep
  // the process from ending within the 20 s allowed below.
  answerDialog(e.main, IDNO);  // save page 1?
  check(finish(e.process, 20000) == 0, "the editor ends");
  std::printf("%d failure(s)\n", g_failures);
  return g_failures ? 1 : 0;
}

}  // namespace

// The dialogs reach the editor through these; this process has no editor window.
EditorApp& app_Get() {
  // Created at the first call and then shared by the tests and the dialog code, so both work on
  // the same session and main window.
  static EditorApp app;
  return app;
}
void app_RedrawMap(EditorApp&) { ++g_redraws; }
void app_RefreshInfo(EditorApp&) {}
// Takes the place of the save dialog: the text is made at once, while the dialog that asked is
// still open, and true reports it as printed.
bool filedlg_PrintText(HWND, const std::function<std::string()>& make_text) {
  g_printed = make_text();
  return true;
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // argv[1] is the mode, so the search starts behind it. The switch may stand at any later place
  // except that of the editor's path in "editor" mode.
  for (int i = 2; i < argc; ++i) g_pause |= std::string(argv[i]) == "--pause";
  if (mode == "dialogs") return runDialogs();
  // The path is made absolute before runEditor enters the demo folder; a relative one would no
  // longer lead to the program from there.
  if (mode == "editor" && argc > 2) return runEditor(fullPath(argv[2]));
  std::printf("usage: editor_dialogs_test dialogs|editor KV1MED.EXE [--pause]\n");
  return 2;
}
