// Drives the event editor's dialogs on the demo mission "ashfall.mis": builds
// an event with two triggers and an action through the row dialogs, copies
// and pastes it, deletes an event answering the question, prints all events
// and one event through the save dialog, saves the mission, and checks both
// files against kvtool's event list and mission dump.
//
//   editor_events_test inproc KVTOOL.EXE          the dialogs run in this process
//   editor_events_test editor KVTOOL.EXE KV1MED.EXE  the real editor, through its
//       menu commands Open (135), Events (224) and Save (136) and the real file dialogs
//
// EVENTS_PAUSE_MS in the environment holds each dialog open that long, for a
// screenshot.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "editor/app/dialogs.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "editor/resources/resource.h"
#include "core/game/game_data.h"
#include "tests/win/win_driver.h"

using namespace windriver;

namespace {

using Strings = std::vector<std::string>;

// The folder and file names hold spaces, so each command line built from these paths has to put
// them in quotes. main sets kvtool first; makeDemo needs it and then fills in work and demo.
struct Paths {
  std::string kvtool, demo, work;
  std::string all() const { return work + "\\all events.txt"; }
  std::string one() const { return work + "\\one event.txt"; }
  std::string saved() const { return work + "\\built.mis"; }
};

// Without the variable there is no wait at all; text that is not a number counts as 0.
void pause() {
  if (const char* ms = std::getenv("EVENTS_PAUSE_MS")) Sleep(static_cast<DWORD>(std::atoi(ms)));
}

// The brackets keep entries apart in a failure message, so an empty entry shows as [] and blanks
// at either end stay visible.
std::string joined(const Strings& v) {
  std::string s;
  for (const std::string& t : v) s += "[" + t + "]";
  return s;
}

// Compares the whole list, order included, so callers must also name the closing "<new ...>"
// entry.
void expectList(HWND dlg, int id, const Strings& want, const std::string& what) {
  const Strings got = listTexts(dlg, id);
  check(got == want, what + ": " + joined(got));
}

// Double-clicks a row of the event's trigger or action list: the row's dialog.
HWND openRow(HWND events, int list, int row) {
  // The expected title follows from the list id, and every id but IDC_EVENT_TRIGGERS is taken to
  // be the action list.
  listDoubleClick(events, list, row);
  return waitOwnedDialog(events, list == IDC_EVENT_TRIGGERS ? "Event trigger" : "Event action");
}

// The new event's first trigger: GROUP, REACHED_WAYPOINT of group 3 at path 1
// point 2, False, logic OR.
bool buildGroupTrigger(HWND events) {
  // Row 0 is the "<new trigger>" entry here, because the event has no triggers yet.
  HWND t = openRow(events, IDC_EVENT_TRIGGERS, 0);
  check(t != nullptr, "the NEW_TRIGGER entry opens EVENTTRIGGERS");
  if (!t) return false;
  check(!enabled(t, IDC_TRIGGER_CONDITION), "a NULL trigger has no condition to pick");
  check(selectComboValue(t, IDC_TRIGGER_TYPE, 1), "type GROUP picked");
  check(enabled(t, IDC_TRIGGER_CONDITION) && comboCount(t, IDC_TRIGGER_CONDITION) == 14,
        "GROUP offers the 14 conditions");
  // The order of the picks matters: the condition can be picked only once a type is set, and the
  // variables take their meaning from the condition.
  check(selectComboValue(t, IDC_TRIGGER_CONDITION, 7), "condition REACHED_WAYPOINT picked");
  check(text(t, IDC_TRIGGER_VAR_LABEL1) == "Group" && text(t, IDC_TRIGGER_VAR_LABEL2) == "Waypoint list" &&
            text(t, IDC_TRIGGER_VAR_LABEL3) == "Waypoint number" && text(t, IDC_TRIGGER_VAR_LABEL4).empty(),
        "the variable labels follow the condition");
  check(!enabled(t, IDC_TRIGGER_VAR4), "variable 4 is never offered");
  check(selectComboValue(t, IDC_TRIGGER_VAR1, 3) && selectComboValue(t, IDC_TRIGGER_VAR2, 1) &&
            selectComboValue(t, IDC_TRIGGER_VAR3, 2),
        "variables picked");
  // False turns the list text into "is not at". The "or" shows up in the text only once another
  // trigger follows, which is why driveEvents expects it after the second trigger and not after
  // the first.
  sendClick(t, IDC_TRIGGER_FALSE);
  sendClick(t, IDC_TRIGGER_OR);
  pause();
  return answer(t, IDOK);
}

// Row 1 is the "<new trigger>" entry now that the group trigger fills row 0. GROUP with condition
// 1 is picked first so that the change to SQUADMATES has a condition to reset.
bool buildSquadmatesTrigger(HWND events) {
  HWND t = openRow(events, IDC_EVENT_TRIGGERS, 1);
  if (!t) return false;
  selectComboValue(t, IDC_TRIGGER_TYPE, 1);
  selectComboValue(t, IDC_TRIGGER_CONDITION, 1);
  check(selectComboValue(t, IDC_TRIGGER_TYPE, 5), "type SQUADMATES picked");
  check(comboText(t, IDC_TRIGGER_CONDITION) == "None" && !enabled(t, IDC_TRIGGER_CONDITION),
        "a new type resets the condition");
  bool none = true;
  // Counts on the four variable combo ids being consecutive numbers, starting at IDC_TRIGGER_VAR1.
  for (int i = 0; i < 4; ++i) none = none && !enabled(t, IDC_TRIGGER_VAR1 + i) && comboCount(t, IDC_TRIGGER_VAR1 + i) == 0;
  check(none, "SQUADMATES offers no variables");
  return answer(t, IDOK);
}

// Picks a type before cancelling, so there is a change to throw away. The caller's next list check
// shows whether anything was added.
bool cancelNewTrigger(HWND events) {
  HWND t = openRow(events, IDC_EVENT_TRIGGERS, 2);
  if (!t) return false;
  selectComboValue(t, IDC_TRIGGER_TYPE, 4);
  return answer(t, IDCANCEL);
}

// CHANGE_GROUP_AI of group 3, GUARDER on.
bool buildAction(HWND events) {
  HWND a = openRow(events, IDC_EVENT_ACTIONS, 0);
  check(a != nullptr, "the NEW_ACTION entry opens EVENTACTIONS");
  if (!a) return false;
  // Type, sub-action and the two variables come back in checkFiles as the 3,2,3,1 inside the saved
  // action [0,3,2,3,1,-1,-1,0].
  check(selectComboValue(a, IDC_ACTION_TYPE, 3), "action type CHANGE_GROUP_AI picked");
  check(enabled(a, IDC_ACTION_SUBTYPE) && comboCount(a, IDC_ACTION_SUBTYPE) == 20, "20 sub-actions offered");
  check(selectComboValue(a, IDC_ACTION_SUBTYPE, 2), "sub-action GUARDER picked");
  check(comboCount(a, IDC_ACTION_VAR2) == 2, "GUARDER offers 0 and 1");
  check(selectComboValue(a, IDC_ACTION_VAR1, 3) && selectComboValue(a, IDC_ACTION_VAR2, 1), "action variables picked");
  pause();
  return answer(a, IDOK);
}

// Printing over a file that cannot be written (another program holds it open
// without sharing, or it is marked read-only): the overwrite question is
// answered Yes, and the file is reported in a box naming it and left as it was.
void checkUnwritablePrintFile(HWND ev, const Paths& p, bool read_only) {
  const std::string name = read_only ? "readonly.txt" : "locked.txt";
  const std::string locked = p.work + "\\" + name;
  // A run that stopped early may have left the file read-only, and then writeBytes could not
  // replace it. If the file does not exist the call merely fails, and its result is ignored.
  SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
  writeBytes(locked, {'x'});
  HANDLE hold = INVALID_HANDLE_VALUE;
  if (read_only) {
    check(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY) != 0, "the print file is marked read-only");
  } else {
    // Share mode 0 makes every other attempt to open the file fail while this handle is open, even
    // from the same process.
    hold = CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    check(hold != INVALID_HANDLE_VALUE, "the print file is held open");
  }
  // The command is posted, not sent, because it opens a modal dialog that this same thread must go
  // on to answer.
  postCommand(ev, IDC_EVENT_PRINT_ALL);
  HWND fd = submitFileDialog(ev, locked);
  if (!fd) return check(false, "the save dialog for the locked file");
  check(answerReplaceQuestion(fd), "the save dialog asks before replacing the file");
  waitClosed(fd);
  // This starting text does not contain the file name, so the check below fails if no box replaces
  // it.
  std::string said = "no box";
  answerDialog(ev, IDOK, &said, 5000);
  check(said.find(name) != std::string::npos, "a print file that cannot be written is reported: " + said);
  // The handle has to be closed before the file is read back, since its share mode would shut out
  // readText as well.
  if (hold != INVALID_HANDLE_VALUE) CloseHandle(hold);
  std::string kept;
  check(readText(locked, kept) && kept == "x", name + " is left as it was");
  // Takes the read-only mark off again so that the file can be overwritten or deleted later.
  SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The whole session in the event editor; returns when the dialog is closed with OK.
void driveEvents(HWND owner, const Paths& p) {
  // Runs on a different thread from the dialog: inProcess starts a thread for it, while inEditor
  // calls it against the editor's own process. Each step builds on the list positions left by the
  // one before, so steps cannot be reordered without changing the expected lists.
  HWND ev = waitOwnedDialog(owner, "Events");
  check(ev != nullptr, "EDITEVENTS is open");
  if (!ev) return;
  expectList(ev, IDC_EVENT_LIST,
             {"(0) Patrol spots the squad", "(1) Bridge taken", "(2) Reinforcements", "(3) Squad lost", "<new event>"},
             "the event list");
  check(text(ev, IDC_EVENT_NAME) == "Patrol spots the squad", "event 0 is shown");
  check(!enabled(ev, IDC_EVENT_PASTE) && !enabled(ev, IDC_EVENT_TRIGGER_PASTE) && !enabled(ev, IDC_EVENT_ACTION_PASTE),
        "the pastes are disabled while their clipboards are empty");
  pause();

  // Index 4 is "<new event>" after the demo's four events. Selecting it is enough to create one,
  // which gives six entries: five events and the new-event entry.
  selectListIndex(ev, IDC_EVENT_LIST, 4);
  check(listTexts(ev, IDC_EVENT_LIST).size() == 6 && text(ev, IDC_EVENT_NAME) == "Event 4",
        "the NEW_EVENT entry creates event 4");
  SetDlgItemTextA(ev, IDC_EVENT_NAME, "Ambush");
  check(listTexts(ev, IDC_EVENT_LIST)[4] == "(4) Ambush", "the name edit updates its list entry");
  SetDlgItemTextA(ev, IDC_EVENT_DELAY, "15");
  // checkFiles expects the saved event to have attrib 2 after this click, and delay_value 15 from
  // the edit above.
  sendClick(ev, IDC_EVENT_PRE_MISSION);
  expectList(ev, IDC_EVENT_TRIGGERS, {"<new trigger>"}, "a new event has no triggers");

  if (!buildGroupTrigger(ev)) return;
  expectList(ev, IDC_EVENT_TRIGGERS, {"(0) Group 3 is not at path 1, point 2", "<new trigger>"}, "first trigger");
  if (!buildSquadmatesTrigger(ev)) return;
  if (!cancelNewTrigger(ev)) return;
  expectList(ev, IDC_EVENT_TRIGGERS,
             {"(0) Group 3 is not at path 1, point 2 or", "(1) Squadmates are on", "<new trigger>"},
             "two triggers; the cancelled one added nothing");
  if (!buildAction(ev)) return;
  expectList(ev, IDC_EVENT_ACTIONS, {"(0) Change group 3: guarding on", "<new action>"}, "the action");
  pause();

  sendCommand(ev, IDC_EVENT_COPY);
  check(enabled(ev, IDC_EVENT_PASTE), "Copy Event enables Paste Event");
  // Paste inserts at the selected position and moves the rest down: "Patrol spots the squad" goes
  // from 0 to 1 and the original Ambush from 4 to 5.
  selectListIndex(ev, IDC_EVENT_LIST, 0);
  sendCommand(ev, IDC_EVENT_PASTE);
  expectList(ev, IDC_EVENT_LIST,
             {"(0) Ambush", "(1) Patrol spots the squad", "(2) Bridge taken", "(3) Reinforcements", "(4) Squad lost",
              "(5) Ambush", "<new event>"},
             "the event pasted at position 0");
  check(text(ev, IDC_EVENT_NAME) == "Ambush" && text(ev, IDC_EVENT_DELAY) == "15", "the pasted event is shown");

  // Index 1 is "Patrol spots the squad" after the paste. Deleting it moves the later events up by
  // one, so the original Ambush returns to 4 and Reinforcements lands on 2.
  selectListIndex(ev, IDC_EVENT_LIST, 1);
  postCommand(ev, IDC_EVENT_DELETE);
  HWND box = waitOwnedDialog(ev);
  check(box && messageText(box) == "Delete this event?", "Delete Event asks");
  if (!box || !answer(box, IDYES)) return;
  expectList(ev, IDC_EVENT_LIST,
             {"(0) Ambush", "(1) Bridge taken", "(2) Reinforcements", "(3) Squad lost", "(4) Ambush", "<new event>"},
             "event 1 deleted");
  selectListIndex(ev, IDC_EVENT_LIST, 2);
  expectList(ev, IDC_EVENT_TRIGGERS, {"<new trigger>"}, "the trigger on the deleted event went with it");

  postCommand(ev, IDC_EVENT_PRINT_ALL);
  check(answerFileDialog(ev, p.all()), "Print All Events through the save dialog");
  // Print Event works on the selected event, and checkFiles compares the result with kvtool's
  // --event 0, so event 0 must be selected here.
  selectListIndex(ev, IDC_EVENT_LIST, 0);
  postCommand(ev, IDC_EVENT_PRINT);
  check(answerFileDialog(ev, p.one()), "Print Event through the save dialog");
  checkUnwritablePrintFile(ev, p, false);
  checkUnwritablePrintFile(ev, p, true);
  answer(ev, IDOK);
}

// Everything after the first line (the header with its time stamp).
std::string body(const std::string& s) {
  // Text without a line break counts as a header alone and gives an empty body.
  const size_t nl = s.find('\n');
  return nl == std::string::npos ? std::string() : s.substr(nl + 1);
}

// Makes the searches independent of how the dump is indented. Blanks inside names go too, so a
// name with a space would have to be searched for without it.
std::string withoutBlanks(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }),
          s.end());
  return s;
}

