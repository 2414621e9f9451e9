// The binary mission fixer's work on one file: map name, camo byte and the
// counts of the item types 6003, 6004 and 6002 in the header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/formats/bms_layout.h"

constexpr int kFixMapNameMax = static_cast<int>(kBmsMapNameSize) - 1;  // the text box's limit
constexpr uint8_t kFixCamoCount = 3;  // green, brown, white

// Why a file could not be opened or saved.
enum class BmsStatus {
  kOk,
  kCannotOpen,      // the file cannot be read
  kTooShort,        // shorter than the header fields the fixer reads
  kCountsPastEnd,   // the item counts reach past the end of the file
  kBadCamo,         // a camo byte the list cannot show
  kCannotWrite,     // the patched file cannot be written
};
// The reason in words, for the second line of an error message.
const char* bms_StatusText(BmsStatus status);

// The fixer's two error messages: the text, the file name, and the reason on a
// second line.
constexpr char kBmsOpenError[] = "Error while opening: ";
constexpr char kBmsSaveError[] = "Error in saving: ";
std::string bms_ErrorText(const char* message, const std::string& name, BmsStatus status);

struct BmsInfo {
  std::string map_name;
  uint8_t camo = 0;
  uint8_t version = 0;
  int32_t counts[4] = {0, 0, 0, 0};  // items, decorations, markers, organics
  int32_t patched[3] = {0, 0, 0};    // the counts of 6003, 6004 and 6002
  size_t items_offset = 0;
};

// Item records start after the header in the version 15 files the editor
// exports and after the shorter first-edition header in older files.
size_t bms_ItemsOffset(uint8_t version);

// Reads what the fixer shows; false when the file is too short for it.
bool bms_ReadInfo(const std::vector<uint8_t>& file, BmsInfo& info);

// Reads a file's header as the fixer opens it: it must read, hold the header
// and a camo byte of 0 to 2.
BmsStatus bms_LoadInfo(const std::string& path, BmsInfo& info);

// Counts the three types over the item records.
BmsStatus bms_CountTypes(const std::vector<uint8_t>& file, int32_t out[3]);

// Patches the file's bytes: the map name with one NUL (at most 32 bytes), the
// camo byte and the three counts. The bytes stay untouched unless it succeeds.
BmsStatus bms_Patch(std::vector<uint8_t>& file, const std::string& map_name, uint8_t camo);

// Reads, patches and writes back a file (the file changes only when every step
// succeeded).
BmsStatus bms_FixFile(const std::string& path, const std::string& map_name, uint8_t camo);

// The packer's parameters: "kvbase.pff", then a blank and each name (in double
// quotes when it holds a blank), then " /force".
std::string bms_PackParameters(const std::vector<std::string>& names);
