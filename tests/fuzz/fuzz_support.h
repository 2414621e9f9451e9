// What the fuzz targets share: a quiet message sink, the memory arenas, a
// scratch folder of their own as the file layer's root, and a way to stop on
// a broken property so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data/file_layer.h"
#include "core/data/memory.h"
#include "core/data/ui_message.h"

namespace fuzz {

// Sets up once: arenas at their start-up sizes, messages dropped, and a fresh
// scratch folder (removed at exit) as the place loose files are found.
inline const std::string& Setup() {
  static const std::string dir = [] {
    mem_InitAll();
    mem_SetDiagnosticLevel(0);
    ui_SetMessageSink([](MessageKind, const char*, const char*) {});
    std::error_code ec;
    // in memory where the system has such a folder: the targets write a file each run
    const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                    : std::filesystem::temp_directory_path(ec);
    std::string made;
    for (int i = 0; made.empty(); ++i) {
      const auto p = base / ("kvfuzz_" + std::to_string(std::rand()) + "_" + std::to_string(i));
      if (std::filesystem::create_directory(p, ec)) made = p.string();
    }
    static struct Cleanup {
      std::string path;
      ~Cleanup() {
        std::error_code e;
        std::filesystem::remove_all(path, e);
      }
    } cleanup{made};
    return made;
  }();
  return dir;
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Setup() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// A property that must hold: report and stop, so the input is kept.
inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken property: %s\n", what);
  std::abort();
}

}  // namespace fuzz
