// The Check Mission window of the real editor under Wine: a mission with
// planted problems opened from the command line, command 40012, one row of
// list 4700 per problem kvtool's lint prints (in its order, with the
// severity), double clicks that select and centre or open the event editor,
// and Refresh after the page changed.
// usage: editor_check_test kv1med.exe kvtool.exe
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/resources/resource.h"
#include "tests/win/win_driver.h"

using namespace windriver;

namespace {

// A mission of the demo's coast with one problem of each kind the window shows
// by double click: an item following a path without markers (item 0), an
// unknown type (item 1), a repeated id (item 2), a path of one marker (path 3,
// item 3 at -100 m, -100 m), an event waiting for an event that does not exist.
const char kPlanted[] =
    "begin general_information\n"
    "  name \"Planted\"\n"
    "  terrain coast\n"
    "  num_items 4\n"
    "  num_events 1\n"
    "  default_equipment 0 0 0 99\n"
    "end general_information\n\n"
    "begin item 0\n  id 10\n  type_id 2001\n  position 25600 12800 0\n  waypoint_id 5\nend item\n\n"
    "begin item 1\n  id 11\n  type_id 99999\n  position 51200 0 0\nend item\n\n"
    "begin item 2\n  id 10\n  type_id 1001\n  position 0 51200 0\nend item\n\n"
    "begin item 3\n  id 13\n  type_id 6005\n  position -25600 -25600 0\n  waypoint_id 3\nend item\n\n"
    "begin event 0\n  name \"Waits\"\n  begin triggers 1\n    0 2 0 9 0 0 0 0\n  end triggers\nend event\n\n";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
    at = end + 1;
  }
  return out;
}

