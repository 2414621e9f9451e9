// The fixer's window Form1 under Wine: several files chosen at once and saved
// one by one, the bytes checked, the packer's recorded command line checked;
// a damaged file reported with its reason, left alone and not packed; a name
// with a blank quoted for the packer; the box unchecked starts nothing.
#include <string>
#include <vector>

#include "core/mission/mission.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_ops.h"
#include "core/data/sunsets.h"
#include "fixer/app/fixer_resource.h"
#include "tests/win/win_driver.h"

using namespace windriver;

namespace {

// Makes a mission file in memory with one item of each given type at the origin. The mission is
// freed once its bytes are in the vector, which the caller then owns. An empty list gives a
// mission without items.
std::vector<unsigned char> missionBytes(std::initializer_list<int32_t> types) {
  Mission* m = mission_New();
  str_Copy(m->general.name, "Old name");
  for (int32_t t : types) mission_AddNewItem(*m, t, 0, 0, 0);
  SunsetTable none;
  std::vector<unsigned char> b = mission_BuildBinary(*m, none);
  mission_Delete(m);
  return b;
}

// Reads four bytes, lowest first: 3 0 0 0 gives 3. Past the end it gives -1, which no expected
// count equals, so a short file fails its check. The top byte is made unsigned because shifting
// 128 or more by 24 does not fit a signed int.
int32_t at32(const std::vector<unsigned char>& b, size_t at) {
  if (at + 4 > b.size()) return -1;
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// Chooses files in the open dialog that "Open BMS" shows.
bool chooseFiles(HWND form, const std::string& names) {
  // Posted, since the open dialog is modal: a sent click would not return until it closed, and the
  // next line could not answer it.
  postClick(form, IDC_FIX_OPEN);
  return answerFileDialog(form, names);
}

void setCamo(HWND form, int index) {
  selectComboIndex(form, IDC_FIX_CAMO, index);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: fixer_test KV1ZazEda.exe pack.exe\n");
    return 2;
  }
  const std::string fixer = fullPath(argv[1]);
  const std::string dir = tempDir("kv fixer");
  CopyFileA(fullPath(argv[2]).c_str(), (dir + "\\pack.exe").c_str(), FALSE);
  // The item types are chosen for the counts checked later. a.bms has one 6003 and one 6002, and
  // its 1001 belongs to none of the three counts; b.bms has two 6004 and three 6003; c.bms has no
  // items.
  writeBytes(dir + "\\a.bms", missionBytes({6003, 6002, 1001}));
  writeBytes(dir + "\\b.bms", missionBytes({6004, 6004, 6003, 6003, 6003}));
  writeBytes(dir + "\\c.bms", missionBytes({}));
  std::vector<unsigned char> bad = missionBytes({6003});
  bad[153] = 1;  // counts far beyond the file's end
  writeBytes(dir + "\\bad.bms", bad);
  writeBytes(dir + "\\my mission.bms", missionBytes({6002}));
  // Too short for a header, so it fails on opening, whereas bad.bms opens and fails on saving. The
  // two reach different error boxes.
  writeBytes(dir + "\\short.bms", std::vector<unsigned char>(100, 0));
  // A record left by an earlier run would satisfy the wait for the packer, so it goes first.
  DeleteFileA((dir + "\\pack_args.txt").c_str());

  // The fixer runs in the test's folder, so the bare names in the packer's command line resolve
  // there and pack_args.txt appears there.
  PROCESS_INFORMATION pi = start(fixer, "\"" + fixer + "\"", dir);
  HWND form = waitWindow("Form1", "ZazEda");
  check(form != nullptr, "Form1 shows");
  if (!form) return 1;
  // the window may be found while it is still creating its controls
  waitFor([&] { return comboCount(form, IDC_FIX_CAMO) == 3; });
  check(!IsWindowEnabled(GetDlgItem(form, IDC_FIX_SAVE)), "Save BMS starts disabled");
  check(SendMessageA(GetDlgItem(form, IDC_FIX_PACK), BM_GETCHECK, 0, 0) == BST_CHECKED, "the pack box starts checked");
  check(comboCount(form, IDC_FIX_CAMO) == 3, "three camo entries");

  check(chooseFiles(form, "\"a.bms\" \"b.bms\" \"c.bms\""), "three files chosen");
  check(waitFor([&] { return text(form, IDC_FIX_PROGRESS) == "File 1 of 3"; }), "progress: File 1 of 3");
  check(text(form, IDC_FIX_FILE) == "a.bms", "left label shows a.bms");
  check(text(form, IDC_FIX_MAP) == "Old name", "map name read from the file");
  check(IsWindowEnabled(GetDlgItem(form, IDC_FIX_SAVE)) != FALSE, "Save BMS enabled");
  const char* names[3] = {"a.bms", "b.bms", "c.bms"};
  for (int k = 0; k < 3; ++k) {
    // The first file gets a name of 31 characters, the other two "Map 1" and "Map 2", so both a
    // long and a short name are read back.
    const std::string map = k == 0 ? std::string(31, 'x') : "Map " + std::to_string(k);
    SetDlgItemTextA(form, IDC_FIX_MAP, map.c_str());
    setCamo(form, k);
    postClick(form, IDC_FIX_SAVE);
    // Saving moves the form on: after the first file it shows "File 2 of 3", after the last
    // nothing. Waiting for that text also ensures the file is read after it was written.
    const std::string next = k < 2 ? "File " + std::to_string(k + 2) + " of 3" : "";
    check(waitFor([&] { return text(form, IDC_FIX_PROGRESS) == next; }), "after saving " + std::string(names[k]));
    const std::vector<unsigned char> b = readBytes(dir + "\\" + names[k]);
    // The size is tested first, so the reads behind && stay inside the buffer. The name starts at
    // byte 4 and ends at its null; byte 116 holds the camo index, which equals k here.
    check(b.size() > 256 && std::string(reinterpret_cast<const char*>(&b[4])) == map, std::string(names[k]) + ": map name");
    check(b.size() > 256 && b[116] == k, std::string(names[k]) + ": camo");
  }
  const std::vector<unsigned char> a = readBytes(dir + "\\a.bms"), b = readBytes(dir + "\\b.bms"), c = readBytes(dir + "\\c.bms");
  check(at32(a, 240) == 1 && at32(a, 244) == 0 && at32(a, 248) == 1, "a.bms counts 6003, 6004, 6002");
  check(at32(b, 240) == 3 && at32(b, 244) == 2 && at32(b, 248) == 0, "b.bms counts");
  check(at32(c, 240) == 0 && at32(c, 244) == 0 && at32(c, 248) == 0, "c.bms counts are zero");
  check(!IsWindowEnabled(GetDlgItem(form, IDC_FIX_SAVE)) && text(form, IDC_FIX_MAP).empty(), "the form is emptied");
  std::string packed;
  // The file can exist before its text is written, so the wait also asks for contents.
  check(waitFor([&] { return readText(dir + "\\pack_args.txt", packed) && !packed.empty(); }), "the packer ran");
  // One packer run for the whole choice, after the last save, with the names in the order chosen.
  check(packed == "kvbase.pff  a.bms b.bms c.bms /force\n", "packer command line '" + packed + "'");

  // a damaged file: reported with its reason, left as it was and not packed;
  // the file with a blank in its name is packed, quoted
  DeleteFileA((dir + "\\pack_args.txt").c_str());
  check(chooseFiles(form, "\"short.bms\" \"bad.bms\" \"my mission.bms\""), "three files chosen");
  HWND box = waitOwnedDialog(form);
  check(box != nullptr, "an error box on opening");
  if (box) {
    check(messageText(box) == "Error while opening: short.bms\nThe file is too short for a binary mission header.",
          "opening error text '" + messageText(box) + "'");
    answer(box, IDOK);
  }
  // short.bms failed on opening and was skipped without a save, so the form already stands at the
  // second file.
  check(waitFor([&] { return text(form, IDC_FIX_PROGRESS) == "File 2 of 3"; }), "progress: File 2 of 3");
  postClick(form, IDC_FIX_SAVE);
  box = waitOwnedDialog(form);
  check(box != nullptr, "an error box");
  if (box) {
    check(windowText(box) == "ZazEda", "error box caption '" + windowText(box) + "'");
    // The same damage is reported on saving and not on opening, so the form had accepted the file
    // until then.
    check(messageText(box) == "Error in saving: bad.bms\nThe item counts reach past the end of the file.",
          "error text '" + messageText(box) + "'");
    answer(box, IDOK);
  }
  check(waitFor([&] { return text(form, IDC_FIX_PROGRESS) == "File 3 of 3"; }), "on to the third file");
  // Compared with the bytes written at the start: a refused save must not leave a partly written
  // file.
  check(readBytes(dir + "\\bad.bms") == bad, "bad.bms unchanged");
  postClick(form, IDC_FIX_SAVE);
  check(waitFor([&] { return !IsWindowEnabled(GetDlgItem(form, IDC_FIX_SAVE)); }), "done after the last file");
  std::string saved_only;
  check(waitFor([&] { return readText(dir + "\\pack_args.txt", saved_only) && !saved_only.empty(); }),
        "the packer ran for the saved file");
  // The two failed files are missing from the command line, and a name without a blank would stand
  // unquoted, as in the first run.
  check(saved_only == "kvbase.pff  \"my mission.bms\" /force\n", "only the saved file, quoted: '" + saved_only + "'");

  // with the box unchecked nothing is started
  sendClick(form, IDC_FIX_PACK);
  check(chooseFiles(form, "c.bms"), "one file chosen");
  check(waitFor([&] { return text(form, IDC_FIX_PROGRESS) == "File 1 of 1"; }), "progress: File 1 of 1");
  postClick(form, IDC_FIX_SAVE);
  check(waitFor([&] { return !IsWindowEnabled(GetDlgItem(form, IDC_FIX_SAVE)); }), "done after one file");
  // That nothing happens cannot be waited for, so a fixed pause gives a packer time to show
  // itself. The earlier record is still in place, and a run for c.bms would change it.
  Sleep(1500);
  std::string after;
  readText(dir + "\\pack_args.txt", after);
  check(after == saved_only, "nothing packed with the box unchecked");

  PostMessageA(form, WM_CLOSE, 0, 0);
  finish(pi);
  return g_failures ? 1 : 0;
}
