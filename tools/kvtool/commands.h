// kvtool's commands: "kvtool <group> <command> ARGS...". Each command file
// gives its table (xxx_Commands()); main.cpp lists the tables once, and the
// help, the argument parser, the man page and the shell completion are all
// made from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Args = std::vector<std::string>;

// One option of a command: "--name VALUE" (or a flag when value is null).
struct OptionSpec {
  const char* name;   // "--data"; "-o,--out" gives a short form too
  const char* value;  // what its value is called ("DIR"); nullptr for a flag
  const char* help;   // one sentence
  int values = 1;     // how many values follow it ("--event N OUT": 2)
};

// The command line as the parser understood it: the arguments in their order
// and the options given (their last value wins).
struct Call {
  std::string group, name;
  Args args;
  std::vector<std::pair<std::string, Args>> options;  // long name ("--data") and its values
  bool has(const char* option) const;
  // The option's (last) value, or fallback when it is not given.
  std::string value(const char* option, const std::string& fallback = "") const;
  // Every value given to the option, in order.
  Args values(const char* option) const;
};

struct Command {
  const char* group;
  const char* name;     // "" for a command of one word ("kvtool demo-data DIR")
  const char* usage;    // the synopsis of the arguments: "FILE... [options]"
  const char* summary;  // one short line for the command list
  int (*run)(const Call& call);
  int min_args = 0, max_args = -1;  // -1: no upper limit
  const char* description = "";     // what it does, a paragraph or two
  std::vector<OptionSpec> options = {};
  std::vector<const char*> examples = {};  // command lines, each may end with "  # what it shows"
};

// Exit codes, one meaning each in every command.
constexpr int kExitOk = 0;
constexpr int kExitFindings = 1;    // the check found problems, the missions differ, no such key
constexpr int kExitFailed = 2;      // trouble: an input missing, unreadable or bad, no game data, a failed write
constexpr int kExitCannotOpen = 2;  // (the same: an input that cannot be read)
constexpr int kExitUsage = 64;      // the command line is wrong

const std::vector<Command>& mission_Commands();
const std::vector<Command>& missionCheck_Commands();  // mission lint, mission diff
const std::vector<Command>& image_Commands();
const std::vector<Command>& model_Commands();
const std::vector<Command>& render_Commands();
const std::vector<Command>& bms_Commands();
const std::vector<Command>& data_Commands();
const std::vector<Command>& report_Commands();  // mission report

// Options that several commands share, with the same text everywhere.
extern const OptionSpec kOptData;       // --data DIR
extern const OptionSpec kOptJobs;       // --jobs N
extern const OptionSpec kOptOutDir;     // -o,--out-dir DIR
extern const OptionSpec kOptRecursive;  // -r,--recursive

// Prints "kvtool GROUP NAME: <problem>", the usage line and where the help
// is; kExitUsage.
int args_UsageError(const Call& call, const std::string& problem);
// The same without a problem text (the arguments do not fit the synopsis).
int args_Usage(const Call& call);

// A whole number in min..max, written plainly (an optional sign, then digits
// only); false for anything else, a number that does not fit included.
bool args_ParseInt(const std::string& text, long long min, long long max, long long& value);

// A path argument made absolute, so it survives the change into a game folder
// ("-", standard input or output, stays as it is).
std::string args_Absolute(const std::string& path);
// Text for a message: bytes that are not printable shown as \xHH (\n, \r as such).
std::string args_Printable(const std::string& text);

// The game folder: --data DIR when given, else found from the first input's
// folder up through its parents, then $KVTOOL_DATA. A folder is a game folder
// when it holds da2.pff, or text.bin with da2wpn.bin.
enum class GameNeed {
  kOptional,  // used when found (descriptions, data checks); the work is done either way
  kRequired,  // the result depends on it: none found is exit 2 naming what was looked for
};
// Enters the game folder and loads the game data as the editor does at
// start-up (once per process). *used tells whether it was loaded. Returns
// kExitOk, or the exit code after printing why it failed.
int args_UseGameFolder(const Call& call, const std::string& first_input, GameNeed need, bool* used = nullptr);

// Reads an input file whole ("-": standard input); on failure prints why (it
// is missing, a directory, or cannot be read) and gives kExitCannotOpen.
int args_ReadInput(const std::string& path, std::vector<uint8_t>& bytes);
// The same without printing: the message goes into *error.
int args_ReadInputQuiet(const std::string& path, std::vector<uint8_t>& bytes, std::string* error);
// True when path is a file that opens for reading.
bool args_Readable(const std::string& path);
// Prints why path cannot be read as an input; kExitCannotOpen.
int args_CannotRead(const std::string& path);
// The text of that message, without printing it.
std::string args_CannotReadText(const std::string& path);
// Prints "cannot write" with the path and the reason; kExitCannotOpen.
int args_CannotWrite(const std::string& path);
// Writes a whole output file (an existing one is replaced only once every
// byte is written); kExitOk, or the exit code after printing why it failed.
int args_WriteOutput(const std::string& path, const void* data, size_t size);
// Writes an output that a writer of the core makes at a path (writer(path)
// true on success); "-" goes to standard output through a temporary file.
int args_WriteThrough(const std::string& path, bool (*writer)(const std::string& path, const void* context),
                      const void* context);
// True when both name the same file (or would, once it exists).
bool args_SameFile(const std::string& a, const std::string& b);
// Refuses, before anything is written, an output that is also an input or
// named twice: kExitOk, or kExitUsage after saying which.
int args_CheckOutputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);
// Standard output flushed and checked: kExitOk, or kExitFailed after saying
// it could not be written (a full device, a closed pipe).
int args_FinishStdout();

// The extension of a path, lower case, without its dot ("" when none).
std::string args_Extension(const std::string& path);

struct Mission;
struct MissionReadNotes;
// Reads a mission text file quietly ("-": standard input); on failure prints
// why (FILE:LINE: <line> for a parse error) and gives the exit code:
// kExitFindings for a parse error, kExitCannotOpen for a file that is not there.
int args_LoadMission(const std::string& path, Mission& m, MissionReadNotes* notes = nullptr);
// The same for a path made absolute before entering a game folder, named in
// messages as the command line gave it.
int args_LoadMissionAs(const std::string& given, const std::string& path, Mission& m);
