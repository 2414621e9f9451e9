/*
 * Edits a mission's item table and its selection. The selection is a list of item indices in the
 * order they were chosen, and its last entry is the reference item for copying and for selecting
 * by type. New and copied items all go through mission_AppendItem, which gives them a fresh id and
 * the default layer. Deleting shifts the table, so the selected indices have to be corrected along
 * the way.
 */
#include "core/mission/mission_ops.h"

#include <cstring>

#include "core/data/item_defs.h"

// Ids 3, 7 and 5 give 8; an empty mission gives 1. Gaps left by deleted items below the largest id
// are not filled.
int32_t mission_NextItemId(const Mission& m) {
  int32_t largest = 0;
  for (int i = 0; i < m.item_count; ++i)
    if (m.items[i].id > largest) largest = m.items[i].id;
  return largest + 1;
}

int mission_AppendItem(Mission& m, const MissionItem& record) {
  if (m.item_count >= kMaxItems || m.item_count < 0) return -1;
  const int index = m.item_count;
  MissionItem& it = m.items[index];
  it = record;
  // The id is taken before item_count grows, so the id copied in with the record is not counted.
  it.id = mission_NextItemId(m);
  it.layer = m.general.default_layer;
  ++m.item_count;
  return index;
}

// type_id must be set beforehand, as the definition is looked up from it. Fields not set here keep
// their values, which is why mission_AddNewItem clears the record first.
void mission_InitialiseNewItem(MissionItem& item) {
  item.def_index = items_FindByNumber(item.type_id);
  const ItemDef* def = items_Get(item.def_index);
  item.item_class = def ? def->type : 0;
  item.edistance_min = 16;
  item.edistance_max = 1024;
  item.waccuracy = 100;
  item.perception = 100;
  item.perfectionist = 100;
  item.obliqueness = 15;
  item.movetimer = 3;
  item.crouchtimer = 3;
  item.shoottimer = 5;
  item.attention = 30;
  item.advancetimer = 10;
  item.fov = 180;
  item.wpdistance = 4;
  item.team = 0;
  if (def && (def->attributes & kDefGood)) item.team = 1;
  if (def && (def->attributes & kDefEvil)) item.team = 2;  // evil wins
}

int mission_AddNewItem(Mission& m, int32_t item_number, int32_t x, int32_t y, int32_t z) {
  if (m.item_count >= kMaxItems || m.item_count < 0) return -1;
  MissionItem it;
  std::memset(&it, 0, sizeof it);
  it.type_id = item_number;
  mission_InitialiseNewItem(it);
  it.x = x;
  it.y = y;
  it.z = z;
  return mission_AppendItem(m, it);
}

bool mission_IsSelected(const Mission& m, int index) {
  for (int i = 0; i < m.selected_count; ++i)
    if (m.selected[i] == index) return true;
  return false;
}

bool mission_Select(Mission& m, int index) {
  // Refusing duplicates keeps each index in the list once, which mission_Unselect relies on when
  // it stops at the first match.
  if (mission_IsSelected(m, index) || m.selected_count >= kMaxItems) return false;
  m.selected[m.selected_count++] = index;
  return true;
}

bool mission_Unselect(Mission& m, int index) {
  for (int i = 0; i < m.selected_count; ++i) {
    if (m.selected[i] != index) continue;
    // Closing the gap keeps the order of choice, so the reference item changes only when the last
    // entry is removed.
    std::memmove(&m.selected[i], &m.selected[i + 1],
                 sizeof(int32_t) * static_cast<size_t>(m.selected_count - i - 1));
    --m.selected_count;
    return true;
  }
  return false;
}

void mission_Toggle(Mission& m, int index) {
  if (!mission_Unselect(m, index)) mission_Select(m, index);
}

void mission_UnselectAll(Mission& m) {
  m.selected_count = 0;
  for (int i = 0; i < m.item_count; ++i) m.items[i].state &= ~kItemStateSelected;
}

int mission_ReferenceItem(const Mission& m) {
  return m.selected_count > 0 ? m.selected[m.selected_count - 1] : -1;
}

void mission_SelectThisType(Mission& m, const ItemShownTest& shown) {
  const int ref = mission_ReferenceItem(m);
  if (ref < 0 || ref >= m.item_count) return;
  const int32_t type = m.items[ref].type_id;
  // Matches are appended in table order, so the reference item may be another one afterwards.
  for (int i = 0; i < m.item_count; ++i) {
    if (m.items[i].type_id != type) continue;
    if (shown && !shown(m, i)) continue;
    mission_Select(m, i);
  }
}

