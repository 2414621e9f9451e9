/*
 * Checks the launcher's text handling without starting a program: stripping quotes from an
 * argument, building the editor's path and quoted command line from a directory, and cutting
 * overlong results. Each function is compared with literal expected strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "launcher/launcher_core.h"

namespace {

TEST(Launcher, UnquotesOnePairAroundTheWholeText) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Only the first and last characters count as the pair, so inner quotes stay, and a lone quote
  // is no pair.
  const Case cases[] = {
      {"\"C:\\my missions\\a.mis\"", "C:\\my missions\\a.mis"},
      {"C:\\my missions\\a.mis", "C:\\my missions\\a.mis"},
      {"\"\"a\"\"", "\"a\""},  // one pair only
      {"\"a\" \"b\"", "a\" \"b"},
      {"\"", "\""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher_Unquote(c.in), c.out) << c.in;
}

TEST(Launcher, CommandLineQuotesTheProgramAndTheArgument) {
  struct Case {
    const char* dir;
    const char* arg;
    const char* line;
  };
  const Case cases[] = {
      {"C:\\Korvane Game Dir", "My Missions\\ashfall.mis",
       "\"C:\\Korvane Game Dir\\kv1med.exe\" \"My Missions\\ashfall.mis\""},
      {"C:\\game", "a.mis", "\"C:\\game\\kv1med.exe\" \"a.mis\""},
      // without an argument the editor gets its own path alone
      {"C:\\Korvane Game Dir", "", "\"C:\\Korvane Game Dir\\kv1med.exe\""},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher_CommandLine(c.dir, c.arg), c.line) << c.arg;
  // The path by itself carries no quotes; the command line adds them.
  EXPECT_EQ(launcher_ProgramPath("C:\\Korvane Game Dir"), "C:\\Korvane Game Dir\\kv1med.exe");
}

TEST(Launcher, LongCommandLinesAreCutToTheirCapacity) {
  const std::string dir = "C:\\game";
  const std::string line = launcher_CommandLine(dir, std::string(1000, 'x'));
  // Uncut, the line would have 22 + 1000 + 1 = 1023 characters.
  EXPECT_EQ(line.size(), 579u);
  // The cut falls in the argument, leaving the quoted program intact.
  EXPECT_EQ(line.substr(0, 22), "\"C:\\game\\kv1med.exe\" \"");
  // a directory longer than its own capacity is cut before the file name joins it
  EXPECT_EQ(launcher_ProgramPath(std::string(300, 'd')), std::string(259, 'd') + "\\kv1med.exe");
}

}  // namespace
