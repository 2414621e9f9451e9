// The installer's decisions that need no window: where it lives, what the
// packer is given, which settings are read and how an error text is built.
#pragma once

#include <functional>
#include <string>
#include <vector>

constexpr int kSettingBuffer = 260;  // at most 259 characters used
constexpr int kMaxListedFiles = 30;
constexpr size_t kErrorTextCapacity = 512;

// The text before the last backslash of the command line, without a leading
// double quote; the current directory when that leaves nothing.
std::string installer_FolderFromCommandLine(const std::string& command_line, const std::string& current_dir);

// "copy_file_1", "copy_file_2", ... read in order until the first empty value.
std::vector<std::string> installer_NumberedList(const std::string& prefix,
                                                const std::function<std::string(const std::string& key)>& read);

// destination, one space, source, " /m".
std::string installer_PackParameters(const std::string& destination, const std::string& source);

// "ERROR: API    = %s.\n   error code = %d.\n   message    = %s.\n", cut to 511 characters.
std::string installer_ErrorText(const std::string& api, unsigned long code, const std::string& message);
