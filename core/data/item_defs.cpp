/*
 * Holds the item definitions in one memory manager block and looks them up by index, name or
 * number. A table is copied from the caller's array or read from a text file in two passes, one to
 * count the definitions and one to fill them. Either way the old table is released first, and the
 * sorted number index is built last, when the numbers are in place. Pointers handed out lead into
 * the block itself, so they last only until the next install or release.
 */
#include "core/data/item_defs.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/data/memory.h"
#include "core/data/text_table.h"
#include "core/data/strings.h"
#include "core/data/tokenizer.h"

namespace {
// The table is one block from the memory manager, tagged "Item Defs".
ItemDef* g_defs = nullptr;
int g_count = 0;

// The table's numbers in order, each with the first definition that has it:
// made whenever a table is installed or read, since a mission's load looks up
// the number of every item.
std::vector<std::pair<int32_t, int>> g_by_number;

// With the numbers 7, 5, 7 at indexes 0 to 2, sorting gives (5,1), (7,0), (7,2) and the second 7
// is dropped, so a duplicated number leads to its lowest index, as the scan in items_FindByNumber
// would.
void indexNumbers() {
  g_by_number.clear();
  g_by_number.reserve(static_cast<size_t>(g_count));
  for (int i = 0; i < g_count; ++i) g_by_number.emplace_back(g_defs[i].item_number, i);
  std::sort(g_by_number.begin(), g_by_number.end());  // by number, then index
  g_by_number.erase(std::unique(g_by_number.begin(), g_by_number.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    g_by_number.end());
}

// A new zeroed table of count definitions; false when the arena has no room.
bool allocateTable(int count) {
  // Released before the new block is requested, so the two never need room at once; a failed
  // allocation therefore leaves an empty table, not the old one.
  items_ReleaseTable();
  if (count <= 0) return true;
  const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(ItemDef);
  if (bytes > 0xFFFFFFFFu) return false;
  g_defs = static_cast<ItemDef*>(mem_GetMemEx(static_cast<uint32_t>(bytes), 16, "Item Defs"));
  if (!g_defs) return false;
  // Later code relies on the zeros: attributes are ORed together, and an ambient slot counts as
  // free while its name is empty.
  std::memset(static_cast<void*>(g_defs), 0, static_cast<size_t>(bytes));
  g_count = count;
  return true;
}

struct Table {
  ItemDef* begin() const { return g_defs; }
  ItemDef* end() const { return g_defs + g_count; }
};
Table table() { return Table(); }
}  // namespace

int items_Count() { return g_count; }

ItemDef* items_Get(int index) {
  if (index < 0 || index >= g_count) return nullptr;
  return &g_defs[index];
}

void items_Replace(const ItemDef* defs, int count) {
  // The definitions are copied byte for byte, pointers included; defs must not lie in the current
  // table, which is already released here.
  if (allocateTable(count) && count > 0) std::memcpy(static_cast<void*>(g_defs), defs, sizeof(ItemDef) * static_cast<size_t>(count));
  indexNumbers();
}

void items_ReleaseTable() {
  if (g_defs) mem_FreeMem(g_defs);
  g_defs = nullptr;
  g_count = 0;
  g_by_number.clear();
}

int items_FindByName(const char* name) {
  if (!name) return 0;
  for (int i = 0; i < items_Count(); ++i)
    if (str_EqualNoCase(g_defs[i].name, name)) return i;
  return 0;
}

int items_FindByNumber(int32_t item_number) {
  const auto at = std::lower_bound(g_by_number.begin(), g_by_number.end(), std::make_pair(item_number, 0));
  if (at != g_by_number.end() && at->first == item_number && g_defs[at->second].item_number == item_number)
    return at->second;
  // not in the index, or a definition changed in place since it was made
  for (int i = 0; i < items_Count(); ++i)
    if (g_defs[i].item_number == item_number) return i;
  return 0;
}

namespace {

// An unknown word keeps the type as it was, 0 in a new definition, and the line still counts as
// good.
int32_t typeFromWord(const char* w, int32_t unchanged) {
  static const struct {
    const char* word;
    int32_t type;
  } kTypes[] = {{"person", kClassPerson},         {"vehicle", kClassVehicle}, {"building", kClassBuilding},
                {"decoration", kClassDecoration}, {"marker", kClassMarker},   {"object", kClassObject},
                {"effect", kClassEffect}};
  for (const auto& t : kTypes)
    if (str_EqualNoCase(w, t.word)) return t.type;
  return unchanged;
}

int32_t flagFromWord(const char* w) {
  static const struct {
    const char* word;
    int32_t flag;
  } kFlags[] = {{"good", kDefGood},     {"evil", kDefEvil},       {"aidata", kDefAiData},
                {"fo", kDefFo},         {"movecb", kDefMoveCb},   {"powerup", kDefPowerup},
                {"flesh", kDefFlesh},   {"NoAK", kDefNoAk},       {"snap", kDefSnap},
                {"pfoil", kDefPfoil},   {"train", kDefTrain},     {"S&D", kDefSearchDestroy}};
  for (const auto& f : kFlags)
    if (str_EqualNoCase(w, f.word)) return f.flag;
  return 0;
}

// Applies one line of items.def to definition d.
int applyLine(ItemDef& d, const TokenLine& tl) {
  const char* kw = tok_Word(tl, 0);
  const char* v = tok_Word(tl, 1);
  auto is = [&](const char* k) { return str_EqualNoCase(kw, k); };
  if (is("begin")) {
    str_Copy(d.name, 63, v);  // 62 characters from the file
  } else if (is("end")) {
  } else if (is("id")) {
    // An id of 100250 is stored as 250; in unsigned arithmetic a very low id wraps without signed
    // overflow.
    d.item_number = static_cast<int32_t>(static_cast<uint32_t>(tok_Int(v)) - 100000u);
  } else if (is("graphic")) {
    str_Copy(d.graphic, v);
  } else if (is("husk")) {
    str_Copy(d.husk, v);
  } else if (is("chr_file")) {
    str_Copy(d.chr_file, v);
  } else if (is("anim_def")) {
    str_Copy(d.anim_def, v);
  } else if (is("ai_function")) {
    str_Copy(d.ai_function, v);
  } else if (is("move_function")) {
    str_Copy(d.move_function, v);
  } else if (is("acceleration")) {
    d.acceleration = static_cast<int32_t>(static_cast<uint32_t>(tok_Int(v)) << 10);
  } else if (is("turn_rate")) {
    // degrees to 1/1024 turn: a 32-bit shift by 16, a division truncating toward zero, >> 6
    const int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(tok_Int(v)) << 16);
    // For 90 degrees, 5898240 / 360 is 16384, and >> 6 gives 256, a quarter of 1024.
    d.turn_rate = (shifted / 360) >> 6;
  } else if (is("axle_dist")) {
    d.axle_dist = tok_RealScaled(v, 65536.0);
  } else if (is("phrase_set")) {
    d.phrase_set = tok_Int(v);
  } else if (is("face_set")) {
    d.face_set = tok_Int(v);
  } else if (is("interrupt_sound_id")) {
    d.interrupt_sound = tok_Int(v);
  } else if (is("hp")) {
    d.hp = tok_Int(v);
    if (tl.count >= 3) d.hp2 = tok_Int(tok_Word(tl, 2));
  } else if (is("type")) {
    d.type = typeFromWord(v, d.type);
  } else if (is("attrib:")) {
    // Flags add up over several lines and an unknown word adds 0: "good train" gives 0x801.
    for (int i = 1; i < tl.count; ++i) d.attributes |= flagFromWord(tok_Word(tl, i));
  } else if (is("ambient")) {
    // The name goes to the first empty slot of the four; once they are full, further lines are
    // accepted and dropped.
    for (int slot = 0; slot < 4; ++slot) {
      if (d.ambient_names[slot][0]) continue;
      str_Copy(d.ambient_names[slot], v);
      if (tl.count >= 3) d.ambient_numbers[slot] = tok_Int(tok_Word(tl, 2));
      break;
    }
  } else if (is("extra")) {
    d.extra = tok_Int(v);
  } else if (is("af3type")) {
    d.af3_type = tok_Int(v);
  } else {
    return kParseBadLine;
  }
  return kParseOk;
}

}  // namespace

