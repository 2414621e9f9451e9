// kvtool: the portable command-line companion of the mission editor.
#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "core/data/file_layer.h"
#include "core/data/memory.h"
#include "core/data/os_file.h"
#include "core/data/ui_message.h"
#include "core/game/game_data.h"
#include "tools/kvtool/cli.h"
#include "tools/kvtool/commands.h"
#include "tools/kvtool/console.h"

namespace {

// Each command takes a few large buffers for a moment: terrain images,
// pictures, files read whole, the mission record. On Linux they come from one
// heap laid out in huge pages and kept for reuse, so that they cost a few page
// faults instead of thousands, which took longer than the work itself.
void tuneMemory() {
#if defined(__linux__) && defined(__GLIBC__)
  constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
  constexpr size_t kPad = size_t(128) << 20;
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // buffers up to 32 MB from the heap
  mallopt(M_TRIM_THRESHOLD, 1 << 30);   // and back to it when freed
  mallopt(M_TOP_PAD, static_cast<int>(kPad));
  void* probe = std::malloc(kHugePage);  // the heap grows by the pad here
  if (!probe) return;
  const uintptr_t at = reinterpret_cast<uintptr_t>(probe);
  const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t lo = (at + kHugePage - 1) & ~(kHugePage - 1), hi = end & ~(kHugePage - 1);
  // only the heap just grown; anything else leaves the memory as it is
  if (at < end && end - at <= kPad + 2 * kHugePage && hi > lo)
    madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
  std::free(probe);
#endif
}

}  // namespace

bool args_Readable(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

std::string args_CannotReadText(const std::string& path) {
  const std::string shown = args_Printable(path);
  std::error_code ec;
  if (path == "-") return "kvtool: cannot read standard input";
  if (!std::filesystem::exists(path, ec)) return "kvtool: cannot open '" + shown + "'";
  if (std::filesystem::is_directory(path, ec)) return "kvtool: '" + shown + "' is a directory";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  const std::string reason = f ? "it cannot be read" : std::strerror(errno);
  if (f) std::fclose(f);
  return "kvtool: cannot read '" + shown + "': " + reason;
}

int args_CannotRead(const std::string& path) {
  std::fprintf(stderr, "%s\n", args_CannotReadText(path).c_str());
  return kExitCannotOpen;
}

int args_ReadInputQuiet(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
  if (path == "-") {  // standard input, read once
    static std::mutex once;
    const std::lock_guard<std::mutex> lock(once);
    bytes.clear();
    console_SetBinary(stdin);
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    if (!std::ferror(stdin)) return kExitOk;
  } else {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec) && file_ReadWholeLoose(path.c_str(), bytes)) return kExitOk;
  }
  if (error) *error = args_CannotReadText(path);
  return kExitCannotOpen;
}

int args_ReadInput(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string error;
  const int rc = args_ReadInputQuiet(path, bytes, &error);
  if (rc) std::fprintf(stderr, "%s\n", error.c_str());
  return rc;
}

std::string args_Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) {
      out += static_cast<char>(c);
    } else if (c == '\r') {
      out += "\\r";
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

std::string args_Extension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return "";
  std::string e = path.substr(dot + 1);
  for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return e;
}

int args_FinishStdout() {
  static bool reported = false;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!failed) return kExitOk;
  if (!reported) std::fprintf(stderr, "kvtool: cannot write the standard output: %s\n", std::strerror(errno));
  reported = true;
  return kExitFailed;
}

int args_WriteThrough(const std::string& path, bool (*writer)(const std::string& path, const void* context),
                      const void* context) {
  if (path != "-") return writer(path, context) ? kExitOk : args_CannotWrite(path);
  // the core's writers write files: standard output gets the bytes of one
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  static std::atomic<unsigned> serial{0};
  const std::string temp =
      (dir / ("kvtool-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
              std::to_string(reinterpret_cast<uintptr_t>(&ec) & 0xFFFFFF) + "-" + std::to_string(serial++) + ".tmp"))
          .string();
  if (!writer(temp, context)) {
    std::filesystem::remove(temp, ec);
    return args_CannotWrite(path);
  }
  std::vector<uint8_t> bytes;
  const bool read = file_ReadWholeLoose(temp.c_str(), bytes);
  std::filesystem::remove(temp, ec);
  if (!read) return args_CannotWrite(path);
  return args_WriteOutput(path, bytes.data(), bytes.size());
}

