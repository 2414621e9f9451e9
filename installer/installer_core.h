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

// The packer's arguments, each quoted as one value: "destination" "source" /m.
std::string installer_PackParameters(const std::string& destination, const std::string& source);

// A name from the settings that must stay inside its folder (the kit's or
// the game's): relative, with no ".." that leaves the folder, no drive, no
// root, no device name (CON, NUL, COM1, ...), no character the system keeps
// for itself. ok, the name made plain (backslashes, no "." or ".."), or why
// it is refused.
struct InsidePath {
  bool ok = false;
  std::string path;
  std::string reason;
};
InsidePath installer_InsidePath(const std::string& value);
// The same for a name handed to the packer, which also must not read as more
// than one argument or as an option.
InsidePath installer_PackerPath(const std::string& value);

// What an install.ini asks for, every name checked before anything is
// written: the archive to merge, the archive it merges into, the files to
// copy and the files that must be present.
struct InstallEntry {
  std::string key;   // "copy_file_2"
  std::string path;  // inside its folder, made plain
};
struct InstallPlan {
  InstallEntry source_pff, destination_pff;
  std::vector<InstallEntry> copies, required;
  std::vector<std::string> refusals;  // one message per refused entry; nothing is done when any
};
InstallPlan installer_Plan(const std::function<std::string(const std::string& key)>& read);

// "The entry KEY = VALUE is refused: REASON."
std::string installer_RefusedText(const std::string& key, const std::string& value, const std::string& reason);
// A copy that cannot be made stops the install: the entry, the reason, and
// what was copied before it.
std::string installer_CopyFailedText(const InstallEntry& entry, const std::string& reason,
                                     const std::vector<std::string>& copied);
// "Install done." and what was installed.
std::string installer_DoneText(const InstallPlan& plan);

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
