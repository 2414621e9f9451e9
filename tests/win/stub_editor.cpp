// A stand-in for the editor in the launcher's tests: records its command line
// in "editor_cmdline.txt" in its current directory.
#include <windows.h>

#include <cstdio>

int main() {
  if (FILE* f = std::fopen("editor_cmdline.txt", "wb")) {
    std::fputs(GetCommandLineA(), f);
    std::fclose(f);
  }
  return 0;
}
