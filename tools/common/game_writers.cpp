#include "tools/common/game_writers.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "editor/data/scramble.h"

namespace {
void put32(ByteVec& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void append32(ByteVec& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void appendStr(ByteVec& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t z = s.find_last_not_of(" \t\r");
  return s.substr(a, z - a + 1);
}
}  // namespace

ByteVec textTable_Build(const std::vector<TextSectionSpec>& sections) {
  std::vector<std::string> texts;
  for (const TextSectionSpec& s : sections)
    for (const auto& k : s.keys) texts.push_back(k.second);
  const uint32_t n = static_cast<uint32_t>(texts.size());
  ByteVec b(16 + 16 * static_cast<size_t>(n), 0);
  put32(b, 12, n);
  ByteVec pool;
  for (uint32_t i = 0; i < n; ++i) {
    put32(b, 16 + 16 * static_cast<size_t>(i), static_cast<uint32_t>(pool.size()));
    appendStr(pool, texts[i]);
  }
  b.insert(b.end(), pool.begin(), pool.end());
  const uint32_t index = static_cast<uint32_t>(b.size());
  put32(b, 4, index);
  append32(b, static_cast<uint32_t>(sections.size()));
  const size_t offsets_at = b.size();
  for (const TextSectionSpec& s : sections) {
    append32(b, 0);
    append32(b, static_cast<uint32_t>(s.keys.size()));
  }
  for (const TextSectionSpec& s : sections) appendStr(b, s.name);
  for (size_t i = 0; i < sections.size(); ++i) {
    put32(b, offsets_at + 8 * i, static_cast<uint32_t>(b.size() - (index + 4)));
    for (const auto& k : sections[i].keys) appendStr(b, k.first);
  }
  return b;
}

std::vector<TextSectionSpec> textSource_Parse(const std::string& source) {
  std::vector<TextSectionSpec> out;
  std::istringstream in(source);
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      out.push_back({t.substr(1, t.size() - 2), {}});
      continue;
    }
    const size_t eq = t.find(" = ");
    if (eq == std::string::npos || out.empty()) continue;
    std::string text = t.substr(eq + 3), unescaped;
    for (size_t i = 0; i < text.size(); ++i) {
      const char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if (text[i] == '\\' && (next == 'n' || next == 't' || next == '\\')) {
        unescaped += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++i;
      } else {
        unescaped += text[i];
      }
    }
    out.back().keys.emplace_back(trim(t.substr(0, eq)), unescaped);
  }
  return out;
}

ByteVec pff_Build(const std::vector<PffEntrySpec>& entries, uint32_t header_size, uint32_t entry_size) {
  if (entry_size != 36) entry_size = 32;
  ByteVec b(20, 0);
  put32(b, 0, header_size);
  std::memcpy(&b[4], "PFF3", 4);
  put32(b, 8, static_cast<uint32_t>(entries.size()));
  put32(b, 12, entry_size);
  std::vector<uint32_t> offsets;
  for (const PffEntrySpec& e : entries) {
    offsets.push_back(static_cast<uint32_t>(b.size()));
    ByteVec data = e.data;
    if (e.scrambled) pffmgr_Descramble(data.data(), data.size());
    b.insert(b.end(), data.begin(), data.end());
  }
  put32(b, 16, static_cast<uint32_t>(b.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    ByteVec entry(entry_size, 0);  // the 36-byte form adds 4 bytes that no reader interprets
    entry[2] = entries[i].scrambled ? 1 : 0;
    put32(entry, 4, offsets[i]);
    put32(entry, 8, static_cast<uint32_t>(entries[i].data.size()));
    std::memcpy(&entry[16], entries[i].name.c_str(), std::min<size_t>(16, entries[i].name.size()));
    b.insert(b.end(), entry.begin(), entry.end());
  }
  return b;
}

ByteVec tga_Encode(const std::vector<uint32_t>& pixels, int width, int height, bool alpha) {
  ByteVec b(18, 0);
  b[2] = 2;
  b[12] = static_cast<uint8_t>(width);
  b[13] = static_cast<uint8_t>(width >> 8);
  b[14] = static_cast<uint8_t>(height);
  b[15] = static_cast<uint8_t>(height >> 8);
  b[16] = alpha ? 32 : 24;
  b[17] = alpha ? 8 : 0;
  for (int y = height - 1; y >= 0; --y) {  // bottom-up, the usual order
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      b.push_back(static_cast<uint8_t>(p));
      b.push_back(static_cast<uint8_t>(p >> 8));
      b.push_back(static_cast<uint8_t>(p >> 16));
      if (alpha) b.push_back(static_cast<uint8_t>(p >> 24));
    }
  }
  return b;
}

ByteVec bmp_Encode(const std::vector<uint32_t>& pixels, int width, int height) {
  const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t image = row * static_cast<uint32_t>(height);
  ByteVec b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, 54 + image);
  put32(b, 10, 54);
  put32(b, 14, 40);
  put32(b, 18, static_cast<uint32_t>(width));
  put32(b, 22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  put32(b, 34, image);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      b.push_back(static_cast<uint8_t>(p));
      b.push_back(static_cast<uint8_t>(p >> 8));
      b.push_back(static_cast<uint8_t>(p >> 16));
    }
    for (uint32_t k = static_cast<uint32_t>(width) * 3; k < row; ++k) b.push_back(0);
  }
  return b;
}
