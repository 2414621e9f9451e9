// The installer's decisions that need no window: where it lives, what the
// packer is given, which settings are read, which files are missing, which
// buttons are enabled in each state, and how an error text is built.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

constexpr int kSettingBuffer = 260;  // at most 259 characters used
constexpr int kMaxListedFiles = 30;
constexpr size_t kErrorTextCapacity = 512;

// The text before the last backslash of the command line, without a leading
// double quote; the current directory when that leaves nothing.
std::string installer_FolderFromCommandLine(const std::string& command_line, const std::string& current_dir);

// The program's name, the caption of its message boxes: the module's file
// name without its folder and extension ("HXGUI").
std::string installer_ProgramName(const std::string& module_path);

// "copy_file_1", "copy_file_2", ... read in order until the first empty value.
std::vector<std::string> installer_NumberedList(const std::string& prefix,
                                                const std::function<std::string(const std::string& key)>& read);

// destination, one space, source, " /m".
std::string installer_PackParameters(const std::string& destination, const std::string& source);

// The messages of the checks before installing, in order: each checked file
// that is missing, then each missing required file with a second message.
// Empty when everything is present.
std::vector<std::string> installer_MissingMessages(const std::vector<std::string>& checked,
                                                   const std::vector<std::string>& required,
                                                   const std::function<bool(const std::string& path)>& present);

// "ERROR: API    = %s.\n   error code = %d.\n   message    = %s.\n", cut to 511 characters.
std::string installer_ErrorText(const std::string& api, unsigned long code, const std::string& message);

// ready: Install runs the installation; packing: all buttons are disabled;
// done: Install ("Packed") does nothing more.
enum class InstallerPhase { kReady, kPacking, kDone };

struct InstallerButtons {
  bool install, exit, change_path, reset_default;
};
InstallerButtons installer_Buttons(InstallerPhase phase, bool folder_valid, bool differs_from_default);

// The phase after the packer's output has ended: done, or ready again when the
// run reported an error, so that Install can be tried again.
InstallerPhase installer_PhaseAfterRun(bool error_reported);
