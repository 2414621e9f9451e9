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
  EXPECT_EQ(installer_ProgramName("C:\\kit.v2\\setup"), "setup");
}

TEST(Installer, NumberedListsStopAtTheFirstEmptyValue) {
  std::map<std::string, std::string> ini = {
      {"required_file_1", "a.txt"}, {"required_file_3", "c.txt"}, {"copy_file_1", "x"}, {"copy_file_2", "y"}};
  auto read = [&](const std::string& key) {
    const auto it = ini.find(key);
    return it == ini.end() ? std::string() : it->second;
  };
  EXPECT_EQ(installer_NumberedList("required_file_", read), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(installer_NumberedList("copy_file_", read), (std::vector<std::string>{"x", "y"}));
  for (int n = 1; n <= 31; ++n) ini["copy_file_" + std::to_string(n)] = "f" + std::to_string(n);
  const std::vector<std::string> thirty = installer_NumberedList("copy_file_", read);
  ASSERT_EQ(thirty.size(), 30u);
  EXPECT_EQ(thirty.back(), "f30");
}

TEST(Installer, PackerParameters) {
  EXPECT_EQ(installer_PackParameters("C:\\GAME~1\\kvbase.pff", "C:\\KIT\\hxgui.pff"),
            "C:\\GAME~1\\kvbase.pff C:\\KIT\\hxgui.pff /m");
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
  EXPECT_EQ(installer_ErrorText("ReadFile", 5, std::string(600, 'x')).size(), 511u);
}

TEST(Installer, ButtonsByPhase) {
  struct Case {
    InstallerPhase phase;
    bool valid, differs;
    bool install, exit, change_path, reset_default;
  };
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
  EXPECT_EQ(installer_PhaseAfterRun(false), InstallerPhase::kDone);
  EXPECT_EQ(installer_PhaseAfterRun(true), InstallerPhase::kReady);
}

}  // namespace
