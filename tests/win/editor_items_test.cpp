// The item dialogs under Wine. "dialogs": ITEMATTRIBUTES and INSERTITEM run
// in this process from the editor's own templates and procedures, on the demo
// folder's texts and definitions, driven by a second thread through their
// control identifiers.
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/data/item_defs.h"
#include "editor/data/text_format.h"
#include "editor/data/text_table.h"
#include "editor/dialogs/dialogs.h"
#include "editor/dialogs/item_dialogs.h"
#include "editor/mission/mission_ops.h"
#include "editor/resources/resource.h"
#include "editor/shell/game_data.h"
#include "tests/win/win_driver.h"
#include "tools/demo/demo_data.h"

using namespace windriver;

namespace {

bool g_pause = false;  // --pause: each dialog stays open a few seconds for a screenshot

// The buffer starts zeroed, so a failed call gives an empty string, which matches no class. A name
// longer than 63 characters is cut.
std::string className(HWND w) {
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  return cls;
}

// For a window of this process GetWindowTextA sends WM_GETTEXT, so the thread that owns the window
// must be handling messages. The second thread can read the dialog's texts because open() keeps
// the first one in the dialog's message loop.
std::string windowText(HWND w) {
  char buf[512] = {};
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// A visible dialog of the thread whose owner is the given window (null: none).
HWND threadDialog(DWORD thread, HWND owner) {
  // The callback is a lambda without captures, as it must convert to a plain function pointer. The
  // owner sought and the window found therefore travel together through the one LPARAM.
  struct Search {
    HWND owner, found;
  } s = {owner, nullptr};
  EnumThreadWindows(
      thread,
      [](HWND w, LPARAM p) -> BOOL {
        auto* s2 = reinterpret_cast<Search*>(p);
        // #32770 is the system's class for dialogs and message boxes alike. The owner tells them
        // apart here: null finds the dialog under test, and that dialog's own handle finds a
        // message box it has opened. A dialog still hidden is passed over, so the caller's wait
        // tries again.
        if (className(w) == "#32770" && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == s2->owner) {
          s2->found = w;
          // FALSE ends the enumeration, so the first match is kept.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Runs the script on a second thread against the dialog that the first thread opens.
template <typename Open>
void withDialog(Open open, const std::function<void(HWND)>& script) {
  // Read before the second thread starts: inside the lambda the call would give that thread's own
  // number, and the search would look among the wrong windows.
  const DWORD me = GetCurrentThreadId();
  std::thread t([&] {
    HWND dlg = nullptr;
    // The condition stores the handle as it tests it, so dlg is set once the wait succeeds. On a
    // timeout the failure is recorded and the script is skipped.
    if (!waitFor([&] { return (dlg = threadDialog(me, nullptr)) != nullptr; }, 10000)) {
      check(false, "the dialog opens");
      return;
    }
    Sleep(100);
    script(dlg);
  });
  // open() stays in the modal dialog on this thread, and its message loop answers the script's
  // SendMessage calls. It returns when the dialog closes, so a script has to end by closing it.
  // The join afterwards lets the caller read what the script wrote through its references.
  open();
  t.join();
}

// Posted, not sent: the OK handler may open a message box, and a sent message would then hold the
// script's thread until somebody answered that box, which is the script's own task.
void pressOk(HWND dlg) {
  if (g_pause) Sleep(4000);
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
}

// CB_SELECTSTRING changes the selection without telling the parent, so CBN_SELCHANGE is sent by
// hand; the dialog has handled it when pick returns. The -1 searches from the first entry, and an
// entry that merely begins with the text matches too.
void pick(HWND dlg, int combo, const char* text) {
  HWND c = GetDlgItem(dlg, combo);
  SendMessageA(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(c));
}

// With nothing selected CB_GETCURSEL gives CB_ERR, which is -1, and the result is empty.
// CB_GETLBTEXT takes no buffer size, so entries read here must stay below 256 characters.
std::string comboText(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  const LRESULT at = SendMessageA(c, CB_GETCURSEL, 0, 0);
  if (at < 0) return std::string();
  char buf[256] = {};
  SendMessageA(c, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(buf));
  return buf;
}

// An identifier without a control in the dialog gives a null handle and reads as disabled.
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

// No control shows the text of a missing key.
void checkTexts(HWND dlg, const std::string& what) {
  std::vector<std::string> bad;
  // This visits the descendants but not the dialog itself, which is why the title is searched
  // separately in the check.
  EnumChildWindows(
      dlg,
      [](HWND w, LPARAM p) -> BOOL {
        char buf[256] = {};
        GetWindowTextA(w, buf, sizeof buf);
        if (std::strstr(buf, "Bad Texttool")) reinterpret_cast<std::vector<std::string>*>(p)->push_back(buf);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&bad));
  check(bad.empty() && windowText(dlg).find("Bad Texttool") == std::string::npos, what + ": every text found");
}

// Gives an index for items_Get, not the type number: a type such as 2101 is first turned into its
// place in the table, and the definition is read from there.
int defOfType(int32_t item_number) { return items_FindByNumber(item_number); }
// The expected list lengths are counted from the loaded definitions, so the checks keep working
// when the demo data gains or loses items.
int countOfClass(int32_t item_class) {
  int n = 0;
  for (int i = 0; i < items_Count(); ++i) n += items_Get(i)->type == item_class;
  return n;
}

// The steps share one mission and build on each other: item a from the first step is selected
// again in the "/SHOWALL" step, and the decoration added there serves the Cancel step. Changing an
// early item can therefore break a later check.
void itemAttributes(EditorApp& app) {
  Mission& m = session_CurrentMission(app.session);
  mission_Clear(m);
  const int a = mission_AddNewItem(m, 2001, 256 * 10, 256 * 20, 0);
  const int jeep = mission_AddNewItem(m, 3001, 256 * 30, 256 * 40, 0);
  // The dialog splits a coordinate into whole units of 256 and a rest from 0 to 255. So -128
  // becomes -1 and 128, since -1 * 256 + 128 = -128, and 512 becomes 2 and 0.
  const int b = mission_AddNewItem(m, 2101, -128, 256 * 5 + 7, 512);
  // Three different headings show which item supplied the displayed value, and afterwards that OK
  // did not spread it to the others.
  m.items[a].heading = 10;
  m.items[jeep].heading = 20;
  m.items[b].heading = 30;
  // 0x4000 is bit 14, which the DEAF box shows. The second bit is there to prove that OK writes
  // the whole value back unchanged.
  m.items[b].bmsi_attributes = 0x80 | 0x4000;
  mission_Select(m, a);
  mission_Select(m, jeep);
  // Selected last on purpose: this makes b the reference item whose values fill the dialog.
  mission_Select(m, b);

  // three items: the last selected supplies the values; only the team changes
  bool ok = false;
  withDialog([&] { ok = dlg_ItemAttributes(app); },
             [&](HWND dlg) {
               check(windowText(dlg) == text_Get("Dialog Message", "ITEMATTRIB"), "ITEMATTRIBUTES: title from the text table");
               checkTexts(dlg, "ITEMATTRIBUTES");
               check(text(dlg, IDC_ITEM_HEADING) == "30", "the reference item's heading");
               check(text(dlg, IDC_ITEM_X) == "-1" && text(dlg, IDC_ITEM_X_REST) == "128", "x -128 shows -1 and 128");
               check(text(dlg, IDC_ITEM_Z) == "2" && text(dlg, IDC_ITEM_Z_REST) == "0", "z 512 shows 2 and 0");
               check(text(dlg, IDC_ITEM_SSN) == form_SsnText(3), "the identifier text");
               check(text(dlg, IDC_ITEM_CLASS) == text_Get("Item Type", "TYPE_PERSON"), "the class name");
               check(comboText(dlg, IDC_ITEM_SUBTYPE) == items_Get(defOfType(2101))->name, "the sub-type selected by name");
               check(SendDlgItemMessageA(dlg, IDC_ITEM_SUBTYPE, CB_GETCOUNT, 0, 0) == countOfClass(3),
                     "the sub-types of the person class");
               check(SendDlgItemMessageA(dlg, IDC_ITEM_LAYER, CB_GETCOUNT, 0, 0) == 16, "16 layers");
               check(SendDlgItemMessageA(dlg, IDC_ITEM_GROUP, CB_GETCOUNT, 0, 0) == 64, "none and 63 groups");
               check(SendDlgItemMessageA(dlg, IDC_ITEM_WAYPOINT_PATH, CB_GETCOUNT, 0, 0) == 128, "none and 127 paths");
               check(SendDlgItemMessageA(dlg, IDC_ITEM_NAME, CB_GETCOUNT, 0, 0) > 0, "people names from da2wpn.bin");
               check(SendDlgItemMessageA(dlg, IDC_ITEM_WAYPOINT_NAME, CB_GETCOUNT, 0, 0) > 0, "waypoint names");
               check(comboText(dlg, IDC_ITEM_TEAM) == text_Get("Teams", "EVILTEAM"), "the reference item's team");
               check(IsDlgButtonChecked(dlg, IDC_ITEM_DEAF) == BST_CHECKED, "DEAF from bit 14");
               check(!enabled(dlg, IDC_ITEM_WEAPON) && !enabled(dlg, IDC_ITEM_ALERT) && !enabled(dlg, IDC_ITEM_LESS_THAN) &&
                         !enabled(dlg, IDC_ITEM_MULTIPLAYER) && !enabled(dlg, IDC_ITEM_STANDING),
                     "a person and a vehicle: weapon, alert state, remove-if and standing disabled");
               check(enabled(dlg, IDC_ITEM_HEADING) && enabled(dlg, IDC_ITEM_FOV) && enabled(dlg, IDC_ITEM_DEAF) &&
                         enabled(dlg, IDC_ITEM_SUBTYPE) && enabled(dlg, IDC_ITEM_GROUP),
                     "what both support stays enabled");
               // The one control changed before OK. Its new value goes to each selected item,
               // while the fields left alone keep each item's own value.
               pick(dlg, IDC_ITEM_TEAM, text_Get("Teams", "YELLOWTEAM"));
               pressOk(dlg);
             });
  check(ok, "OK ends with 1");
  check(m.items[a].team == 3 && m.items[jeep].team == 3 && m.items[b].team == 3, "the team goes to all three");
  check(m.items[a].heading == 10 && m.items[jeep].heading == 20 && m.items[b].heading == 30, "the headings stay");
  // The x shown as -1 and 128 has to be joined again to -128. Rounding towards zero in either
  // direction would move the item.
  check(m.items[b].x == -128 && m.items[b].z == 512 && m.items[b].bmsi_attributes == (0x80 | 0x4000),
        "untouched values read back unchanged");

  // a waypoint marker numbered 32: the message names 32, the number stays, the rest is stored
  const int wp = mission_AddNewItem(m, 6005, 0, 0, 0);
  // A starting number other than 32, so that a refused entry can be told from a stored one.
  m.items[wp].wpnumber = 4;
  mission_UnselectAll(m);
  mission_Select(m, wp);
  std::string message;
  withDialog([&] { dlg_ItemAttributes(app); },
             [&](HWND dlg) {
               check(enabled(dlg, IDC_ITEM_NUMBER) && !enabled(dlg, IDC_ITEM_PITCH), "waypoint marker: number on, pitch off");
               SetDlgItemTextA(dlg, IDC_ITEM_NUMBER, "32");
               // Changed together with the refused number, to show that the refusal holds back
               // that one field and not the rest.
               SetDlgItemTextA(dlg, IDC_ITEM_HEADING, "45");
               pressOk(dlg);
               HWND box = nullptr;
               // The box is owned by the dialog, not ownerless, so the search asks for dlg as
               // owner. The thread is taken from the dialog's window, because this lambda runs on
               // the script's thread.
               waitFor([&] { return (box = threadDialog(GetWindowThreadProcessId(dlg, nullptr), dlg)) != nullptr; }, 10000);
               if (!box) return;
               message = messageText(box);
               check(windowText(box) == text_Get("Dialog Message", "MAX_NUM_WAYPOINTS"), "the message's caption");
               // Answering the box is the script's last act: the OK that opened it then runs to
               // its end and closes the dialog without a second press.
               PostMessageA(box, WM_COMMAND, IDOK, 0);
             });
  check(message == text_Format(text_Get("Dialog Message", "TOO_MANY_WAYPOINTS"), {32}), "the message names 32");
  check(m.items[wp].wpnumber == 4 && m.items[wp].heading == 45, "the number stays, the heading is stored");

  // "/SHOWALL": every definition; a new sub-type only for the reference item's class
  app.session.options.show_all = true;
  const int deco = mission_AddNewItem(m, 1001, 0, 0, 0);
  mission_UnselectAll(m);
  mission_Select(m, a);
  // The decoration is selected after the person, so it is the reference, and its class decides
  // which item may take a new sub-type.
  mission_Select(m, deco);
  const std::string billboard = items_Get(defOfType(1042))->name;
  withDialog([&] { dlg_ItemAttributes(app); },
             [&](HWND dlg) {
               check(SendDlgItemMessageA(dlg, IDC_ITEM_SUBTYPE, CB_GETCOUNT, 0, 0) == items_Count(),
                     "/SHOWALL lists every definition");
               check(!enabled(dlg, IDC_ITEM_NAME), "a plain decoration has no name");
               pick(dlg, IDC_ITEM_SUBTYPE, billboard.c_str());
               // This holds before OK is pressed, because pick sends the selection change and the
               // dialog updates its controls at once.
               check(enabled(dlg, IDC_ITEM_NAME), "the picked type 1042 stands in: name enabled");
               pressOk(dlg);
             });
  // The session is shared with the dialogs that follow, so the option is put back here.
  app.session.options.show_all = false;
  // The type number and the index into the definitions describe the same thing and have to change
  // together.
  check(m.items[deco].type_id == 1042 && m.items[deco].def_index == defOfType(1042), "the decoration's type changes");
  check(m.items[a].type_id == 2001, "the person keeps its type");

  // cancel changes nothing
  withDialog([&] { ok = dlg_ItemAttributes(app); },
             [&](HWND dlg) {
               SetDlgItemTextA(dlg, IDC_ITEM_HEADING, "99");
               PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
             });
  // ok was last set to true by the first dialog, so a false here comes from this Cancel. The
  // decoration's heading was not set before, hence 0.
  check(!ok && m.items[deco].heading == 0, "Cancel changes nothing");

  mission_UnselectAll(m);
  // Called without withDialog: nothing is expected to open, and its second thread would wait in
  // vain and record a failure.
  check(!dlg_ItemAttributes(app), "no selection: no dialog");
}

// The two dialogs share the state behind dlg_InsertState(): the first stores a choice with OK, the
// second must open with that choice and then be cancelled.
void insertItem(EditorApp& app) {
  InsertItemState& st = dlg_InsertState();
  const std::string gunner = items_Get(defOfType(2102))->name;
  withDialog([&] { dlg_InsertItem(app); },
             [&](HWND dlg) {
               check(windowText(dlg) == text_Get("Dialog Message", "INSERT_ITEM"), "INSERTITEM: title from the text table");
               checkTexts(dlg, "INSERTITEM");
               check(SendDlgItemMessageA(dlg, IDC_INSERT_LIST, LB_GETCOUNT, 0, 0) == 0, "no class chosen yet: empty list");
               // Sent, so the list has been filled for the class when the next line counts it.
               SendMessageA(GetDlgItem(dlg, IDC_INSERT_PEOPLE), BM_CLICK, 0, 0);
               check(SendDlgItemMessageA(dlg, IDC_INSERT_LIST, LB_GETCOUNT, 0, 0) == countOfClass(3),
                     "PEOPLE lists the person definitions");
               // LB_SELECTSTRING sends the dialog no notification, so the dialog has to read the
               // selected entry when OK arrives.
               SendDlgItemMessageA(dlg, IDC_INSERT_LIST, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(gunner.c_str()));
               pressOk(dlg);
             });
  check(!st.cancelled && st.insert_class == 3 && gunner == st.insert_name, "OK keeps the class and the name");

  withDialog([&] { dlg_InsertItem(app); },
             [&](HWND dlg) {
               check(IsDlgButtonChecked(dlg, IDC_INSERT_PEOPLE) == BST_CHECKED, "the remembered class is checked");
               char buf[128] = {};
               const LRESULT at = SendDlgItemMessageA(dlg, IDC_INSERT_LIST, LB_GETCURSEL, 0, 0);
               SendDlgItemMessageA(dlg, IDC_INSERT_LIST, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(buf));
               check(gunner == buf, "the remembered name is selected");
               // Unlike the class and the name, this box is stored on the click itself, which is
               // why the check after Cancel expects 1.
               SendMessageA(GetDlgItem(dlg, IDC_INSERT_RANDOM_FACING), BM_CLICK, 0, 0);
               PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
             });
  check(st.cancelled && st.random_facing == 1 && gunner == st.insert_name,
        "Cancel: cancelled, random facing kept at once, the name unchanged");
  // The state outlives this function, so it is returned to its defaults.
  st = InsertItemState();
}

int runDialogs() {
  const std::string dir = tempDir("kv item dialogs");
  std::string error;
  if (!demo_Build(dir, &error)) {
    check(false, "demo folder: " + error);
    return 1;
  }
  // gamedata_Load is given no path, so the folder has to be the current one before it is called.
  SetCurrentDirectoryA(dir.c_str());
  std::string warning;
  check(gamedata_Load(gamedata_Global(), &warning) == GameDataResult::kOk, "the demo folder loads");
  EditorApp& app = app_Get();
  // The session comes before both tests, as they take their mission and options from it.
  check(session_Init(app.session), "the session");
  itemAttributes(app);
  insertItem(app);
  return g_failures ? 1 : 0;
}

}  // namespace

// The dialogs' code reaches the editor through these; this process has no main window.
EditorApp& app_Get() {
  // Built on the first call and the same object afterwards, so the tests and the dialogs' code
  // work on one session.
  static EditorApp app;
  return app;
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // Starts at 2, as argv[1] is the mode. The |= keeps the flag set when other arguments follow.
  for (int i = 2; i < argc; ++i) g_pause |= std::string(argv[i]) == "--pause";
  if (mode == "dialogs") return runDialogs();
  std::printf("usage: editor_items_test dialogs [--pause]\n");
  // 2 marks a wrong call, apart from 1 for failed checks.
  return 2;
}
