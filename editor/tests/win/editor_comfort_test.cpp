// The designer's comforts in the real editor under Wine, on a demo mission
// whose name is longer than the binary mission holds: the menus' new entries
// (read from inside by the probe, the item mouse menu too), a wheel notch over
// an item that zooms about it, a click at the same pixel that still picks it,
// Item Attributes from the item menu's command, the titled save and export
// dialogs with their start names, the one export warning, Keys and Mouse, and
// the saved and exported bytes against the ones the driver makes itself.
//
// usage: editor_comfort_test kv1med.exe window_probe.dll [--shots DIR]
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/data/sunsets.h"
#include "core/data/text_table.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "editor/resources/resource.h"
#include "core/game/game_data.h"
#include "editor/session/interaction.h"
#include "editor/session/session.h"
#include "editor/session/shell_texts.h"
#include "editor/session/view_grid.h"
#include "editor/session/view_zoom.h"
#include "tests/win/demo_driver.h"
#include "tests/win/win_driver.h"

using namespace windriver;

namespace {

std::string g_probe;  // window_probe.dll
std::string g_shots;  // --shots DIR: the screen at the steps worth looking at, as BMP files

void screenshot(const std::string& name) {
  if (g_shots.empty()) return;
  Sleep(400);
  RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  writeBmp(g_shots + "\\" + name + ".bmp", captureScreen(screen));
}


void checkEq(const std::string& got, const std::string& want, const std::string& what) {
  check(got == want, what + " (got '" + got + "', want '" + want + "')");
}

struct EditorRun {
  PROCESS_INFORMATION pi = {};
  HWND main = nullptr, map = nullptr;
  std::vector<uint32_t> pixels;
  Surface surface;  // the back buffer's size, for the projections
  ViewState view;   // the editor's view as the driver has changed it
  MissionPtr expect{mission_New()};

  MousePoint pixelOf(int item) const {
    const Projection p = map_Projection(surface, view);
    return MousePoint{map_ProjectX(p, expect->items[item].x), map_ProjectY(p, expect->items[item].y)};
  }
  POINT screenOf(MousePoint pt) const {
    POINT s = {pt.x, pt.y};
    ClientToScreen(map, &s);
    return s;
  }
  void mouse(UINT msg, WPARAM keys, MousePoint pt) const {
    const POINT s = screenOf(pt);
    SetCursorPos(s.x, s.y);
    SendMessageA(map, msg, keys, MAKELPARAM(pt.x, pt.y));
  }
  void click(MousePoint pt) const {
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, pt);
    mouse(WM_LBUTTONUP, 0, pt);
  }
  // One wheel notch away from the user (zoom in), as the system sends it: screen coordinates.
  void wheel(HWND to, MousePoint pt) const {
    const POINT s = screenOf(pt);
    SetCursorPos(s.x, s.y);
    SendMessageA(to, WM_MOUSEWHEEL, MAKEWPARAM(0, kWheelDelta), MAKELPARAM(s.x, s.y));
  }
  // The menu of a window of the editor (its menu bar, or a popup menu's), as the probe writes it from inside.
  std::string menuDump(HWND w) const { return probeMenuDump(g_probe, w, 10000); }
};

bool hasItem(const std::string& dump, int id) { return dump.find("item " + std::to_string(id) + " ") != std::string::npos; }

// A pickable item some way from the view's centre that its own pixel still
// picks after a notch in about it.
int itemToZoomTo(const EditorRun& e) {
  const int cx = e.surface.width / 2, cy = e.surface.height / 2;
  for (int i = 0; i < e.expect->item_count; ++i) {
    const MousePoint pt = e.pixelOf(i);
    const int dx = std::abs(pt.x - cx), dy = std::abs(pt.y - cy);
    if (dx + dy < 80 || pt.x < 20 || pt.y < 20 || pt.x > e.surface.width - 20 || pt.y > e.surface.height - 20) continue;
    if (map_PickNearest(e.surface, e.view, *e.expect, pt.x, pt.y) != i) continue;
    ViewState after = e.view;
    for (int k = 0; k < 2; ++k)
      view_ZoomAbout(after, e.surface.width, e.surface.height, pt.x, pt.y, view_WheelZoomIn(after.zoom).zoom);
    if (map_PickNearest(e.surface, after, *e.expect, pt.x, pt.y) == i) return i;
  }
  return -1;
}

