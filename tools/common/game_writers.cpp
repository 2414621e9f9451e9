/*
 * Turns plain specifications into the bytes of game files: text tables, archives and two kinds of
 * image. Each builder appends its fields in file order to a ByteWriter and returns the buffer, so
 * nothing here touches the disk. Offsets to later parts are patched in once the position is known,
 * which ties the order of the steps to the layout. textSource_Parse makes the section list that
 * textTable_Build takes.
 */
#include "tools/common/game_writers.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "core/data/byte_writer.h"
#include "core/data/scramble.h"

namespace {
// A carriage return counts as blank because getline splits at \n only and leaves the \r of a CRLF
// source on the line.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t z = s.find_last_not_of(" \t\r");
  return s.substr(a, z - a + 1);
}
}  // namespace

// Records hold no key: the key lists at the end follow the same order as the records, and that
// order alone pairs them. With two texts the records fill bytes 16 to 47 and the pool starts at
// 48.
ByteVec textTable_Build(const std::vector<TextSectionSpec>& sections) {
  std::vector<std::string> texts;
  for (const TextSectionSpec& s : sections)
    for (const auto& k : s.keys) texts.push_back(k.second);
  const uint32_t n = static_cast<uint32_t>(texts.size());
  ByteWriter w;
  w.zero(16 + 16 * static_cast<size_t>(n));
  w.patch32(12, n);
  const size_t pool = w.size();
  for (uint32_t i = 0; i < n; ++i) {
    w.patch32(16 + 16 * static_cast<size_t>(i), static_cast<uint32_t>(w.size() - pool));
    w.cstr(texts[i]);
  }
  const uint32_t index = static_cast<uint32_t>(w.size());
  w.patch32(4, index);
  w.u32(static_cast<uint32_t>(sections.size()));
  const size_t offsets_at = w.size();
  for (const TextSectionSpec& s : sections) {
    w.u32(0);
    w.u32(static_cast<uint32_t>(s.keys.size()));
  }
  for (const TextSectionSpec& s : sections) w.cstr(s.name);
  for (size_t i = 0; i < sections.size(); ++i) {
    // Counted from the byte after the section count. With one section, its list starts at 8 (the
    // pair) plus the stored length of the name.
    w.patch32(offsets_at + 8 * i, static_cast<uint32_t>(w.size() - (index + 4)));
    for (const auto& k : sections[i].keys) w.cstr(k.first);
  }
  return w.take();
}

std::vector<TextSectionSpec> textSource_Parse(const std::string& source, int* bad_line) {
  std::vector<TextSectionSpec> out;
  std::istringstream in(source);
  std::string line;
  int number = 0;
  if (bad_line) *bad_line = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      out.push_back({t.substr(1, t.size() - 2), {}});
      continue;
    }
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, " =") == 0) t += ' ';  // "KEY =": an empty text
    // The first " = " splits the line, so "A = B = C" gives key A and text "B = C".
    const size_t eq = t.find(" = ");
    if (eq == std::string::npos || out.empty()) {
      // neither a section, a key nor a comment, or a key before the first section
      if (bad_line) {
        *bad_line = number;
        return {};
      }
      continue;
    }
    std::string text = t.substr(eq + 3), unescaped;
    // One pass from the left: skipping the second character of a pair keeps \\n as a backslash and
    // an n. An unknown escape or a backslash at the end stays as written.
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
  // Any other size falls back to 32, the sum of the fields written per directory entry, so the
  // header agrees with the records.
  if (entry_size != 36) entry_size = 32;
  ByteWriter w;
  w.u32(header_size);
  w.text("PFF3", 4);
  w.u32(static_cast<uint32_t>(entries.size()));
  w.u32(entry_size);
  w.u32(0);  // the directory offset, known once the data is written
  std::vector<uint32_t> offsets;
  for (const PffEntrySpec& e : entries) {
    offsets.push_back(static_cast<uint32_t>(w.size()));
    // The descrambler changes bytes in place, so it works on a copy and the caller's entry stays
    // as it was.
    ByteVec data = e.data;
    if (e.scrambled) pffmgr_Descramble(data.data(), data.size());
    w.bytes(data.data(), data.size());
  }
  w.patch32(16, static_cast<uint32_t>(w.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    w.zero(2);
    w.u8(entries[i].scrambled ? 1 : 0);
    w.u8(0);
    w.u32(offsets[i]);
    w.u32(static_cast<uint32_t>(entries[i].data.size()));
    w.u32(0);
    w.text(entries[i].name, 16);
    if (entry_size == 36) w.zero(4);  // the longer form adds 4 bytes that no reader interprets
  }
  return w.take();
}

ByteVec tga_Encode(const std::vector<uint32_t>& pixels, int width, int height, bool alpha) {
  ByteWriter w;
  w.zero(2);
  w.u8(2);
  w.zero(9);
  w.u16(static_cast<uint32_t>(width));
  w.u16(static_cast<uint32_t>(height));
  w.u8(alpha ? 32 : 24);
  w.u8(alpha ? 8 : 0);
  for (int y = height - 1; y >= 0; --y) {  // bottom-up, the usual order
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      w.u16(p);
      w.u8(p >> 16);
      if (alpha) w.u8(p >> 24);
    }
  }
  return w.take();
}

ByteVec bmp_Encode(const std::vector<uint32_t>& pixels, int width, int height) {
  // Rows are padded to a multiple of 4 bytes: a width of 294 needs 882 bytes and takes 884.
  const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t image = row * static_cast<uint32_t>(height);
  ByteWriter w;
  w.text("BM", 2);
  w.u32(54 + image);
  w.u32(0);
  w.u32(54);
  w.u32(40);
  w.u32(static_cast<uint32_t>(width));
  w.u32(static_cast<uint32_t>(height));
  w.u16(1);
  w.u16(24);
  w.u32(0);
  w.u32(image);
  w.zero(16);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      w.u16(p);
      w.u8(p >> 16);
    }
    w.zero(row - static_cast<uint32_t>(width) * 3);
  }
  return w.take();
}
