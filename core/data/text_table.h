// Sectioned text tables (text.bin, da2wpn.bin, da2items.bin): every text the
// editor shows is looked up by section and key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern const char kBadTextString[];  // "Bad Texttool String"

struct TextTable {
  struct Section {
    const char* name;
    uint32_t key_count;
    uint32_t first_record;  // K: the key counts of the sections before it
    std::vector<const char*> keys;
  };
  std::vector<uint8_t> block;          // the whole file; every pointer points into it
  std::vector<Section> sections;
  std::vector<const char*> strings;    // record i's text
};

// Converts a loaded file. A table whose offsets, counts or strings point
// outside the data is rejected (null), like a missing table.
std::unique_ptr<TextTable> text_FromBytes(std::vector<uint8_t> bytes);

// Loads a table through the file layer; null when it is found nowhere or bad.
std::unique_ptr<TextTable> text_Load(const char* file_name);

void text_SetDefault(const TextTable* table);
const TextTable* text_Default();

// The record's text (possibly empty), or null when there is none.
const char* text_Find(const TextTable* table, const char* section, const char* key);

// Never fails: a missing or empty text reads "Bad Texttool String".
const char* text_Get(const char* section, const char* key);

// A text of the default table, or the built-in fallback when the table has
// none (texts the game's tables do not ship, overridable from them).
const char* text_GetOr(const char* section, const char* key, const char* fallback);

// Numbered key lists: the key pattern is formatted with 0, 1, 2 ... and the
// list stops at the first number the section does not hold.
std::vector<std::string> text_NumberedList(const TextTable* table, const char* section,
                                           const char* key_pattern);

// The text of a numbered key formatted with one number, or null.
const char* text_FindNumbered(const TextTable* table, const char* section,
                              const char* key_pattern, int number);
