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

// Reads the readable source: "[Section]" lines, "KEY = text" lines ("\n" in a
// text is a line break), "#" comment lines. Keys may repeat across sections.
std::vector<TextSectionSpec> textSource_Parse(const std::string& source);

struct PffEntrySpec {
  std::string name;
  ByteVec data;
  bool scrambled = false;
};
ByteVec pff_Build(const std::vector<PffEntrySpec>& entries, uint32_t header_size = 20);

// An uncompressed TGA (type 2), bottom-up rows, from 0xAARRGGBB pixels.
ByteVec tga_Encode(const std::vector<uint32_t>& pixels, int width, int height, bool alpha);

// A 24-bit Windows bitmap file, bottom-up, from 0x00RRGGBB pixels.
ByteVec bmp_Encode(const std::vector<uint32_t>& pixels, int width, int height);
