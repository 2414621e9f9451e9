// The installer HXGUI under Wine: settings and defaults, the registry
// proposal, required and copied files, the packer run with and without output,
// a packer that cannot start (Install works again after it), the boxes'
// caption, and closing while packing.
#include <string>
#include <vector>

#include "installer/app/resource.h"
#include "tests/win/win_driver.h"

using namespace windriver;

namespace {

// Full paths, set in main before the first makeFolders, which copies both programs into each
// test's folders.
std::string g_hxgui, g_pack;
const char kRegKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kv.exe";

// An empty value deletes the entry, which leaves the installer without a proposal. The registry is
// shared by the whole machine, so each block that sets a path clears it at its end, or the next
// block would find it.
void setRegistryPath(const std::string& value) {
  HKEY h;
  // Opens the key when it exists and creates it otherwise. On failure there is no handle to close,
  // so the function just returns.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRegKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS)
    return;
  // The length passed on writing counts one byte more than the text, because a REG_SZ value is
  // stored with its ending null.
  if (value.empty()) RegDeleteValueA(h, "Path");
  else RegSetValueExA(h, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
  RegCloseKey(h);
}

// Writes the bytes as they are, so the "\r\n" in the settings reaches the file unchanged.
void writeText(const std::string& path, const std::string& text) {
  writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

struct Folders {
  std::string installer, game;
};

// Lays out a kit and a game folder that would install without complaint; each test then spoils one
// thing through its settings or afterwards. An empty ini writes no install.ini, which is how the
// defaults are tested.
Folders makeFolders(const std::string& name, const std::string& ini) {
  Folders f{tempDir("kv inst " + name), tempDir("kv game " + name)};
  CopyFileA(g_hxgui.c_str(), (f.installer + "\\HXGUI.exe").c_str(), FALSE);
  if (!ini.empty()) writeText(f.installer + "\\install.ini", ini);
  writeText(f.installer + "\\hxgui.pff", "expansion archive");
  writeText(f.installer + "\\readme.txt", "Halvard");
  writeText(f.game + "\\kvbase.pff", "game archive");
  // The one file that a required_file entry can find in the game folder.
  writeText(f.game + "\\present.txt", "here");
  // The packer lies in the game folder but runs in the installer's, so its record is looked for
  // there.
  CopyFileA(g_pack.c_str(), (f.game + "\\pack.exe").c_str(), FALSE);
  DeleteFileA((f.installer + "\\pack_args.txt").c_str());
  return f;
}

struct Run {
  PROCESS_INFORMATION pi{};
  HWND dlg = nullptr;
};

// Starts the kit's own copy and waits for the dialog by its title, so a test that sets
// dialog_title has to pass the same text. If no window comes, dlg stays null and the test's checks
// fail.
Run open(const Folders& f, const char* title = "Halvard Expansion Pak") {
  Run r;
  // The path is quoted in the command line because the folder's name contains blanks.
  const std::string exe = f.installer + "\\HXGUI.exe";
  r.pi = start(exe, "\"" + exe + "\"", f.installer);
  r.dlg = waitWindow("#32770", title);
  waitFor([&] { return r.dlg && IsWindowVisible(r.dlg); });
  Sleep(200);
  return r;
}

// The dialog may already be gone, so OK is posted only to a living window; the process is waited
// for in either case.
void close(Run& r) {
  if (r.dlg && IsWindow(r.dlg)) postCommand(r.dlg, IDOK);
  finish(r.pi, 10000);
}

// Presses Install and collects the texts of the message boxes until "Install done."
std::vector<std::string> install(Run& r, size_t stop_after = 0) {
  // The boxes come one after another, each after the one before is answered. When none appears in
  // time the loop ends with the texts collected so far, so a test sees a missing box as a wrong
  // count.
  std::vector<std::string> texts;
  postClick(r.dlg, IDC_INSTALL);
  for (;;) {
    HWND box = waitOwnedDialog(r.dlg);
    if (!box) break;
    Sleep(100);
    texts.push_back(messageText(box));
    // the boxes carry the program's name, not the system's "Error"
    check(windowText(box) == "HXGUI", "message box caption '" + windowText(box) + "'");
    answer(box, IDOK);
    // "Install done." is matched as a beginning, because the list of what was installed follows
    // it. A stop_after of 0 sets no limit; tests that expect an error pass the number of boxes, or
    // the loop would wait for one more.
    if (texts.back().rfind("Install done.", 0) == 0 || (stop_after && texts.size() >= stop_after)) break;
  }
  return texts;
}

// The section line stands first, so each test can simply append its own keys.
const std::string kBaseIni = "[Installer]\r\nkv_version=1\r\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: installer_test HXGUI.exe pack.exe\n");
    return 2;
  }
  g_hxgui = fullPath(argv[1]);
  g_pack = fullPath(argv[2]);
  // Removes a value left on the machine, which would otherwise be proposed in the first two tests.
  setRegistryPath("");

