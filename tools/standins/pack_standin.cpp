// Stand-in for the game's packer pack.exe, which is not ours: appends its
// command line to "pack_args.txt" in its current directory and prints a few
// lines of progress, as the real tool does.
#include <windows.h>

#include <cstdio>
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
  std::printf("pack: reading arguments\n");
  std::printf("pack: %s\n", line);
  std::printf("pack: done\n");
  std::fflush(stdout);
  return 0;
}
