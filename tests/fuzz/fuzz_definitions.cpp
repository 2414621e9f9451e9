// A libFuzzer target over the definition files and their tokenizer: the first
// byte picks the reader, the rest is the file. items.def is read plain and
// scrambled (the input is scrambled first, so that the descrambled text is
// the input itself), terrain definitions and sunsets.def through the file
// layer as loose files, and the tokenizer's own readers on the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/file_layer.h"
#include "core/data/item_defs.h"
#include "core/data/scramble.h"
#include "core/data/strings.h"
#include "core/data/sunsets.h"
#include "core/data/tokenizer.h"
#include "core/map/terrain.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void tokenize(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  auto handler = [](const TokenLine* tl, int) {
    if (!tl) return kParseOk;
    for (int i = 0; i <= tl->count; ++i) {
      tok_Int(tok_Word(*tl, i));
      tok_RealScaled(tok_Word(*tl, i), 65536.0);
    }
    return tok_Word(*tl, 0)[0] == 'x' ? kParseBadLine : kParseOk;  // some lines stop the read
  };
  tok_ParseErrorText(ParseTextBuffer(text, size, handler));
  tok_ParseErrorText(ParseDefBuffer(text, size, handler));
  char name[24];
  str_Copy(name, std::string(text, size < 40 ? size : 40).c_str());
  SetExtension(name, sizeof name, "trn");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  if (size < 1) return 0;
  const uint8_t which = data[0] % 5;
  ++data;
  --size;
  file_Reset();
  file_SetRoot(fuzz::Setup().c_str());
  file_SetLooseFirst(1);
  switch (which) {
    case 0:
      fuzz::WriteFile("items.def", data, size);
      items_Load("items.def", kItemsDefScrambleKey);
      items_FindByName("Rifleman");
      break;
    case 1: {
      std::vector<uint8_t> file(kScrambleSignature, kScrambleSignature + 4);
      file.insert(file.end(), data, data + size);
      scramble_DefEncode(file.data() + 4, size, kItemsDefScrambleKey);
      fuzz::WriteFile("items.def", file.data(), file.size());
      items_Load("items.def", kItemsDefScrambleKey);
      break;
    }
    case 2: {
      fuzz::WriteFile("hill.trn", data, size);
      TerrainDef def;
      terrain_ReadDef("hill", def);
      break;
    }
    case 3: {
      fuzz::WriteFile("sunsets.def", data, size);
      SunsetTable table;
      sunsets_Load(table, "sunsets.def");
      sunsets_ForMission(table, 3);
      break;
    }
    default:
      tokenize(data, size);
      break;
  }
  items_ReleaseTable();
  return 0;
}
