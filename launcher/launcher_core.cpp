/*
 * Builds the editor's path and quoted command line from a directory and an argument, cutting each
 * to a fixed capacity.
 */
#include "launcher/launcher_core.h"

namespace {
std::string cut(std::string s, size_t capacity) {
  // Leaves room for the terminating zero: a capacity of 260 keeps 259 characters. The capacity
  // must be at least 1.
  if (s.size() > capacity - 1) s.resize(capacity - 1);
  return s;
}
}  // namespace

std::string launcher_Unquote(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

std::string launcher_ProgramPath(const std::string& dir) {
  return cut(cut(dir, kLauncherDirCapacity) + "\\" + kEditorFileName, kLauncherCommandCapacity);
}

std::string launcher_CommandLine(const std::string& dir, const std::string& arg) {
  std::string line = "\"" + launcher_ProgramPath(dir) + "\"";
  if (!arg.empty()) line += " \"" + arg + "\"";
  return cut(line, kLauncherCommandCapacity);
}