void mission_DeleteSelected(Mission& m) {
  for (int s = 0; s < m.selected_count; ++s) {
    const int32_t a = m.selected[s];
    if (a < 0 || a >= m.item_count) continue;
    std::memmove(&m.items[a], &m.items[a + 1],
                 sizeof(MissionItem) * static_cast<size_t>(m.item_count - a - 1));
    --m.item_count;
    // Later selected indices above the removed item move down by one: with 2 and 5 selected,
    // deleting 2 turns 5 into 4.
    for (int t = s + 1; t < m.selected_count; ++t)
      if (m.selected[t] > a) --m.selected[t];
  }
  // The list still holds indices of deleted items and must be emptied.
  mission_UnselectAll(m);
}

void mission_HideSelected(Mission& m) {
  for (int s = 0; s < m.selected_count; ++s) {
    const int32_t a = m.selected[s];
    if (a >= 0 && a < m.item_count) m.items[a].hidden = 1;
  }
}

void mission_HideUnselected(Mission& m) {
  for (int i = 0; i < m.item_count; ++i) m.items[i].hidden = 1;
  // Selected items are shown even if they were hidden before.
  for (int s = 0; s < m.selected_count; ++s) {
    const int32_t a = m.selected[s];
    if (a >= 0 && a < m.item_count) m.items[a].hidden = 0;
  }
}

void mission_UnhideAll(Mission& m) {
  for (int i = 0; i < m.item_count; ++i) m.items[i].hidden = 0;
}

void mission_CopyItems(Mission& destination, const Mission& source, int32_t dx, int32_t dy,
                       int32_t dz) {
  // This empties the destination's selection before the source's is read, so the two must be
  // different missions. Afterwards the copies are the selection, less those that found no room.
  mission_UnselectAll(destination);
  for (int s = 0; s < source.selected_count; ++s) {
    const int32_t a = source.selected[s];
    if (a < 0 || a >= source.item_count) continue;
    MissionItem copy = source.items[a];
    copy.x += dx;
    copy.y += dy;
    copy.z += dz;
    copy.hidden = 0;
    const int index = mission_AppendItem(destination, copy);
    if (index >= 0) mission_Select(destination, index);
  }
}

void mission_MoveSelected(Mission& m, int32_t dx, int32_t dy, int32_t dz) {
  for (int s = 0; s < m.selected_count; ++s) {
    const int32_t a = m.selected[s];
    if (a < 0 || a >= m.item_count) continue;
    m.items[a].x += dx;
    m.items[a].y += dy;
    m.items[a].z += dz;
  }
}

void mission_CopyCommand(Mission& page, Mission& clipboard) {
  const int ref = mission_ReferenceItem(page);
  if (ref < 0 || ref >= page.item_count) return;
  mission_Clear(clipboard);
  // Moves the reference item to x = 0, y = 0, so pasting at a point puts it exactly there. Heights
  // are kept, and the z given to mission_Paste is added to them.
  mission_CopyItems(clipboard, page, -page.items[ref].x, -page.items[ref].y, 0);
}

void mission_CutCommand(Mission& page, Mission& clipboard) {
  if (page.selected_count == 0) return;
  mission_CopyCommand(page, clipboard);
  mission_DeleteSelected(page);
}

bool mission_Paste(Mission& page, const Mission& clipboard, int32_t x, int32_t y, int32_t z) {
  if (clipboard.item_count < 1) return false;
  mission_CopyItems(page, clipboard, x, y, z);
  return true;
}

void mission_NumericMoveCopy(Mission& page, Mission& scratch, NumericMode mode, int32_t dx,
                             int32_t dy, int32_t dz) {
  if (page.selected_count == 0) return;
  if (mode == NumericMode::kMove) {
    mission_MoveSelected(page, dx, dy, dz);
    return;
  }
  // Goes through scratch because copying page into itself would clear the selection being copied.
  // The first copy leaves all of scratch selected, ready for the second.
  mission_Clear(scratch);
  mission_CopyItems(scratch, page, 0, 0, 0);
  mission_CopyItems(page, scratch, dx, dy, dz);
}

int32_t mission_OffsetFromParts(int32_t metres, int32_t fraction) {
  // 3 metres and 128 give 896, and -1 and 64 give -192. Unsigned arithmetic makes large values
  // wrap around, where signed overflow would be undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(metres) * 256u + static_cast<uint32_t>(fraction));
}
