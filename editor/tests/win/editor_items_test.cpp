// The map interaction and the item dialogs under Wine.
// "dialogs": ITEMATTRIBUTES and INSERTITEM run in this process from the
// editor's own templates and procedures, on the demo folder's texts and
// definitions, driven by a second thread through their control identifiers.
// "editor": the real editor on a demo mission, driven through its map
// window's mouse messages and its command identifiers; every result is
// checked in the mission file it saves, against positions computed from the
// mission and the view.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/data/item_defs.h"
#include "core/data/strings.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "editor/app/dialogs.h"
#include "editor/app/item_dialogs.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "editor/session/interaction.h"
#include "editor/session/session.h"
#include "editor/resources/resource.h"
#include "core/game/game_data.h"
#include "tests/win/demo_driver.h"
#include "tests/win/win_driver.h"

using namespace windriver;

namespace {

bool g_pause = false;  // --pause: each dialog stays open a few seconds for a screenshot

// Runs the script on a second thread against the dialog that the first thread opens.
template <typename Open>
void withDialog(Open open, const std::function<void(HWND)>& script) {
  withThreadDialog(nullptr, open, script);
}

void pressOk(HWND dlg) {
  if (g_pause) Sleep(4000);
  postCommand(dlg, IDOK);
}

int defOfType(int32_t item_number) { return items_FindByNumber(item_number); }
int countOfClass(int32_t item_class) {
  int n = 0;
  for (int i = 0; i < items_Count(); ++i) n += items_Get(i)->type == item_class;
  return n;
}

void itemAttributes(EditorApp& app) {
  Mission& m = session_CurrentMission(app.session);
  mission_Clear(m);
  const int a = mission_AddNewItem(m, 2001, 256 * 10, 256 * 20, 0);
  const int jeep = mission_AddNewItem(m, 3001, 256 * 30, 256 * 40, 0);
  const int b = mission_AddNewItem(m, 2101, -128, 256 * 5 + 7, 512);
  m.items[a].heading = 10;
  m.items[jeep].heading = 20;
  m.items[b].heading = 30;
  m.items[b].bmsi_attributes = 0x80 | 0x4000;
  mission_Select(m, a);
  mission_Select(m, jeep);
  mission_Select(m, b);

  // three items: the last selected supplies the values; only the team changes
  bool ok = false;
  withDialog([&] { ok = dlg_ItemAttributes(app); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "ITEMATTRIB", "ITEMATTRIBUTES");
               check(text(dlg, IDC_ITEM_HEADING) == "30", "the reference item's heading");
               check(text(dlg, IDC_ITEM_X) == "-1" && text(dlg, IDC_ITEM_X_REST) == "128", "x -128 shows -1 and 128");
               check(text(dlg, IDC_ITEM_Z) == "2" && text(dlg, IDC_ITEM_Z_REST) == "0", "z 512 shows 2 and 0");
               check(text(dlg, IDC_ITEM_SSN) == form_SsnText(3), "the identifier text");
               check(text(dlg, IDC_ITEM_CLASS) == text_Get("Item Type", "TYPE_PERSON"), "the class name");
               check(comboText(dlg, IDC_ITEM_SUBTYPE) == items_Get(defOfType(2101))->name, "the sub-type selected by name");
               check(comboCount(dlg, IDC_ITEM_SUBTYPE) == countOfClass(3),
                     "the sub-types of the person class");
               check(comboCount(dlg, IDC_ITEM_LAYER) == 16, "16 layers");
               check(comboCount(dlg, IDC_ITEM_GROUP) == 64, "none and 63 groups");
               check(comboCount(dlg, IDC_ITEM_WAYPOINT_PATH) == 128, "none and 127 paths");
               check(comboCount(dlg, IDC_ITEM_NAME) > 0, "people names from da2wpn.bin");
               check(comboCount(dlg, IDC_ITEM_WAYPOINT_NAME) > 0, "waypoint names");
               check(comboText(dlg, IDC_ITEM_TEAM) == text_Get("Teams", "EVILTEAM"), "the reference item's team");
               check(IsDlgButtonChecked(dlg, IDC_ITEM_DEAF) == BST_CHECKED, "DEAF from bit 14");
               check(!enabled(dlg, IDC_ITEM_WEAPON) && !enabled(dlg, IDC_ITEM_ALERT) && !enabled(dlg, IDC_ITEM_LESS_THAN) &&
                         !enabled(dlg, IDC_ITEM_MULTIPLAYER) && !enabled(dlg, IDC_ITEM_STANDING),
                     "a person and a vehicle: weapon, alert state, remove-if and standing disabled");
               check(enabled(dlg, IDC_ITEM_HEADING) && enabled(dlg, IDC_ITEM_FOV) && enabled(dlg, IDC_ITEM_DEAF) &&
                         enabled(dlg, IDC_ITEM_SUBTYPE) && enabled(dlg, IDC_ITEM_GROUP),
                     "what both support stays enabled");
               selectComboText(dlg, IDC_ITEM_TEAM, text_Get("Teams", "YELLOWTEAM"));
               pressOk(dlg);
             });
  check(ok, "OK ends with 1");
  check(m.items[a].team == 3 && m.items[jeep].team == 3 && m.items[b].team == 3, "the team goes to all three");
  check(m.items[a].heading == 10 && m.items[jeep].heading == 20 && m.items[b].heading == 30, "the headings stay");
  check(m.items[b].x == -128 && m.items[b].z == 512 && m.items[b].bmsi_attributes == (0x80 | 0x4000),
        "untouched values read back unchanged");

