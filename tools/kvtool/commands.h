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

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;    // the input was read but is bad, or the work failed
constexpr int kExitCannotOpen = 2;
constexpr int kExitUsage = 64;

const std::vector<Command>& mission_Commands();
const std::vector<Command>& image_Commands();
const std::vector<Command>& model_Commands();
const std::vector<Command>& render_Commands();
const std::vector<Command>& bms_Commands();
const std::vector<Command>& data_Commands();

// Option helpers: "--name VALUE" pairs are taken out of args.
bool args_TakeOption(Args& args, const char* name, std::string& value);
bool args_TakeFlag(Args& args, const char* name);
int args_Usage(const char* group, const char* name);

// A path argument made absolute, so it survives the change into a game folder.
std::string args_Absolute(const std::string& path);
// Takes "--data DIR" out of args; when given, makes DIR the current directory
// and loads the game data there as the editor does at start-up. Returns
// kExitOk, or the exit code after printing why it failed.
int args_UseGameFolder(Args& args, bool* used = nullptr);
// Reads an input file whole; on failure prints "cannot open" and gives kExitCannotOpen.
int args_ReadInput(const std::string& path, std::vector<uint8_t>& bytes);
struct Mission;
// Reads a mission text file quietly; on failure prints why (FILE:LINE: <line>
// for a parse error) and gives the exit code.
int args_LoadMission(const std::string& path, Mission& m);
