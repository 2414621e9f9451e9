// The editor launcher's command-line handling.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kLauncherDirCapacity = 260;
constexpr size_t kLauncherExeCapacity = 32;
constexpr size_t kLauncherCommandCapacity = 580;  // terminating zero included
constexpr char kEditorFileName[] = "kv1med.exe";

// Removes one pair of double quotes that encloses the whole text, as the
// shell's path-unquoting function does.
std::string launcher_Unquote(const std::string& text);
// "dir\exe": the program to start, so a blank in the directory cannot start another one.
std::string launcher_ProgramPath(const std::string& dir);
// The editor's command line: the program path in double quotes (the editor's
// own command line then does not split at a blank in the directory), then,
// when there is an argument, a blank and the argument in double quotes; cut
// to the command line's capacity.
std::string launcher_CommandLine(const std::string& dir, const std::string& arg);