int64_t distance(const ViewState& v, const MissionItem& it) {
  return std::llabs(static_cast<int64_t>(it.x) - v.centre_x) + std::llabs(static_cast<int64_t>(it.y) - v.centre_y);
}

// Answers the save or export dialog after checking its title and start name.
bool answerTitledFileDialog(const EditorRun& e, const char* title, const char* start_name, const std::string& path) {
  HWND fd = nullptr;
  waitFor([&] { return (fd = fileDialog(e.main)) != nullptr; }, 60000);
  check(fd != nullptr, std::string(title) + ": the dialog opens");
  if (!fd) return false;
  Sleep(300);
  checkEq(windowText(fd), title, "the file dialog's title");
  checkEq(sentText(fileNameEdit(fd)), start_name, std::string(title) + ": the start name");
  screenshot(std::string("file-dialog-") + start_name);
  SendMessageA(fileNameEdit(fd), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  postCommand(fd, IDOK);
  return waitClosed(fd, 60000);
}

void checkKeysAndMouse(const EditorRun& e) {
  PostMessageA(e.main, WM_COMMAND, CMD_KEYS_HELP, 0);
  HWND dlg = waitOwnedDialog(e.main, "Keys and Mouse");
  check(dlg != nullptr, "Help > Keys and Mouse opens its window");
  if (!dlg) return;
  Sleep(300);
  const std::vector<std::string> lines = listTexts(dlg, IDC_KEYS_LIST);
  auto has = [&](const std::string& start) {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  };
  check(lines.size() >= 20, "Keys and Mouse lists " + std::to_string(lines.size()) + " lines");
  check(has("PgUp, Num 9, Num +\t") && has("Del\t") && has("Ctrl+Z\t") && has("F1\t"), "it lists the keys");
  check(has("Shift + left drag\t") && has("Ctrl + left drag\t") && has("Wheel\t"), "it lists the mouse");
  screenshot("keys-and-mouse");
  answer(dlg, IDOK);
}

void checkGridLabelFits(const EditorRun& e) {
  HWND label = GetDlgItem(e.main, IDC_GRID_SIZE_LABEL);
  RECT rc = {};
  GetClientRect(label, &rc);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  bool fits = label != nullptr;
  for (int32_t g = kGridSizeMin; g <= kGridSizeMax; g *= 2) {
    const std::string t = view_GridLabelText(g);
    SIZE size = {};
    GetTextExtentPoint32A(dc, t.c_str(), static_cast<int>(t.size()), &size);
    if (size.cx > rc.right) {
      fits = false;
      std::printf("  '%s' is %ld pixels, the label %ld\n", t.c_str(), size.cx, rc.right);
    }
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  check(fits, "the grid label holds every grid size with its unit");
}

int run(const std::string& kv1med) {
  const std::string dir = enterDemoFolder("kv comfort");
  if (dir.empty()) return 1;
  std::string warning;
  if (sunsets_Table().count == 0) gamedata_Load(gamedata_Global(), &warning);
  check(items_Count() > 0 && sunsets_Table().count > 0, "the demo folder's game data");

  // the demo mission under a name longer than the binary mission's 31 characters
  EditorRun e;
  check(mission_LoadText(*e.expect, "ashfall.mis") && e.expect->item_count > 20, "the demo mission reads");
  const std::string long_name = "Operation Ashfall at the Northern Valley";  // 40 characters
  std::snprintf(e.expect->general.name, sizeof e.expect->general.name, "%s", long_name.c_str());
  check(mission_WriteText(*e.expect, "comfort.mis"), "the long-named mission is written");
  check(mission_LoadText(*e.expect, "comfort.mis"), "and reads back");

  e.pi = start(kv1med, "\"" + kv1med + "\" comfort.mis", dir);
  e.main = waitWindow("ZODoridiv", nullptr);
  check(e.main != nullptr, "the editor's main window");
  if (!e.main) return 1;
  waitFor([&] { return (e.map = FindWindowExA(e.main, nullptr, "PageWindow", nullptr)) != nullptr; });
  waitFor([&] { return windowText(e.main).find("comfort") != std::string::npos; });
  Sleep(500);
  if (!e.map) {
    finish(e.pi, 1000);
    return 1;
  }
  RECT rc;
  GetClientRect(e.map, &rc);
  const int width = rc.right, height = rc.bottom < 1024 ? rc.bottom : 1024;  // the back buffer is the map's size
  e.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  surface_Init(e.surface, e.pixels.data(), width, height);

  // the menus: Undo, Redo, Wind, Check Mission and Help in the menu bar
  const std::string bar = e.menuDump(e.main);
  for (int id : {CMD_WIND, CMD_UNDO, CMD_REDO, CMD_CHECK_MISSION, CMD_KEYS_HELP})
    check(hasItem(bar, id), "the menu bar holds " + std::to_string(id));
  check(bar.find("\tDel\n") != std::string::npos, "menu entries show their keys");
  checkEq(text(e.main, IDC_ZOOM_LABEL), view_ZoomText(kZoomStart), "the zoom readout at the start");
  checkGridLabelFits(e);
  // tooltips on the tool controls that have keys (F1, F2, F3, U) and on the zoom readout
  HWND tips = processWindow(e.pi.dwProcessId, "tooltips_class32");
  const LRESULT tools = tips ? SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0) : 0;
  check(tools == 5, "tooltips on five tool controls (got " + std::to_string(tools) + ")");

  // centre on the mission with the middle button
  int32_t min_x = INT32_MAX, max_x = INT32_MIN, min_y = INT32_MAX, max_y = INT32_MIN;
  for (int i = 0; i < e.expect->item_count; ++i) {
    const MissionItem& it = e.expect->items[i];
    min_x = std::min(min_x, it.x), max_x = std::max(max_x, it.x);
    min_y = std::min(min_y, it.y), max_y = std::max(max_y, it.y);
  }
  const Projection p0 = map_Projection(e.surface, e.view);
  const MousePoint middle{map_ProjectX(p0, (min_x + max_x) / 2), map_ProjectY(p0, (min_y + max_y) / 2)};
  e.mouse(WM_MBUTTONDOWN, MK_MBUTTON, middle);
  e.mouse(WM_MBUTTONUP, 0, middle);
  ia_Centre(e.surface, e.view, middle);
  screenshot("1-centred");

  // two wheel notches over an item, one through the main window, one through the map
  const int item = itemToZoomTo(e);
  check(item >= 0, "an item away from the centre to zoom to");
  if (item < 0) {
    finish(e.pi, 1000);
    return 1;
  }
  const MousePoint at = e.pixelOf(item);
  const int64_t before = distance(e.view, e.expect->items[item]);
  e.wheel(e.main, at);
  view_ZoomAbout(e.view, width, height, at.x, at.y, view_WheelZoomIn(e.view.zoom).zoom);
  e.wheel(e.map, at);
  view_ZoomAbout(e.view, width, height, at.x, at.y, view_WheelZoomIn(e.view.zoom).zoom);
  check(distance(e.view, e.expect->items[item]) < before, "the wheel moves the centre towards the item");
  checkEq(sentText(FindWindowExA(e.main, nullptr, "CenterInfoWindow", nullptr)), shell_CenterInfoText(e.view),
          "the centre after two notches in");
  checkEq(text(e.main, IDC_ZOOM_LABEL), view_ZoomText(e.view.zoom), "the zoom readout follows");
  const MousePoint now = e.pixelOf(item);
  check(std::abs(now.x - at.x) <= 1 && std::abs(now.y - at.y) <= 1, "the item stays under the cursor");
  screenshot("2-wheel-zoomed");

  // a click at the same pixel picks the item; Item Attributes gives it a new team
  e.click(at);
  check(map_PickNearest(e.surface, e.view, *e.expect, at.x, at.y) == item, "the click picks the item");
  mission_Toggle(*e.expect, item);
  e.mouse(WM_MOUSEMOVE, 0, at);
  PostMessageA(e.map, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
  HWND popup = nullptr;
  waitFor([&] { return (popup = processWindow(e.pi.dwProcessId, "#32768")) != nullptr && IsWindowVisible(popup); },
          10000);
  check(popup != nullptr, "a right click with a selection shows the item menu");
  if (popup) {
    screenshot("3-item-menu");
    const std::string menu = e.menuDump(popup);
    check(hasItem(menu, CMD_ITEM_ATTRIBUTES), "the item mouse menu holds 170 (got '" + menu + "')");
    PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    waitFor([&] { return !IsWindowVisible(popup); }, 5000);
  }
  PostMessageA(e.map, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Sleep(300);
  // the entry's command, as the popup sends it to the map window
  PostMessageA(e.map, WM_COMMAND, CMD_ITEM_ATTRIBUTES, 0);
  HWND dlg = waitOwnedDialog(e.main);
  check(dlg != nullptr, "170 from the item menu opens Item Attributes");
  const int team = e.expect->items[item].team == 4 ? 3 : 4;
  if (dlg) {
    Sleep(200);
    selectComboIndex(dlg, IDC_ITEM_TEAM, team);
    check(answer(dlg, IDOK), "Item Attributes closes on OK");
  }
  e.expect->items[item].team = team;

  checkKeysAndMouse(e);

  // the save dialog: its title and the page's name; the bytes the driver writes itself
  const std::string saved = dir + "\\comfort_out.mis";
  DeleteFileA(saved.c_str());  // a folder of an earlier run may hold it
  const std::time_t save_start = std::time(nullptr);
  PostMessageA(e.main, WM_COMMAND, CMD_SAVE, 0);
  check(answerTitledFileDialog(e, "Save Mission", "comfort.mis", saved), "the save dialog takes the file name");
  check(waitFor([&] { return exists(saved); }), "the page is saved");
  Sleep(300);
  const std::time_t save_end = std::time(nullptr);
  const std::vector<unsigned char> got_text = readBytes(saved);
  bool same_text = false;
  for (std::time_t t : {save_start, save_end}) {
    std::tm local = *std::localtime(&t);
    const std::string want = mission_FormatText(*e.expect, local);
    same_text = same_text || std::string(got_text.begin(), got_text.end()) == want;
  }
  check(same_text, "the saved mission's bytes are the expected ones");

  // the export: its title and name, one warning naming the cut name, the bytes
  const std::string exported = dir + "\\comfort_out.bms";
  DeleteFileA(exported.c_str());
  PostMessageA(e.main, WM_COMMAND, CMD_EXPORT, 0);
  check(answerTitledFileDialog(e, "Export Binary Mission", "comfort_out.bms", exported),
        "the export dialog takes the file name");
  std::string message;
  HWND box = waitOwnedDialog(e.main, nullptr, 20000);
  check(box != nullptr, "the export warns");
  if (box) {
    message = messageText(box);
    checkEq(windowText(box), text_Get("Dialog Message", "WARNING"), "the warning's caption");
    screenshot("4-export-warning");
    answer(box, IDOK);
  }
  check(message.find("Mission name: 40 characters cut to 31 (\"Operation Ashfall at the Northe\")") !=
            std::string::npos,
        "the warning names the cut mission name (got '" + message + "')");
  check(ownedDialog(e.main) == nullptr, "one warning box");
  const std::vector<unsigned char> want_bms = mission_BuildBinary(*e.expect, sunsets_Table());
  check(readBytes(exported) == std::vector<unsigned char>(want_bms.begin(), want_bms.end()),
        "the exported bytes are the expected ones");

  PostMessageA(e.main, WM_CLOSE, 0, 0);
  answerDialog(e.main, IDNO, nullptr, 5000);
  finish(e.pi, 10000);
  return g_failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: editor_comfort_test kv1med.exe window_probe.dll [--shots DIR]\n");
    return 2;
  }
  g_probe = fullPath(argv[2]);
  for (int i = 3; i < argc; ++i)
    if (std::string(argv[i]) == "--shots" && i + 1 < argc) g_shots = fullPath(argv[++i]);
  SetEnvironmentVariableA("KV_PROBE_OUT", (tempDir("kv comfort probe") + "\\menu.txt").c_str());
  return run(fullPath(argv[1]));
}
