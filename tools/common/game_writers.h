// Writers of the game's data formats, for the tests and the demo game folder:
// text tables, PFF archives, TGA images, and the readable text-table source.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using ByteVec = std::vector<uint8_t>;

struct TextSectionSpec {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;  // key, text
};

// A text table file: header, string records, pool, section index, key lists.
ByteVec textTable_Build(const std::vector<TextSectionSpec>& sections);

// Reads the readable source of a text table:
//   # a comment line
//   [Section Name]
//   KEY = text
// Blanks around the key and the text are dropped; in a text, \n is a line
// break, \t a tab and \\ a backslash; everything else is taken as it stands
// (printf placeholders such as %i stay). Sections keep their order, keys
// theirs; a key may appear in several sections.
// With bad_line, a line that is none of these (or a key before the first
// section) stops the reading: *bad_line is its number and nothing is given.
std::vector<TextSectionSpec> textSource_Parse(const std::string& source, int* bad_line = nullptr);

struct PffEntrySpec {
  std::string name;
  ByteVec data;
  bool scrambled = false;
};
// Entries in order, with the optional scrambled flag; entry_size 32, or 36 for
// the longer form that only the model viewer accepts.
ByteVec pff_Build(const std::vector<PffEntrySpec>& entries, uint32_t header_size = 20, uint32_t entry_size = 32);

// An uncompressed TGA (type 2), bottom-up rows, from 0xAARRGGBB pixels.
ByteVec tga_Encode(const std::vector<uint32_t>& pixels, int width, int height, bool alpha);

// A 24-bit Windows bitmap file, bottom-up, from 0x00RRGGBB pixels.
ByteVec bmp_Encode(const std::vector<uint32_t>& pixels, int width, int height);
