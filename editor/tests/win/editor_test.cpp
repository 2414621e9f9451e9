// The mission editor under Wine, driven through its messages, command
// identifiers, control identifiers and the real common dialogs:
//   startup  missing text tables and item definitions; caption, menus after
//            the deletions, tool controls and child windows
//   view     command rows, keys, zoom clamps, arrow steps, information texts,
//            the strip viewer, the map picture
//   files    Open, Save and Export through the dialogs compared with kvtool,
//            a save that fails, backups, the closing questions
// usage: editor_test MODE kv1med.exe kvtool.exe DEMO_FOLDER window_probe.dll
#include <string>
#include <vector>

#include "editor/resources/resource.h"
#include "tests/win/win_driver.h"

using namespace windriver;

namespace {

// main fills these four paths before it picks a mode, and the helpers read them from then on:
// makeGame copies the editor and the demo into a fresh folder, kvtool runs the reference tool and
// menuDump hands on the probe. A test then starts an Editor in that folder, drives it by window
// messages and compares captions, pictures or files. Failed checks add up in the driver, and main
// turns them into the exit code.
std::string g_editor, g_kvtool, g_demo, g_probe;

// ---- set-up

bool copyFolderFiles(const std::string& from, const std::string& to) {
  // The result tells whether the source folder could be listed, not whether each copy succeeded.
  // Only files directly in the folder are copied, and a file of the same name in the target is
  // overwritten.
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((from + "\\*").c_str(), &fd);
  // FindFirstFileA reports failure with INVALID_HANDLE_VALUE, which is not null, so a null test
  // would let a bad handle through to FindNextFileA.
  if (h == INVALID_HANDLE_VALUE) return false;
  do {
    // The entries "." and ".." carry the directory attribute as well, so this one test skips them
    // together with real subfolders.
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      CopyFileA((from + "\\" + fd.cFileName).c_str(), (to + "\\" + fd.cFileName).c_str(), FALSE);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return true;
}

DWORD runProgram(const std::string& exe, const std::string& args, const std::string& cwd) {
  // The program's own path comes first and in quotes, because it becomes the first argument and
  // may contain spaces.
  PROCESS_INFORMATION pi = start(exe, "\"" + exe + "\" " + args, cwd);
  return finish(pi, 120000);
}

DWORD kvtool(const std::string& args, const std::string& cwd) { return runProgram(g_kvtool, args, cwd); }

// A temporary folder emptied of what an earlier run left there (process ids repeat).
std::string freshDir(const std::string& name) {
  const std::string dir = tempDir(name);
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      // Only files are removed. A subfolder from an earlier run stays, so tests must not count on
      // a folder without any entries.
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((dir + "\\" + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  return dir;
}

// A game folder of its own with the editor in it; the whole demo folder unless empty.
std::string makeGame(const std::string& name, bool with_demo = true) {
  const std::string dir = freshDir("kv editor " + name);
  if (with_demo) copyFolderFiles(g_demo, dir);
  // The editor is copied after the demo files and may overwrite, so a kv1med.exe in the demo
  // folder can't take the place of the one named on the command line.
  CopyFileA(g_editor.c_str(), (dir + "\\kv1med.exe").c_str(), FALSE);
  return dir;
}

// The file's text without its first line (the header comment with the time).
std::string withoutFirstLine(const std::string& text) {
  const size_t at = text.find('\n');
  // "a\nb" gives "b", while a text without a line break, an empty one included, gives an empty
  // string. A comparison of two such results therefore needs its own test that there is text at
  // all.
  return at == std::string::npos ? std::string() : text.substr(at + 1);
}

// The result of readText is dropped here. A caller that must tell an unreadable file from an empty
// one has to look at the text itself, as testFiles does with want.empty().
std::string fileText(const std::string& path) {
  std::string s;
  readText(path, s);
  return s;
}


// ---- the editor under test

struct Editor {
  // Holds the process that start creates and that ended or the destructor passes to finish. A null
  // hProcess means that there is no process to wait for or to end.
  PROCESS_INFORMATION pi = {};
  HWND main = nullptr;
  std::string game;

  Editor() = default;
  // A copy would hold the same process handle, and both destructors would then end and finish the
  // same process.
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;
  ~Editor() {
    // Tests return early when a window or box is missing, which can leave the editor running.
    // Ending it here keeps it from outliving its test and holding files in the game folder.
    if (pi.hProcess) {
      // Exit code 99 differs from the codes 0 and 1 that the tests expect when the editor ends by
      // itself.
      TerminateProcess(pi.hProcess, 99);
      finish(pi);
    }
  }
  // Starts the editor in the game folder; true when its main window is there.
  bool start(const std::string& dir, const std::string& args = "") {
    game = dir;
    const std::string exe = dir + "\\kv1med.exe";
    // The windriver:: prefix is needed because this member hides the driver's function of the same
    // name. args is joined on without a space, so a caller that passes any has to begin them with
    // one, as testView does.
    pi = windriver::start(exe, "\"" + exe + "\"" + args, dir);
    if (!pi.hProcess) return false;
    // The wait ends at the main window or at a dialog, whichever shows first, so a start that
    // stops at a warning doesn't use up the whole minute. main is set by each look-up and stays
    // null when only a dialog was found.
    waitFor([&] { return (main = processWindow(pi.dwProcessId, "ZODoridiv")) != nullptr || processDialog(pi.dwProcessId); },
            60000);
    if (main) Sleep(500);
    return main != nullptr;
  }
  // Searches direct children only, so it can't find the strip viewer, which is an owned top-level
  // window.
  HWND child(const char* cls) const { return FindWindowExA(main, nullptr, cls, nullptr); }
  // SendMessageA returns once the editor has handled the command, so a check may follow at once. A
  // command that opens a modal dialog would block the test here until the dialog closed, and must
  // go through post instead.
  void command(int id) const { SendMessageA(main, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  // Returns before the command is handled, which leaves the test free to answer the dialog that
  // the command opens. The test then has to wait for a visible result such as a new title or file.
  void post(int id) const { PostMessageA(main, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  // The message goes straight to the window procedure and never passes the editor's message loop,
  // so accelerator tables and character translation play no part in these key tests.
  void key(int vk) const { SendMessageA(main, WM_KEYDOWN, static_cast<WPARAM>(vk), 0); }
  std::string title() const { return sentText(main); }
  std::string label(int id) const { return text(main, id); }
  bool checked(int id) const {
    // A control that doesn't exist also reads as unchecked, because a message sent to a null
    // window returns 0.
    return SendMessageA(GetDlgItem(main, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  std::string centreText() const { return sentText(child("CenterInfoWindow")); }
  std::string selectionText() const { return sentText(child("ItemInfoWindow")); }
  // Waits for the editor to end on its own; its exit code.
  DWORD ended(DWORD timeout_ms = 20000) { return finish(pi, timeout_ms); }
  // A timeout of zero only asks for the state: WAIT_TIMEOUT means that the process handle isn't
  // signalled yet, so the process still runs.
  bool alive() const { return pi.hProcess && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; }
  // The main window's menu bar as the probe writes it from inside the editor.
  std::string menuDump() const { return probeMenuDump(g_probe, main, 20000); }
  // The map window's picture as it shows on the screen (the part that is surely visible).
  Capture map() const {
    // Paints what is still pending before the capture, so that the picture shows the last
    // command's effect and not the state before it.
    UpdateWindow(child("PageWindow"));
    Sleep(200);
    return captureClient(child("PageWindow"), 500, 500);
  }
};

void checkEq(const std::string& got, const std::string& want, const std::string& what) {
  check(got == want, what + " (got '" + got + "', want '" + want + "')");
}

// ---- startup

void checkMissingTable(const std::string& name, const std::vector<std::string>& loose, const std::string& want) {
  // The game folder gets the editor and the files in loose, and nothing else. Each call thus stops
  // the editor at the next table it needs: with none it names text.bin, with text.bin present it
  // names da2wpn.bin.
  const std::string game = makeGame("missing " + name, false);
  const std::string pff = g_demo + "\\da2.pff";
  for (const std::string& f : loose) kvtool("pff extract \"" + pff + "\" " + f + " \"" + game + "\\" + f + "\"", game);
  Editor e;
  const bool has_window = e.start(game);
  check(!has_window, name + ": no main window");
  // start keeps only the main window's handle, so the box that ended its wait is looked up again
  // here.
  HWND box = processDialog(e.pi.dwProcessId);
  check(box != nullptr, name + ": a warning box");
  // Without a box there is nothing to read or answer, and the destructor of e ends the process.
  if (!box) return;
  checkEq(messageText(box), want, name + ": warning text");
  postCommand(box, IDOK);
  check(e.ended() == 1, name + ": the editor ends after the warning");
}

// The text table the start-up test installs: every menu and control text is its key.
std::string keyedTextSource() {
  // With each key as its own text, a wrong look-up shows up by name. "FILE_OPEN = FILE_OPEN" must
  // give the menu item "FILE_OPEN" plus its shortcut, while items such as "&Save" have no key here
  // and keep their own text.
  const char* menu_keys[] = {"FILE",          "FILE_CLEAR",        "FILE_OPEN",        "FILE_SAVE",
                             "FILE_EXPORT",   "FILE_PRINT",        "FILE_EXIT",        "EDIT",
                             "EDIT_UNDO",     "EDIT_REDO",
                             "EDIT_CUT",      "EDIT_COPY",         "EDIT_PASTE",       "EDIT_DELETE",
                             "EDIT_INSERTMODE", "EDIT_BRIEFING",   "EDIT_GENERALINFO", "EDIT_GROUPS",
                             "EDIT_AREATRIGGERS", "EDIT_WAYPOINTS", "EDIT_EVENTS",     "EDIT_LAYERNAMES",
                             "PAGE",          "PAGE_1",            "PAGE_2",           "INFO",
                             "INFO_ABOUTKV2MED"};
  const char* control_keys[] = {"COLOR_MAP_BUTTON", "DEPTH_MAP_BUTTON", "FIRST_ORDER_MAP_BUTTON", "PAGE_1_BUTTON",
                                "PAGE_2_BUTTON",    "LAYER_BUTTON",     "UNSELECT_ALL_BUTTON",    "GRID",
                                "VIEW",             "GRID-",            "GRID+",                  "SNAP_TO_GRID",
                                "SHOW",             "VEHICLES",         "PEOPLE",                 "BUILDINGS",
                                "OBJECTS",          "DECORATIONS",      "MARKERS",                "FOV_CONES",
                                "AREA_TRIGGERS",    "WATER",            "TEAM_BLUE",              "TEAM_RED",
                                "TEAM_GREEN",       "TEAM_YELLOW",      "TEAM_VIOLET",            "CHARACTERS"};
  // The caption pattern takes the CONSUMER text and the year, so the caption without a file
  // becomes "Title Maker 2001". The longer pattern has a third place for the file name.
  std::string s = "[Dialog Message]\nCONSUMER = Maker\nKVMED_TITLE = Title %s %s\nKVMED_TITLE_PLUS_FNAME = Title %s %s %s\n";
  s += "[Menu Text]\n";
  for (const char* k : menu_keys) s += std::string(k) + " = " + k + "\n";
  // The short G patterns make the grid label differ from the normal "Grid 512 m": a grid of 512 m
  // reads "G512 m", which checkControls expects.
  s += "[Med Window Text]\nKV_GRID_SIZE_M = G%i m\nKV_GRID_SIZE_CM = G%.2f cm\n";
  for (const char* k : control_keys) s += std::string(k) + " = " + k + "\n";
  return s;
}

// Compared as one string with the probe's dump, so order, identifiers, separators, shortcuts and
// grayed states all count. Undo and redo are expected grayed, as the dump is taken before anything
// is edited. A change to the probe's line format has to be made here too.
const char kExpectedMenus[] =
    "popup 0 FILE\n"
    "  item 134 FILE_CLEAR\n  item 135 FILE_OPEN\tCtrl+O\n  item 40016 &Save\tCtrl+S\n  item 136 FILE_SAVE\n"
    "  separator\n  item 207 FILE_EXPORT\n  item 40018 Export &Report...\n"
    "  separator\n  item 124 FILE_PRINT\n  item 126 &Metafile\n  separator\n  item 137 FILE_EXIT\n"
    "popup 0 EDIT\n"
    "  item 40010 grayed EDIT_UNDO\n  item 40011 grayed EDIT_REDO\n  separator\n"
    "  item 160 EDIT_CUT\tCtrl+X\n  item 107 EDIT_COPY\tCtrl+C\n  item 161 EDIT_PASTE\tCtrl+V\n  separator\n"
    "  item 162 EDIT_DELETE\tDel\n"
    "  separator\n  item 163 EDIT_INSERTMODE\tIns\n  separator\n  item 40007 EDIT_BRIEFING\n"
    "  item 185 EDIT_GENERALINFO\n  item 225 EDIT_GROUPS\n  item 40004 EDIT_AREATRIGGERS\n"
    "  item 223 EDIT_WAYPOINTS\n  item 224 EDIT_EVENTS\n  item 40002 Wi&nd...\n  item 231 EDIT_LAYERNAMES\n"
    "  item 40012 Check &Mission...\n  separator\n  item 40013 &Find Item...\tCtrl+F\n"
    "  item 40014 Zoom to &Fit\tHome\n  item 40015 Zoom &100 %\tCtrl+0\n  item 40017 M&easure\tM\n"
    "popup 0 PAGE\n"
    "  item 165 PAGE_1\n  item 166 PAGE_2\n"
    "popup 0 INFO\n"
    "  item 40006 INFO_ABOUTKV2MED\n"
    "popup 0 &Help\n"
    "  item 40019 &Keys and Mouse...\n";

// Needs an editor started with the table from keyedTextSource and not yet touched, because labels
// are compared with their keys and check marks with their start-up state. Expected places are
// worked out from the font's cell size and compared in client coordinates.
void checkControls(const Editor& e) {
  // The layout is counted in cells of the system's fixed font, whose size depends on the system,
  // so it is measured here instead of being written down in pixels. The old font goes back into
  // the screen's device context before that is released.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const int cw = tm.tmAveCharWidth, ch = tm.tmHeight + tm.tmExternalLeading;
  // Each division cuts off on its own, so these sums can't be shortened. With ch = 15, r3 is 45 +
  // 7 + 3 = 55 and r4 is 60 + 14 = 74, not 56 and 75; bh is 105 / 4 = 26.
  const int bh = (7 * ch) / 4, r3 = 3 * ch + ch / 2 + ch / 4, r4 = 4 * ch + 2 * (ch / 2);
  struct Row {
    int id;
    const char* key;
    int x, y, w, h;
    int checked;  // 1 checked, 0 not, -1 not a check box
  };
  // With a cell of 8 by 16 the first row means x 8, y 8, width 32 and height 28. The rows for 1012
  // and 6200 hold shown values instead of keys, so they also fix the start-up grid of 512 m and
  // zoom of 100%.
  const Row rows[] = {
      {1001, "COLOR_MAP_BUTTON", cw, ch / 2, 4 * cw, bh, 1},
      {1002, "DEPTH_MAP_BUTTON", 5 * cw, ch / 2, 4 * cw, bh, 0},
      {1003, "FIRST_ORDER_MAP_BUTTON", 9 * cw, ch / 2, 4 * cw, bh, 0},
      {1034, "PAGE_1_BUTTON", 18 * cw, ch / 2, 4 * cw, bh, 1},
      {1035, "PAGE_2_BUTTON", 22 * cw, ch / 2, 4 * cw, bh, 0},
      {1043, "LAYER_BUTTON", 62 * cw, ch / 2, 20 * cw, bh, -1},
      {1010, "UNSELECT_ALL_BUTTON", 84 * cw, ch / 2, 20 * cw, bh, -1},
      {1011, "GRID", cw, 2 * ch + ch / 2, 25 * cw, 4 * ch, -1},
      {1040, "VIEW", 2 * cw, r3, 14 * cw, ch, 1},
      {1013, "GRID-", 17 * cw, r3, 3 * cw, ch, -1},
      {1014, "GRID+", 21 * cw, r3, 3 * cw, ch, -1},
      {1015, "SNAP_TO_GRID", 2 * cw, r4, 14 * cw, ch, 0},
      {1012, "G512 m", 17 * cw, r4, 8 * cw, ch, -1},  // at least as wide: as wide as its longest text
      {6200, "Zoom 100%", 106 * cw, ch / 2 + ch / 4, 18 * cw, ch, -1},
      {1016, "SHOW", cw, 6 * ch + ch / 2, 25 * cw, 17 * ch + ch / 2, -1},
      {1017, "VEHICLES", 2 * cw, 7 * ch + ch / 2, 17 * cw, ch, 1},
      {1018, "PEOPLE", 2 * cw, 8 * ch + ch / 2, 17 * cw, ch, 1},
      {1019, "BUILDINGS", 2 * cw, 9 * ch + ch / 2, 17 * cw, ch, 1},
      {1020, "OBJECTS", 2 * cw, 10 * ch + ch / 2, 17 * cw, ch, 1},
      {1021, "DECORATIONS", 2 * cw, 11 * ch + ch / 2, 17 * cw, ch, 1},
      {1022, "MARKERS", 2 * cw, 12 * ch + ch / 2, 17 * cw, ch, 1},
      {1041, "FOV_CONES", 2 * cw, 13 * ch + ch / 2, 17 * cw, ch, 1},
      {1042, "AREA_TRIGGERS", 2 * cw, 14 * ch + ch / 2, 17 * cw, ch, 1},
      {1044, "WATER", 2 * cw, 15 * ch + ch / 2, 17 * cw, ch, 1},
      {1023, "TEAM_BLUE", 2 * cw, 16 * ch + ch / 2, 17 * cw, ch, 1},
      {1024, "TEAM_RED", 2 * cw, 17 * ch + ch / 2, 17 * cw, ch, 1},
      {1025, "TEAM_GREEN", 2 * cw, 18 * ch + ch / 2, 17 * cw, ch, 1},
      {1046, "TEAM_YELLOW", 2 * cw, 19 * ch + ch / 2, 17 * cw, ch, 1},
      {1047, "TEAM_VIOLET", 2 * cw, 20 * ch + ch / 2, 17 * cw, ch, 1},
      {1026, "CHARACTERS", 2 * cw, 21 * ch + ch / 2, 17 * cw, ch, 0},
  };
  for (const Row& r : rows) {
    HWND c = GetDlgItem(e.main, r.id);
    const std::string what = "control " + std::to_string(r.id);
    check(c != nullptr, what + " exists");
    if (!c) continue;
    RECT wr;
    GetWindowRect(c, &wr);
    // Only the corner has to be converted to client coordinates. Width and height are differences,
    // so they can come from the screen rectangle as it is.
    POINT tl = {wr.left, wr.top};
    ScreenToClient(e.main, &tl);
    const int w = wr.right - wr.left;
    const bool width_ok = r.id == 1012 ? w >= r.w : w == r.w;
    check(tl.x == r.x && tl.y == r.y && width_ok && wr.bottom - wr.top == r.h,
          what + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " size " + std::to_string(r.w) + "x" +
              std::to_string(r.h) + " (got " + std::to_string(tl.x) + "," + std::to_string(tl.y) + " " +
              std::to_string(wr.right - wr.left) + "x" + std::to_string(wr.bottom - wr.top) + ")");
    checkEq(sentText(c), r.key, what + " label");
    if (r.checked >= 0) check(e.checked(r.id) == (r.checked == 1), what + (r.checked ? " checked" : " unchecked"));
  }
  // the child windows, edges inclusive, from the client size at start-up. A
  // display without a window manager may shrink the maximised window after
  // that, and the layout stays as it was made: the map's edges give that size.
  auto placement = [&](const char* cls, RECT& r) {
    // When the child is missing, r keeps what it held, so callers start from a zeroed rectangle. A
    // child 100 pixels wide at client x 216 gets the edges 216 and 315.
    HWND w = e.child(cls);
    if (!w) return false;
    GetWindowRect(w, &r);
    POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
    ScreenToClient(e.main, &tl);
    ScreenToClient(e.main, &br);
    r = {tl.x, tl.y, br.x - 1, br.y - 1};  // edges inclusive
    return true;
  };
  RECT map = {};
  check(placement("PageWindow", map), "PageWindow exists");
  RECT client;
  GetClientRect(e.main, &client);
  // the status bar takes the bottom of the client area
  RECT bar = {};
  if (HWND status = e.child("msctls_statusbar32")) {
    GetWindowRect(status, &bar);
    // From here on client stands for the area above the status bar, which is what the map has to
    // reach.
    client.bottom -= bar.bottom - bar.top;
  }
  // Undoes the map's own margins of one cell width and half a cell height to get back the client
  // size used for the layout. For PageWindow the table below therefore tests left and top, while
  // the next check ties its right and bottom to the client area.
  const int right = map.right + cw, bottom = map.bottom + ch / 2;
  check(right >= client.right && bottom >= client.bottom, "the map reaches the client area's right and bottom");
  struct Child {
    const char* cls;
    RECT want;
  };
  // The item information ends at the same height as the map. The centre information keeps a fixed
  // height whatever the window's size: with ch = 16 its last row is 2 + 32 = 34.
  const Child children[] = {
      {"PageWindow", {27 * cw, 3 * ch, right - cw, bottom - ch / 2}},
      {"ItemInfoWindow", {cw, 24 * ch, 26 * cw, bottom - ch / 2}},
      {"CenterInfoWindow", {27 * cw, ch / 2, 60 * cw, ch / 8 + 2 * ch}},
  };
  for (const Child& c : children) {
    RECT got = {};
    const bool there = placement(c.cls, got);
    check(there && got.left == c.want.left && got.top == c.want.top && got.right == c.want.right &&
              got.bottom == c.want.bottom,
          std::string(c.cls) + " placed (got " + std::to_string(got.left) + "," + std::to_string(got.top) + " to " +
              std::to_string(got.right) + "," + std::to_string(got.bottom) + ")");
  }
}

void testStartup() {
  checkMissingTable("without text.bin", {}, "Warning: Unable to load file text.bin");
  checkMissingTable("without da2wpn.bin", {"text.bin"}, "Warning: Unable to load file da2wpn.bin");

  {  // without items.def: the editor runs, with nothing to say about it
    const std::string game = makeGame("no items", false);
    for (const char* f : {"text.bin", "da2wpn.bin"})
      kvtool("pff extract \"" + g_demo + "\\da2.pff\" " + f + " \"" + game + "\\" + f + "\"", game);
    Editor e;
    check(e.start(game), "without items.def: the main window opens");
    // Gives a late message box a second to appear, as the next check wants to find none.
    Sleep(1000);
    check(processDialog(e.pi.dwProcessId) == nullptr, "without items.def: no message");
    // This is the caption from the text.bin in da2.pff. The keyed table further down gives a
    // different one, which shows that the texts really come from the file.
    checkEq(e.title(), "Korvane Mission Editor 2001", "without items.def: title");
    PostMessageA(e.main, WM_CLOSE, 0, 0);
    check(e.ended() == 0, "without items.def: closes with code 0");
  }

  // the whole demo game with a text table whose texts are their keys
  const std::string game = makeGame("startup");
  writeBytes(game + "\\keys.txt", [] {
    const std::string s = keyedTextSource();
    return std::vector<unsigned char>(s.begin(), s.end());
  }());
  // The table has to be in the game folder before the editor starts. Both names are relative, so
  // kvtool runs with the game folder as its current directory.
  kvtool("text build keys.txt text.bin", game);
  Editor e;
  check(e.start(game), "keyed texts: the main window opens");
  // Without a main window the menu dump and each control look-up would only add failures that
  // follow from this one.
  if (!e.main) return;
  checkEq(e.title(), "Title Maker 2001", "caption without a file");
  checkEq(e.menuDump(), kExpectedMenus, "menu bar after the deletions");
  checkControls(e);
  PostMessageA(e.main, WM_CLOSE, 0, 0);
  check(e.ended() == 0, "closes without questions when page 1 is empty");
}

// ---- view

bool samePicture(const Capture& a, const Capture& b) { return a.width == b.width && a.pixels == b.pixels; }

// Expects the state after start-up: colour view, a grid of 512 m and the centre at 0, 0. Each part
// puts back what it changed, apart from the grid steps, which end at 512 m again by their count.
void testViewCommands(Editor& e) {
  // view modes: radio group 1001 to 1004, by command and by key
  const struct {
    int command, key, radio;
  } modes[] = {{CMD_DEPTH_MAP, VK_F2, IDC_DEPTH_MAP_BUTTON},
               {CMD_FIRST_ORDER_MAP, VK_F3, IDC_FIRST_ORDER_MAP_BUTTON},
               {CMD_COLOR_MAP, VK_F1, IDC_COLOR_MAP_BUTTON}};
  // The reference for the loop below. The depth and first order views must differ from it, and the
  // colour view, which comes last, must match it again.
  const Capture colour = e.map();
  for (const auto& m : modes) {
    e.command(m.command);
    const std::string what = "view mode " + std::to_string(m.command);
    check(e.checked(m.radio), what + ": its radio is checked");
    for (int r : {IDC_COLOR_MAP_BUTTON, IDC_DEPTH_MAP_BUTTON, IDC_FIRST_ORDER_MAP_BUTTON})
      if (r != m.radio) check(!e.checked(r), what + ": radio " + std::to_string(r) + " unchecked");
    const Capture shown = e.map();
    check(samePicture(shown, colour) == (m.command == CMD_COLOR_MAP), what + ": the map shows that view");
    // Going back to colour first means that F2 and F3 have to move the radio button themselves,
    // instead of finding it set by the command just sent.
    e.command(CMD_COLOR_MAP);
    e.key(m.key);
    check(e.checked(m.radio), what + ": key " + std::to_string(m.key) + " checks it too");
  }

  // every show bit in step with its box, by command and by click
  const struct {
    int command, box;
  } shows[] = {{148, 1017}, {149, 1018}, {152, 1019}, {150, 1020}, {151, 1021}, {153, 1022}, {228, 1041}, {229, 1042},
               {1045, 1044}, {154, 1023}, {155, 1024}, {217, 1025}, {220, 1046}, {221, 1047}, {233, 1026}};
  for (const auto& s : shows) {
    const std::string what = "show command " + std::to_string(s.command);
    // Only the change is tested, not a fixed value, because the boxes don't all start alike:
    // CHARACTERS is unchecked at start-up. The command and the click cancel out, so each pass
    // leaves the editor as it was.
    const bool before = e.checked(s.box);
    e.command(s.command);
    check(e.checked(s.box) != before, what + " toggles box " + std::to_string(s.box));
    SendMessageA(GetDlgItem(e.main, s.box), BM_CLICK, 0, 0);
    check(e.checked(s.box) == before, what + ": a click on the box toggles back");
  }
  // the water bit shows in the picture (the demo terrain has ponds round the origin)
  const Capture with_water = e.map();
  e.command(CMD_SHOW_WATER);
  const Capture without_water = e.map();
  check(!samePicture(with_water, without_water), "WATER off changes the map");
  e.command(CMD_SHOW_WATER);
  check(samePicture(with_water, e.map()), "WATER on again gives the same map");

  // grid size and its label at both ends
  for (int i = 0; i < 5; ++i) e.command(CMD_GRID_PLUS);
  // From 512 m three doublings reach 4096 m, so the last two of the five steps already meet the
  // limit.
  checkEq(e.label(IDC_GRID_SIZE_LABEL), "Grid 4096 m", "grid label at the largest size");
  e.command(CMD_GRID_PLUS);
  checkEq(e.label(IDC_GRID_SIZE_LABEL), "Grid 4096 m", "GRID+ at the largest size changes nothing");
  // The grid counts in units of 1/256 m, so 4096 m is 2^20 units and 20 halvings lead to 1. The
  // five steps beyond that test the lower limit, and one unit is 0.39 cm, shown as 0.4.
  for (int i = 0; i < 25; ++i) e.command(CMD_GRID_MINUS);
  checkEq(e.label(IDC_GRID_SIZE_LABEL), "Grid 0.4 cm", "grid label at the smallest size");
  // arrow keys with a grid below 10 do not move the centre
  e.key(VK_RIGHT);
  e.key(VK_UP);
  checkEq(e.centreText(), "Centre 0 m, 0 m", "arrows with a grid of 1 move nothing");
  // 17 doublings of one unit give 131072 units, and 131072 / 256 is 512 m. The count must stay 17,
  // because the arrow steps below are worked out for this grid.
  for (int i = 0; i < 17; ++i) e.command(CMD_GRID_PLUS);
  checkEq(e.label(IDC_GRID_SIZE_LABEL), "Grid 512 m", "grid back at 512 m");
  // arrows: a tenth of the grid (13107 / 256 = 51.2 m)
  e.key(VK_RIGHT);
  checkEq(e.centreText(), "Centre 51 m, 0 m", "Right moves east by a tenth of the grid");
  e.key(VK_UP);
  e.key(VK_UP);
  // Two steps of 51.2 m make 102.4 m, shown as 102. The label rounds but the position doesn't, or
  // this would read otherwise after more steps.
  checkEq(e.centreText(), "Centre 51 m, 102 m", "Up moves north");
  e.key(VK_LEFT);
  e.key(VK_DOWN);
  e.key(VK_DOWN);
  checkEq(e.centreText(), "Centre 0 m, 0 m", "Left and Down move back");
  e.command(CMD_GRID_VIEW);
  check(!e.checked(IDC_GRID_VIEW), "VIEW unchecked after 145");
  const Capture no_grid = e.map();
  e.command(CMD_GRID_VIEW);
  check(e.checked(IDC_GRID_VIEW), "VIEW checked again");
  check(!samePicture(no_grid, e.map()), "the grid shows in the map");
  e.command(CMD_SNAP_TO_GRID);
  check(e.checked(IDC_SNAP_TO_GRID), "SNAP_TO_GRID follows 111");
  e.command(CMD_SNAP_TO_GRID);
}

// The zoom factor isn't read anywhere here; each limit is proved by comparing pictures of the same
// terrain. The map must therefore stay on page 1 with the same centre throughout.
void testZoom(Editor& e) {
  const Capture start = e.map();
  // zooming out stops at 0.0001 without a redraw
  for (int i = 0; i < 60; ++i) e.key(VK_NEXT);
  // A step that is stopped by the limit doesn't redraw, so Space is used to get a picture drawn at
  // the zoom that now holds.
  e.key(VK_SPACE);
  const Capture smallest = e.map();
  check(!samePicture(start, smallest), "zooming out changes the map");
  e.key(VK_PRIOR);
  const Capture one_in = e.map();
  check(!samePicture(one_in, smallest), "one step in from the smallest zoom redraws");
  // The zoom is back at its smallest after this step, but the map still shows the picture from one
  // step in. Only the next Space brings the two together.
  e.key(VK_SUBTRACT);
  check(samePicture(e.map(), one_in), "a step out that clamps does not redraw");
  e.key(VK_SPACE);
  check(samePicture(e.map(), smallest), "the clamped zoom is the smallest zoom again");
  // zooming in stops at 1000: from there the same steps out give the same picture
  for (int i = 0; i < 200; ++i) e.key(VK_PRIOR);
  // From 1000, 70 steps out leave a zoom of about 1000 × 0.9^70 = 0.63, where the terrain can be
  // compared.
  for (int i = 0; i < 70; ++i) e.key(VK_NUMPAD3);
  const Capture from_max = e.map();
  // The 100 steps in outnumber the 70 steps out, so the zoom meets its upper limit again. If it
  // could pass 1000, the same 70 steps out would end at another zoom and another picture.
  for (int i = 0; i < 100; ++i) e.key(VK_ADD);
  for (int i = 0; i < 70; ++i) e.key(VK_NEXT);
  check(samePicture(e.map(), from_max), "zoom in clamps at 1000");
  // back to about the start: 1000 × 0.9^n, then in again from the smallest zoom
  for (int i = 0; i < 100; ++i) e.key(VK_NEXT);
  // The 100 steps out before this end at the lower limit, since 1000 × 0.9^170 is far below
  // 0.0001. The 24 steps in thus start from a known zoom, whatever went before.
  for (int i = 0; i < 24; ++i) e.key(VK_NUMPAD9);
  check(distinctColours(e.map()) > 100, "the map still shows terrain after zooming");
}

// Has to run while the mission from the command line is still unchanged on page 1, because the
// whole caption is compared and an unsaved change would add its mark.
void testPages(Editor& e, const std::string& mission) {
  const std::string with_file = "Korvane Mission Editor 2001 - " + mission;
  checkEq(e.title(), with_file, "title with the mission from the command line");
  checkEq(e.selectionText(), "No items selected", "selection information without a selection");
  e.command(CMD_PAGE_2);
  checkEq(e.title(), "Korvane Mission Editor 2001", "page 2 has no file");
  check(e.checked(IDC_PAGE_2_BUTTON) && !e.checked(IDC_PAGE_1_BUTTON), "radio 1035 checked on page 2");
  const Capture page2 = e.map();
  e.command(CMD_PAGE_1);
  checkEq(e.title(), with_file, "page 1 again");
  check(e.checked(IDC_PAGE_1_BUTTON) && !e.checked(IDC_PAGE_2_BUTTON), "radio 1034 checked on page 1");
  check(!samePicture(page2, e.map()), "page 2's empty map differs from page 1's terrain");
  // A caption the editor wouldn't write itself serves as a marker: if choosing the current page
  // ran the full page switch, the caption would be rebuilt and the marker lost.
  SetWindowTextA(e.main, "changed");
  e.command(CMD_PAGE_1);
  checkEq(e.title(), "changed", "switching to the current page changes nothing");
  // Going to page 2 and back makes the editor write its real caption over the marker, so later
  // tests see the normal title.
  e.command(CMD_PAGE_2);
  e.command(CMD_PAGE_1);
  e.command(CMD_UNSELECT_ALL);
  checkEq(e.selectionText(), "No items selected", "unselect all");
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  // The test is <= so that a text ending in a line break still gives its empty last line: "a\nb\n"
  // gives "a", "b" and "". An empty text gives one empty line, never an empty list.
  while (at <= text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// A Shift rubber band over the map selects what it shows; the selection
// information follows the page and the selection.
void testSelectionInfo(Editor& e) {
  HWND map = e.child("PageWindow");
  RECT rc;
  GetClientRect(map, &rc);
  // The band ends at 700 or two pixels inside the map, whichever is smaller, so that the button is
  // released over the map. A client width of 640 gives 638.
  const int right = rc.right < 700 ? rc.right - 2 : 700, bottom = rc.bottom < 700 ? rc.bottom - 2 : 700;
  SendMessageA(map, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(1, 1));
  SendMessageA(map, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(right, bottom));
  SendMessageA(map, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(right, bottom));
  const std::string info = e.selectionText();
  const std::vector<std::string> lines = linesOf(info);
  // The 14 lines are fixed by position: a count, the item, its SSN, and the bare headings "Layer:"
  // and "Group:", each with a line after it for its value.
  check(lines.size() == 14 && lines[0].rfind("Selected: ", 0) == 0 && lines[1].rfind("Item ", 0) == 0 &&
            lines[3].rfind("SSN ", 0) == 0 && lines[10] == "Layer:" && lines[12] == "Group:",
        "the selection information of a rubber band's items ('" + info + "')");
  e.command(CMD_PAGE_2);
  checkEq(e.selectionText(), "No items selected", "page 2 has its own selection");
  e.command(CMD_PAGE_1);
  checkEq(e.selectionText(), info, "page 1 keeps its selection");
  e.key('U');
  checkEq(e.selectionText(), "No items selected", "U unselects");
}

// Tile interiors only: the red grid and the green square are left out.
bool sameTiles(const Capture& a, int ax, const Capture& b, int bx, int width) {
  // Compares a strip of the given width from column ax in a with the one from bx in b. Starting at
  // 1 leaves out the line at the edge, and the modulo tests leave out pixel rows and columns 63,
  // 64, 127, 128 and so on.
  for (int y = 1; y < 256; ++y) {
    if (y % 64 == 0 || y % 64 == 63) continue;
    for (int x = 1; x < width; ++x) {
      if (x % 64 == 0 || x % 64 == 63) continue;
      if (a.at(ax + x, y) != b.at(bx + x, y)) return false;
    }
  }
  return true;
}

bool allGrey(const Capture& c) {
  for (int y = 2; y < 256; y += 7)
    for (int x = 2; x < 768; x += 5) {
      // Samples within two pixels of a tile's edge are skipped, because the red grid and the green
      // square there would make a grey picture fail.
      if (x % 64 < 2 || y % 64 < 2 || x % 64 > 61 || y % 64 > 61) continue;
      const unsigned p = c.at(x, y);
      // A pixel is grey when its three colour bytes are equal: 0x808080 passes, 0x808081 doesn't.
      if (((p >> 16) & 0xFF) != (p & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF)) return false;
    }
  return true;
}

void testStripViewer(Editor& e) {
  e.command(CMD_STRIP_VIEWER);
  // The viewer is a top-level window with an owner, so it is searched for by process and not among
  // the main window's children.
  HWND strip = processWindow(e.pi.dwProcessId, "StripScrollWindow");
  check(strip != nullptr, "command 234 opens the strip viewer");
  if (!strip) return;
  check(GetWindow(strip, GW_OWNER) == e.main, "the strip viewer is owned by the main window");
  RECT rc;
  GetClientRect(strip, &rc);
  // Twelve columns by four rows of tiles, 64 pixels each. The click and scroll positions below
  // rest on these numbers.
  check(rc.right == 768 && rc.bottom == 256, "strip client area 768 x 256 (got " + std::to_string(rc.right) + "x" +
                                                 std::to_string(rc.bottom) + ")");
  check(e.checked(IDC_CHARACTERS), "CHARACTERS checked while the strip viewer is open");
  e.command(CMD_INSERT_MODE);
  check(e.menuDump().find("item 163 checked") == std::string::npos, "insert mode cannot be switched on while painting");
  // Brings the viewer to the front and into the screen's corner so that the whole client area
  // shows for the captures, without taking activation from the main window.
  SetWindowPos(strip, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  Sleep(300);
  const Capture first = captureClient(strip);
  const unsigned red = 0xFF0000, green = 0x00FF00;
  // Grid lines lie on multiples of 64: 704 is 11 × 64 and 128 is 2 × 64. The square lies inside
  // its tile, so its right edge is at 63, next to the red line at 64.
  check(first.at(64, 30) == red && first.at(704, 100) == red && first.at(300, 128) == red, "red grid");
  check(first.at(30, 0) == green && first.at(0, 30) == green && first.at(63, 30) == green, "green square round character 0");
  // a click picks the character under it
  PostMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2 * 64 + 10, 64 + 10));
  Sleep(300);
  Capture picked = captureClient(strip);
  // Characters are numbered down each column of four. The click at 138, 74 is in column 138 / 64 =
  // 2 and row 74 / 64 = 1, which gives 2 × 4 + 1 = 9.
  check(picked.at(140, 64) == green && picked.at(128, 100) == green, "a click on column 2, row 1 picks character 9");
  check(picked.at(30, 0) == red, "the old square is gone");
  // scrolling: one line right shifts the tiles by one column
  SendMessageA(strip, WM_HSCROLL, SB_LINERIGHT, 0);
  Sleep(300);
  const Capture scrolled = captureClient(strip);
  // Column 0 now has to match the former column 1, hence the offset of 64. Only 704 pixels, or
  // eleven columns, are compared, as the twelfth wasn't in the first picture.
  check(sameTiles(scrolled, 0, first, 64, 704), "line right shows the tiles one column on");
  // Character 9 moves from column 2 to column 1, so the top edge of its square now covers x 64 to
  // 127 at y 64.
  check(scrolled.at(70, 64) == green, "character 9 is outlined at its new place");
  SendMessageA(strip, WM_HSCROLL, SB_LINELEFT, 0);
  Sleep(300);
  check(sameTiles(captureClient(strip), 0, first, 0, 768), "line left goes back");
  SendMessageA(strip, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 52), 0);
  Sleep(300);
  // With column 52 first, the twelve visible columns are 52 to 63. This picture is the reference
  // for the next two checks.
  const Capture last = captureClient(strip);
  SendMessageA(strip, WM_HSCROLL, SB_PAGERIGHT, 0);
  Sleep(300);
  check(sameTiles(captureClient(strip), 0, last, 0, 768), "the strip stops at column 52");
  SendMessageA(strip, WM_HSCROLL, SB_PAGELEFT, 0);
  // The page step goes from column 52 to 40, and twelve single steps lead back to 52, where the
  // picture must be the same.
  for (int i = 0; i < 12; ++i) SendMessageA(strip, WM_HSCROLL, SB_LINERIGHT, 0);
  Sleep(300);
  check(sameTiles(captureClient(strip), 0, last, 0, 768), "page left goes back twelve columns");
  // Tab through the main window shows the alpha channel
  SendMessageA(strip, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
  Sleep(300);
  // Makes sure that the samples hold colour at all. Without this, the grey check after Tab could
  // pass on tiles that were grey from the start.
  check(!allGrey(captureClient(strip)), "the tiles in colour");
  // The key goes to the main window, not to the viewer, which has to follow it all the same.
  e.key(VK_TAB);
  Sleep(300);
  check(allGrey(captureClient(strip)), "Tab shows the alpha view in grey");
  e.key(VK_TAB);
  Sleep(300);
  check(sameTiles(captureClient(strip), 0, first, 0, 768), "Tab again shows the colours");
  e.command(CMD_STRIP_VIEWER);
  check(!IsWindow(strip), "command 234 again closes the strip viewer");
  e.command(CMD_INSERT_MODE);
  check(e.menuDump().find("item 163 checked") != std::string::npos, "insert mode switches on after painting");
  // Switches insert mode off again, so that the session ends in the mode it began with.
  e.command(CMD_INSERT_MODE);
}

void testView() {
  const std::string game = makeGame("view");
  const std::string mission = game + "\\ashfall.mis";
  Editor e;
  // The argument starts with a space because Editor::start joins it directly to the quoted program
  // path.
  check(e.start(game, " \"" + mission + "\""), "the editor starts with a mission");
  if (!e.main) return;
  testPages(e, mission);
  testSelectionInfo(e);
  // the screenshot shows terrain, not one colour
  const Capture shot = e.map();
  check(distinctColours(shot) > 100, "the map shows the terrain (" + std::to_string(distinctColours(shot)) + " colours)");
  testViewCommands(e);
  testZoom(e);
  testStripViewer(e);
  // looking changes nothing a save writes: Exit asks nothing
  e.post(CMD_EXIT);
  // A question about unsaved changes would keep the editor waiting, so code 0 here also shows that
  // none of the view, zoom, page and strip steps marked a page as changed.
  check(e.ended() == 0, "Exit without unsaved changes closes the editor unasked");
}

// ---- files

// Hides layer 15 of the current page through Visible Layers: a change that is
// not in the saved file but still counts as unsaved.
void hideLastLayer(Editor& e) {
  e.post(CMD_VISIBLE_LAYERS);
  HWND dlg = waitOwnedDialog(e.main, nullptr, 20000);
  check(dlg != nullptr, "Visible Layers opens");
  if (!dlg) return;
  // The layer boxes have consecutive identifiers, so box 0 plus 15 is the box of layer 15.
  sendClick(dlg, IDC_LAYER_BOX_0 + 15);
  postCommand(dlg, IDOK);
  waitClosed(dlg, 20000);
  check(e.title().find(" *") != std::string::npos, "the changed page is marked ('" + e.title() + "')");
}

// The path in the title is the sign that loading has finished. If the page already shows this path
// the wait ends at once, so the helper suits only a file that isn't open on the current page.
bool openThroughDialog(Editor& e, const std::string& path) {
  e.post(CMD_OPEN);
  return answerFileDialog(e.main, path) && waitFor([&] { return e.title().find(path) != std::string::npos; }, 60000);
}

// One editor runs through all the steps, and later ones build on earlier ones: plain.mis becomes
// the file of page 1, its text is what the backups are compared with, and its title is what failed
// or cancelled actions must leave in place.
void testFiles() {
  const std::string game = makeGame("files");
  const std::string out = freshDir("kv editor out");
  const std::string source = game + "\\coastal.mis";
  Editor e;
  check(e.start(game), "the editor starts");
  if (!e.main) return;

  // Open, Save, Export through the real dialogs, compared with kvtool
  check(openThroughDialog(e, source), "Open shows the mission's path in the title");
  const std::string saved = out + "\\saved.mis";
  e.post(CMD_SAVE);
  check(answerFileDialog(e.main, saved), "the save dialog takes a path");
  check(waitFor([&] { return e.title().find(saved) != std::string::npos; }, 60000), "Save puts the new path in the title");
  const std::string reference = out + "\\reference.mis";
  kvtool("mission save \"" + source + "\" \"" + reference + "\" --data \"" + game + "\"", game);
  // The first line holds the time of writing, so it would differ between two correct files and is
  // cut from both.
  const std::string want = withoutFirstLine(fileText(reference));
  // The test for an empty reference matters: if kvtool had written nothing, two empty texts would
  // otherwise count as equal.
  check(!want.empty() && withoutFirstLine(fileText(saved)) == want, "Save writes what kvtool mission save writes");

  // Export Report: the page as kvtool mission report shows the saved file
  const std::string report = out + "\\report.html";
  e.post(CMD_EXPORT_REPORT);
  check(answerFileDialog(e.main, report), "the report dialog takes a path");
  check(waitFor([&] { return exists(report); }, 60000), "Export Report writes the file");
  const std::string reference_html = out + "\\reference.html";
  // The report is made from the saved file, not from the source, because the page took the new
  // name with Save.
  kvtool("mission report \"" + saved + "\" --data \"" + game + "\" -o \"" + reference_html + "\"", game);
  const auto html = readBytes(reference_html);
  check(!html.empty() && readBytes(report) == html, "Export Report writes what kvtool mission report writes");

  const std::string exported = out + "\\exported.bms";
  e.post(CMD_EXPORT);
  check(answerFileDialog(e.main, exported), "the export dialog takes a path");
  check(waitFor([&] { return exists(exported); }, 60000), "Export writes the file");
  const std::string reference_bms = out + "\\reference.bms";
  kvtool("mission export \"" + source + "\" \"" + reference_bms + "\" --data \"" + game + "\"", game);
  const auto bms = readBytes(reference_bms);
  check(!bms.empty() && readBytes(exported) == bms, "Export writes what kvtool mission export writes");

  // a name typed without extension gets the default one
  e.post(CMD_SAVE);
  check(answerFileDialog(e.main, out + "\\plain"), "save as a name without extension");
  check(waitFor([&] { return exists(out + "\\plain.mis"); }, 60000), "the default extension is added");
  // the export sorted the page's items and the document keeps that order
  const std::string after_export = withoutFirstLine(fileText(out + "\\plain.mis"));

  // saving over a file that cannot be replaced: the error names it, nothing changes
  const std::string title_before = e.title();
  const std::string locked_path = out + "\\locked.mis";
  writeBytes(locked_path, {'o', 'l', 'd'});
  // A share mode of 0 keeps any other open of the file from succeeding while this handle is held,
  // and that is what makes the editor's save fail.
  HANDLE locked = CreateFileA(locked_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  e.post(CMD_SAVE);
  // The save dialog stays open after the path is submitted, because its question about replacing
  // the file comes first. Its handle is kept to answer that question and to wait for the closing.
  HWND save_dialog = submitFileDialog(e.main, locked_path);
  check(save_dialog != nullptr, "save over a locked file");
  // the dialog asks before replacing the file; then the editor reports the failure
  check(save_dialog && answerReplaceQuestion(save_dialog, 60000), "the save dialog asks before replacing a file");
  waitClosed(save_dialog, 60000);
  std::string error;
  answerDialog(e.main, IDOK, &error);
  // The lock must go before fileText reads the file below, since the share mode shuts out a second
  // open from this process too.
  CloseHandle(locked);
  check(error.find(locked_path) != std::string::npos, "the failed save names the path ('" + error + "')");
  checkEq(e.title(), title_before, "a failed save leaves the title");
  checkEq(fileText(locked_path), "old", "a failed save leaves the previous file");

  // a mission with a bad line: the line is reported, the page keeps its file name
  const std::string bad = out + "\\bad.mis";
  const std::string bad_text = "begin general_information\r\n  name \"Half\"\r\n  bogus 1\r\nend general_information\r\n";
  writeBytes(bad, std::vector<unsigned char>(bad_text.begin(), bad_text.end()));
  e.post(CMD_OPEN);
  check(answerFileDialog(e.main, bad), "open a mission with a bad line");
  std::string parse_error;
  check(answerDialog(e.main, IDOK, &parse_error), "the bad line is reported");
  check(parse_error.find("3") != std::string::npos && parse_error.find("bogus") != std::string::npos,
        "the report names line 3 ('" + parse_error + "')");
  check(parse_error.find(bad) != std::string::npos, "the report names the file");
  checkEq(e.title(), title_before, "the refused file leaves the page and its file name");
  e.post(CMD_OPEN);
  check(answerFileDialog(e.main, out + "\\plain.mis"), "open the saved mission again");
  check(waitFor([&] { return e.title() == title_before; }, 60000), "the saved mission is back");

  // cancelling the open dialog leaves the page alone
  e.post(CMD_OPEN);
  check(answerDialog(e.main, IDCANCEL), "the open dialog cancels");
  checkEq(e.title(), title_before, "cancelled Open changes nothing");

  // backups: only pages with items; C:\ first, else the temporary folder
  const std::string backup1 = "C:\\VEVE1BCK.MIS", backup2 = "C:\\VEVE2BCK.MIS";
  // Backups from an earlier run are removed first, so a file found later was written by this
  // editor. The same goes for the check that page 2 has none.
  DeleteFileA(backup1.c_str());
  DeleteFileA(backup2.c_str());
  // The timer message is sent by hand, so the test needn't wait for the timer to run out, and the
  // backups are written when the call returns.
  SendMessageA(e.main, WM_TIMER, 1, 0);
  check(withoutFirstLine(fileText(backup1)) == after_export, "timer 1 backs up page 1");
  check(!exists(backup2), "page 2 without items has no backup");
  checkEq(e.title(), title_before, "a backup leaves the title");
  e.command(CMD_PAGE_2);
  check(openThroughDialog(e, game + "\\ashfall.mis"), "page 2 opens a mission");
  e.command(CMD_PAGE_1);
  // The file from the first backup has to go before a folder can take its name.
  DeleteFileA(backup1.c_str());
  CreateDirectoryA(backup1.c_str(), nullptr);  // C:\VEVE1BCK.MIS cannot be written as a file now
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // GetTempPathA returns the path with a backslash at its end, so the name is joined on directly.
  const std::string fallback = std::string(temp) + "VEVE1BCK.MIS";
  DeleteFileA(fallback.c_str());
  SendMessageA(e.main, WM_TIMER, 1, 0);
  check(exists(backup2), "timer 1 backs up page 2 once it holds items");
  check(withoutFirstLine(fileText(fallback)) == after_export, "a backup that cannot go to C:\\ goes to the temporary folder");
  // The obstacle is a folder, which DeleteFileA wouldn't remove.
  RemoveDirectoryA(backup1.c_str());
  DeleteFileA(fallback.c_str());
  DeleteFileA(backup2.c_str());

  // an export over a class group's limit warns in a box owned by the main window
  // and writes the first 256 people, as kvtool does
  const std::string crowded = out + "\\crowded.mis";
  // The 300 people are 44 over the limit of 256. They stand 256 units, or 1 m, apart in a row,
  // with the last one at 299 × 256 = 76544.
  std::string crowd = "begin general_information\r\n  num_items 300\r\nend general_information\r\n";
  for (int i = 0; i < 300; ++i)
    crowd += "begin item " + std::to_string(i) + "\r\n  type_id 2001\r\n  position " + std::to_string(i * 256) +
             " 0 0\r\nend item\r\n";
  writeBytes(crowded, std::vector<unsigned char>(crowd.begin(), crowd.end()));
  check(openThroughDialog(e, crowded), "open a mission of 300 people");
  const std::string crowded_bms = out + "\\crowded.bms";
  e.post(CMD_EXPORT);
  check(answerFileDialog(e.main, crowded_bms), "export the crowded mission");
  // The box belongs to the export that was just posted and has to be answered before the test can
  // go on with the main window.
  HWND warning = waitOwnedDialog(e.main, nullptr, 60000);
  check(warning && windowText(warning) == "Warning", "the export's warning box");
  if (warning) {
    checkEq(messageText(warning), "The mission has 300 people; only the first 256 are exported.", "the warning's text");
    postCommand(warning, IDOK);
    waitClosed(warning, 60000);
  }
  const std::string crowded_reference = out + "\\crowded_reference.bms";
  kvtool("mission export \"" + crowded + "\" \"" + crowded_reference + "\" --data \"" + game + "\"", game);
  const auto crowded_want = readBytes(crowded_reference);
  check(waitFor([&] { return exists(crowded_bms); }, 60000) && !crowded_want.empty() &&
            readBytes(crowded_bms) == crowded_want,
        "the cut export is kvtool's");

  // closing asks only about pages with unsaved changes: one layer hidden on each page
  hideLastLayer(e);
  e.command(CMD_PAGE_2);
  hideLastLayer(e);
  // Both pages now count as unsaved, and page 1 is the current one when the window is closed.
  e.command(CMD_PAGE_1);
  // closing: Cancel stays, Yes then a cancelled dialog stays, page 2 is asked too, No closes
  PostMessageA(e.main, WM_CLOSE, 0, 0);
  std::string question;
  check(answerDialog(e.main, IDCANCEL, &question), "closing asks about page 1");
  checkEq(question, "Save page 1 before you quit?", "the page 1 question");
  check(e.alive(), "Cancel keeps the editor open");
  PostMessageA(e.main, WM_CLOSE, 0, 0);
  check(answerDialog(e.main, IDYES), "Yes to saving page 1");
  check(answerDialog(e.main, IDCANCEL), "the save dialog cancels");
  // An editor that wrongly went on closing gets half a second to end before alive looks at it.
  Sleep(500);
  check(e.alive(), "a cancelled save keeps the editor open");
  PostMessageA(e.main, WM_CLOSE, 0, 0);
  check(answerDialog(e.main, IDNO), "No to page 1");
  // No passes over page 1 without saving and leads on to page 2, whose question is a second box
  // after the first has closed.
  check(answerDialog(e.main, IDCANCEL, &question), "closing asks about page 2 with items");
  checkEq(question, "Save page 2 before you quit?", "the page 2 question");
  check(e.alive(), "Cancel on page 2 keeps the editor open");
  PostMessageA(e.main, WM_CLOSE, 0, 0);
  // The earlier No isn't remembered, because Cancel at page 2 ended that attempt to close, and the
  // questions start again from page 1.
  check(answerDialog(e.main, IDNO), "No to page 1 again");
  const std::string page2_saved = out + "\\page2.mis";
  check(answerDialog(e.main, IDYES), "Yes to page 2");
  check(answerFileDialog(e.main, page2_saved), "page 2 saved on the way out");
  check(e.ended() == 0, "the editor closes after saving page 2");
  const std::string reference2 = out + "\\reference2.mis";
  // Page 2 holds ashfall.mis with one layer hidden, and hiding isn't written to the file, so a
  // plain kvtool save of the original mission is the right reference.
  kvtool("mission save \"" + game + "\\ashfall.mis\" \"" + reference2 + "\" --data \"" + game + "\"", game);
  check(withoutFirstLine(fileText(page2_saved)) == withoutFirstLine(fileText(reference2)),
        "page 2's file is the mission it holds");
}

}  // namespace

int main(int argc, char** argv) {
  // Six counts the program's own name, the mode and the four paths.
  if (argc < 6) {
    std::printf("usage: editor_test startup|view|files kv1med.exe kvtool.exe DEMO_FOLDER window_probe.dll\n");
    return 2;
  }
  const std::string mode = argv[1];
  g_editor = fullPath(argv[2]);
  g_kvtool = fullPath(argv[3]);
  g_demo = fullPath(argv[4]);
  g_probe = fullPath(argv[5]);
  // Set before a mode starts the editor, because a child process by default gets its parent's
  // environment as it is at creation. The mode is part of the folder's name, so each mode has its
  // own dump file.
  SetEnvironmentVariableA("KV_PROBE_OUT", (freshDir("kv editor probe " + mode) + "\\menu.txt").c_str());
  if (mode == "startup") testStartup();
  else if (mode == "view") testView();
  else if (mode == "files") testFiles();
  else return 2;
  // The exit code is 1 for any number of failed checks, which keeps it apart from 2, used for
  // wrong arguments or an unknown mode.
  return g_failures ? 1 : 0;
}
