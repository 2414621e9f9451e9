// The sky (sunset) table from "sunsets.def", named from "da2items.bin".
#pragma once

#include <cstdint>

constexpr int kMaxSunsets = 64;

struct SunsetDef {
  char name[64];
  char skygrad[16];
  char clouds[16];
  int32_t skyheight;
  int32_t horizon;  // 16.16 fixed point
  uint8_t id;
  uint8_t gamma;
  uint8_t sat;
  uint8_t r, g, b;
};

struct SunsetTable {
  int count = 0;
  SunsetDef entries[kMaxSunsets] = {};
};

struct TextTable;
struct ParseStatus;

// The editor's one sunset table.
SunsetTable& sunsets_Table();

// Reads the file into the table (empty when the file is found nowhere); a line
// with an unknown key, or any line of a 65th sunset, stops the read. Returns
// the reader's result code; *status tells the line it stopped at.
int sunsets_Load(SunsetTable& table, const char* file_name, ParseStatus* status = nullptr);
// Names each sunset with "SUNSET%03i" of section "DA2 Sunsets", when present.
void sunsets_ApplyNames(SunsetTable& table, const TextTable* item_table);
// The entry whose id equals the value, else the first entry; null when empty.
const SunsetDef* sunsets_ForMission(const SunsetTable& table, int32_t sunset);
