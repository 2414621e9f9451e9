#include "editor/mission/mission.h"

#include <cstring>
#include <new>

#include "editor/data/item_defs.h"
#include "editor/data/text_table.h"
#include "editor/mission/mission_ops.h"

Mission* mission_New() {
  Mission* m = static_cast<Mission*>(::operator new(sizeof(Mission)));
  std::memset(static_cast<void*>(m), 0, sizeof(Mission));
  mission_Clear(*m);
  return m;
}

void mission_Delete(Mission* m) {
  if (!m) return;
  mission_FreeWindZones(*m);
  ::operator delete(m);
}

void mission_FreeWindZones(Mission& m) {
  WindZone* z = m.wind_zones;
  while (z) {
    WindZone* next = z->next;
    delete z;
    z = next;
  }
  m.wind_zones = nullptr;
  m.wind_zone_count = 0;
}

WindZone* mission_AddWindZone(Mission& m, WindZone* after) {
  WindZone* z = new WindZone();
  if (after) {
    z->next = after->next;
    after->next = z;
  } else {
    mission_FreeWindZones(m);
    m.wind_zones = z;
  }
  ++m.wind_zone_count;
  return z;
}

void mission_Clear(Mission& m) {
  mission_FreeWindZones(m);
  std::memset(static_cast<void*>(&m), 0, sizeof(Mission));
  str_Copy(m.groups[1].description, text_Get("Players", "BLUEPLAYERS"));
  str_Copy(m.groups[2].description, text_Get("Players", "REDPLAYERS"));
}

void mission_FixUpAfterLoad(Mission& m) {
  for (int i = 0; i < m.item_count; ++i) {
    MissionItem& it = m.items[i];
    it.def_index = items_FindByNumber(it.type_id);
    const ItemDef* def = items_Get(it.def_index);
    it.item_class = def ? def->type : 0;
    if (it.id == 0) it.id = mission_NextItemId(m);
  }
}
