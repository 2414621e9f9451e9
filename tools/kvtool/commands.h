// kvtool's commands: "kvtool <group> <command> ARGS...".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Args = std::vector<std::string>;

struct Command {
  const char* group;
  const char* name;
  const char* usage;    // argument synopsis
  const char* summary;  // one line
  int (*run)(const Args& args);
};

// Exit codes, the same for the same case in every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;      // the input was read but is bad, or the work failed
constexpr int kExitCannotOpen = 2;  // an input is missing or cannot be read
constexpr int kExitUsage = 64;      // the command line is wrong

const std::vector<Command>& mission_Commands();
const std::vector<Command>& missionCheck_Commands();  // mission lint, mission diff
const std::vector<Command>& image_Commands();
const std::vector<Command>& model_Commands();
const std::vector<Command>& render_Commands();
const std::vector<Command>& bms_Commands();
const std::vector<Command>& data_Commands();
const std::vector<Command>& report_Commands();  // mission report

// Option helpers: "--name VALUE" pairs are taken out of args.
bool args_TakeOption(Args& args, const char* name, std::string& value);
bool args_TakeFlag(Args& args, const char* name);
int args_Usage(const char* group, const char* name);

// A whole number in min..max, written plainly (an optional sign, then digits
// only); false for anything else, a number that does not fit included.
bool args_ParseInt(const std::string& text, long long min, long long max, long long& value);

// A path argument made absolute, so it survives the change into a game folder.
std::string args_Absolute(const std::string& path);
// Takes "--data DIR" out of args; when given, makes DIR the current directory
// and loads the game data there as the editor does at start-up. Returns
// kExitOk, or the exit code after printing why it failed.
int args_UseGameFolder(Args& args, bool* used = nullptr);
// Reads an input file whole; on failure prints why (it is missing, a
// directory, or cannot be read) and gives kExitCannotOpen.
int args_ReadInput(const std::string& path, std::vector<uint8_t>& bytes);
// True when path is a file that opens for reading.
bool args_Readable(const std::string& path);
// Prints why path cannot be read as an input; kExitCannotOpen.
int args_CannotRead(const std::string& path);
// Prints "cannot write" with the path and the reason; kExitFailed.
int args_CannotWrite(const std::string& path);
// Writes a whole output file (an existing one is replaced only once every
// byte is written); kExitOk, or the exit code after printing why it failed.
int args_WriteOutput(const std::string& path, const void* data, size_t size);
// True when both name the same file (or would, once it exists).
bool args_SameFile(const std::string& a, const std::string& b);
// Refuses, before anything is written, an output that is also an input or
// named twice: kExitOk, or kExitUsage after saying which.
int args_CheckOutputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);
struct Mission;
// Reads a mission text file quietly; on failure prints why (FILE:LINE: <line>
// for a parse error) and gives the exit code.
int args_LoadMission(const std::string& path, Mission& m);
