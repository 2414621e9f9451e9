// Builders that make test fixtures in memory: text tables, PFF archives,
// definition files, and a scratch directory to put them in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/data/item_defs.h"

using Bytes = std::vector<uint8_t>;

class TextTableBuilder {
 public:
  TextTableBuilder& add(const std::string& section, const std::string& key, const std::string& text);
  Bytes build() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  std::vector<Section> sections_;
};

class PffBuilder {
 public:
  PffBuilder& add(const std::string& name, const Bytes& data, bool scrambled = false);
  PffBuilder& headerSize(uint32_t v) {
    header_size_ = v;
    return *this;
  }
  Bytes build() const;

 private:
  struct Entry {
    std::string name;
    Bytes data;
    bool scrambled;
  };
  std::vector<Entry> entries_;
  uint32_t header_size_ = 20;
};

Bytes bytesOf(const std::string& s);

// A fresh directory that is removed again; optionally the current directory
// while the object lives.
class TempDir {
 public:
  explicit TempDir(bool enter = false);
  ~TempDir();
  std::filesystem::path path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const Bytes& data) const;
  void write(const std::string& name, const std::string& text) const { write(name, bytesOf(text)); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  bool entered_;
};

Bytes readFile(const std::string& path);

// An item definition for tests.
ItemDef makeDef(const char* name, int32_t item_number, int32_t type, int32_t attributes = 0);
// Installs definitions including the waypoint marker (6005) and the area
// corner (6013) behind a first definition, so their lookups are not 0.
void installMarkerDefs();