namespace {
// Why a file cannot be written at path: the writer's reason, or what can be
// told without writing anything there.
std::string writeProblem(const std::string& path) {
  if (!file_LastWriteError().empty()) return file_LastWriteError();
  std::error_code ec;
  const std::filesystem::path p(path);
  if (std::filesystem::is_directory(p, ec)) return "it is a directory";
  const std::filesystem::path parent = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::exists(parent, ec)) return std::strerror(ENOENT);
  if (!std::filesystem::is_directory(parent, ec)) return std::strerror(ENOTDIR);
  return "the data could not be written";
}
}  // namespace

int args_CannotWrite(const std::string& path) {
  std::fprintf(stderr, "kvtool: cannot write '%s': %s\n", path.c_str(), writeProblem(path).c_str());
  return kExitCannotOpen;
}

int args_WriteOutput(const std::string& path, const void* data, size_t size) {
  if (path == "-") {  // standard output, written as it is and checked to the end
    std::fflush(stdout);
    console_SetBinary(stdout);
    const bool written = (size == 0 || std::fwrite(data, 1, size, stdout) == size) && std::fflush(stdout) == 0 &&
                         !std::ferror(stdout);
    if (written) return kExitOk;
    const int err = errno;
    std::fprintf(stderr, "kvtool: cannot write to standard output: %s\n",
                 err == ENOSPC ? "the disk is full" : std::strerror(err));
    return kExitCannotOpen;
  }
  return file_ReplaceWith(path.c_str(), data, size) ? kExitOk : args_CannotWrite(path);
}

bool args_SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return !ec && ca == cb;
}

int args_CheckOutputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
  // each path made canonical once: a batch names hundreds of files
  auto canonical = [](const std::string& p) {
    std::error_code ec;
    const auto c = std::filesystem::weakly_canonical(std::filesystem::absolute(p, ec), ec);
    return ec ? p : c.string();
  };
  std::map<std::string, size_t> by_name;  // canonical input names
  // other names of the same file: the existing inputs by their file's
  // identity, looked up once each; by size those whose identity the system
  // does not give, compared name by name
  std::set<std::pair<uint64_t, uint64_t>> identities;
  std::multimap<uintmax_t, size_t> by_size;
  const auto identityOf = [](const OsFileInfo& info) { return std::make_pair(info.device, info.inode); };
  // regular files only, as the sizes compared were: a terminal may be both standard input and output
  const auto known = [](const OsFileInfo& info) {
    return info.exists && info.regular && (info.device != 0 || info.inode != 0);
  };
  for (size_t k = 0; k < inputs.size(); ++k) {
    if (inputs[k] == "-") continue;
    by_name.emplace(canonical(inputs[k]), k);
    const OsFileInfo info = os_FileInfo(inputs[k]);
    if (known(info)) {
      identities.insert(identityOf(info));
      continue;
    }
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(inputs[k], ec);
    if (!ec) by_size.emplace(size, k);
  }
  std::map<std::string, size_t> written;
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i] == "-") continue;  // standard output is never an input file
    const std::string name = canonical(outputs[i]);
    bool is_input = by_name.count(name) > 0;
    const OsFileInfo info = is_input ? OsFileInfo() : os_FileInfo(outputs[i]);
    if (!is_input && known(info)) is_input = identities.count(identityOf(info)) > 0;
    std::error_code ec;
    const uintmax_t size = is_input || !info.exists ? 0 : std::filesystem::file_size(outputs[i], ec);
    if (info.exists && !ec && !is_input) {
      const auto range = by_size.equal_range(size);
      for (auto it = range.first; it != range.second && !is_input; ++it)
        is_input = args_SameFile(outputs[i], inputs[it->second]);
    }
    if (is_input) {
      std::fprintf(stderr, "kvtool: the output '%s' is also an input\n", args_Printable(outputs[i]).c_str());
      return kExitUsage;
    }
    if (!written.emplace(name, i).second) {
      std::fprintf(stderr, "kvtool: '%s' is named as two outputs\n", args_Printable(outputs[i]).c_str());
      return kExitUsage;
    }
  }
  return kExitOk;
}