bool items_Load(const char* file_name, uint32_t key, ParseStatus* status) {
  items_ReleaseTable();
  int count = 0;
  // first pass: count the definitions; it never reports errors
  ParseDefFile(file_name, [&](const TokenLine* tl, int) {
    if (tl && str_EqualNoCase(tok_Word(*tl, 0), "begin")) ++count;
    return kParseOk;
  }, key);
  if (!allocateTable(count)) return false;
  ItemDef* defs = g_defs;
  int k = 0;
  const ParseStatus read = ParseDefFile(file_name, [&](const TokenLine* tl, int) {
    if (!tl || k >= count) return kParseOk;  // lines after the last definition are ignored
    const int r = applyLine(defs[k], *tl);
    // Only "end" moves on to the next definition; until then each line goes to the same one, even
    // a second "begin".
    if (r == kParseOk && str_EqualNoCase(tok_Word(*tl, 0), "end")) ++k;
    return r;
  }, key);
  // Done even when the read stopped early, since the definitions filled up to then stay in the
  // table.
  indexNumbers();
  if (status) *status = read;
  return true;
}

void items_ApplyNames(const TextTable* item_table) {
  for (ItemDef& d : table()) {
    // The stored number is used, so 7 asks for STR_ITM0007; without a text the definition keeps
    // the name it had.
    const char* name = text_FindNumbered(item_table, "DA2 Item Names", "STR_ITM%04i", d.item_number);
    if (name) str_Copy(d.name, name);
  }
}
