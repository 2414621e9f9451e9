// The binary mission fixer's work on one file: map name, camo byte and the
// counts of the item types 6003, 6004 and 6002 in the header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kFixMapNameOffset = 4;
constexpr size_t kFixMapNameSize = 32;
constexpr int kFixMapNameMax = 31;
constexpr size_t kFixCamoOffset = 116;
constexpr size_t kFixCountsOffset = 152;
constexpr size_t kFixPatchedOffset = 240;
constexpr size_t kFixOldItemsOffset = 268;  // first-edition files
constexpr size_t kFixItemRecordSize = 96;

struct BmsInfo {
  std::string map_name;
  uint8_t camo = 0;
  uint8_t version = 0;
  int32_t counts[4] = {0, 0, 0, 0};  // items, decorations, markers, organics
  int32_t patched[3] = {0, 0, 0};    // the counts of 6003, 6004 and 6002
  size_t items_offset = 0;
};

// Item records start at 520 in the version 15 files the editor exports (after
// the briefing) and at 268 in older files.
size_t bms_ItemsOffset(uint8_t version);

// Reads what the fixer shows; false when the file is too short for it.
bool bms_ReadInfo(const std::vector<uint8_t>& file, BmsInfo& info);

// Counts the three types over the item records; false when the counts point
// past the end of the file.
bool bms_CountTypes(const std::vector<uint8_t>& file, int32_t out[3]);

// Patches a copy of the file: the map name with one NUL (at most 32 bytes), the
// camo byte and the three counts. False, with the file untouched, when it
// cannot be patched whole.
bool bms_Patch(std::vector<uint8_t>& file, const std::string& map_name, uint8_t camo);

// Reads, patches and writes back a file (the file changes only when every step
// succeeded).
bool bms_FixFile(const std::string& path, const std::string& map_name, uint8_t camo);

// The packer's parameters: "kvbase.pff", then a blank and each name, then " /force".
std::string bms_PackParameters(const std::vector<std::string>& names);
