// Takes the user guide's pictures: starts the programs of a demo game folder
// (made by kvtool demo-data --stand-ins), brings each window worth showing up
// and asks for its picture. A picture is asked for by writing SHOTS\NAME.req
// with the window's rectangle in screen coordinates ("left top right bottom");
// a watcher outside Wine (scripts/screenshots.sh) takes it and answers with
// SHOTS\NAME.done. A window that does not appear is reported and skipped; the
// other pictures are taken all the same.
// usage: screenshots_driver DEMO_FOLDER SHOTS_DIR [window_probe.dll]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/resources/resource.h"
#include "tests/win/win_driver.h"
#include "viewer/app/modelview_resource.h"

using namespace windriver;

namespace {

std::string g_demo, g_shots, g_probe;
int g_taken = 0, g_skipped = 0;


// A line of the report, on the standard output and in SHOTS\log.txt (a
// program started inside a Wine desktop may have no standard output).
void report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (std::FILE* f = std::fopen((g_shots + "\\log.txt").c_str(), "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

void skipped(const std::string& name, const std::string& why) {
  report("skipped: " + name + " (" + why + ")");
  ++g_skipped;
}

// Asks the watcher for a picture of the rectangle and waits for it.
void shootRect(const std::string& name, RECT r) {
  // only what lies on the desktop (a maximised window's frame reaches past it)
  RECT desk;
  if (GetWindowRect(GetDesktopWindow(), &desk)) IntersectRect(&r, &r, &desk);
  const std::string req = g_shots + "\\" + name + ".req", done = g_shots + "\\" + name + ".done";
  DeleteFileA(done.c_str());
  Sleep(400);  // the window has painted
  const std::string rect = std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
                           " " + std::to_string(r.bottom) + "\n";
  const std::string part = req + ".part";
  if (!writeBytes(part, std::vector<unsigned char>(rect.begin(), rect.end())) ||
      !MoveFileExA(part.c_str(), req.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    skipped(name, "cannot write the request");
    return;
  }
  if (!waitFor([&] { return exists(done); }, 20000)) {
    skipped(name, "the watcher took no picture");
    DeleteFileA(req.c_str());
    return;
  }
  DeleteFileA(done.c_str());
  report("picture: " + name);
  ++g_taken;
}

void shoot(const std::string& name, HWND w) {
  RECT r;
  if (!w || !IsWindow(w) || !GetWindowRect(w, &r)) {
    skipped(name, "no window");
    return;
  }
  shootRect(name, r);
}

// A program of the demo folder, ended when the step is over.
struct Program {
  PROCESS_INFORMATION pi = {};
  Program(const std::string& exe, const std::string& args, const std::string& cwd) {
    pi = start(exe, "\"" + exe + "\"" + args, cwd);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (pi.hProcess) {
      TerminateProcess(pi.hProcess, 0);
      finish(pi, 5000);
    }
  }
  bool started() const { return pi.hProcess != nullptr; }
};

// ---- the mission editor

struct Editor {
  HWND main = nullptr;
  HWND child(const char* cls) const { return FindWindowExA(main, nullptr, cls, nullptr); }
  HWND map() const { return child("PageWindow"); }
  void command(int id) const { SendMessageA(main, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  void key(int vk) const { SendMessageA(main, WM_KEYDOWN, static_cast<WPARAM>(vk), 0); }

  // The visible windows the main window owns, of any class but menus.
  std::vector<HWND> owned() const {
    struct Search {
      HWND owner;
      std::vector<HWND> found;
    } s = {main, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* s2 = reinterpret_cast<Search*>(p);
          if (IsWindowVisible(w) && GetWindow(w, GW_OWNER) == s2->owner && className(w) != "#32768")
            s2->found.push_back(w);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
  }

  // A window the command opens, owned by the main window (a modal dialog or a
  // modeless window of any class): its picture, then it is closed.
  void dialog(int id, const std::string& name, DWORD timeout_ms = 10000) const {
    const std::vector<HWND> before = owned();
    PostMessageA(main, WM_COMMAND, static_cast<WPARAM>(id), 0);
    HWND dlg = nullptr;
    waitFor([&] {
      for (HWND w : owned())
        if (std::find(before.begin(), before.end(), w) == before.end()) dlg = w;
      return dlg != nullptr;
    }, timeout_ms);
    if (!dlg) {
      skipped(name, "command " + std::to_string(id) + " showed no window");
      return;
    }
    Sleep(600);
    shoot(name, dlg);
    if (IsWindowEnabled(main)) {
      // a modeless window: closed as its close box closes it
      PostMessageA(dlg, WM_CLOSE, 0, 0);
      if (waitClosed(dlg, 3000) || !IsWindowVisible(dlg)) return;
    }
    // Cancel where there is one; the record dialogs have only OK, which
    // keeps the page as it is since nothing was changed
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    if (!waitClosed(dlg, 2000)) {
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
      if (!waitClosed(dlg, 5000)) PostMessageA(dlg, WM_CLOSE, 0, 0);
      waitClosed(dlg, 5000);
    }
  }

  // The command of the menu entry whose text holds needle, as the probe reads
  // the menus from inside the editor; 0 when there is none.
  int menuCommand(const char* needle) const {
    if (g_probe.empty()) return 0;
    const std::string dump = probeMenuDump(g_probe, main, 10000, 1);
    // lines: "  item ID [checked ][grayed ]TEXT"
    size_t at = 0;
    while (at < dump.size()) {
      size_t end = dump.find('\n', at);
      if (end == std::string::npos) end = dump.size();
      std::string line = dump.substr(at, end - at);
      line.erase(std::remove(line.begin(), line.end(), '&'), line.end());  // "&Keys and Mouse..."
      const size_t item = line.find("item ");
      if (item != std::string::npos && line.find(needle) != std::string::npos)
        return std::atoi(line.c_str() + item + 5);
      at = end + 1;
    }
    return 0;
  }
};

void editorPictures() {
  const std::string exe = g_demo + "\\kv1med.exe";
  Program p(exe, " ashfall.mis", g_demo);
  Editor e;
  if (!p.started() ||
      !waitFor([&] { return (e.main = processWindow(p.pi.dwProcessId, "ZODoridiv")) != nullptr; }, 60000)) {
    skipped("editor", "kv1med.exe showed no main window");
    return;
  }
  // the mission is read and its terrain drawn: the title names it and the map shows many colours
  const bool drawn = waitFor([&] {
    return sentText(e.main).find("ashfall") != std::string::npos && distinctColours(captureClient(e.map(), 400, 400)) > 500;
  }, 90000);
  if (!drawn) report("the editor's map did not show the terrain in time");
  Sleep(1000);
  shoot("editor-window", e.main);

  // the centre on the village (the view centre dialog), then zoomed in with Page Up
  PostMessageA(e.main, WM_COMMAND, CMD_GET_CENTER, 0);
  if (HWND centre = waitOwnedDialog(e.main, nullptr, 10000)) {
    setEdit(centre, IDC_CENTER_X, "560");
    setEdit(centre, IDC_CENTER_Y, "-420");
    PostMessageA(centre, WM_COMMAND, IDOK, 0);
    waitClosed(centre, 5000);
  }
  for (int step = 0; step < 14; ++step) e.key(VK_PRIOR);  // about 3.8 times closer
  Sleep(1000);
  shoot("editor-zoomed", e.main);

  // a Shift rubber band over the middle of the map selects what it covers
  HWND map = e.map();
  RECT rc;
  GetClientRect(map, &rc);
  const int l = rc.right / 4, t = rc.bottom / 4, r = rc.right * 3 / 4, b = rc.bottom * 3 / 4;
  SendMessageA(map, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(l, t));
  SendMessageA(map, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(r, b));
  SendMessageA(map, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(r, b));
  Sleep(800);
  shoot("editor-selection", e.main);

  e.dialog(CMD_ITEM_ATTRIBUTES, "item-attributes");
  e.key('U');
  e.dialog(CMD_GENERAL_INFO, "general-information");
  e.dialog(CMD_BRIEFING, "briefing");
  e.dialog(CMD_WAYPOINTS, "waypoint-paths");
  e.dialog(CMD_AREA_TRIGGERS, "area-triggers");
  e.dialog(CMD_GROUPS, "groups");
  e.dialog(CMD_EVENTS, "events");
  e.dialog(CMD_LAYER_NAMES, "layer-names");
  e.dialog(CMD_WIND, "wind");
  // the windows other parts of the editor bring: found by their commands
  // Find Item with what it found for "tree"
  PostMessageA(e.main, WM_COMMAND, CMD_FIND_ITEM, 0);
  if (HWND find = waitOwnedDialog(e.main, nullptr, 10000)) {
    setEdit(find, IDC_FIND_TEXT, "tree");
    Sleep(600);
    shoot("find-item", find);
    PostMessageA(find, WM_COMMAND, IDCANCEL, 0);
    waitClosed(find, 5000);
  } else {
    skipped("find-item", "Find Item showed no window");
  }
  // Measure: a drag across the map, its distance in the status bar
  e.command(CMD_MEASURE);
  SendMessageA(map, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(l, b));
  SendMessageA(map, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r, t));
  SendMessageA(map, WM_LBUTTONUP, 0, MAKELPARAM(r, t));
  Sleep(600);
  shoot("measure", e.main);
  e.command(CMD_MEASURE);
  // a name longer than the game keeps, so that Check Mission has a problem to show
  PostMessageA(e.main, WM_COMMAND, CMD_GENERAL_INFO, 0);
  if (HWND info = waitOwnedDialog(e.main, nullptr, 10000)) {
    setEdit(info, IDC_GI_NAME, "Operation Ashfall at the Northern Valley");
    PostMessageA(info, WM_COMMAND, IDOK, 0);
    waitClosed(info, 5000);
  }
  e.dialog(40012, "check-mission", 5000);  // Edit > Check Mission...
  if (const int keys = e.menuCommand("Keys and Mouse"))
    e.dialog(keys, "keys-and-mouse", 5000);
  else
    skipped("keys-and-mouse", "no Keys and Mouse entry in the menus");

  // the Edit menu, opened as Alt+E opens it; its picture covers the menu bar and the menu
  PostMessageA(e.main, WM_SYSCOMMAND, SC_KEYMENU, 'e');
  HWND menu = nullptr;
  waitFor([&] { return (menu = FindWindowA("#32768", nullptr)) != nullptr && IsWindowVisible(menu); }, 5000);
  RECT mr, wr;
  if (menu && GetWindowRect(menu, &mr) && GetWindowRect(e.main, &wr)) {
    const RECT area = {wr.left, wr.top, mr.right + 40 < wr.right ? mr.right + 40 : wr.right,
                       mr.bottom + 20 < wr.bottom ? mr.bottom + 20 : wr.bottom};
    shootRect("edit-menu", area);
  } else {
    skipped("edit-menu", "the menu did not open");
  }
  PostMessageA(e.main, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(e.main, WM_KEYDOWN, VK_ESCAPE, 0);
}

// ---- the model viewer, the fixer, the installer

void viewerPicture() {
  const std::string exe = g_demo + "\\modelview.exe";
  Program p(exe, "", g_demo);
  HWND form = nullptr;
  if (!p.started() || !waitFor([&] {
        form = processWindow(p.pi.dwProcessId, "Form1", "3di");
        return form && IsWindowVisible(form);
      }, 60000)) {
    skipped("viewer", "modelview.exe showed no window");
    return;
  }
  Sleep(500);
  sendClick(form, IDC_OPTION2);  // Buildings
  HWND list = GetDlgItem(form, IDC_LIST1);
  const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("House"));
  RECT r;
  if (at >= 0 && SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&r)) != LB_ERR) {
    const LPARAM point = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageA(list, WM_LBUTTONUP, 0, point);
    Sleep(500);
    waitFor([&] {
      HWND loading = FindWindowA("Form2", nullptr);
      return IsWindowEnabled(list) && !(loading && IsWindowVisible(loading));
    });
    Sleep(1500);
  }
  shoot("viewer", form);
  PostMessageA(form, WM_CLOSE, 0, 0);
}

void fixerPicture() {
  const std::string exe = g_demo + "\\KV1ZazEda.exe";
  Program p(exe, "", g_demo);
  HWND form = nullptr;
  if (!p.started() || !waitFor([&] {
        form = processWindow(p.pi.dwProcessId, "Form1", "ZazEda");
        return form && IsWindowVisible(form);
      }, 60000)) {
    skipped("fixer", "KV1ZazEda.exe showed no window");
    return;
  }
  Sleep(500);
  shoot("fixer", form);
  PostMessageA(form, WM_CLOSE, 0, 0);
}

void installerPicture() {
  const std::string kit = g_demo + "\\halvard";
  const std::string exe = kit + "\\HXGUI.exe";
  Program p(exe, "", kit);
  HWND dlg = nullptr;
  if (!p.started() || !waitFor([&] {
        dlg = processWindow(p.pi.dwProcessId, "#32770", "Halvard Expansion Pak");
        return dlg && IsWindowVisible(dlg);
      }, 60000)) {
    skipped("installer", "HXGUI.exe showed no window");
    return;
  }
  Sleep(500);
  shoot("installer", dlg);
  PostMessageA(dlg, WM_COMMAND, IDOK, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: screenshots_driver DEMO_FOLDER SHOTS_DIR [window_probe.dll]\n");
    return 64;
  }
  g_demo = fullPath(argv[1]);
  g_shots = fullPath(argv[2]);
  if (argc > 3) {
    g_probe = fullPath(argv[3]);
    SetEnvironmentVariableA("KV_PROBE_OUT", (g_shots + "\\menu.txt").c_str());
  }
  editorPictures();
  viewerPicture();
  fixerPicture();
  installerPicture();
  report(std::to_string(g_taken) + " pictures taken, " + std::to_string(g_skipped) + " skipped");
  writeBytes(g_shots + "\\finished", {});
  return g_taken > 0 ? 0 : 1;
}