// Needs both print files and the saved mission to be on disk already. The events in the mission
// are the ones that were printed, as nothing is edited between printing and saving.
void checkFiles(const Paths& p) {
  const std::string lists = p.work + "\\kvtool all.txt";
  const std::string one = p.work + "\\kvtool one.txt";
  const std::string data = " --data \"" + p.demo + "\"";
  const DWORD rc = runToFile(p.kvtool,
                             "kvtool mission lists \"" + p.saved() + "\"" + data + " --events \"" + lists +
                                 "\" --event 0 \"" + one + "\"",
                             p.work, p.work + "\\lists.out");
  check(rc == 0, "kvtool prints the saved mission's events");
  std::string printed, expected;
  // Headers are left out of the comparison because of their time stamps. The test for an empty
  // body keeps two files without any events text from passing as equal.
  check(readText(p.all(), printed) && readText(lists, expected) && !body(printed).empty() &&
            body(printed) == body(expected),
        "the printed events are kvtool's event list");
  // Must come before the next readText, while printed still holds the list of all events.
  check(printed.rfind("Events of ", 0) == 0, "the list starts with its header");
  check(readText(p.one(), printed) && readText(one, expected) && body(printed) == body(expected),
        "the printed event is kvtool's");

  const std::string dump = p.work + "\\dump.json";
  check(runToFile(p.kvtool, "kvtool mission dump \"" + p.saved() + "\"", p.work, dump) == 0, "kvtool dumps the mission");
  std::string json;
  readText(dump, json);
  json = withoutBlanks(json);
  // Four demo events, plus the built one and its pasted copy, less the deleted one.
  check(json.find("\"num_events\":5") != std::string::npos, "five events saved");
  // The first trigger reads 3 for False and OR together, 1 for GROUP, 7 for REACHED_WAYPOINT, then
  // variables 3, 1 and 2, with -1 for the unused fourth. The second has type 5, condition 0 and
  // four unused variables.
  const std::string ambush =
      "\"name\":\"Ambush\",\"attrib\":2,\"reset_value\":0,\"delay_value\":15,\"triggers\":["
      "[3,1,7,3,1,2,-1,0],[0,5,0,-1,-1,-1,-1,0]],"
      "\"actions\":[[0,3,2,3,1,-1,-1,0]]";
  check(json.find("\"index\":0," + ambush) != std::string::npos, "event 0 is the built event");
  check(json.find("\"index\":4," + ambush) != std::string::npos, "event 4 is its original");
  check(json.find("\"name\":\"Reinforcements\",\"attrib\":0,\"reset_value\":0,\"delay_value\":20,\"triggers\":[]") !=
            std::string::npos,
        "the trigger on the deleted event is gone");
}

