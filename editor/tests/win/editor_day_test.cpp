// A designer's day in the real editor under Wine, on a demo mission: the menus
// hold Find Item, Zoom to Fit, Save and Measure with their keys; Zoom to Fit
// centres the items in the map, also after the window was made smaller; Find
// Item selects the item asked for and centres it; a click far from every item
// clears the selection; Ctrl+S writes the page's own file without a dialog
// with the expected bytes; Ctrl+O opens the open dialog; Ctrl+S on a page
// without a file asks for one; the recovery question names the newer copy
// first, over the opened map.
//
// usage: editor_day_test kv1med.exe window_probe.dll [--shots DIR]
#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/data/text_table.h"
#include "core/game/game_data.h"
#include "core/map/map_render.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "editor/forms/find_form.h"
#include "editor/resources/resource.h"
#include "editor/session/interaction.h"
#include "editor/session/shell_texts.h"
#include "editor/session/view_fit.h"
#include "editor/session/view_zoom.h"
#include "tests/win/demo_driver.h"
#include "tests/win/win_driver.h"

using namespace windriver;

namespace {

std::string g_probe;
std::string g_shots;

void screenshot(const std::string& name) {
  if (g_shots.empty()) return;
  Sleep(400);
  RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  writeBmp(g_shots + "\\" + name + ".bmp", captureScreen(screen));
}

void checkEq(const std::string& got, const std::string& want, const std::string& what) {
  check(got == want, what + " (got '" + got + "', want '" + want + "')");
}

bool hasItem(const std::string& dump, int id) { return dump.find("item " + std::to_string(id) + " ") != std::string::npos; }

struct Run {
  PROCESS_INFORMATION pi = {};
  HWND main = nullptr, map = nullptr, centre = nullptr;
  ViewState view;
  MissionPtr expect{mission_New()};

