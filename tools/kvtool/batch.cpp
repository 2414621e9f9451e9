/*
 * Expands command-line arguments into an ordered input list, pairs it with output paths, and runs
 * work over the list on a pool of threads while the calling thread delivers the results in order.
 * The input list has to be built before the output paths, since these follow it one for one. The
 * mission loaders print nothing and put codes and texts into a result record, so they can run on a
 * pool thread and leave the printing to the delivery. The pool's shared counters are guarded by
 * one mutex, apart from the atomic that hands out indexes.
 */
#include "tools/kvtool/batch.h"

#include "tools/kvtool/console.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>


#include "core/game/game_texts.h"

namespace {

// The steady clock is not moved by changes of the system time, so differences of two readings do
// not go negative.
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool hasExtension(const std::filesystem::path& p, const char* ext) { return args_Extension(p.string()) == ext; }

}  // namespace

int batch_Inputs(const Args& args, const char* ext, bool recursive, std::vector<BatchInput>& inputs) {
  for (const std::string& a : args) {
    std::error_code ec;
    // The dash is tested first so that standard input is not looked up as a folder. A path that
    // does not exist is no folder either and passes through; its failure shows when it is opened.
    if (a == "-" || !std::filesystem::is_directory(a, ec)) {
      inputs.push_back({a, args_Absolute(a)});
      continue;
    }
    std::vector<std::string> found;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    if (recursive) {
      for (auto it = std::filesystem::recursive_directory_iterator(a, options, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && hasExtension(it->path(), ext)) found.push_back(it->path().string());
    } else {
      for (auto it = std::filesystem::directory_iterator(a, options, ec);
           !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && hasExtension(it->path(), ext)) found.push_back(it->path().string());
    }
    // A walk that breaks off fails the call instead of going on with half a list. Folders without
    // read permission are skipped by the option above and raise no error here.
    if (ec) {
      std::fprintf(stderr, "kvtool: cannot read the folder '%s': %s\n", args_Printable(a).c_str(),
                   ec.message().c_str());
      return kExitCannotOpen;
    }
    if (found.empty()) {
      std::fprintf(stderr, "kvtool: the folder '%s' holds no .%s file%s\n", args_Printable(a).c_str(), ext,
                   recursive ? "" : " (-r takes its subfolders too)");
      return kExitCannotOpen;
    }
    // Directory iteration has no fixed order, so sorting makes repeated runs agree. Only the files
    // of this folder are sorted; the arguments keep their own order.
    std::sort(found.begin(), found.end());
    for (const std::string& f : found) inputs.push_back({f, args_Absolute(f)});
  }
  return kExitOk;
}

int batch_Jobs(const Call& call, int& jobs) {
  const unsigned cores = std::thread::hardware_concurrency();
  // The core count is 0 when the system cannot tell, which means one job. The cap equals the
  // option's upper limit.
  jobs = cores ? static_cast<int>(std::min(cores, 256u)) : 1;
  if (!call.has("--jobs")) return kExitOk;
  long long n = 0;
  if (!args_ParseInt(call.value("--jobs"), 1, 256, n)) return args_UsageError(call, "--jobs wants a number from 1 to 256");
  jobs = static_cast<int>(n);
  return kExitOk;
}

int batch_Outputs(const Call& call, const std::vector<BatchInput>& inputs, const std::string& single_out,
                  const char* ext, std::vector<std::string>& outputs) {
  outputs.clear();
  if (!call.has("--out-dir")) {
    if (inputs.size() != 1 || single_out.empty())
      return args_UsageError(call, "several inputs write their outputs into a folder: give -o DIR");
    outputs.push_back(args_Absolute(single_out));
    return kExitOk;
  }
  if (!single_out.empty()) return args_UsageError(call, "with -o DIR every argument is an input");
  const std::string dir = call.value("--out-dir");
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "kvtool: -o '%s' is not a folder\n", args_Printable(dir).c_str());
    return kExitFailed;
  }
  for (const BatchInput& in : inputs) {
    if (in.path == "-") return args_UsageError(call, "standard input has no name to write under -o DIR");
    // Only the last extension goes: x.v2.bms with ext png becomes x.v2.png. Replacing the
    // extension on the stem instead of appending would lose the .v2 as well.
    const std::filesystem::path name = std::filesystem::path(in.path).stem();
    outputs.push_back(args_Absolute((std::filesystem::path(dir) / name).string() + "." + ext));
  }
  return kExitOk;
}

BatchProgress::BatchProgress(size_t total) : total_(total), start_ms_(nowMs()), terminal_(console_IsTerminal(stderr)) {}

BatchProgress::~BatchProgress() {
  // Spaces cover the old text and the second return puts the cursor back at the start, so the next
  // message begins on an empty line.
  if (shown_) std::fprintf(stderr, "\r%60s\r", "");
}

