#include "core/mission/mission_export.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>


#include "core/data/byte_writer.h"
#include "core/data/file_layer.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/data/ui_message.h"
#include "core/mission/export_order.h"
#include "core/mission/mission_derived.h"
#include "core/data/sunsets.h"

namespace {

enum Section { kItems, kDecorations, kMarkers, kOrganics };

Section sectionOf(int32_t item_class) {
  switch (item_class) {
    case kClassDecoration:
    case kClassBuilding: return kDecorations;
    case kClassMarker: return kMarkers;
    case kClassPerson: return kOrganics;
    default: return kItems;
  }
}

// The export's order of the item table: an exchange sort by type_id, then
// wpnumber, as the game's own tools did (equal keys may swap). The order is
// found from the keys alone: entry i names the item that goes to place i.
std::vector<uint16_t> exportOrder(const Mission& m) {
  const int n = m.item_count < 0 ? 0 : m.item_count > kMaxItems ? kMaxItems : m.item_count;
  const auto full = [&m](int i) {
    return static_cast<int64_t>(m.items[i].type_id) * 4294967296 + (static_cast<int64_t>(m.items[i].wpnumber) + 2147483648);
  };
  std::vector<int64_t> key(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) key[static_cast<size_t>(i)] = full(i);
  return order_ExchangeSorted(key.data(), n);
}

// The items in the export's order, copied out of the mission.
std::vector<MissionItem> sortedItems(const Mission& m) {
  const std::vector<uint16_t> order = exportOrder(m);
  std::vector<MissionItem> items;
  items.reserve(order.size());
  for (uint16_t i : order) items.push_back(m.items[i]);
  return items;
}

// Row counts as stored, kept inside the row tables.
int rowCount(int32_t n) { return n < 0 ? 0 : n > kMaxEventRows ? kMaxEventRows : n; }

void writeItem(ByteWriter& w, const MissionItem& it, int waypoint_def) {
  w.i32(it.type_id);
  w.i32(it.name_index);
  w.i32(it.id);
  w.i32(it.bmsi_attributes);
  w.i32(static_cast<int32_t>(static_cast<uint32_t>(it.x) * 256u));
  w.i32(static_cast<int32_t>(static_cast<uint32_t>(it.y) * 256u));
  w.i32(static_cast<int32_t>(static_cast<uint32_t>(it.z) * 256u));
  w.i32(it.wpdistance);
  w.i32(it.waccuracy);
  w.i32(it.perception);
  w.i32(it.perfectionist);
  w.i32(it.edistance_min);
  w.i32(it.edistance_max);
  w.i16(it.heading % 360);  // the remainder keeps the heading's sign
  w.i16(it.pitch);
  w.i16(it.fov);
  w.i16(it.movetimer);
  w.i16(it.crouchtimer);
  w.i16(it.shoottimer);
  w.i16(it.attention);
  w.u8(it.alert_state);
  w.u8(it.team);
  w.u8(it.nomorethan);  // nomorethan before nolessthan
  w.u8(it.nolessthan);
  w.u8(it.weapon_type);
  w.u8(it.sweapon_type);
  w.u8(it.group_id);
  w.u8(mission_StrayPathMarker(it, waypoint_def) ? 0 : it.waypoint_id);  // a marker outside the paths: 0
  w.u8(it.wpnumber);
  w.u8(it.obliqueness);
  w.u8(it.map_symbol);
  w.zero(3);
  w.i32(it.group_rel);
  w.i32(it.advancetimer);
  w.i32(it.ttoolindex);
  w.zero(4);
}

// The header is written field after field; where a field has a named offset
// that the fixer and the tools read, the writer must stand exactly there.
void expectAt(const ByteWriter& w, uint32_t offset) {
  assert(w.size() == offset);
  static_cast<void>(w);
  static_cast<void>(offset);
}

void writeHeader(ByteWriter& w, const Mission& m, const SunsetTable& sunsets, const int counts[4]) {
  const GeneralInfo& g = m.general;
  w.text("BMS", 3);
  w.u8(kBmsVersion);
  expectAt(w, kBmsOffsetMapName);
  w.text(g.name, kBmsMapNameSize);
  w.text(g.designer, 32);
  w.text(g.terrain, 16);
  w.text(g.cnv_file, 16);
  w.text(g.tt_file, 16);
  expectAt(w, kBmsOffsetTerrainColor);
  w.i32(g.terrain_color);
  w.i32(g.attrib);
  w.i32(g.visible_if);
  w.i32(g.notvisible_if);
  w.i32(g.arty);
  w.i32(g.water_level);
  w.i32(g.fog_level);
  w.i32(g.fog_color);
  w.u8(g.sidearm);
  w.u8(g.primary);
  w.u8(g.secondary);
  w.u8(g.auxiliary);
  expectAt(w, kBmsOffsetItemCount);
  w.i32(counts[kItems]);
  w.i32(counts[kDecorations]);
  w.i32(counts[kMarkers]);
  w.i32(counts[kOrganics]);
  expectAt(w, kBmsOffsetEventCount);
  w.i32(m.event_count);
  w.i32(g.weather_type);
  for (int8_t v : m.subgoals_win) w.u8(v);
  for (int8_t v : m.subgoals_lose) w.u8(v);
  const SunsetDef* s = sunsets_ForMission(sunsets, g.sunset);
  const SunsetDef none = {};
  if (!s) s = &none;
  w.text(s->clouds, 16);
  w.text(s->skygrad, 16);
  w.i32(s->skyheight);
  w.i32(s->horizon);
  w.u8(s->gamma);
  w.u8(s->sat);
  w.u8(s->r);
  w.u8(s->g);
  w.u8(s->b);
  w.zero(3);
  w.i32(g.wind_speed);
  w.i32(g.wind_direction);
  expectAt(w, kBmsOffsetCount6003);
  w.zero(12);  // the counts of 6003, 6004 and 6002 that the fixer sets, 0 when exported
  w.zero(12);
  w.text(m.briefing, 256);
  expectAt(w, kBmsHeaderSize);
}

// Counts the items of each section and cuts each section over its limit, in
// the order the export checks them; the cuts go to the status.
void countSections(const std::vector<MissionItem>& items, int counts[4], ExportStatus& status) {
  for (int i = 0; i < 4; ++i) counts[i] = 0;
  for (const MissionItem& it : items) ++counts[sectionOf(it.item_class)];
  struct Limit {
    Section section;
    int limit;
    const char* key;
  };
  static const Limit kLimits[] = {{kDecorations, kLimitDecorations, "TOO_MANY_DECOR"},
                                  {kMarkers, kLimitMarkers, "TOO_MANY_MARKERS"},
                                  {kOrganics, kLimitOrganics, "TOO_MANY_ORGANICS"},
                                  {kItems, kLimitItems, "TOO_MANY_ITEMS"}};
  for (const Limit& l : kLimits) {
    if (counts[l.section] <= l.limit) continue;
    status.cuts.push_back({l.key, counts[l.section], l.limit});
    counts[l.section] = l.limit;
  }
}

void writeItemSections(ByteWriter& w, const std::vector<MissionItem>& items, const int counts[4]) {
  const int waypoint_def = mission_WaypointDef();
  for (Section s : {kItems, kDecorations, kMarkers, kOrganics}) {
    int written = 0;
    for (size_t i = 0; i < items.size() && written < counts[s]; ++i) {
      if (sectionOf(items[i].item_class) != s) continue;
      writeItem(w, items[i], waypoint_def);
      ++written;
    }
  }
}

// The paths' members among the sorted items.
void writePaths(ByteWriter& w, const Mission& m, const std::vector<MissionItem>& items) {
  const auto paths = std::make_unique<PathTable>();
  mission_PathMembersOf(items.data(), static_cast<int>(items.size()), *paths);
  // marker-section index of item i: the class-4 items before it in the table
  std::vector<int32_t> marker_index(items.size());
  int32_t markers = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    marker_index[i] = markers;
    if (items[i].item_class == kClassMarker) ++markers;
  }
  for (size_t p = 0; p < kMaxPaths; ++p) {
    const PathMembers& members = (*paths)[p];
    w.i32(m.paths[p].attrib);
    w.i32(members.count);
    for (int k = 0; k < kBmsPathSlots; ++k)
      w.i32(k < members.count ? marker_index[static_cast<size_t>(members.items[k])] : 0);
  }
}