bool args_ParseInt(const std::string& text, long long min, long long max, long long& value) {
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i >= text.size() || text.size() - i > 18) return false;  // 18 digits always fit
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  const long long v = std::stoll(text);
  if (v < min || v > max) return false;
  value = v;
  return true;
}

std::string args_Absolute(const std::string& path) {
  if (path == "-") return path;
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  return ec ? path : abs.string();
}


namespace {
// A folder is a game folder when it holds what the game data loads first.
// A game folder holds the main archive, or both required text tables loose.
bool isGameFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(dir / "da2.pff", ec)) return true;
  return std::filesystem::is_regular_file(dir / "text.bin", ec) &&
         std::filesystem::is_regular_file(dir / "da2wpn.bin", ec);
}

// The folder found for the input: its own folder, then the parents, then $KVTOOL_DATA.
std::string findGameFolder(const std::string& input, std::vector<std::string>& looked) {
  std::error_code ec;
  if (!input.empty() && input != "-") {
    std::filesystem::path dir = std::filesystem::absolute(input, ec).parent_path();
    for (int depth = 0; depth < 64 && !dir.empty(); ++depth) {
      looked.push_back(dir.string());
      if (isGameFolder(dir)) return dir.string();
      if (dir == dir.parent_path()) break;
      dir = dir.parent_path();
    }
  }
  const char* env = std::getenv("KVTOOL_DATA");
  if (env && *env) {
    looked.push_back(std::string(env) + " ($KVTOOL_DATA)");
    if (isGameFolder(env)) return env;
  } else {
    looked.push_back("$KVTOOL_DATA (not set)");
  }
  return "";
}
}  // namespace

int args_UseGameFolder(const Call& call, const std::string& first_input, GameNeed need, bool* used) {
  // the game data is loaded once per process, the current folder set once
  static int loaded_rc = -1;
  static bool loaded = false;
  if (used) *used = false;
  if (loaded_rc >= 0) {
    if (used) *used = loaded;
    return loaded_rc;
  }
  std::string dir = call.value("--data");
  if (dir.empty()) {
    std::vector<std::string> looked;
    dir = findGameFolder(first_input, looked);
    if (dir.empty()) {
      if (need == GameNeed::kOptional) return kExitOk;  // looked again by a later call: the same answer
      std::string where;
      for (const std::string& l : looked) where += "\n  " + args_Printable(l);
      std::fprintf(stderr,
                   "kvtool: no game data: give --data DIR; looked for da2.pff, or text.bin with da2wpn.bin, in:%s\n", where.c_str());
      return kExitFailed;
    }
  }
  loaded_rc = kExitOk;
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, "kvtool: cannot enter game folder '%s'\n", args_Printable(dir).c_str());
    return loaded_rc = kExitCannotOpen;
  }
  std::string warning;
  if (gamedata_Load(gamedata_Global(), &warning) != GameDataResult::kOk) {
    std::fprintf(stderr, "kvtool: %s (in '%s')\n", warning.c_str(), args_Printable(dir).c_str());
    return loaded_rc = kExitFailed;
  }
  loaded = true;
  if (used) *used = true;
  return kExitOk;
}

int main(int argc, char** argv) {
  tuneMemory();
  // Messages of the core (parse errors and warnings) go to stderr.
  ui_SetMessageSink([](MessageKind, const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, args_Printable(text).c_str());
  });
  // the memory manager's trace is for a debugger: a user is told what failed, not how it was allocated
  mem_SetDiagnosticSink([](const char*) {});
  // a command that writes many files into one folder looks through it once
  // for what killed saves left there, not once for every file
  const StaleTemporaryScan scan;
  return cli_Main(argc, argv);
}
