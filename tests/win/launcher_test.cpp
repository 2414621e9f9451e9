// The launcher under Wine: quoted and unquoted arguments with blanks, no
// argument, started from another directory, and no editor present.
#include "tests/win/win_driver.h"

using namespace windriver;

// Runs the launcher once per case in a chosen current directory, with a stub copied in as
// kv1med.exe. Two files carry the results back: the log named by KV1MED_LOG, and the command line
// the stub writes into its current directory. Each case deletes both, runs the launcher to its
// end, then compares them.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: launcher_test KVMedLoader.exe stub_editor.exe\n");
    return 2;
  }
  const std::string launcher = fullPath(argv[1]);
  const std::string stub = fullPath(argv[2]);
  const std::string game = tempDir("kv launcher game");
  const std::string empty = tempDir("kv launcher empty");
  CopyFileA(stub.c_str(), (game + "\\kv1med.exe").c_str(), FALSE);
  const std::string log = game + "\\dll_calls.txt";
  // An absolute path, so cases run in either folder log to the same file.
  SetEnvironmentVariableA("KV1MED_LOG", log.c_str());
  const std::string mission = "C:\\my missions\\hill top.mis";
  // the program path is quoted too, so the editor's own command line does not split at its blanks
  const std::string editor = "\"" + game + "\\kv1med.exe\"";
  const std::string expected = editor + " \"" + mission + "\"";

  struct Case {
    const char* what;
    std::string args;
    std::string cwd;
    bool editor_runs;
    std::string expected_line;
  };
  // The first two rows share one expected line: a path passed without quotes must still reach the
  // editor quoted.
  const Case cases[] = {
      {"quoted path with blanks", " \"" + mission + "\"", game, true, expected},
      {"unquoted path with blanks", " " + mission, game, true, expected},
      {"no argument", "", game, true, editor},
      {"no editor in the current directory", " x.mis", empty, false, ""},
  };
  for (const Case& c : cases) {
    // Three cases share the game folder, so a leftover file could pass for this run's result.
    DeleteFileA(log.c_str());
    DeleteFileA((c.cwd + "\\editor_cmdline.txt").c_str());
    PROCESS_INFORMATION pi = start(launcher, "\"" + launcher + "\"" + c.args, c.cwd);
    check(pi.hProcess != nullptr, std::string(c.what) + ": launcher started");
    const DWORD code = finish(pi);
    // 1 is expected even when the editor ran, so it does not tell the cases apart.
    check(code == 1, std::string(c.what) + ": exit code 1 (got " + std::to_string(code) + ")");
    std::string calls, line;
    readText(log, calls);
    check(calls == "2\n1\n", std::string(c.what) + ": ordinal 2 before, ordinal 1 after (got '" + calls + "')");
    const bool ran = readText(c.cwd + "\\editor_cmdline.txt", line);
    check(ran == c.editor_runs, std::string(c.what) + (c.editor_runs ? ": editor started" : ": nothing started"));
    if (c.editor_runs) check(line == c.expected_line, std::string(c.what) + ": command line '" + line + "'");
  }
  return g_failures ? 1 : 0;
}
