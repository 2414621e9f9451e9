/*
 * Fills a fixed table of sky settings from a definition file, one key to a line, and then names
 * and finds its entries by id. The line callback writes straight into the entry at index count,
 * and only "end" raises count, so an entry that is never closed stays out of the lookups. Loading
 * resets the whole table, so names from the text table have to be applied after it.
 */
#include "core/data/sunsets.h"

#include <cstring>

#include "core/data/text_table.h"
#include "core/data/strings.h"
#include "core/data/tokenizer.h"

SunsetTable& sunsets_Table() {
  static SunsetTable table;
  return table;
}

int sunsets_Load(SunsetTable& t, const char* file_name, ParseStatus* status) {
  t = SunsetTable();
  const ParseStatus read = ParseDefFile(file_name, [&](const TokenLine* tl, int) {
    if (!tl) return kParseOk;
    // Tested before the entry is touched, since entries[64] would lie past the array.
    if (t.count >= kMaxSunsets) return kParseTableFull;  // a 65th sunset
    SunsetDef& s = t.entries[t.count];
    const char* kw = tok_Word(*tl, 0);
    const char* v = tok_Word(*tl, 1);
    auto is = [&](const char* k) { return str_EqualNoCase(kw, k); };
    // The cast keeps the low 8 bits, so 300 is stored as 44.
    auto byte = [&]() { return static_cast<uint8_t>(tok_Int(v)); };
    if (is("begin")) str_Copy(s.name, v);
    else if (is("id")) s.id = byte();
    else if (is("gamma")) s.gamma = byte();
    else if (is("sat")) s.sat = byte();
    else if (is("r")) s.r = byte();
    else if (is("g")) s.g = byte();
    else if (is("b")) s.b = byte();
    else if (is("skygrad")) {
      str_Copy(s.skygrad, v);
      SetExtension(s.skygrad, sizeof s.skygrad, "tga");
    } else if (is("clouds")) {
      str_Copy(s.clouds, v);
      SetExtension(s.clouds, sizeof s.clouds, "pcx");
    } else if (is("skyheight")) s.skyheight = tok_Int(v);
    else if (is("horizon")) s.horizon = tok_RealScaled(v, 65536.0);
    else if (is("end")) ++t.count;
    else return kParseBadLine;
    return kParseOk;
  }, 0);
  if (status) *status = read;
  return read.code;
}

void sunsets_ApplyNames(SunsetTable& t, const TextTable* item_table) {
  for (int i = 0; i < t.count; ++i) {
    SunsetDef& s = t.entries[i];
    const char* name = text_FindNumbered(item_table, "DA2 Sunsets", "SUNSET%03i", s.id);
    // Without a text the name read from the file stays.
    if (name) str_Copy(s.name, name);
  }
}

const SunsetDef* sunsets_ForMission(const SunsetTable& t, int32_t sunset) {
  if (t.count <= 0) return nullptr;
  // Ids may repeat, and the first match wins. An id holds 0 to 255, so a value such as 300 matches
  // none and gets the first entry.
  for (int i = 0; i < t.count; ++i)
    if (t.entries[i].id == sunset) return &t.entries[i];
  return &t.entries[0];
}
