#include "core/mission/mission.h"

#include <mutex>
#include <new>

#include "core/data/item_defs.h"
#include "core/data/os_memory.h"
#include "core/data/text_table.h"
#include "core/mission/mission_ops.h"

namespace {
// What a cleared mission holds besides zeros.
void nameThePlayers(Mission& m) {
  str_Copy(m.groups[1].description, text_Get("Players", "BLUEPLAYERS"));
  str_Copy(m.groups[2].description, text_Get("Players", "REDPLAYERS"));
}

// Blocks of deleted records, kept for the next mission_New: a batch of
// missions (one thread loading, another writing) reuses a few blocks
// instead of having the system clear a new one for every file.
class SpareBlocks {
 public:
  void* take() {
    const std::lock_guard<std::mutex> hold(lock_);
    return count_ ? blocks_[--count_] : nullptr;
  }
  bool keep(void* block) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (count_ == kKept) return false;
    blocks_[count_++] = block;
    return true;
  }

 private:
  static constexpr size_t kKept = 4;
  std::mutex lock_;
  void* blocks_[kKept] = {};
  size_t count_ = 0;
};
// never destroyed: a record may be deleted while the program ends, and the
// system takes the blocks back with the process
SpareBlocks& spares() {
  static SpareBlocks* const kept = new SpareBlocks;
  return *kept;
}
}  // namespace

Mission* mission_New() {
  if (void* spare = spares().take()) {
    // value-initialised: every byte cleared, as a new block comes
    Mission* m = new (spare) Mission();
    nameThePlayers(*m);
    return m;
  }
  // memory that comes cleared and is not touched until used: a load clears
  // the record once more anyway
  void* memory = os_LargeAlloc(sizeof(Mission));
  if (!memory) throw std::bad_alloc();
  // default-initialised: only the wind-zone vector is constructed, the
  // tables keep the cleared memory as it came
  Mission* m = new (memory) Mission;
  nameThePlayers(*m);
  return m;
}

void mission_Delete(Mission* m) {
  if (!m) return;
  m->~Mission();
  if (!spares().keep(m)) os_LargeFree(m, sizeof(Mission));
}

void mission_CopyInto(Mission& to, const Mission& from) {
  if (&to != &from) to = from;
}

void mission_Clear(Mission& m) {
  // a new record in the same place, value-initialised: every table zeroed and
  // the wind zones freed with the old one
  m.~Mission();
  new (&m) Mission();
  nameThePlayers(m);
}

void mission_FixUpAfterLoad(Mission& m) {
  // an item without an id gets the one after the largest id of the table
  // (mission_NextItemId), which the ids given here keep up to date
  int32_t largest = 0;
  for (int i = 0; i < m.item_count; ++i)
    if (m.items[i].id > largest) largest = m.items[i].id;
  for (int i = 0; i < m.item_count; ++i) {
    MissionItem& it = m.items[i];
    it.def_index = items_FindByNumber(it.type_id);
    const ItemDef* def = items_Get(it.def_index);
    it.item_class = def ? def->type : 0;
    if (it.id == 0) {
      it.id = static_cast<int32_t>(static_cast<uint32_t>(largest) + 1u);
      if (it.id > largest) largest = it.id;
    }
  }
}