int rowContaining(HWND dlg, const char* needle) {
  const std::vector<std::string> rows = listTexts(dlg, IDC_CHECK_LIST);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].find(needle) != std::string::npos) return static_cast<int>(i);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: editor_check_test kv1med.exe kvtool.exe\n");
    return 2;
  }
  const std::string editor = fullPath(argv[1]), kvtool = fullPath(argv[2]);
  const std::string work = tempDir("kv check"), demo = work + "\\demo";
  check(runToFile(kvtool, "kvtool demo-data \"" + demo + "\"", work, work + "\\demo.out", 120000) == 0,
        "demo game folder made");
  const std::string planted = demo + "\\planted.mis";
  check(writeBytes(planted, std::vector<unsigned char>(kPlanted, kPlanted + sizeof kPlanted - 1)),
        "planted mission written");
  const DWORD lint_rc =
      runToFile(kvtool, "kvtool mission lint planted.mis --data \"" + demo + "\"", demo, work + "\\lint.out");
  check(lint_rc == 1, "kvtool finds errors in the planted mission");
  std::string printed;
  readText(work + "\\lint.out", printed);
  const std::vector<std::string> expected = lines(printed);
  check(expected.size() >= 6, "kvtool prints the planted problems (" + std::to_string(expected.size()) + ")");

  PROCESS_INFORMATION pi = start(editor, "\"kv1med\" planted.mis", demo);
  check(pi.hProcess != nullptr, "kv1med starts");
  HWND main = nullptr;
  waitFor([&] { return (main = processWindow(pi.dwProcessId, "ZODoridiv")) != nullptr; }, 60000);
  check(main != nullptr, "the main window is up");
  if (!main) {
    finish(pi, 1000);
    return 1;
  }
  Sleep(1000);  // the mission, its terrain and models load after the window shows
  PostMessageA(main, WM_COMMAND, CMD_CHECK_MISSION, 0);
  HWND dlg = waitOwnedDialog(main, "Check Mission");
  check(dlg != nullptr, "command 40012 opens Check Mission, owned by the main window");
  if (!dlg) {
    TerminateProcess(pi.hProcess, 1);
    finish(pi, 1000);
    return 1;
  }
  check(IsWindowVisible(dlg) != FALSE, "the window shows");

  const std::vector<std::string> rows = listTexts(dlg, IDC_CHECK_LIST);
  check(rows.size() == expected.size(), "one row per problem: " + std::to_string(rows.size()) + " rows, kvtool " +
                                            std::to_string(expected.size()));
  bool same = rows.size() == expected.size();
  for (size_t i = 0; same && i < rows.size(); ++i) {
    const std::string tail = expected[i].substr(expected[i].find(": ") + 2);  // without "FILE:LINE: "
    same = rows[i] == tail;
    if (!same) std::printf("row %u '%s' beside '%s'\n", static_cast<unsigned>(i), rows[i].c_str(), expected[i].c_str());
  }
  check(same, "the rows are kvtool's lines in its order, each with its severity");
  check(text(dlg, IDC_CHECK_SUMMARY).rfind("Errors: 4, warnings: 2.", 0) == 0, "the summary counts the problems");

  // the path of one marker: its marker is selected and the map centred on it
  const int lonely = rowContaining(dlg, "lonely-waypoint");
  check(lonely >= 0, "the lonely path has a row");
  listDoubleClick(dlg, IDC_CHECK_LIST, lonely);
  auto info = [&] { return sentText(FindWindowExA(main, nullptr, "ItemInfoWindow", nullptr)); };
  auto centre = [&] { return sentText(FindWindowExA(main, nullptr, "CenterInfoWindow", nullptr)); };
  check(waitFor([&] { return info().rfind("Selected: 1", 0) == 0 && info().find("Item 3") != std::string::npos; }),
        "double click selects the path's marker ('" + info() + "')");
  check(waitFor([&] { return centre().find("-100 m, -100 m") != std::string::npos; }),
        "and centres the map on it ('" + centre() + "')");

  // KV_CHECK_PAUSE=ms keeps the window as it is now a while, for a screenshot
  char pause[16] = {};
  if (GetEnvironmentVariableA("KV_CHECK_PAUSE", pause, sizeof pause)) Sleep(static_cast<DWORD>(atoi(pause)));

  // an item problem selects that item
  const int unknown = rowContaining(dlg, "unknown-type");
  listDoubleClick(dlg, IDC_CHECK_LIST, unknown);
  check(waitFor([&] { return info().rfind("Selected: 1", 0) == 0 && info().find("Item 1") != std::string::npos; }),
        "double click selects the unknown item ('" + info() + "')");
  check(waitFor([&] { return centre().find("200 m, 0 m") != std::string::npos; }), "and centres on it");

  // an event problem opens the event editor at that event
  const int event = rowContaining(dlg, "event-ref");
  check(event >= 0, "the event problem has a row");
  listDoubleClick(dlg, IDC_CHECK_LIST, event);
  HWND events = waitOwnedDialog(main, "Events");
  check(events != nullptr, "double click on the event problem opens the event editor");
  if (events) {
    check(SendDlgItemMessageA(events, IDC_EVENT_LIST, LB_GETCURSEL, 0, 0) == 0, "at event 0");
    check(answer(events, IDCANCEL), "the event editor closes");
  }

  // Refresh checks the page as it is now: page 2 is empty and names no terrain
  PostMessageA(main, WM_COMMAND, CMD_PAGE_2, 0);
  Sleep(300);
  sendCommand(dlg, IDC_CHECK_REFRESH);
  check(waitFor([&] { return listCount(dlg, IDC_CHECK_LIST) == 1; }), "Refresh checks the empty page 2");
  check(listText(dlg, IDC_CHECK_LIST, 0) == "error: missing-terrain: terrain: the mission names no terrain",
        "whose one problem is the missing terrain ('" + listText(dlg, IDC_CHECK_LIST, 0) + "')");

  sendCommand(dlg, IDCANCEL);
  check(waitClosed(dlg), "Close ends the window");
  PostMessageA(main, WM_CLOSE, 0, 0);
  answerDialog(main, IDNO, nullptr, 5000);
  answerDialog(main, IDNO, nullptr, 3000);
  check(finish(pi) == 0, "the editor ends");
  std::printf("%d failed\n", g_failures);
  return g_failures ? 1 : 0;
}
