// KVMedLoader: calls KV1MED.DLL, runs the editor from the current directory
// with the argument as one quoted argument, waits for it, calls the library again.
#include <windows.h>

#include <string>
#include <vector>

#include "launcher/launcher_core.h"

extern "C" {
__declspec(dllimport) void KvMedBeforeEditor(void);  // ordinal 2
__declspec(dllimport) void KvMedAfterEditor(void);   // ordinal 1
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  KvMedBeforeEditor();
  char dir[kLauncherDirCapacity] = {};
  GetCurrentDirectoryA(sizeof dir, dir);
  const std::string argument = launcher_Unquote(command_line ? command_line : "");
  const std::string program = launcher_ProgramPath(dir);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  BOOL started;
  if (!argument.empty()) {
    const std::string line = launcher_CommandLine(dir, argument);
    // CreateProcessA takes the command line as a writable pointer, so the text is copied into a
    // buffer with its own terminating zero.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    started = CreateProcessA(program.c_str(), buffer.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                             nullptr, &si, &pi);
  } else {
    // With a null command line, Windows uses the program path as the command line.
    started = CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                             &si, &pi);
  }
  if (started) {
    // The wait keeps KvMedAfterEditor from running until the editor has exited. If the editor
    // could not be started there are no handles to close, and that call follows at once.
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  KvMedAfterEditor();
  return 1;
}