void writeGroupsAndWavLists(ByteWriter& w, const Mission& m) {
  for (const ItemGroup& g : m.groups) {
    w.i32(g.attrib & kGroupExportedAttrib);
    w.i32(0);
    w.i32(g.commander);
    w.i32(10);
    w.zero(16);
  }
  for (const WavList& wl : m.wav_lists) {
    w.i32(0);
    w.text(wl.file_name, 16);
  }
}

void writeEvents(ByteWriter& w, const Mission& m) {
  const int events = m.event_count < kMaxEvents ? m.event_count : kMaxEvents;
  // each event's first trigger and first action: running sums over the events before it
  std::vector<int32_t> first_trigger(static_cast<size_t>(events > 0 ? events : 0));
  std::vector<int32_t> first_action(first_trigger.size());
  int32_t triggers = 0, actions = 0;
  for (int e = 0; e < events; ++e) {
    first_trigger[static_cast<size_t>(e)] = triggers;
    first_action[static_cast<size_t>(e)] = actions;
    triggers += rowCount(m.events[e].trigger_count);
    actions += rowCount(m.events[e].action_count);
  }
  w.i32(events);
  w.i32(triggers);
  w.i32(actions);
  for (int e = 0; e < events; ++e) {
    const MissionEvent& ev = m.events[e];
    w.i32(ev.attrib);
    w.i32(first_trigger[static_cast<size_t>(e)]);
    w.i32(first_action[static_cast<size_t>(e)]);
    w.i16(0);
    w.i16(static_cast<int32_t>(static_cast<uint32_t>(ev.reset_value) * 50u));
    w.i16(0);
    w.i16(static_cast<int32_t>(static_cast<uint32_t>(ev.delay_value) * 50u));
    w.u8(0);
    w.u8(ev.trigger_count);
    w.u8(ev.action_count);
    w.u8(0);
  }
  for (int e = 0; e < events; ++e)
    for (int t = 0; t < rowCount(m.events[e].trigger_count); ++t)
      for (int32_t f : m.events[e].triggers[t].f) w.i32(f);
  for (int e = 0; e < events; ++e)
    for (int a = 0; a < rowCount(m.events[e].action_count); ++a)
      for (int32_t f : m.events[e].actions[a].f) w.i32(f);
}

}  // namespace