  Surface surface() const {
    RECT rc;
    GetClientRect(map, &rc);
    Surface s;
    s.width = rc.right;
    s.height = rc.bottom < 1024 ? rc.bottom : 1024;
    return s;
  }
  MousePoint pixelOf(int item) const {
    const Projection p = map_Projection(surface(), view);
    return MousePoint{map_ProjectX(p, expect->items[item].x), map_ProjectY(p, expect->items[item].y)};
  }
  void click(MousePoint pt) const {
    POINT s = {pt.x, pt.y};
    ClientToScreen(map, &s);
    SetCursorPos(s.x, s.y);
    SendMessageA(map, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    SendMessageA(map, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
  }
  // A key with Ctrl (and Shift) held, typed for real into the editor's foreground window.
  void key(BYTE vk, bool ctrl, bool shift = false) const {
    SetForegroundWindow(main);
    Sleep(150);
    if (ctrl) keybd_event(VK_CONTROL, 0, 0, 0);
    if (shift) keybd_event(VK_SHIFT, 0, 0, 0);
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    if (shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    if (ctrl) keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    Sleep(300);
  }
  std::string centreText() const { return sentText(centre); }
};

bool startEditor(Run& e, const std::string& kv1med, const std::string& dir, const std::string& file) {
  e.pi = start(kv1med, "\"" + kv1med + "\" " + file, dir);
  e.main = waitWindow("ZODoridiv", nullptr);
  if (!e.main) return false;
  waitFor([&] { return (e.map = FindWindowExA(e.main, nullptr, "PageWindow", nullptr)) != nullptr; });
  waitFor([&] { return (e.centre = FindWindowExA(e.main, nullptr, "CenterInfoWindow", nullptr)) != nullptr; });
  return e.map != nullptr;
}

// The text the editor writes for the mission, at a time between the two given.
bool sameText(const std::string& path, Mission& m, std::time_t from, std::time_t to) {
  const std::vector<unsigned char> got = readBytes(path);
  for (std::time_t t = from; t <= to; ++t) {
    std::tm local = *std::localtime(&t);
    const std::string want = mission_FormatText(m, local);
    if (std::string(got.begin(), got.end()) == want) return true;
  }
  return false;
}

void fitAndCheck(Run& e, const std::string& when) {
  PostMessageA(e.main, WM_COMMAND, CMD_ZOOM_FIT, 0);
  Sleep(500);
  const Surface s = e.surface();
  view_FitItems(e.view, *e.expect, s.width, s.height);
  checkEq(e.centreText(), shell_CenterInfoText(e.view), "Zoom to Fit centres the items " + when);
  checkEq(text(e.main, IDC_ZOOM_LABEL), view_ZoomText(e.view.zoom), "and fits them in the map " + when);
  // every item lands inside the map
  const Projection p = map_Projection(s, e.view);
  bool inside = true;
  for (int i = 0; i < e.expect->item_count; ++i) {
    const int x = map_ProjectX(p, e.expect->items[i].x), y = map_ProjectY(p, e.expect->items[i].y);
    inside = inside && x >= 0 && y >= 0 && x < s.width && y < s.height;
  }
  check(inside, "every item is inside the map " + when);
}

void dayRun(const std::string& kv1med, const std::string& dir) {
  Run e;
  check(mission_LoadText(*e.expect, "ashfall.mis") && e.expect->item_count > 20, "the demo mission reads");
  check(mission_WriteText(*e.expect, "day.mis") && mission_LoadText(*e.expect, "day.mis"), "day.mis is written");
  const std::string file = dir + "\\day.mis";
  check(startEditor(e, kv1med, dir, "day.mis"), "the editor starts");
  if (!e.map) {
    finish(e.pi, 1000);
    return;
  }
  waitFor([&] { return windowText(e.main).find("day") != std::string::npos; });
  Sleep(500);

  const std::string bar = probeMenuDump(g_probe, e.main, 10000);
  for (int id : {CMD_FIND_ITEM, CMD_ZOOM_FIT, CMD_SAVE_FILE, CMD_MEASURE, CMD_SAVE, CMD_KEYS_HELP})
    check(hasItem(bar, id), "the menu bar holds " + std::to_string(id));
  for (const char* k : {"\tCtrl+S\n", "\tCtrl+F\n", "\tHome\n", "\tM\n", "\tCtrl+O\n", "\tCtrl+C\n"})
    check(bar.find(k) != std::string::npos, std::string("a menu entry shows ") + (k + 1));

  // the start view: the map's centre is the world's origin
  checkEq(e.centreText(), shell_CenterInfoText(e.view), "the start view");
  fitAndCheck(e, "in the maximised window");
  screenshot("day-1-fitted");

  // a smaller window: the map follows, the centre stays
  const std::string before = e.centreText();
  ShowWindow(e.main, SW_RESTORE);  // another process's window: it restores in its own time
  waitFor([&] { return !IsZoomed(e.main); }, 5000);
  Sleep(300);
  SetWindowPos(e.main, nullptr, 20, 20, 900, 700, SWP_NOZORDER);
  Sleep(800);
  RECT rc;
  GetClientRect(e.map, &rc);
  check(rc.right > 300 && rc.right < 900, "the map window follows the main window (" + std::to_string(rc.right) + ")");
  checkEq(e.centreText(), before, "a resize keeps the centre");
  fitAndCheck(e, "in the smaller window");
  screenshot("day-2-resized");

  // Find Item: an item by its id
  int target = -1;
  std::vector<FindMatch> matches;
  for (int i = e.expect->item_count - 1; i >= 0 && target < 0; --i) {
    matches = find_Matches(*e.expect, {}, std::to_string(e.expect->items[i].id));
    if (!matches.empty() && matches[0].index == i) target = i;
  }
  check(target >= 0, "an item Find Item can name");
  PostMessageA(e.main, WM_COMMAND, CMD_FIND_ITEM, 0);
  HWND find = waitOwnedDialog(e.main, "Find Item");
  check(find != nullptr, "Find Item opens");
  if (find && target >= 0) {
    setEdit(find, IDC_FIND_TEXT, std::to_string(e.expect->items[target].id).c_str());
    Sleep(300);
    check(listCount(find, IDC_FIND_LIST) == static_cast<int>(matches.size()), "the list holds the matches");
    screenshot("day-3-find-item");
    answer(find, IDOK);
    Sleep(400);
    e.view.centre_x = e.expect->items[target].x;
    e.view.centre_y = e.expect->items[target].y;
    checkEq(e.centreText(), shell_CenterInfoText(e.view), "Find Item centres the item");
    // Delete removes what Find selected; Ctrl+S writes the file without a dialog
    PostMessageA(e.main, WM_COMMAND, CMD_DELETE, 0);
    Sleep(300);
    mission_UnselectAll(*e.expect);
    mission_Select(*e.expect, target);
    mission_DeleteSelected(*e.expect);
    const std::time_t t0 = std::time(nullptr);
    e.key('S', true);
    Sleep(500);
    check(ownedDialog(e.main) == nullptr && fileDialog(e.main) == nullptr, "Ctrl+S asks nothing");
    check(sameText(file, *e.expect, t0, std::time(nullptr)), "Ctrl+S wrote the page's own file with the expected bytes");
    check(windowText(e.main).find('*') == std::string::npos, "the title shows no unsaved changes");
  }

  // a click on an item selects it; a click on open ground clears; Delete then deletes nothing
  int item = -1;
  const Surface s = e.surface();
  for (int i = 0; i < e.expect->item_count && item < 0; ++i) {
    const MousePoint pt = e.pixelOf(i);
    if (pt.x > 30 && pt.y > 30 && pt.x < s.width - 30 && pt.y < s.height - 30) item = i;
  }
  MousePoint empty{-1, -1};
  const Projection p = map_Projection(s, e.view);
  for (int y = 20; y < s.height - 20 && empty.x < 0; y += 7)
    for (int x = 20; x < s.width - 20 && empty.x < 0; x += 7) {
      bool clear = true;
      for (int i = 0; i < e.expect->item_count && clear; ++i) {
        const int dx = map_ProjectX(p, e.expect->items[i].x) - x, dy = map_ProjectY(p, e.expect->items[i].y) - y;
        clear = dx * dx + dy * dy > 40 * 40;
      }
      if (clear) empty = MousePoint{x, y};
    }
  check(item >= 0 && empty.x >= 0, "an item and open ground on the map");
  if (item >= 0 && empty.x >= 0) {
    e.click(e.pixelOf(item));
    e.click(empty);
    PostMessageA(e.main, WM_COMMAND, CMD_DELETE, 0);
    Sleep(300);
    check(windowText(e.main).find('*') == std::string::npos, "nothing was selected to delete");
  }

  // Ctrl+O shows the open dialog
  e.key('O', true);
  HWND fd = nullptr;
  waitFor([&] { return (fd = fileDialog(e.main)) != nullptr; }, 20000);
  check(fd != nullptr, "Ctrl+O opens the open dialog");
  if (fd) {
    postCommand(fd, IDCANCEL);
    waitClosed(fd);
  }
  // a page without a file: Ctrl+S asks for one
  PostMessageA(e.main, WM_COMMAND, CMD_PAGE_2, 0);
  Sleep(300);
  e.key('S', true);
  fd = nullptr;
  waitFor([&] { return (fd = fileDialog(e.main)) != nullptr; }, 20000);
  check(fd != nullptr, "Ctrl+S on a page without a file opens the save dialog");
  if (fd) {
    screenshot("day-4-save-as");
    postCommand(fd, IDCANCEL);
    waitClosed(fd);
  }
  PostMessageA(e.main, WM_CLOSE, 0, 0);
  answerDialog(e.main, IDNO, nullptr, 5000);
  finish(e.pi, 10000);
}

void recoveryRun(const std::string& kv1med, const std::string& dir) {
  MissionPtr m{mission_New()};
  check(mission_LoadText(*m, "ashfall.mis"), "the demo mission reads");
  check(mission_WriteText(*m, "recover.mis"), "recover.mis is written");
  CreateDirectoryA("autosave", nullptr);
  Sleep(1100);  // a copy written later than the file
  mission_DeleteSelected(*m);
  check(mission_WriteText(*m, "autosave\\recover.1.mis"), "an autosaved copy is written");
  Run e;
  check(startEditor(e, kv1med, dir, "recover.mis"), "the editor starts");
  HWND box = waitOwnedDialog(e.main, "Autosaved Copy", 30000);
  check(box != nullptr, "the recovery question");
  if (box) {
    const std::string q = messageText(box);
    const size_t copy = q.find("autosave\\recover.1.mis"), file = q.find("recover.mis\n\n");
    check(copy != std::string::npos && file != std::string::npos && copy < file,
          "the question names the newer copy, then the older file (got '" + q + "')");
    check(windowText(e.main).find("recover") != std::string::npos, "the opened map is behind it");
    screenshot("day-5-recovery");
    answer(box, IDNO);
  }
  PostMessageA(e.main, WM_CLOSE, 0, 0);
  answerDialog(e.main, IDNO, nullptr, 5000);
  finish(e.pi, 10000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: editor_day_test kv1med.exe window_probe.dll [--shots DIR]\n");
    return 2;
  }
  g_probe = fullPath(argv[2]);
  for (int i = 3; i < argc; ++i)
    if (std::string(argv[i]) == "--shots" && i + 1 < argc) g_shots = fullPath(argv[++i]);
  SetEnvironmentVariableA("KV_PROBE_OUT", (tempDir("kv day probe") + "\\menu.txt").c_str());
  const std::string kv1med = fullPath(argv[1]);
  const std::string dir = enterDemoFolder("kv day");
  if (dir.empty()) return 1;
  std::string warning;
  gamedata_Load(gamedata_Global(), &warning);
  dayRun(kv1med, dir);
  recoveryRun(kv1med, dir);
  return g_failures ? 1 : 0;
}
