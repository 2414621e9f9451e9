/*
 * Keeps the item definitions in one table, built on first use, and finds entries by index, name or
 * number. The pointers handed out lead into the vector's own storage, so replacing or releasing
 * the table makes them invalid.
 */
#include "editor/data/item_defs.h"

#include <cstring>
#include <vector>

#include "editor/mission/mission.h"

namespace {
std::vector<ItemDef>& table() {
  static std::vector<ItemDef> defs;
  return defs;
}
}  // namespace

int items_Count() { return static_cast<int>(table().size()); }

ItemDef* items_Get(int index) {
  if (index < 0 || index >= items_Count()) return nullptr;
  return &table()[static_cast<size_t>(index)];
}

ItemDef* items_Table() { return table().empty() ? nullptr : table().data(); }

void items_Replace(const ItemDef* defs, int count) {
  table().assign(defs, defs + (count > 0 ? count : 0));
}

void items_ReleaseTable() {
  table().clear();
  table().shrink_to_fit();
}

int items_FindByName(const char* name) {
  if (!name) return 0;
  for (int i = 0; i < items_Count(); ++i)
    if (str_EqualNoCase(table()[static_cast<size_t>(i)].name, name)) return i;
  // A miss gives 0, the same value as a match on the first entry.
  return 0;
}

int items_FindByNumber(int32_t item_number) {
  for (int i = 0; i < items_Count(); ++i)
    if (table()[static_cast<size_t>(i)].item_number == item_number) return i;
  return 0;
}
