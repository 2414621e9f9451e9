// Many files per call: the inputs a command line names (files, and the
// missions of folders), the work on them side by side, the results printed
// in input order as the one-file calls print them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/mission/mission.h"
#include "core/mission/mission_reader.h"
#include "tools/kvtool/commands.h"

struct BatchInput {
  std::string given;  // as the command line or the folder walk named it (messages)
  std::string path;   // absolute ("-" for standard input)
};

// The inputs of the arguments: a file as it is, a folder its files ending in
// .ext (sorted by name; with the subfolders' when recursive). kExitOk, or an
// exit code after saying what is wrong (a folder without such files is 2).
int batch_Inputs(const Args& args, const char* ext, bool recursive, std::vector<BatchInput>& inputs);

// The number of jobs from --jobs (default: the machine's cores); kExitUsage
// after saying why when it is not a number from 1 to 256.
int batch_Jobs(const Call& call, int& jobs);

// Where each input's output goes: OUT for one input without -o, else
// DIR/<name without its extension>.ext. kExitOk, or kExitUsage after saying why.
int batch_Outputs(const Call& call, const std::vector<BatchInput>& inputs, const std::string& single_out,
                  const char* ext, std::vector<std::string>& outputs);

// Runs work(i) for every i below n, on up to jobs threads; deliver(i) runs on
// the calling thread for i = 0, 1, ... each as soon as work(i) is done (the
// work keeps only a few files ahead of the printing, so that memory stays
// bounded however many files there are). A
// progress line goes to standard error when it is a terminal and the work
// takes longer than a second.
void batch_Run(size_t n, int jobs, const std::function<void(size_t)>& work,
               const std::function<void(size_t)>& deliver);

// The progress line by itself (the demo folder's build): shown on a terminal
// once a second has gone by since start; done() clears it.
class BatchProgress {
 public:
  explicit BatchProgress(size_t total);
  ~BatchProgress();
  void step(size_t done);

 private:
  size_t total_;
  int64_t start_ms_;
  bool shown_ = false;
  bool terminal_;
};

// A mission read from its bytes, without printing: what the read said.
struct LoadedMission {
  std::unique_ptr<Mission, void (*)(Mission*)> m{nullptr, mission_Delete};  // made by the load
  MissionReadNotes notes;
  int rc = kExitOk;       // kExitOk, kExitCannotOpen, or kExitFailed for a parse error
  bool parse_error = false;
  int line = 0;           // of the parse error
  std::string problem;    // the parse error's text without the file: "a block is still open ..."
  std::string problem_text;  // the same with its bytes as they are (for JSON, which escapes them itself)
  std::string message;    // what the one-file call prints on stderr (without the final newline)
  std::string warning;    // counted records without a block ("warning: ..."), or empty
};
// Reads and parses input; thread-safe (the file layer is not used).
void batch_LoadMission(const BatchInput& input, LoadedMission& out);
// The same into a mission of the caller's (out.m is left alone).
void batch_LoadMissionInto(const BatchInput& input, Mission& m, LoadedMission& out);

// The line of the text file where a record of the mission begins: the
// lines the reader kept, or the general information's for what has none.
int batch_RecordLine(const MissionReadNotes& notes, char kind, int number);
