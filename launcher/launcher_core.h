// The editor launcher's command-line handling.
#pragma once

#include <string>

constexpr size_t kLauncherDirCapacity = 260;
constexpr size_t kLauncherExeCapacity = 32;
constexpr size_t kLauncherCommandCapacity = 580;  // terminating zero included
constexpr char kEditorFileName[] = "kv1med.exe";

// Removes one pair of double quotes that encloses the whole text, as the
// shell's path-unquoting function does.
std::string launcher_Unquote(const std::string& text);
// "dir\exe" (the program, so a blank in the directory cannot start another one).
std::string launcher_ProgramPath(const std::string& dir);
// "dir\exe \"arg\"", cut to the command line's capacity.
std::string launcher_CommandLine(const std::string& dir, const std::string& arg);