  // a waypoint marker numbered 32: the message names 32, the number stays, the rest is stored
  const int wp = mission_AddNewItem(m, 6005, 0, 0, 0);
  m.items[wp].wpnumber = 4;
  mission_UnselectAll(m);
  mission_Select(m, wp);
  std::string message;
  withDialog([&] { dlg_ItemAttributes(app); },
             [&](HWND dlg) {
               check(enabled(dlg, IDC_ITEM_NUMBER) && !enabled(dlg, IDC_ITEM_PITCH), "waypoint marker: number on, pitch off");
               SetDlgItemTextA(dlg, IDC_ITEM_NUMBER, "32");
               SetDlgItemTextA(dlg, IDC_ITEM_HEADING, "45");
               pressOk(dlg);
               HWND box = waitOwnedDialog(dlg, nullptr, 10000);
               if (!box) return;
               message = messageText(box);
               check(windowText(box) == text_Get("Dialog Message", "MAX_NUM_WAYPOINTS"), "the message's caption");
               postCommand(box, IDOK);
             });
  check(message == text_Format(text_Get("Dialog Message", "TOO_MANY_WAYPOINTS"), {32}), "the message names 32");
  check(m.items[wp].wpnumber == 4 && m.items[wp].heading == 45, "the number stays, the heading is stored");

  // "/SHOWALL": every definition; a new sub-type only for the reference item's class
  app.session.options.show_all = true;
  const int deco = mission_AddNewItem(m, 1001, 0, 0, 0);
  mission_UnselectAll(m);
  mission_Select(m, a);
  mission_Select(m, deco);
  const std::string billboard = items_Get(defOfType(1042))->name;
  withDialog([&] { dlg_ItemAttributes(app); },
             [&](HWND dlg) {
               check(comboCount(dlg, IDC_ITEM_SUBTYPE) == items_Count(),
                     "/SHOWALL lists every definition");
               check(!enabled(dlg, IDC_ITEM_NAME), "a plain decoration has no name");
               selectComboText(dlg, IDC_ITEM_SUBTYPE, billboard.c_str());
               check(enabled(dlg, IDC_ITEM_NAME), "the picked type 1042 stands in: name enabled");
               pressOk(dlg);
             });
  app.session.options.show_all = false;
  check(m.items[deco].type_id == 1042 && m.items[deco].def_index == defOfType(1042), "the decoration's type changes");
  check(m.items[a].type_id == 2001, "the person keeps its type");

  // cancel changes nothing
  withDialog([&] { ok = dlg_ItemAttributes(app); },
             [&](HWND dlg) {
               SetDlgItemTextA(dlg, IDC_ITEM_HEADING, "99");
               postCommand(dlg, IDCANCEL);
             });
  check(!ok && m.items[deco].heading == 0, "Cancel changes nothing");

  mission_UnselectAll(m);
  check(!dlg_ItemAttributes(app), "no selection: no dialog");
}

