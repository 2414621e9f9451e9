// The page history in the real editor under Wine.
// "history": an item selected by a click is deleted, the briefing replaced,
// the page saved; two undos, a save; a redo, a save; a mission that breaks off
// inside a block is refused with a message and the page saves the same again.
// "damaged": 200 damaged missions (cut at fixed points, garbage lines, binary
// junk, empty files) opened one after another through the Open dialog over an
// edited mission: each is refused with a message and the edited mission
// stays; a folder named on the command line is refused too (the Open dialog
// does not return folders).
#include <windows.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <cstring>
#include <string>
#include <vector>

#include "core/data/strings.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "editor/resources/resource.h"
#include "editor/session/interaction.h"
#include "core/map/map_render.h"
#include "editor/session/session.h"
#include "tests/win/demo_driver.h"

using namespace windriver;

namespace {

constexpr char kBriefing[] = "Hold the ridge until the relief column arrives";

std::string withoutFirstLine(const std::string& text) {
  const size_t at = text.find('\n');
  return at == std::string::npos ? std::string() : text.substr(at + 1);
}

// A temporary folder emptied of the files an earlier run left.
std::string freshDir(const std::string& name) {
  const std::string dir = tempDir(name);
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((dir + "\\" + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  return dir;
}

std::string fileText(const std::string& path) {
  std::string text;
  readText(path, text);
  return text;
}

// What a save writes after its first line (the time of saving).
std::string formatted(Mission& m) {
  std::tm when = {};
  when.tm_year = 126;
  when.tm_mday = 1;
  return withoutFirstLine(mission_FormatText(m, when));
}

struct EditorRun {
  PROCESS_INFORMATION pi = {};
  HWND main = nullptr, map = nullptr;
  std::vector<uint32_t> pixels;
  Surface surface;
  ViewState view;
  MissionPtr expect{mission_New()};

  ~EditorRun() {
    if (pi.hProcess) {
      TerminateProcess(pi.hProcess, 99);
      finish(pi, 5000);
    }
  }
  std::string title() const { return windowText(main); }
  void mouse(UINT msg, WPARAM keys, MousePoint pt) {
    POINT screen = {pt.x, pt.y};
    ClientToScreen(map, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(map, msg, keys, MAKELPARAM(pt.x, pt.y));
  }
  MousePoint pixelOf(int item) const {
    const Projection p = map_Projection(surface, view);
    return MousePoint{map_ProjectX(p, expect->items[item].x), map_ProjectY(p, expect->items[item].y)};
  }
  void command(WPARAM id) { SendMessageA(main, WM_COMMAND, id, 0); }
  bool save(const std::string& path) {
    PostMessageA(main, WM_COMMAND, CMD_SAVE, 0);
    return answerFileDialog(main, path) &&
           waitFor([&] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000) &&
           waitFor([&] { return title().find(path) != std::string::npos; }, 20000);
  }
  // Opens a file that must be refused: the message that says so.
  std::string openRefused(const std::string& path) {
    PostMessageA(main, WM_COMMAND, CMD_OPEN, 0);
    std::string message;
    if (!answerFileDialog(main, path)) return "(no file dialog)";
    if (!answerDialog(main, IDOK, &message, 20000)) return std::string();
    return message.empty() ? "(empty message)" : message;
  }
};

// Starts the editor on ashfall.mis and centres and zooms the view on its items.
bool startOnAshfall(EditorRun& e, const std::string& kv1med, const std::string& dir) {
  if (!mission_LoadText(*e.expect, "ashfall.mis") || e.expect->item_count < 10) return false;
  e.pi = start(kv1med, "\"" + kv1med + "\" ashfall.mis /SHOWALL", dir);
  e.main = waitWindow("ZODoridiv", nullptr);
  if (!e.main) return false;
  waitFor([&] { return (e.map = FindWindowExA(e.main, nullptr, "PageWindow", nullptr)) != nullptr; });
  if (!e.map) return false;
  waitFor([&] { return e.title().find("ashfall") != std::string::npos; });
  Sleep(500);
  RECT rc;
  GetClientRect(e.map, &rc);
  const int width = rc.right, height = rc.bottom < 1024 ? rc.bottom : 1024;  // the back buffer is the map's size
  e.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  surface_Init(e.surface, e.pixels.data(), width, height);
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
  return true;
}

// An item whose own pixel picks it.
int pickableItem(const EditorRun& e) {
  for (int i = e.expect->item_count / 2; i < e.expect->item_count; ++i) {
    const MousePoint pt = e.pixelOf(i);
    if (pt.x > 0 && pt.y > 0 && pt.x < e.surface.width && pt.y < e.surface.height &&
        map_PickNearest(e.surface, e.view, *e.expect, pt.x, pt.y) == i)
      return i;
  }
  return -1;
}

bool replaceBriefing(EditorRun& e, const char* text) {
  PostMessageA(e.main, WM_COMMAND, CMD_BRIEFING, 0);
  HWND dlg = waitOwnedDialog(e.main);
  if (!dlg) return false;
  Sleep(200);
  setEdit(dlg, IDC_BRIEFING_TEXT, text);
  postCommand(dlg, IDOK);
  return waitClosed(dlg);
}

// Selects an item with a click and deletes it, replaces the briefing: the mission the driver expects then.
bool editAshfall(EditorRun& e) {
  const int item = pickableItem(e);
  check(item >= 0, "an item to click");
  if (item < 0) return false;
  const MousePoint pt = e.pixelOf(item);
  e.mouse(WM_LBUTTONDOWN, MK_LBUTTON, pt);
  e.mouse(WM_LBUTTONUP, 0, pt);
  mission_Toggle(*e.expect, item);
  e.command(CMD_DELETE);
  mission_DeleteSelected(*e.expect);
  check(e.title().find(" *") != std::string::npos, "the title marks the unsaved change ('" + e.title() + "')");
  check(replaceBriefing(e, kBriefing), "the briefing dialog takes the new text");
  str_Copy(e.expect->briefing, kBriefing);
  return true;
}

void writeFile(const std::string& path, const std::string& text) {
  writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

int runHistory(const std::string& kv1med) {
  const std::string dir = enterDemoFolder("kv undo editor");
  if (dir.empty()) return 1;
  const std::string out = freshDir("kv undo out");
  EditorRun e;
  check(startOnAshfall(e, kv1med, dir), "the editor opens ashfall.mis");
  if (!e.main) return 1;
  MissionPtr original(mission_New());
  mission_LoadText(*original, "ashfall.mis");
  const std::string original_text = formatted(*original);

  if (!editAshfall(e)) return 1;
  const std::string edited_text = formatted(*e.expect);
  const std::string first = out + "\\first.mis", second = out + "\\second.mis", third = out + "\\third.mis",
                    fourth = out + "\\fourth.mis";
  check(e.save(first), "save after the delete and the briefing");
  check(withoutFirstLine(fileText(first)) == edited_text, "the first save holds the deletion and the briefing");
  check(e.title().find(" *") == std::string::npos, "a save clears the mark ('" + e.title() + "')");

  e.command(CMD_UNDO);
  e.command(CMD_UNDO);
  check(e.title().find(" *") != std::string::npos, "undoing past the save marks the page");
  check(e.save(second), "save after two undos");
  check(withoutFirstLine(fileText(second)) == original_text, "two undos give back the mission as it was opened");

  e.command(CMD_REDO);
  check(e.save(third), "save after a redo");
  {
    // the redo brings back the deletion, not the briefing
    MissionPtr m(mission_New());
    mission_LoadText(*m, "ashfall.mis");
    for (int i = 0; i < e.expect->item_count + 1; ++i) {
      if (i < m->item_count && (i >= e.expect->item_count || m->items[i].id != e.expect->items[i].id)) {
        mission_Toggle(*m, i);
        break;
      }
    }
    mission_DeleteSelected(*m);
    check(withoutFirstLine(fileText(third)) == formatted(*m), "the redo deletes the item again");
  }

  // a mission that breaks off inside a block: refused, the page and its file stay
  const std::string source = fileText(dir + "\\ashfall.mis");
  const size_t cut_at = source.find("begin item 3");
  const std::string broken = out + "\\broken.mis";
  writeFile(broken, source.substr(0, cut_at == std::string::npos ? source.size() / 2 : cut_at + 40));
  const std::string message = e.openRefused(broken);
  check(message.find(broken) != std::string::npos && message.find("line") != std::string::npos,
        "the broken file is refused naming it and its block's line ('" + message + "')");
  check(e.title().find(third) != std::string::npos, "the title still names the last saved file");
  check(e.save(fourth), "save after the refused open");
  check(fileText(fourth).size() > 0 && withoutFirstLine(fileText(fourth)) == withoutFirstLine(fileText(third)),
        "the page saves the same bytes after the refused open");

  // Open over unsaved work asks; Cancel keeps everything
  e.command(CMD_UNDO);
  PostMessageA(e.main, WM_COMMAND, CMD_OPEN, 0);
  std::string question;
  check(answerDialog(e.main, IDCANCEL, &question), "Open over unsaved work asks");
  check(question.find(fourth) != std::string::npos, "the question names the page's file ('" + question + "')");
  check(e.title().find(fourth) != std::string::npos && e.title().find(" *") != std::string::npos,
        "Cancel keeps the page and its mark");
  PostMessageA(e.main, WM_CLOSE, 0, 0);
  check(answerDialog(e.main, IDNO, &question), "Exit asks about the unsaved page");
  check(finish(e.pi, 20000) == 0, "the editor closes");
  e.pi = {};
  return g_failures ? 1 : 0;
}

// ---- damaged missions

struct Damaged {
  std::string name;
  std::vector<unsigned char> bytes;
};

bool refusedByReader(const std::vector<unsigned char>& bytes) {
  MissionPtr m(mission_New());
  return mission_ReadText(*m, reinterpret_cast<const char*>(bytes.data()), bytes.size()) != 0;
}

// 200 damaged copies of a mission made from fixed cut points and fixed junk,
// each one that the reader refuses.
std::vector<Damaged> damagedMissions(const std::string& source) {
  std::vector<Damaged> out;
  auto add = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
    if (out.size() < 200 && refusedByReader(bytes)) out.push_back({name, bytes});
  };
  const std::vector<unsigned char> text(source.begin(), source.end());
  add("empty.mis", {});
  add("blank lines.mis", {'\r', '\n', '\r', '\n'});
  // cut at points spread over the file (a cut between blocks reads and is passed over)
  for (int k = 1; k < 140; ++k) {
    const size_t at = text.size() * static_cast<size_t>(k) / 140;
    add("cut " + std::to_string(k) + ".mis", std::vector<unsigned char>(text.begin(), text.begin() + static_cast<long>(at)));
  }
  // garbage lines at fixed lines
  const char* junk_lines[] = {"@@@ ###\r\n", "begin nothing 3\r\n", "end end end\r\n", "\x7f\x01\x02 garbage\r\n",
                              "begin item 99999\r\n"};
  size_t line_start = 0;
  int line = 0, made = 0;
  for (size_t i = 0; i < text.size() && made < 40; ++i) {
    if (text[i] != '\n') continue;
    ++line;
    line_start = i + 1;
    if (line % 37 != 5) continue;
    std::vector<unsigned char> bytes(text.begin(), text.begin() + static_cast<long>(line_start));
    const char* junk = junk_lines[made % 5];
    bytes.insert(bytes.end(), junk, junk + std::strlen(junk));
    bytes.insert(bytes.end(), text.begin() + static_cast<long>(line_start), text.end());
    add("garbage " + std::to_string(made++) + ".mis", bytes);
  }
  // binary junk from a fixed sequence
  uint32_t x = 12345;
  for (int k = 0; out.size() < 200 && k < 100; ++k) {
    std::vector<unsigned char> bytes(static_cast<size_t>(64 + 97 * k));
    for (unsigned char& b : bytes) {
      x = x * 1103515245u + 12345u;
      b = static_cast<unsigned char>(x >> 16);
    }
    add("binary " + std::to_string(k) + ".mis", bytes);
  }
  return out;
}

// Wine's X11 driver waits up to 2 s for a window manager to confirm each
// closed window unless the program's windows are left unmanaged; without a
// window manager (Xvfb) that wait is all the time 200 opens would take. Set
// for the editor during this run only, and removed afterwards.
constexpr char kEditorX11Key[] = "Software\\Wine\\AppDefaults\\kv1med.exe\\X11 Driver";

struct UnmanagedEditorWindows {
  UnmanagedEditorWindows() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kEditorX11Key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    RegCloseKey(key);
  }
  ~UnmanagedEditorWindows() { RegDeleteKeyA(HKEY_CURRENT_USER, kEditorX11Key); }
};

int runDamaged(const std::string& kv1med) {
  UnmanagedEditorWindows unmanaged;
  const std::string dir = enterDemoFolder("kv undo damaged");
  if (dir.empty()) return 1;
  const std::string out = freshDir("kv undo damaged out");
  const std::vector<Damaged> files = damagedMissions(fileText(dir + "\\ashfall.mis"));
  check(files.size() == 200, "200 damaged missions (" + std::to_string(files.size()) + ")");
  for (const Damaged& d : files) writeBytes(out + "\\" + d.name, d.bytes);

  EditorRun e;
  check(startOnAshfall(e, kv1med, dir), "the editor opens ashfall.mis");
  if (!e.main) return 1;
  if (!editAshfall(e)) return 1;
  const std::string edited = out + "\\edited.mis";
  check(e.save(edited), "the edited mission is saved");
  const std::string want = withoutFirstLine(fileText(edited));
  check(want == formatted(*e.expect), "the edited mission as expected");

  int refused = 0;
  std::vector<std::string> names;
  for (const Damaged& d : files) names.push_back(out + "\\" + d.name);
  for (const std::string& path : names) {
    const std::string message = e.openRefused(path);
    if (!message.empty() && e.title().find(edited) != std::string::npos && e.title().find(" *") == std::string::npos)
      ++refused;
    else
      std::printf("  not refused as expected: %s (message '%s', title '%s')\n", path.c_str(), message.c_str(),
                  e.title().c_str());
    if (WaitForSingleObject(e.pi.hProcess, 0) != WAIT_TIMEOUT) break;
  }
  check(refused == static_cast<int>(names.size()),
        "every damaged mission refused with a message: " + std::to_string(refused) + " of " +
            std::to_string(names.size()));
  check(WaitForSingleObject(e.pi.hProcess, 0) == WAIT_TIMEOUT, "the editor is still running");
  const std::string again = out + "\\again.mis";
  check(e.save(again), "the edited mission saves again");
  check(withoutFirstLine(fileText(again)) == want, "the edited mission stays byte for byte");
  PostMessageA(e.main, WM_CLOSE, 0, 0);
  check(finish(e.pi, 20000) == 0, "the editor closes without a question after the save");
  e.pi = {};

  // a folder's name: refused with a message that names it, the page stays empty
  PROCESS_INFORMATION pi = start(kv1med, "\"" + kv1med + "\" \"" + out + "\"", dir);
  std::string message;
  HWND box = nullptr;
  waitFor([&] { return (box = processDialog(pi.dwProcessId)) != nullptr; }, 60000);
  if (box) {
    Sleep(200);
    message = messageText(box);
    postCommand(box, IDOK);
  }
  check(message.find(out) != std::string::npos && message.find("folder") != std::string::npos,
        "a folder is refused naming it ('" + message + "')");
  HWND main = waitWindow("ZODoridiv", nullptr);
  check(main && windowText(main).find(out) == std::string::npos, "the page does not take the folder's name");
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  check(finish(pi, 20000) == 0, "the editor closes unasked");
  return g_failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: editor_undo_test history|damaged kv1med.exe\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string kv1med = fullPath(argv[2]);
  if (mode == "history") return runHistory(kv1med);
  if (mode == "damaged") return runDamaged(kv1med);
  return 2;
}