void BatchProgress::step(size_t done) {
  if (!terminal_) return;
  const int64_t elapsed = nowMs() - start_ms_;
  if (elapsed < 1000) return;
  shown_ = true;
  // Whole seconds and one cut decimal: 2345 ms prints as 2.3s.
  std::fprintf(stderr, "\rkvtool: %zu of %zu files, %lld.%llds", done, total_, static_cast<long long>(elapsed / 1000),
               static_cast<long long>(elapsed % 1000 / 100));
  std::fflush(stderr);
}

void batch_Run(size_t n, int jobs, const std::function<void(size_t)>& work,
               const std::function<void(size_t)>& deliver) {
  BatchProgress progress(n);
  // No more threads than items; with n of 0 this is 0 and the serial loop below does nothing.
  const size_t threads = std::min<size_t>(static_cast<size_t>(std::max(jobs, 1)), n);
  if (threads <= 1) {
    for (size_t i = 0; i < n; ++i) {
      work(i);
      deliver(i);
      progress.step(i + 1);
    }
    return;
  }
  std::mutex lock;
  std::condition_variable finished, delivered_one;
  std::vector<char> done(n, 0);
  std::atomic<size_t> next{0};
  size_t delivered = 0;
  // With 4 threads the window is 16, so the worker holding index 16 waits until item 0 has been
  // delivered.
  const size_t window = threads * 4;
  std::vector<std::thread> pool;
  for (size_t t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      // The atomic increment gives each index to one worker, in rising order. The lowest
      // undelivered index is inside the window, so its worker does not block and the pool cannot
      // stall. An exception leaving work here would end the process.
      for (size_t i; (i = next++) < n;) {
        {
          std::unique_lock<std::mutex> hold(lock);
          delivered_one.wait(hold, [&] { return i < delivered + window; });
        }
        work(i);
        // Setting the flag under the lock keeps the waiting thread from missing the wake-up, and
        // makes what work wrote visible to deliver.
        const std::lock_guard<std::mutex> hold(lock);
        done[i] = 1;
        finished.notify_all();
      }
    });
  for (size_t i = 0; i < n; ++i) {
    {
      std::unique_lock<std::mutex> hold(lock);
      finished.wait(hold, [&] { return done[i] != 0; });
    }
    // Runs without the lock, so slow printing does not keep workers from storing their results.
    deliver(i);
    {
      const std::lock_guard<std::mutex> hold(lock);
      delivered = i + 1;
      delivered_one.notify_all();
    }
    progress.step(i + 1);
  }
  // The workers use this function's locals by reference, so they must end before it returns.
  for (std::thread& t : pool) t.join();
}

void batch_LoadMission(const BatchInput& input, LoadedMission& out) {
  if (!out.m) out.m.reset(mission_New());
  batch_LoadMissionInto(input, *out.m, out);
}

// Expects a fresh out: success leaves rc and the error fields as they came.
void batch_LoadMissionInto(const BatchInput& input, Mission& m, LoadedMission& out) {
  ParseStatus status;
  if (input.path == "-") {  // standard input, read whole first
    std::vector<uint8_t> bytes;
    std::string error;
    out.rc = args_ReadInputQuiet(input.path, bytes, &error);
    if (out.rc) {
      out.message = error;
      return;
    }
    mission_ReadText(m, reinterpret_cast<const char*>(bytes.data()), bytes.size(), &status, &out.notes);
  } else {
    // a file is read a block at a time as it is parsed: no copy of it all is made
    mission_LoadTextEx(m, input.path.c_str(), &status, &out.notes);
    if (status.code == kParseCannotOpen) {
      out.rc = kExitCannotOpen;
      out.message = args_CannotReadText(input.path);
      return;
    }
  }
  const std::string shown = args_Printable(input.given);
  if (status.ok()) {
    // counted records without a block are read as empty ones: a warning, not a failure
    const std::string warning = gametext_MissingBlocks(out.notes, input.given);
    if (!warning.empty()) out.warning = "warning: " + args_Printable(warning);
    return;
  }
  out.rc = kExitFailed;
  out.parse_error = true;
  if (status.code == kParseOpenBlock) {
    // This error shows only at the end of the text, so the line comes from the notes and the
    // message carries no line number.
    out.line = out.notes.open_block_line;
    out.problem = out.problem_text = "a block is still open at the end of the file";
    out.message = shown + ": " + out.problem;
  } else {
    out.line = status.line;
    out.problem_text = status.text;
    out.problem = args_Printable(status.text);
    out.message = shown + ":" + std::to_string(status.line) + ": " + out.problem;
  }
}

int batch_RecordLine(const MissionReadNotes& notes, char kind, int number) {
  const std::vector<int>* lines = kind == 'i' ? &notes.item_lines : kind == 'p' ? &notes.path_lines
                                : kind == 'e' ? &notes.event_lines : nullptr;
  // A negative or too large number, an unknown kind and a stored line of 0 all fall through to the
  // general information's line, or to 1.
  if (lines && number >= 0 && static_cast<size_t>(number) < lines->size() && (*lines)[static_cast<size_t>(number)])
    return (*lines)[static_cast<size_t>(number)];
  return notes.general_line ? notes.general_line : 1;
}