void insertItem(EditorApp& app) {
  InsertItemState& st = dlg_InsertState();
  const std::string gunner = items_Get(defOfType(2102))->name;
  withDialog([&] { dlg_InsertItem(app); },
             [&](HWND dlg) {
               checkOpened(dlg, "Dialog Message", "INSERT_ITEM", "INSERTITEM");
               check(listCount(dlg, IDC_INSERT_LIST) == 0, "no class chosen yet: empty list");
               sendClick(dlg, IDC_INSERT_PEOPLE);
               check(listCount(dlg, IDC_INSERT_LIST) == countOfClass(3),
                     "PEOPLE lists the person definitions");
               SendDlgItemMessageA(dlg, IDC_INSERT_LIST, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(gunner.c_str()));
               pressOk(dlg);
             });
  check(!st.cancelled && st.insert_class == 3 && gunner == st.insert_name, "OK keeps the class and the name");

  withDialog([&] { dlg_InsertItem(app); },
             [&](HWND dlg) {
               check(IsDlgButtonChecked(dlg, IDC_INSERT_PEOPLE) == BST_CHECKED, "the remembered class is checked");
               const LRESULT at = SendDlgItemMessageA(dlg, IDC_INSERT_LIST, LB_GETCURSEL, 0, 0);
               check(at >= 0 && listText(dlg, IDC_INSERT_LIST, static_cast<int>(at)) == gunner,
                     "the remembered name is selected");
               sendClick(dlg, IDC_INSERT_RANDOM_FACING);
               postCommand(dlg, IDCANCEL);
             });
  check(st.cancelled && st.random_facing == 1 && gunner == st.insert_name,
        "Cancel: cancelled, random facing kept at once, the name unchanged");
  st = InsertItemState();
}

int runDialogs() {
  if (enterDemoFolder("kv item dialogs").empty()) return 1;
  check(gamedata_Global().weapon_table && items_Count() > 0, "the demo folder's game data");
  EditorApp& app = app_Get();
  check(session_Init(app.session), "the session");
  itemAttributes(app);
  insertItem(app);
  return g_failures ? 1 : 0;
}

// ---- the real editor

std::string g_shots;  // --shots DIR: pictures of the steps worth looking at

