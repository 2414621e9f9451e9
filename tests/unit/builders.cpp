#include "tests/unit/builders.h"

#include <atomic>
#include <cstring>
#include <fstream>

#include "editor/mission/mission.h"
#include "editor/mission/scramble.h"

namespace {
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void append32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void appendStr(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}
}  // namespace

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

TextTableBuilder& TextTableBuilder::add(const std::string& section, const std::string& key,
                                        const std::string& text) {
  for (Section& s : sections_) {
    if (s.name == section) {
      s.keys.emplace_back(key, text);
      return *this;
    }
  }
  sections_.push_back({section, {{key, text}}});
  return *this;
}

Bytes TextTableBuilder::build() const {
  std::vector<std::string> texts;
  for (const Section& s : sections_)
    for (const auto& k : s.keys) texts.push_back(k.second);
  const uint32_t n = static_cast<uint32_t>(texts.size());
  Bytes b(16 + 16 * n, 0);
  put32(b, 12, n);
  Bytes pool;
  for (uint32_t i = 0; i < n; ++i) {
    put32(b, 16 + 16 * i, static_cast<uint32_t>(pool.size()));
    appendStr(pool, texts[i]);
  }
  b.insert(b.end(), pool.begin(), pool.end());
  const uint32_t index = static_cast<uint32_t>(b.size());
  put32(b, 4, index);
  append32(b, static_cast<uint32_t>(sections_.size()));
  const size_t offsets_at = b.size();
  for (size_t i = 0; i < sections_.size(); ++i) {
    append32(b, 0);
    append32(b, static_cast<uint32_t>(sections_[i].keys.size()));
  }
  for (const Section& s : sections_) appendStr(b, s.name);
  for (size_t i = 0; i < sections_.size(); ++i) {
    put32(b, offsets_at + 8 * i, static_cast<uint32_t>(b.size() - (index + 4)));
    for (const auto& k : sections_[i].keys) appendStr(b, k.first);
  }
  return b;
}

PffBuilder& PffBuilder::add(const std::string& name, const Bytes& data, bool scrambled) {
  entries_.push_back({name, data, scrambled});
  return *this;
}

Bytes PffBuilder::build() const {
  Bytes b(20, 0);
  put32(b, 0, header_size_);
  std::memcpy(&b[4], "PFF3", 4);
  put32(b, 8, static_cast<uint32_t>(entries_.size()));
  put32(b, 12, 32);
  std::vector<uint32_t> offsets;
  for (const Entry& e : entries_) {
    offsets.push_back(static_cast<uint32_t>(b.size()));
    Bytes data = e.data;
    if (e.scrambled) pffmgr_Descramble(data.data(), data.size());
    b.insert(b.end(), data.begin(), data.end());
  }
  put32(b, 16, static_cast<uint32_t>(b.size()));
  for (size_t i = 0; i < entries_.size(); ++i) {
    Bytes entry(32, 0);
    entry[2] = entries_[i].scrambled ? 1 : 0;
    put32(entry, 4, offsets[i]);
    put32(entry, 8, static_cast<uint32_t>(entries_[i].data.size()));
    std::memcpy(&entry[16], entries_[i].name.c_str(), std::min<size_t>(16, entries_[i].name.size()));
    b.insert(b.end(), entry.begin(), entry.end());
  }
  return b;
}

TempDir::TempDir(bool enter) : entered_(enter) {
  static std::atomic<int> counter{0};
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("kvtest_" + std::to_string(std::rand()) + "_" + std::to_string(counter++));
    if (std::filesystem::create_directory(path_)) break;
  }
  if (enter) {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  if (entered_) std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const Bytes& data) const {
  std::ofstream f(path_ / name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

ItemDef makeDef(const char* name, int32_t item_number, int32_t type, int32_t attributes) {
  ItemDef d;
  std::memset(&d, 0, sizeof d);
  str_Copy(d.name, name);
  d.item_number = item_number;
  d.type = type;
  d.attributes = attributes;
  return d;
}

void installMarkerDefs() {
  const ItemDef defs[] = {
      makeDef("Jeep", 1001, 1),
      makeDef("Soldier Blue", 2001, 3, kDefGood),
      makeDef("Soldier Red", 2002, 3, kDefGood | kDefEvil),
      makeDef("Waypoint", 6005, 4),
      makeDef("Area Corner", 6013, 4),
      makeDef("House", 3001, 5),
  };
  items_Replace(defs, static_cast<int>(sizeof defs / sizeof defs[0]));
}
