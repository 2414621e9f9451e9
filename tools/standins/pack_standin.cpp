// Stand-in for the game's packer pack.exe, which is not ours: appends its
// command line to "pack_args.txt" in its current directory and prints a few
// lines of progress, as the real tool does.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
  const char* line = GetCommandLineA();
  // skip the program name, quoted or not
  if (*line == '"') {
    ++line;
    while (*line && *line != '"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != ' ' && *line != '\t') ++line;
  }
  if (*line == ' ') ++line;
  if (FILE* f = std::fopen("pack_args.txt", "ab")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
  // for the tests: PACK_SLEEP_MS makes it slow, PACK_SILENT makes it print nothing
  char value[32];
  if (GetEnvironmentVariableA("PACK_SLEEP_MS", value, sizeof value)) Sleep(static_cast<DWORD>(std::atoi(value)));
  if (GetEnvironmentVariableA("PACK_SILENT", value, sizeof value)) return 0;
  std::printf("pack: reading arguments\n");
  std::printf("pack: %s\n", line);
  std::printf("pack: merging archives\n");
  std::printf("pack: done\n");
  std::fflush(stdout);
  return 0;
}
