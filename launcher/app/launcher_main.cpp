// KVMedLoader: calls KV1MED.DLL, runs the editor from the current directory
// with the argument as one quoted argument, waits for it, calls the library again.
#include <windows.h>

#include <string>

#include "win/win_toolkit.h"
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
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  ChildProcess editor;
  // the editor is not reported when it cannot be started
  if (win_StartProcess(launcher_ProgramPath(dir).c_str(), launcher_CommandLine(dir, argument), NORMAL_PRIORITY_CLASS,
                       si, editor))
    WaitForSingleObject(editor.process.get(), INFINITE);
  KvMedAfterEditor();
  return 1;
}