std::vector<uint8_t> mission_BuildBinary(const Mission& m, const SunsetTable& sunsets, ExportStatus* status) {
  ExportStatus local;
  ExportStatus& st = status ? *status : local;
  st = ExportStatus();
  const std::vector<MissionItem> items = sortedItems(m);
  int counts[4];
  countSections(items, counts, st);
  ByteWriter w;
  writeHeader(w, m, sunsets, counts);
  writeItemSections(w, items, counts);
  writePaths(w, m, items);
  writeGroupsAndWavLists(w, m);
  writeEvents(w, m);
  return w.take();
}

bool mission_ExportBinary(const Mission& m, const SunsetTable& sunsets, const char* path, ExportStatus* status) {
  if (status) *status = ExportStatus();
  // a file that cannot be created: no output and no warnings
  ReplacingFile out;
  if (!out.open(path)) {
    if (status) status->code = kExportCannotWrite;
    return false;
  }
  const std::vector<uint8_t> bytes = mission_BuildBinary(m, sunsets, status);
  const bool written = out.write(bytes.data(), bytes.size()) && out.commit();
  if (!written && status) status->code = kExportCannotWrite;
  return written;
}

void mission_SortItemsForExport(Mission& m) {
  const std::vector<uint16_t> was_at = exportOrder(m);
  const int n = static_cast<int>(was_at.size());
  // each record moves once, cycle by cycle, with one record held aside
  std::vector<int32_t> now_at(static_cast<size_t>(n));
  std::vector<uint8_t> placed(static_cast<size_t>(n), 0);
  for (int start = 0; start < n; ++start) {
    now_at[was_at[static_cast<size_t>(start)]] = start;
    if (placed[static_cast<size_t>(start)] || was_at[static_cast<size_t>(start)] == start) continue;
    const MissionItem held = m.items[start];
    for (int i = start;;) {
      const int from = was_at[static_cast<size_t>(i)];
      placed[static_cast<size_t>(i)] = 1;
      if (from == start) {
        m.items[i] = held;
        break;
      }
      m.items[i] = m.items[from];
      i = from;
    }
  }
  // the selection is carried along: the same items stay selected in their new places
  for (int s = 0; s < m.selected_count && s < kMaxItems; ++s) {
    int32_t& index = m.selected[s];
    if (index >= 0 && index < n) index = now_at[static_cast<size_t>(index)];
  }
}

void mission_ReportExport(const ExportStatus& status) {
  for (const ExportCut& cut : status.cuts) {
    const std::string text = text_Format(text_Get("Dialog Message", cut.key), {cut.found, cut.limit});
    ui_ShowMessage(MessageKind::kWarning, text_Get("Dialog Message", "WARNING"), text.c_str());
  }
}
