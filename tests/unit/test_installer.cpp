/*
 * Exercises the installer's decisions without a disk, a settings file or a window: settings and
 * the existence of files come from lambdas, and the results are mostly compared as text. Values
 * from the settings become plain relative paths or are refused with a reason. The plan gathers
 * these results for the archives, the copies and the required files, and the closing and failure
 * messages are built from its entries. Which buttons are enabled follows from the phase and two
 * flags.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "installer/installer_core.h"

namespace {

TEST(Installer, FolderFromTheCommandLine) {
  struct Case {
    const char* command_line;
    const char* folder;
  };
  // The text is cut at the last backslash and a leading quote is dropped. If that leaves no
  // folder, because there is no backslash or nothing stands before it, the second argument is used
  // instead.
  const Case cases[] = {
      {"\"C:\\Halvard Kit\\HXGUI.exe\"", "C:\\Halvard Kit"},
      {"C:\\kit\\HXGUI.exe", "C:\\kit"},
      {"\"C:\\kit\\HXGUI.exe\" C:\\other\\x", "C:\\kit\\HXGUI.exe\" C:\\other"},  // the last backslash of all
      {"HXGUI.exe", "D:\\current"},
      {"\"\\HXGUI.exe\"", "D:\\current"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(installer_FolderFromCommandLine(c.command_line, "D:\\current"), c.folder) << c.command_line;
}

TEST(Installer, ProgramNameIsTheModuleWithoutFolderAndExtension) {
  EXPECT_EQ(installer_ProgramName("C:\\Halvard Kit\\HXGUI.exe"), "HXGUI");
  EXPECT_EQ(installer_ProgramName("HXGUI.EXE"), "HXGUI");
  // The extension is sought in the last part of the path alone; otherwise the dot in kit.v2 would
  // cut the folder name.
  EXPECT_EQ(installer_ProgramName("C:\\kit.v2\\setup"), "setup");
}

TEST(Installer, NumberedListsStopAtTheFirstEmptyValue) {
  std::map<std::string, std::string> ini = {
      {"required_file_1", "a.txt"}, {"required_file_3", "c.txt"}, {"copy_file_1", "x"}, {"copy_file_2", "y"}};
  // An absent key reads as an empty value, which is what ends a numbered list.
  auto read = [&](const std::string& key) {
    const auto it = ini.find(key);
    return it == ini.end() ? std::string() : it->second;
  };
  // Number 2 is absent, so number 3 is not reached although it has a value.
  EXPECT_EQ(installer_NumberedList("required_file_", read), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(installer_NumberedList("copy_file_", read), (std::vector<std::string>{"x", "y"}));
  // Fills one number more than a list may hold: f31 is there, but reading ends at 30.
  for (int n = 1; n <= 31; ++n) ini["copy_file_" + std::to_string(n)] = "f" + std::to_string(n);
  const std::vector<std::string> thirty = installer_NumberedList("copy_file_", read);
  ASSERT_EQ(thirty.size(), 30u);
  EXPECT_EQ(thirty.back(), "f30");
}

TEST(Installer, PackerParameters) {
  EXPECT_EQ(installer_PackParameters("C:\\GAME~1\\kvbase.pff", "C:\\KIT\\hxgui.pff"),
            "\"C:\\GAME~1\\kvbase.pff\" \"C:\\KIT\\hxgui.pff\" /m");
}

TEST(Installer, NamesFromTheSettingsStayInsideTheirFolder) {
  struct Case {
    const char* value;
    const char* path;    // made plain; null when refused
    const char* reason;  // the refusal
  };
  // Either slash parts a path, a single dot is dropped and two dots cancel the part before them.
  // In a\..\..\b.txt the first pair cancels a and the second has nothing left to cancel, so the
  // value is refused even though it ends in a file name. In a\.. nothing is left at the end, so it
  // names no file. Device names count in either case, with an extension or inside a folder.
  const Case cases[] = {
      {"readme.txt", "readme.txt", ""},
      {"data/maps\\hill.trn", "data\\maps\\hill.trn", ""},
      {"a\\..\\b.txt", "b.txt", ""},
      {".\\x.txt", "x.txt", ""},
      {"..\\..\\..\\..\\users\\Public\\evil.txt", nullptr, "it leaves its folder"},
      {"a\\..\\..\\b.txt", nullptr, "it leaves its folder"},
      {"..", nullptr, "it leaves its folder"},
      {"C:\\windows\\win.ini", nullptr, "it names a drive or a stream"},
      {"C:win.ini", nullptr, "it names a drive or a stream"},
      {"x.txt:stream", nullptr, "it names a drive or a stream"},
      {"\\windows\\win.ini", nullptr, "it is an absolute path"},
      {"/etc/passwd", nullptr, "it is an absolute path"},
      {"\\\\server\\share\\x", nullptr, "it is an absolute path"},
      {"NUL", nullptr, "it names a device"},
      {"con.txt", nullptr, "it names a device"},
      {"sub\\COM1", nullptr, "it names a device"},
      {"LPT9.pff", nullptr, "it names a device"},
      {"CONOUT$", nullptr, "it names a device"},
      {"x?.txt", nullptr, "it holds a character a file name cannot hold"},
      {"a\"b", nullptr, "it holds a character a file name cannot hold"},
      {"x.txt.", nullptr, "a name in it ends in a dot or a space"},
      {".. \\x", nullptr, "a name in it ends in a dot or a space"},
      {"", nullptr, "it is empty"},
      {"a\\..", nullptr, "it names no file"},
  };
  for (const Case& c : cases) {
    const InsidePath p = installer_InsidePath(c.value);
    EXPECT_EQ(p.ok, c.path != nullptr) << c.value;
    // A refusal leaves the path empty, and an accepted value leaves the reason empty.
    EXPECT_EQ(p.path, c.path ? c.path : "") << c.value;
    EXPECT_EQ(p.reason, c.reason) << c.value;
  }
  // the packer's names also must not read as more arguments
  for (const char* value : {"hxgui.pff -evil", "-evil.pff", "a b.pff", "sub\\x y.pff"})
    EXPECT_EQ(installer_PackerPath(value).reason, "it would add arguments to the packer") << value;
  EXPECT_TRUE(installer_PackerPath("sub\\hxgui.pff").ok);
}

TEST(Installer, APlanRefusesEveryBadEntryBeforeAnythingIsDone) {
  std::map<std::string, std::string> ini = {
      {"source_pff", "hxgui.pff -evil"},   {"destination_pff", "..\\kvbase.pff"},
      {"copy_file_1", "readme.txt"},       {"copy_file_2", "..\\..\\..\\..\\users\\Public\\evil.txt"},
      {"copy_file_3", "C:\\windows\\win.ini"}, {"required_file_1", "NUL"},
  };
  // Captures ini by reference, so the second plan reads the new map through the same lambda. The
  // count comes first because ini[key] alone would insert an absent key.
  auto read = [&](const std::string& key) { return ini.count(key) ? ini[key] : std::string(); };
  const InstallPlan plan = installer_Plan(read);
  // One pass reports all the bad entries: archives first, then copies by number, then required
  // files. Only copy_file_1 passes, so six entries give five lines.
  EXPECT_EQ(plan.refusals, (std::vector<std::string>{
                               "The entry source_pff = hxgui.pff -evil is refused: it would add arguments to the packer.",
                               "The entry destination_pff = ..\\kvbase.pff is refused: it leaves its folder.",
                               "The entry copy_file_2 = ..\\..\\..\\..\\users\\Public\\evil.txt is refused: it leaves its folder.",
                               "The entry copy_file_3 = C:\\windows\\win.ini is refused: it names a drive or a stream.",
                               "The entry required_file_1 = NUL is refused: it names a device.",
                           }));
  // a sound kit: the defaults and its copies, named in the final message
  ini = {{"copy_file_1", "readme.txt"}, {"copy_file_2", "maps\\hill.trn"}};
  // This map sets neither archive key, so both archive names are defaults.
  const InstallPlan good = installer_Plan(read);
  EXPECT_TRUE(good.refusals.empty());
  EXPECT_EQ(good.source_pff.path, "hxgui.pff");
  EXPECT_EQ(good.destination_pff.path, "kvbase.pff");
  ASSERT_EQ(good.copies.size(), 2u);
  EXPECT_EQ(good.copies[1].key, "copy_file_2");
  EXPECT_EQ(installer_DoneText(good),
            "Install done.\n\nMerged hxgui.pff into kvbase.pff.\nCopied: readme.txt maps\\hill.trn");
  // Copies come before the merge, so a failed copy means the archive was not merged. The key in
  // the text lets the user find the entry in the settings.
  EXPECT_EQ(installer_CopyFailedText(good.copies[1], "the disk is full", {"readme.txt"}),
            "The file maps\\hill.trn (copy_file_2) could not be copied: the disk is full.\n"
            "The installation stopped; the archive was not merged.\nCopied before it: readme.txt");
}

TEST(Installer, MissingFilesGiveTheirMessagesInOrder) {
  const std::set<std::string> present = {"G\\pack.exe", "G\\kvbase.pff", "I\\hxgui.pff", "G\\here.txt"};
  auto exists = [&](const std::string& p) { return present.count(p) > 0; };
  const std::vector<std::string> checked = {"G\\pack.exe", "G\\kvbase.pff", "I\\hxgui.pff"};
  EXPECT_TRUE(installer_MissingMessages(checked, {"G\\here.txt"}, exists).empty());
  // two missing required files: four messages, all checked
  EXPECT_EQ(installer_MissingMessages(checked, {"G\\a.txt", "G\\here.txt", "G\\b.txt"}, exists),
            (std::vector<std::string>{"The file does not exist: G\\a.txt",
                                      "The file G\\a.txt doesn't exist.  Installer will abort",
                                      "The file does not exist: G\\b.txt",
                                      "The file G\\b.txt doesn't exist.  Installer will abort"}));
  EXPECT_EQ(installer_MissingMessages({"G\\pack.exe", "G\\gone.pff"}, {}, exists),
            std::vector<std::string>{"The file does not exist: G\\gone.pff"});
}

TEST(Installer, ErrorTextIsCutTo511Characters) {
  EXPECT_EQ(installer_ErrorText("CreateProcess", 2, "The system cannot find the file specified"),
            "ERROR: API    = CreateProcess.\n   error code = 2.\n   message    = The system cannot find the file "
            "specified.\n");
  // a message with format directives is text, not a format
  EXPECT_EQ(installer_ErrorText("ReadFile", 5, "%s%n"), "ERROR: API    = ReadFile.\n   error code = 5.\n   message    = %s%n.\n");
  // The limit covers the whole text, lead-in included, not just the system's message.
  EXPECT_EQ(installer_ErrorText("ReadFile", 5, std::string(600, 'x')).size(), 511u);
}

TEST(Installer, ButtonsByPhase) {
  struct Case {
    InstallerPhase phase;
    bool valid, differs;
    bool install, exit, change_path, reset_default;
  };
  // Packing turns all four buttons off. In the other phases exit and change_path are on, install
  // follows valid and reset_default follows differs: in the second row these are false and true,
  // so install is off and reset_default on.
  const Case cases[] = {
      {InstallerPhase::kReady, true, false, true, true, true, false},
      {InstallerPhase::kReady, false, true, false, true, true, true},
      {InstallerPhase::kPacking, true, true, false, false, false, false},
      {InstallerPhase::kDone, true, true, true, true, true, true},
      {InstallerPhase::kDone, true, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    const InstallerButtons b = installer_Buttons(c.phase, c.valid, c.differs);
    EXPECT_EQ(b.install, c.install);
    EXPECT_EQ(b.exit, c.exit);
    EXPECT_EQ(b.change_path, c.change_path);
    EXPECT_EQ(b.reset_default, c.reset_default);
  }
}

TEST(Installer, AFailedRunLeavesInstallWorking) {
  // Neither result is kPacking, the phase that disables the buttons, so the user can try again
  // with a valid folder.
  EXPECT_EQ(installer_PhaseAfterRun(false), InstallerPhase::kDone);
  EXPECT_EQ(installer_PhaseAfterRun(true), InstallerPhase::kReady);
}

}  // namespace
