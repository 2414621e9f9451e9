/*
 * Works out path members, group sizes and area-trigger extents by scanning the item table anew on
 * each call, so a result describes the mission only as it stood then. Markers are recognised by
 * def_index and not by type_id, so mission_FixUpAfterLoad or its equivalent must have set that
 * first. Item indices in the results go stale once the table is reordered.
 */
#include "core/mission/mission_derived.h"

#include "core/data/item_defs.h"

int mission_WaypointDef() { return items_FindByNumber(kWaypointMarkerType); }

// The caller looks the definition up once and passes it in for many items. Without the test for 0,
// items of unknown type, which also carry index 0, would count as markers.
bool mission_StrayPathMarker(const MissionItem& it, int waypoint_def) {
  return waypoint_def != 0 && it.def_index == waypoint_def && (it.waypoint_id < 1 || it.waypoint_id >= kMaxPaths);
}

void mission_PathMembersOf(const MissionItem* items, int count, PathTable& paths) {
  for (PathMembers& p : paths) p.count = 0;
  const int def = mission_WaypointDef();
  if (def == 0) return;
  for (int i = 0; i < count; ++i) {
    const MissionItem& it = items[i];
    if (it.def_index != def) continue;
    const int32_t p = it.waypoint_id;
    if (p < 1 || p >= kMaxPaths) continue;
    PathMembers& path = paths[static_cast<size_t>(p)];
    // The limit applies in table order before the sort, so a 65th marker is left out even if its
    // wpnumber is the lowest.
    if (path.count < kMaxPathMembers) path.items[path.count++] = i;
  }
  // An exchange sort, not a stable one: markers with equal numbers may swap.
  for (int p = 1; p < kMaxPaths; ++p) {
    PathMembers& path = paths[static_cast<size_t>(p)];
    // With A=2, B=2, C=1 the first pass swaps A and C, giving C, B, A: the equal pair has changed
    // order.
    for (int i = 0; i < path.count - 1; ++i) {
      for (int j = i + 1; j < path.count; ++j) {
        if (items[path.items[j]].wpnumber < items[path.items[i]].wpnumber) {
          const int32_t t = path.items[i];
          path.items[i] = path.items[j];
          path.items[j] = t;
        }
      }
    }
  }
}

void mission_PathMembers(const Mission& m, PathTable& paths) {
  const int count = m.item_count < 0 ? 0 : m.item_count > kMaxItems ? kMaxItems : m.item_count;
  mission_PathMembersOf(m.items, count, paths);
}

GroupSizes mission_GroupSizes(const Mission& m) {
  GroupSizes sizes{};
  for (int i = 0; i < m.item_count && i < kMaxItems; ++i) {
    const int32_t g = m.items[i].group_id;
    if (g >= 1 && g < kMaxGroups) ++sizes[static_cast<size_t>(g)];
  }
  return sizes;
}

void mission_AreaExtents(const Mission& m, AreaExtents& areas) {
  for (AreaExtent& a : areas) a = AreaExtent();
  const int def = items_FindByNumber(kAreaCornerType);
  if (def == 0) return;
  for (int i = 0; i < m.item_count && i < kMaxItems; ++i) {
    const MissionItem& it = m.items[i];
    if (it.def_index != def) continue;
    const int32_t n = it.wpnumber;
    if (n < 1 || n >= kMaxAreaTriggers) continue;
    AreaExtent& a = areas[static_cast<size_t>(n)];
    // The first corner seeds the whole box; growing it from zeros would wrongly take in the world
    // origin.
    if (a.number == 0) {
      a.number = n;
      a.westmost_marker = i;
      a.min_x = a.max_x = it.x;
      a.min_y = a.max_y = it.y;
      continue;
    }
    if (it.x < a.min_x) {
      a.min_x = it.x;
      a.westmost_marker = i;
    }
    if (it.x > a.max_x) a.max_x = it.x;
    if (it.y < a.min_y) a.min_y = it.y;
    if (it.y > a.max_y) a.max_y = it.y;
  }
}

std::unique_ptr<MissionDerived> mission_Derive(const Mission& m) {
  auto d = std::make_unique<MissionDerived>();
  mission_PathMembers(m, d->paths);
  d->group_sizes = mission_GroupSizes(m);
  mission_AreaExtents(m, d->areas);
  return d;
}
