// kvtool: the portable command-line companion of the mission editor.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "core/data/file_layer.h"
#include "core/data/ui_message.h"
#include "core/game/game_data.h"
#include "tools/kvtool/commands.h"

namespace {

std::vector<const Command*> allCommands() {
  std::vector<const Command*> all;
  for (const auto* list : {&mission_Commands(), &missionCheck_Commands(), &render_Commands(), &bms_Commands(), &data_Commands(), &image_Commands(), &model_Commands(), &report_Commands()})
    for (const Command& c : *list) all.push_back(&c);
  return all;
}

void printHelp() {
  std::printf(
      "kvtool - headless companion of the Korvane mission editor\n\n"
      "usage: kvtool <group> <command> [arguments]\n"
      "       kvtool <group> <command> --help\n\ncommands:\n");
  for (const Command* c : allCommands())
    std::printf("  %s %s %s\n      %s\n", c->group, c->name, c->usage, c->summary);
}

bool isHelp(const std::string& a) { return a == "--help" || a == "-h" || a == "help"; }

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

bool args_TakeOption(Args& args, const char* name, std::string& value) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    if (i + 1 >= args.size()) return false;
    value = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
  }
  return false;
}

bool args_TakeFlag(Args& args, const char* name) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    args.erase(args.begin() + static_cast<long>(i));
    return true;
  }
  return false;
}

int args_Usage(const char* group, const char* name) {
  for (const Command* c : allCommands()) {
    if (std::strcmp(c->group, group) == 0 && std::strcmp(c->name, name) == 0) {
      std::fprintf(stderr, "usage: kvtool %s%s%s %s\n", group, name[0] ? " " : "", name, c->usage);
      return kExitUsage;
    }
  }
  return kExitUsage;
}

bool args_Readable(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

int args_CannotRead(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::fprintf(stderr, "kvtool: cannot open '%s'\n", path.c_str());
  } else if (std::filesystem::is_directory(path, ec)) {
    std::fprintf(stderr, "kvtool: '%s' is a directory\n", path.c_str());
  } else {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const std::string reason = f ? "it cannot be read" : std::strerror(errno);
    if (f) std::fclose(f);
    std::fprintf(stderr, "kvtool: cannot read '%s': %s\n", path.c_str(), reason.c_str());
  }
  return kExitCannotOpen;
}

int args_ReadInput(const std::string& path, std::vector<uint8_t>& bytes) {
  if (file_ReadWholeLoose(path.c_str(), bytes)) return kExitOk;
  return args_CannotRead(path);
}

namespace {
// Why a file cannot be written at path, as well as it can be told without
// changing anything there.
std::string writeProblem(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p(path);
  if (std::filesystem::is_directory(p, ec)) return "it is a directory";
  const std::filesystem::path parent = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::exists(parent, ec)) return std::strerror(ENOENT);
  if (!std::filesystem::is_directory(parent, ec)) return std::strerror(ENOTDIR);
  const std::string probe = path + ".kvprobe";
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return std::strerror(errno);
  std::fclose(f);
  std::filesystem::remove(probe, ec);
  return "the data could not be written";
}
}  // namespace

int args_CannotWrite(const std::string& path) {
  std::fprintf(stderr, "kvtool: cannot write '%s': %s\n", path.c_str(), writeProblem(path).c_str());
  return kExitFailed;
}

int args_WriteOutput(const std::string& path, const void* data, size_t size) {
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
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (const std::string& in : inputs) {
      if (!args_SameFile(outputs[i], in)) continue;
      std::fprintf(stderr, "kvtool: the output '%s' is also an input\n", outputs[i].c_str());
      return kExitUsage;
    }
    for (size_t j = 0; j < i; ++j) {
      if (!args_SameFile(outputs[i], outputs[j])) continue;
      std::fprintf(stderr, "kvtool: '%s' is named as two outputs\n", outputs[i].c_str());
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
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  return ec ? path : abs.string();
}

int args_UseGameFolder(Args& args, bool* used) {
  std::string dir;
  if (used) *used = false;
  for (const std::string& a : args)
    if (a == "--data") {
      if (!args_TakeOption(args, "--data", dir)) {
        std::fprintf(stderr, "kvtool: --data needs a folder\n");
        return kExitUsage;
      }
      break;
    }
  if (dir.empty()) return kExitOk;
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, "kvtool: cannot enter game folder '%s'\n", dir.c_str());
    return kExitCannotOpen;
  }
  std::string warning;
  if (gamedata_Load(gamedata_Global(), &warning) != GameDataResult::kOk) {
    std::fprintf(stderr, "kvtool: %s (in '%s')\n", warning.c_str(), dir.c_str());
    return kExitFailed;
  }
  if (used) *used = true;
  return kExitOk;
}

int main(int argc, char** argv) {
  tuneMemory();
  // Messages of the core (parse errors and warnings) go to stderr.
  ui_SetMessageSink([](MessageKind, const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
  });
  Args args(argv + 1, argv + argc);
  if (args.empty() || isHelp(args[0])) {
    printHelp();
    return args.empty() ? kExitUsage : kExitOk;
  }
  if (args[0] == "--version") {  // the toolkit's version, from the build
    std::printf("kvtool %s\n", KV_VERSION);
    return kExitOk;
  }
  const std::string group = args[0];
  const std::string name = args.size() > 1 ? args[1] : "";
  bool group_known = false;
  for (const Command* c : allCommands()) {
    if (group != c->group) continue;
    group_known = true;
    const bool single = c->name[0] == '\0';  // a command of one word: "kvtool demo-data DIR"
    if (!single && name != c->name) continue;
    Args rest(args.begin() + (single ? 1 : 2), args.end());
    for (const std::string& a : rest) {
      if (isHelp(a)) {
        std::printf("usage: kvtool %s %s %s\n\n%s\n", c->group, c->name, c->usage, c->summary);
        return kExitOk;
      }
    }
    try {
      return c->run(rest);
    } catch (const std::bad_alloc&) {
      // a reader refuses sizes its data cannot hold; this is the last guard
      std::fprintf(stderr, "kvtool: out of memory\n");
      return kExitFailed;
    }
  }
  if (group_known && (name.empty() || isHelp(name))) {
    for (const Command* c : allCommands())
      if (group == c->group) std::printf("  %s %s %s\n      %s\n", c->group, c->name, c->usage, c->summary);
    return name.empty() ? kExitUsage : kExitOk;
  }
  std::fprintf(stderr, "kvtool: unknown command '%s%s%s' (see kvtool --help)\n", group.c_str(),
               name.empty() ? "" : " ", name.c_str());
  return kExitUsage;
}