// Asks for a screen picture: writes DIR\name.req and waits for DIR\name.done,
// which a watcher outside Wine writes once it has taken the picture.
void screenshot(const std::string& name) {
  if (g_shots.empty()) return;
  const std::string req = g_shots + "\\" + name + ".req", done = g_shots + "\\" + name + ".done";
  Sleep(300);
  writeBytes(req, {});
  waitFor([&] { return GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000);
  DeleteFileA(done.c_str());
}

// The editor as the driver sees it, and the page as the driver expects it.
struct EditorRun {
  PROCESS_INFORMATION pi = {};
  HWND main = nullptr, map = nullptr;
  std::vector<uint32_t> pixels;
  Surface surface;  // the back buffer's size, for the projections
  ViewState view;   // the editor's view as the driver has changed it
  Interaction ia;   // the expected state of the mouse tools
  MissionPtr expect{mission_New()};
  MissionPtr clipboard{mission_New()};

  MousePoint pixelOf(int item) const {
    const Projection p = map_Projection(surface, view);
    return MousePoint{map_ProjectX(p, expect->items[item].x), map_ProjectY(p, expect->items[item].y)};
  }

  // The mouse message at a pixel of the map, the real cursor put there first
  // so that moves the system makes up land on the same point.
  void mouse(UINT msg, WPARAM keys, MousePoint pt) {
    POINT screen = {pt.x, pt.y};
    ClientToScreen(map, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(map, msg, keys, MAKELPARAM(pt.x, pt.y));
  }
  void click(MousePoint pt, WPARAM keys = 0) {
    mouse(WM_LBUTTONDOWN, MK_LBUTTON | keys, pt);
    mouse(WM_LBUTTONUP, keys, pt);
  }
  void drag(MousePoint from, MousePoint to, WPARAM keys) {
    mouse(WM_LBUTTONDOWN, MK_LBUTTON | keys, from);
    mouse(WM_MOUSEMOVE, MK_LBUTTON | keys, MousePoint{(from.x + to.x) / 2, (from.y + to.y) / 2});
    mouse(WM_MOUSEMOVE, MK_LBUTTON | keys, to);
    mouse(WM_LBUTTONUP, keys, to);
  }
  // A command that opens nothing modal: it has run when this returns.
  void command(WPARAM id) { SendMessageA(main, WM_COMMAND, id, 0); }
  // A command that opens a dialog owned by the main window: the dialog.
  HWND commandDialog(WPARAM id) {
    PostMessageA(main, WM_COMMAND, id, 0);
    HWND dlg = waitOwnedDialog(main);
    Sleep(200);
    return dlg;
  }
};

// Items whose own pixel picks them: the nearest shown item there, none earlier at the same distance.
std::vector<int> pickable(const EditorRun& e) {
  std::vector<int> out;
  for (int i = 0; i < e.expect->item_count; ++i) {
    const MousePoint pt = e.pixelOf(i);
    if (map_PickNearest(e.surface, e.view, *e.expect, pt.x, pt.y) == i) out.push_back(i);
  }
  return out;
}

BandRect around(MousePoint pt, int r) { return BandRect{pt.x - r, pt.y - r, pt.x + r, pt.y + r}; }

void compareSaved(const EditorRun& e, const std::string& path) {
  MissionPtr got(mission_New());
  check(mission_LoadText(*got, path.c_str()), "the saved mission reads back");
  check(got->item_count == e.expect->item_count,
        "item count " + std::to_string(got->item_count) + ", expected " + std::to_string(e.expect->item_count));
  int differing = 0;
  for (int i = 0; i < got->item_count && i < e.expect->item_count; ++i) {
    const MissionItem &g = got->items[i], &x = e.expect->items[i];
    const bool same = g.type_id == x.type_id && g.id == x.id && g.x == x.x && g.y == x.y && g.z == x.z &&
                      g.team == x.team && g.heading == x.heading && g.layer == x.layer;
    if (!same && ++differing <= 5)
      std::printf("  item %d: got type %d id %d at (%d, %d, %d) team %d heading %d layer %d, expected type %d id %d "
                  "at (%d, %d, %d) team %d heading %d layer %d\n",
                  i, g.type_id, g.id, g.x, g.y, g.z, g.team, g.heading, g.layer, x.type_id, x.id, x.x, x.y, x.z,
                  x.team, x.heading, x.layer);
  }
  check(differing == 0, "every saved item as expected (" + std::to_string(differing) + " differ)");
}

int runEditor(const std::string& kv1med) {
  const std::string dir = enterDemoFolder("kv item editor");
  if (dir.empty()) return 1;
  check(gamedata_Global().weapon_table && items_Count() > 0, "the demo folder's game data");

  EditorRun e;
  check(mission_LoadText(*e.expect, "ashfall.mis") && e.expect->item_count > 20, "the demo mission reads");
  std::vector<MissionItem> original(e.expect->items, e.expect->items + e.expect->item_count);

  e.pi = start(kv1med, "\"" + kv1med + "\" ashfall.mis /SHOWALL", dir);
  e.main = waitWindow("ZODoridiv", nullptr);
  check(e.main != nullptr, "the editor's main window");
  if (!e.main) return 1;
  waitFor([&] { return (e.map = FindWindowExA(e.main, nullptr, "PageWindow", nullptr)) != nullptr; });
  check(e.map != nullptr, "the map window");
  if (!e.map) {
    finish(e.pi, 1000);
    return 1;
  }
  waitFor([&] { return windowText(e.main).find("ashfall") != std::string::npos; });
  Sleep(500);
  RECT rc;
  GetClientRect(e.map, &rc);
  const int width = rc.right, height = rc.bottom < 1024 ? rc.bottom : 1024;  // the back buffer is the map's size
  e.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  surface_Init(e.surface, e.pixels.data(), width, height);
  std::printf("map %ld x %ld, back buffer %d x %d\n", rc.right, rc.bottom, width, height);

  // centre on the mission with the middle button, then zoom by dragging with Shift and the right button
  int32_t min_x = INT32_MAX, max_x = INT32_MIN, min_y = INT32_MAX, max_y = INT32_MIN;
  for (const MissionItem& it : original) {
    min_x = std::min(min_x, it.x), max_x = std::max(max_x, it.x);
    min_y = std::min(min_y, it.y), max_y = std::max(max_y, it.y);
  }
  const Projection p0 = map_Projection(e.surface, e.view);
  const MousePoint middle{map_ProjectX(p0, (min_x + max_x) / 2), map_ProjectY(p0, (min_y + max_y) / 2)};
  e.mouse(WM_MBUTTONDOWN, MK_MBUTTON, middle);
  e.mouse(WM_MBUTTONUP, 0, middle);
  ia_Centre(e.surface, e.view, middle);
  e.mouse(WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MousePoint{100, 300});
  e.mouse(WM_MOUSEMOVE, MK_RBUTTON | MK_SHIFT, MousePoint{1100, 300});  // beyond 1024: no change
  e.mouse(WM_MOUSEMOVE, MK_RBUTTON | MK_SHIFT, MousePoint{350, 300});
  e.mouse(WM_RBUTTONUP, MK_SHIFT, MousePoint{350, 300});
  e.view.zoom = static_cast<float>(350) / static_cast<float>(101) * 0.001f;
  std::printf("centre (%d, %d), zoom %g\n", e.view.centre_x, e.view.centre_y, static_cast<double>(e.view.zoom));

  // three clicks at the projected pixels of known items select them; ITEMATTRIBUTES changes their team
  const std::vector<int> picks = pickable(e);
  check(picks.size() >= 8, "items to click: " + std::to_string(picks.size()));
  if (picks.size() < 8) {
    finish(e.pi, 1000);
    return 1;
  }
  const int a = picks[1], b = picks[picks.size() / 2], c = picks[picks.size() - 2];
  for (int i : {a, b, c}) {
    e.click(e.pixelOf(i));
    mission_Toggle(*e.expect, i);
  }
  // a click far from every item (more than 16 pixels) clears the selection; the three are clicked again
  e.click(MousePoint{2, 2});
  mission_UnselectAll(*e.expect);
  for (int i : {a, b, c}) {
    e.click(e.pixelOf(i));
    mission_Toggle(*e.expect, i);
  }
  screenshot("1-three-selected");
  const int32_t team = e.expect->items[c].team == 4 ? 3 : 4;
  HWND dlg = e.commandDialog(CMD_ITEM_ATTRIBUTES);
  check(dlg != nullptr, "command 170 opens ITEMATTRIBUTES");
  if (dlg) {
    check(text(dlg, IDC_ITEM_HEADING) == std::to_string(e.expect->items[c].heading),
          "it shows the item clicked last");
    check(comboCount(dlg, IDC_ITEM_SUBTYPE) == items_Count(),
          "/SHOWALL on the command line: every definition in the sub-type list");
    selectComboIndex(dlg, IDC_ITEM_TEAM, team);
    if (!g_shots.empty()) {  // the dialog with its team list open
      SendDlgItemMessageA(dlg, IDC_ITEM_TEAM, CB_SHOWDROPDOWN, TRUE, 0);
      screenshot("1b-item-attributes");
      SendDlgItemMessageA(dlg, IDC_ITEM_TEAM, CB_SHOWDROPDOWN, FALSE, 0);
    }
    check(answer(dlg, IDOK), "ITEMATTRIBUTES closes on OK");
  }
  for (int i : {a, b, c}) e.expect->items[i].team = team;

  // a Shift-drag adds a rectangle of items, a Ctrl-drag takes some away again
  e.command(CMD_UNSELECT_ALL);
  mission_UnselectAll(*e.expect);
  BandRect band;
  std::vector<int> inside;
  for (int i : picks) {
    band = around(e.pixelOf(i), 60);
    inside = ia_ItemsInside(e.surface, e.view, *e.expect, band);
    if (inside.size() >= 4 && inside.size() <= 12) break;
  }
  check(inside.size() >= 4, "a rectangle with " + std::to_string(inside.size()) + " items");
  e.drag(MousePoint{band.x1, band.y1}, MousePoint{band.x0, band.y0}, MK_SHIFT);  // corners in any order
  for (int i : inside) mission_Select(*e.expect, i);
  const BandRect small = around(e.pixelOf(inside[0]), 2);
  const std::vector<int> removed = ia_ItemsInside(e.surface, e.view, *e.expect, small);
  e.drag(MousePoint{small.x0, small.y0}, MousePoint{small.x1, small.y1}, MK_CONTROL);
  for (int i : removed) mission_Unselect(*e.expect, i);
  check(e.expect->selected_count >= 3, "a selection of " + std::to_string(e.expect->selected_count) + " items");
  screenshot("2-rectangle-selected");

  // the move tool on a 32 m grid: the reference item goes to the snapped point
  e.command(CMD_SNAP_TO_GRID);
  e.view.snap_to_grid = 1;
  for (int k = 0; k < 4; ++k) e.command(CMD_GRID_MINUS);
  e.view.grid_size = 131072 >> 4;
  // started as the popup menu starts it: through the map window, which passes
  // the popup menus' commands on to the main window and ignores the others
  SendMessageA(e.map, WM_COMMAND, CMD_CLEAR, 0);
  SendMessageA(e.map, WM_COMMAND, CMD_MOVE, 0);
  check(ia_StartMove(e.ia, *e.expect), "the move tool starts");
  const int ref = mission_ReferenceItem(*e.expect);
  const MousePoint ref_pt = e.pixelOf(ref);
  const MousePoint target{ref_pt.x + 90, ref_pt.y + 70};
  e.mouse(WM_MOUSEMOVE, 0, MousePoint{ref_pt.x + 40, ref_pt.y + 10});
  e.mouse(WM_MOUSEMOVE, 0, target);
  ia_MouseMove(e.ia, e.surface, e.view, target);
  screenshot("3-move-preview");
  int32_t tx = 0, ty = 0;
  map_ScreenToWorld(e.surface, e.view, target.x, target.y, tx, ty);
  const int32_t dx = map_Snap(tx, e.view.grid_size) - original[static_cast<size_t>(ref)].x;
  const int32_t dy = map_Snap(ty, e.view.grid_size) - original[static_cast<size_t>(ref)].y;
  check(e.ia.offset_x == dx && e.ia.offset_y == dy, "the offset is the snapped point less the reference item");
  e.click(target);
  ia_ApplyMove(e.ia, *e.expect);
  std::vector<int> moved(e.expect->selected, e.expect->selected + e.expect->selected_count);

  // a right click cancels a second move; while the tool runs, a click on the
  // centre window still opens Get Center, one on the selection window nothing
  e.command(CMD_MOVE);
  e.mouse(WM_MOUSEMOVE, 0, MousePoint{target.x - 50, target.y - 50});
  const HWND centre_info = FindWindowExA(e.main, nullptr, "CenterInfoWindow", nullptr);
  const HWND item_info = FindWindowExA(e.main, nullptr, "ItemInfoWindow", nullptr);
  check(centre_info && item_info, "the information windows");
  PostMessageA(centre_info, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  HWND centre = waitOwnedDialog(e.main, nullptr, 20000);
  check(centre != nullptr, "the centre window opens Get Center while the move tool runs");
  if (centre) {
    postCommand(centre, IDCANCEL);
    waitClosed(centre, 20000);
  }
  PostMessageA(item_info, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  HWND attributes = waitOwnedDialog(e.main, nullptr, 1500);
  check(attributes == nullptr, "the selection window opens nothing while the move tool runs");
  if (attributes) {
    postCommand(attributes, IDCANCEL);
    waitClosed(attributes, 20000);
  }
  e.mouse(WM_RBUTTONDOWN, MK_RBUTTON, MousePoint{target.x - 50, target.y - 50});
  e.mouse(WM_RBUTTONUP, 0, MousePoint{target.x - 50, target.y - 50});

  // copy, then paste at a point: the reference item of the copy lands on the snapped point
  e.command(CMD_COPY);
  mission_CopyCommand(*e.expect, *e.clipboard);
  e.command(CMD_PASTE);
  check(ia_StartPaste(e.ia, *e.clipboard), "the paste tool starts");
  const MousePoint paste_at{width / 4, height / 4};
  e.mouse(WM_MOUSEMOVE, 0, paste_at);
  screenshot("4-paste-preview");
  e.click(paste_at);
  const int first_copy = e.expect->item_count;
  ia_ApplyPaste(e.ia, e.surface, e.view, *e.expect, *e.clipboard, paste_at);

  // insert mode: a click opens INSERTITEM; a tank lands on the snapped point
  e.command(CMD_INSERT_MODE);
  const MousePoint insert_at{width / 3, (height * 3) / 4};
  POINT screen = {insert_at.x, insert_at.y};
  ClientToScreen(e.map, &screen);
  SetCursorPos(screen.x, screen.y);
  PostMessageA(e.map, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(insert_at.x, insert_at.y));
  dlg = waitOwnedDialog(e.main);
  check(dlg != nullptr && windowText(dlg) == text_Get("Dialog Message", "INSERT_ITEM"), "insert mode opens INSERTITEM");
  const std::string tank = items_Get(items_FindByNumber(3003))->name;
  if (dlg) {
    Sleep(200);
    setCheck(dlg, IDC_INSERT_VEHICLES, true);
    SendDlgItemMessageA(dlg, IDC_INSERT_LIST, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(tank.c_str()));
    screenshot("5-insert-item");
    check(answer(dlg, IDOK), "INSERTITEM closes on OK");
  }
  PostMessageA(e.map, WM_LBUTTONUP, 0, MAKELPARAM(insert_at.x, insert_at.y));
  e.command(CMD_INSERT_MODE);
  InsertItemState st;
  str_Copy(st.insert_name, tank.c_str());
  int32_t ix = 0, iy = 0;
  ia_SnappedWorld(e.surface, e.view, insert_at, ix, iy);
  const int inserted = form_InsertItem(*e.expect, st, ix, iy, 0, 0);
  screenshot("6-after-insert");

  // the page saved through the save dialog holds every result
  const std::string out = dir + "\\items_out.mis";
  DeleteFileA(out.c_str());
  PostMessageA(e.main, WM_COMMAND, CMD_SAVE, 0);
  check(answerFileDialog(e.main, out), "the save dialog takes the file name");
  check(waitFor([&] { return GetFileAttributesA(out.c_str()) != INVALID_FILE_ATTRIBUTES; }), "the page is saved");
  Sleep(500);
  compareSaved(e, out);

  MissionPtr got(mission_New());
  mission_LoadText(*got, out.c_str());
  bool teams = true;
  for (int i : {a, b, c}) teams = teams && got->items[i].team == team && got->items[i].heading == original[static_cast<size_t>(i)].heading;
  check(teams, "the three clicked items have the new team and their own headings");
  bool positions = !moved.empty();
  for (int i : moved)
    positions = positions && got->items[i].x == original[static_cast<size_t>(i)].x + dx &&
                got->items[i].y == original[static_cast<size_t>(i)].y + dy && got->items[i].z == original[static_cast<size_t>(i)].z;
  check(positions, "the rectangle's items moved by the snapped offset, heights unchanged");
  const int last_copy = first_copy + static_cast<int>(moved.size()) - 1;
  int32_t px = 0, py = 0;
  ia_SnappedWorld(e.surface, e.view, paste_at, px, py);
  check(got->item_count > last_copy && got->items[last_copy].x == px && got->items[last_copy].y == py,
        "the pasted reference item is on the snapped point");
  check(inserted >= 0 && got->item_count == inserted + 1 && got->items[inserted].type_id == 3003 &&
            got->items[inserted].x == ix && got->items[inserted].y == iy,
        "the inserted tank is on the snapped point");

  // closing: page 1 holds items, so the editor asks; No ends it
  PostMessageA(e.main, WM_CLOSE, 0, 0);
  answerDialog(e.main, IDNO, nullptr, 5000);
  finish(e.pi, 10000);
  return g_failures ? 1 : 0;
}

}  // namespace

// The dialogs' code reaches the editor through these; this process has no main window.
EditorApp& app_Get() {
  static EditorApp app;
  return app;
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  for (int i = 2; i < argc; ++i) {
    g_pause |= std::string(argv[i]) == "--pause";
    if (std::string(argv[i]) == "--shots" && i + 1 < argc) g_shots = fullPath(argv[++i]);
  }
  if (mode == "dialogs") return runDialogs();
  if (mode == "editor" && argc > 2) return runEditor(fullPath(argv[2]));
  std::printf("usage: editor_items_test dialogs [--pause] | editor kv1med.exe [--shots DIR]\n");
  return 2;
}