// Old output files are deleted because checkFiles could otherwise take an earlier run's results
// for this one's.
bool makeDemo(Paths& p) {
  p.work = tempDir("kv events");
  p.demo = p.work + "\\demo";
  // Wine hands out the same process ids again: clear what an earlier run left.
  for (const std::string& f : {p.all(), p.one(), p.saved()}) DeleteFileA(f.c_str());
  return runToFile(p.kvtool, "kvtool demo-data \"" + p.demo + "\"", p.work, p.work + "\\demo.out", 120000) == 0;
}

int inProcess(Paths& p) {
  // The mission is opened by its bare name below, so the demo folder must be the current
  // directory.
  SetCurrentDirectoryA(p.demo.c_str());
  std::string warning;
  // Only a missing text table fails this check; other load results are accepted.
  check(gamedata_Load(gamedata_Global(), &warning) != GameDataResult::kNoTextTable, "the demo's text tables load");
  static EditorApp app;
  check(session_Init(app.session), "session");
  Mission& m = session_CurrentMission(app.session);
  check(mission_LoadTextEx(m, "ashfall.mis") == 0, "ashfall.mis reads");
  // Created without WS_VISIBLE, so it stays hidden. It serves only as the owner through which the
  // driver finds the Events dialog, and the system's STATIC class saves registering one.
  app.main = CreateWindowA("STATIC", "events host", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The thread must start before dlg_EditEvents, which does not return until the dialog closes. It
  // borrows app and p by reference, so it has to be joined before this function ends.
  std::thread driver([&] { driveEvents(app.main, p); });
  const bool ok = dlg_EditEvents(app);
  driver.join();
  check(ok, "EDITEVENTS closed with OK");
  check(mission_WriteText(m, p.saved().c_str()), "the mission is saved");
  checkFiles(p);
  return 0;
}

// The real editor, started in the demo folder.
int inEditor(Paths& p, const std::string& editor) {
  PROCESS_INFORMATION pi = start(editor, "kv1med", p.demo);
  check(pi.hProcess != nullptr, "kv1med starts");
  HWND main = waitWindow("ZODoridiv", nullptr);
  check(main != nullptr, "the main window is up");
  if (!main) {
    finish(pi, 1000);
    return 1;
  }
  PostMessageA(main, WM_COMMAND, CMD_OPEN, 0);
  check(answerFileDialog(main, p.demo + "\\ashfall.mis"), "Open through the open dialog");
  // The open command ends once its models are loaded; the events come after it.
  Sleep(1000);
  PostMessageA(main, WM_COMMAND, CMD_EVENTS, 0);
  driveEvents(main, p);
  // Save is posted only after the Events dialog has gone, so that it writes the mission as OK left
  // it.
  check(waitFor([&] { return ownedDialog(main, "Events") == nullptr; }), "EDITEVENTS closed");
  PostMessageA(main, WM_COMMAND, CMD_SAVE, 0);
  check(answerFileDialog(main, p.saved()), "Save through the save dialog");
  // Save reports its success in a box.
  answerDialog(main, IDOK, nullptr, 5000);
  checkFiles(p);
  // A box that appears on closing is answered No. That result is not checked, so closing without a
  // question passes too; the exit code decides.
  PostMessageA(main, WM_CLOSE, 0, 0);
  answerDialog(main, IDNO, nullptr, 5000);
  check(finish(pi) == 0, "the editor ends");
  return 0;
}

}  // namespace

// Exits with 2 for too few arguments, 1 if any check failed and 0 otherwise. The values returned
// by inProcess and inEditor are not used, because failures are counted in g_failures.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: editor_events_test inproc|editor KVTOOL.EXE [KV1MED.EXE]\n");
    return 2;
  }
  Paths p;
  // Made absolute because inProcess changes the current directory before checkFiles runs the tool
  // again.
  p.kvtool = fullPath(argv[2]);
  check(makeDemo(p), "demo game folder made");
  if (std::string(argv[1]) == "inproc") inProcess(p);
  if (std::string(argv[1]) == "editor" && argc > 3) inEditor(p, fullPath(argv[3]));
  std::printf("%d failed\n", g_failures);
  return g_failures ? 1 : 0;
}