  {  // no install.ini: the defaults
    Folders f = makeFolders("defaults", "");
    Run r = open(f);
    check(r.dlg != nullptr, "defaults: the dialog shows with the default title");
    check(text(r.dlg, IDC_INSTALL) == "Install New GUI", "defaults: install button text");
    check(text(r.dlg, IDC_KV_PATH).empty(), "defaults: no folder proposed");
    check(!IsWindowEnabled(GetDlgItem(r.dlg, IDC_INSTALL)), "defaults: Install disabled");
    close(r);
  }
  {  // answering Cancel to the agreement text closes the program
    Folders f = makeFolders("eula", kBaseIni + "eula_text=Do you accept the terms?\r\n");
    const std::string exe = f.installer + "\\HXGUI.exe";
    // Started without open() and close(), since the agreement has to be answered first and its
    // Cancel must end the program with no further help.
    PROCESS_INFORMATION pi = start(exe, "\"" + exe + "\"", f.installer);
    HWND dlg = waitWindow("#32770", "Halvard Expansion Pak");
    HWND box = dlg ? waitOwnedDialog(dlg) : nullptr;
    check(box != nullptr, "eula: the agreement is asked");
    if (box) {
      check(messageText(box) == "Do you accept the terms?", "eula: its text");
      check(windowText(box) == "HXGUI", "eula: captioned with the program's name");
      postCommand(box, IDCANCEL);
    }
    // A result of 99 counts as a program that had not ended in time.
    check(finish(pi, 8000) != 99, "eula: Cancel ends the program");
  }
  {  // edition 1 without a registry value: the fallback folder, valid only when it exists
    Folders f = makeFolders("fallback", kBaseIni + "dialog_title=Fallback\r\n");
    // The fallback is proposed only if it exists, so the folder is made for the first run and
    // removed before the second. Both runs use the same kit, which leaves the folder as the one
    // difference.
    CreateDirectoryA("C:\\Korvane Stock", nullptr);
    Run r = open(f, "Fallback");
    check(text(r.dlg, IDC_KV_PATH) == "C:\\Korvane Stock", "fallback: C:\\Korvane Stock proposed");
    check(IsWindowEnabled(GetDlgItem(r.dlg, IDC_INSTALL)) != FALSE, "fallback: Install enabled when it exists");
    close(r);
    RemoveDirectoryA("C:\\Korvane Stock");
    Run r2 = open(f, "Fallback");
    check(text(r2.dlg, IDC_KV_PATH).empty() && !IsWindowEnabled(GetDlgItem(r2.dlg, IDC_INSTALL)),
          "fallback: emptied and Install disabled when it does not exist");
    close(r2);
  }
  {  // the registry value; required files 1 and 3 with 2 empty; copy files 1 and 3 with 2 empty; packer output
    // The gap at number 2 ends each list: absent.txt and nothere.txt exist nowhere, yet as number
    // 3 they bring no message and do not stop the install.
    Folders f = makeFolders("registry", kBaseIni + "required_file_1=present.txt\r\nrequired_file_3=absent.txt\r\n"
                                                   "copy_file_1=readme.txt\r\ncopy_file_3=nothere.txt\r\n");
    // Set before open(), as the folder is proposed when the dialog starts.
    setRegistryPath(f.game);
    Run r = open(f);
    check(text(r.dlg, IDC_KV_PATH) == f.game, "registry: the game folder proposed");
    // No limit is needed: a good install ends with the one box that stops the loop.
    const std::vector<std::string> texts = install(r);
    check(texts.size() == 1 && texts[0] == "Install done.\n\nMerged hxgui.pff into kvbase.pff.\nCopied: readme.txt",
          "registry: only required file 1 checked, install done, what was installed: " +
              (texts.empty() ? std::string() : texts[0]));
    std::string args, copied;
    // the packer runs in the installer's current directory
    const bool packed = readText(f.installer + "\\pack_args.txt", args);
    // The first argument starts with a quote, as the game folder's name has blanks. args[0] is
    // read last, after the searches have shown that the text is not empty.
    check(packed && args.find("kvbase.pff") != std::string::npos && args.find("hxgui.pff\" /m\n") != std::string::npos && args[0] == '"',
          "registry: packer command line '" + args + "'");
    check(readText(f.game + "\\readme.txt", copied) && copied == "Halvard", "registry: the copy file copied");
    check(text(r.dlg, IDC_INSTALL) == "Packed", "registry: the button reads Packed");
    // With the old record gone, any new one would come from the second press.
    DeleteFileA((f.installer + "\\pack_args.txt").c_str());
    postClick(r.dlg, IDC_INSTALL);
    Sleep(1500);
    check(!readText(f.installer + "\\pack_args.txt", args) && ownedDialog(r.dlg) == nullptr, "registry: Packed does nothing");
    close(r);
    setRegistryPath("");
  }
  {  // two missing required files: four messages, nothing copied
    // Each missing file brings two boxes, first that it does not exist and then that the installer
    // will abort. Two files make four, the limit given to install().
    Folders f = makeFolders("missing", kBaseIni + "required_file_1=gone1.txt\r\nrequired_file_2=gone2.txt\r\n"
                                                  "copy_file_1=readme.txt\r\n");
    setRegistryPath(f.game);
    Run r = open(f);
    const std::vector<std::string> texts = install(r, 4);
    const std::string p1 = f.game + "\\gone1.txt", p2 = f.game + "\\gone2.txt";
    check(texts.size() == 4 && texts[0] == "The file does not exist: " + p1 &&
              texts[1] == "The file " + p1 + " doesn't exist.  Installer will abort" &&
              texts[3] == "The file " + p2 + " doesn't exist.  Installer will abort",
          "missing: four messages");
    std::string s;
    check(!readText(f.game + "\\readme.txt", s), "missing: nothing copied");
    check(IsWindowEnabled(GetDlgItem(r.dlg, IDC_INSTALL)) != FALSE, "missing: Install enabled");
    // The same four texts again show that the first attempt left nothing behind that changes the
    // checks.
    check(install(r, 4) == texts, "missing: Install checks again when pressed again");
    close(r);
    setRegistryPath("");
  }
  {  // a copy file missing from the kit stops the install before anything is copied
    // The first name is present and the second is not. All names are checked before the first
    // copy, so readme.txt must not arrive in the game folder.
    Folders f = makeFolders("nocopy", kBaseIni + "copy_file_1=readme.txt\r\ncopy_file_2=nothere.txt\r\n");
    setRegistryPath(f.game);
    Run r = open(f);
    const std::vector<std::string> texts = install(r, 1);
    check(texts.size() == 1 && texts[0].find("nothere.txt (copy_file_2)") != std::string::npos &&
              texts[0].find("it is not in the kit's folder") != std::string::npos,
          "missing copy: named with the reason: " + (texts.empty() ? std::string() : texts[0]));
    // The first box has been answered by now; the pause gives a wrong second one time to appear
    // before its absence is checked.
    Sleep(500);
    std::string s;
    check(ownedDialog(r.dlg) == nullptr, "missing copy: no \"Install done.\"");
    check(!readText(f.game + "\\readme.txt", s) && !readText(f.installer + "\\pack_args.txt", s),
          "missing copy: nothing copied, the packer not run");
    close(r);
    setRegistryPath("");
  }
  {  // a hostile kit: every name that leaves its folder, a drive, a root, a device or an extra argument
    const std::string neighbour = tempDir("kv neighbour");
    writeText(neighbour + "\\keep.txt", "neighbour");
    // In a process numbered 1234 this reads "..\kv neighbour 1234\keep.txt": one step up and into
    // the folder made just above.
    const std::string evil = "..\\kv neighbour " + std::to_string(GetCurrentProcessId()) + "\\keep.txt";
    // One entry for each kind of refused name, with a good one, readme.txt, among them. Refusing
    // any of them must stop the good one too.
    Folders f = makeFolders("hostile", kBaseIni + "source_pff=hxgui.pff -evil\r\ndestination_pff=..\\kvbase.pff\r\n"
                                                  "copy_file_1=readme.txt\r\n"
                                                  "copy_file_2=..\\..\\..\\..\\users\\Public\\evil.txt\r\n"
                                                  "copy_file_3=C:\\windows\\win.ini\r\n"
                                                  "copy_file_4=\\evil.txt\r\ncopy_file_5=NUL\r\ncopy_file_6=COM1.txt\r\n"
                                                  "copy_file_7=" + evil + "\r\n");
    // The kit gets a win.ini with other contents, so a copy over the system's file would show in
    // the comparison below.
    writeText(f.installer + "\\win.ini", "not the system's");
    CreateDirectoryA((f.installer + "\\..\\kv neighbour " + std::to_string(GetCurrentProcessId())).c_str(), nullptr);
    // Read before the installer starts, so the later comparison has the state from before the run.
    const std::string win_ini_before = [] { std::string t; readText("C:\\windows\\win.ini", t); return t; }();
    setRegistryPath(f.game);
    Run r = open(f);
    // All refusals stand together in one box, so a single text is searched for each of them.
    const std::vector<std::string> texts = install(r, 1);
    const std::string said = texts.empty() ? std::string() : texts[0];
    for (const char* refused : {"source_pff = hxgui.pff -evil is refused: it would add arguments to the packer",
                                "destination_pff = ..\\kvbase.pff is refused: it leaves its folder",
                                "copy_file_2 = ..\\..\\..\\..\\users\\Public\\evil.txt is refused: it leaves its folder",
                                "copy_file_3 = C:\\windows\\win.ini is refused: it names a drive or a stream",
                                "copy_file_4 = \\evil.txt is refused: it is an absolute path",
                                "copy_file_5 = NUL is refused: it names a device",
                                "copy_file_6 = COM1.txt is refused: it names a device"})
      check(said.find(refused) != std::string::npos, std::string("hostile: refused '") + refused + "'");
    // Kept out of the list above because this name contains the process number and is built at run
    // time.
    check(said.find("copy_file_7 = " + evil + " is refused: it leaves its folder") != std::string::npos &&
              said.find("Nothing was installed.") != std::string::npos,
          "hostile: the neighbour's path refused: " + said);
    Sleep(500);
    check(ownedDialog(r.dlg) == nullptr, "hostile: no \"Install done.\"");
    std::string s;
    // The text is compared, not just the file's presence, as an overwritten file would still be
    // there.
    check(readText(neighbour + "\\keep.txt", s) && s == "neighbour", "hostile: the neighbour folder unchanged");
    check(!exists("C:\\users\\Public\\evil.txt") && !exists("C:\\evil.txt"), "hostile: nothing written outside");
    check(readText("C:\\windows\\win.ini", s) && s == win_ini_before, "hostile: win.ini unchanged");
    check(!readText(f.game + "\\readme.txt", s) && !readText(f.installer + "\\pack_args.txt", s),
          "hostile: nothing copied inside either, the packer not run");
    close(r);
    setRegistryPath("");
  }
  {  // a packer that prints nothing still ends in "Install done."
    Folders f = makeFolders("silent", kBaseIni);
    setRegistryPath(f.game);
    // Set before open() so that it is in the environment the installer starts with, and cleared
    // afterwards so that later packers print again.
    SetEnvironmentVariableA("PACK_SILENT", "1");
    Run r = open(f);
    const std::vector<std::string> texts = install(r);
    check(texts.size() == 1 && texts[0].rfind("Install done.", 0) == 0, "silent packer: install done");
    SetEnvironmentVariableA("PACK_SILENT", nullptr);
    close(r);
    setRegistryPath("");
  }
  {  // a packer that cannot start: the CreateProcess error, no "Install done.", and Install works again
    Folders f = makeFolders("broken", kBaseIni);
    // Overwrites the copied packer with plain text: the file is there, but starting it fails.
    writeText(f.game + "\\pack.exe", "not a program");
    setRegistryPath(f.game);
    Run r = open(f);
    // The second round shows that a failed start leaves the installer usable: the same press must
    // bring the same error.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      const std::string what = "broken packer, attempt " + std::to_string(attempt);
      const std::vector<std::string> texts = install(r, 1);
      // Only the beginning is compared, since the error code that follows depends on the system.
      check(texts.size() == 1 && texts[0].rfind("ERROR: API    = CreateProcess.\n   error code = ", 0) == 0,
            what + ": '" + (texts.empty() ? std::string() : texts[0]) + "'");
      Sleep(1000);
      check(ownedDialog(r.dlg) == nullptr, what + ": no \"Install done.\" after the error");
      // The box is answered before the dialog is ready again, so the button is waited for and not
      // read once.
      check(waitFor([&] { return IsWindowEnabled(GetDlgItem(r.dlg, IDC_INSTALL)) != FALSE; }),
            what + ": Install enabled again");
      check(text(r.dlg, IDC_INSTALL) == "Install New GUI" && IsWindowEnabled(GetDlgItem(r.dlg, IDOK)),
            what + ": the dialog is ready again");
    }
    close(r);
    setRegistryPath("");
  }
  {  // closing while packing ends the installer at once
    Folders f = makeFolders("closing", kBaseIni);
    setRegistryPath(f.game);
    // Keeps the packer running for 6000 ms, well past the 3000 allowed below for the installer's
    // end. An installer that waited for its packer would miss that limit.
    SetEnvironmentVariableA("PACK_SLEEP_MS", "6000");
    Run r = open(f);
    // Not install(), which would wait for a box while the packer is still running.
    postClick(r.dlg, IDC_INSTALL);
    std::string args;
    // The record appears once the packer has started, so the disabled buttons are read during
    // packing and not before it.
    waitFor([&] { return readText(f.installer + "\\pack_args.txt", args); });
    check(!IsWindowEnabled(GetDlgItem(r.dlg, IDC_INSTALL)) && !IsWindowEnabled(GetDlgItem(r.dlg, IDOK)),
          "closing: buttons disabled while packing");
    // close() posts OK, whose button is disabled at this point, so the window is closed directly.
    PostMessageA(r.dlg, WM_CLOSE, 0, 0);
    const DWORD code = finish(r.pi, 3000);
    check(code != 99, "closing: the installer ends while the packer runs");
    SetEnvironmentVariableA("PACK_SLEEP_MS", nullptr);
    setRegistryPath("");
  }
  return g_failures ? 1 : 0;
}
