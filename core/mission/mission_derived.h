// Data derived from the mission's marker items and records: the members of
// each waypoint path, the size of each group and the extent of each area
// trigger. Nothing of it is kept in the mission; it is computed from the
// mission as it stands whenever a writer, a list, a dialog or the map needs it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/mission/mission.h"

// The waypoint markers of one path: item indices in ascending wpnumber (an
// exchange sort, so markers with equal numbers may swap), at most 64.
struct PathMembers {
  int32_t count = 0;
  int32_t items[kMaxPathMembers] = {};
};

// The rectangle spanned by an area trigger's corner markers.
struct AreaExtent {
  int32_t number = 0;           // the area-trigger number when a corner marker exists, else 0
  int32_t westmost_marker = 0;  // item index of the corner with the smallest x (the first one on ties)
  int32_t min_x = 0, max_y = 0, max_x = 0, min_y = 0;
};

using PathTable = std::array<PathMembers, kMaxPaths>;
using GroupSizes = std::array<int32_t, kMaxGroups>;
using AreaExtents = std::array<AreaExtent, kMaxAreaTriggers>;

// Each path's markers among count items: waypoint markers (by their
// definition) whose path number lies in 1..127, in table order, then sorted.
// Empty when the waypoint marker has no definition of its own.
void mission_PathMembersOf(const MissionItem* items, int count, PathTable& paths);
void mission_PathMembers(const Mission& m, PathTable& paths);
// The number of items in each group 1..63.
GroupSizes mission_GroupSizes(const Mission& m);
// Each area trigger's extent from its corner markers (numbers 1..99).
void mission_AreaExtents(const Mission& m, AreaExtents& areas);

// A waypoint marker whose path number lies outside 1..127: it belongs to no
// path, and the text writer and the export write its path number as 0.
bool mission_StrayPathMarker(const MissionItem& it, int waypoint_def);
// The definition index of the waypoint marker, 0 when it has none of its own.
int mission_WaypointDef();

// All of it at once, for the places that show several kinds.
struct MissionDerived {
  PathTable paths;
  GroupSizes group_sizes{};
  AreaExtents areas;
};
std::unique_ptr<MissionDerived> mission_Derive(const Mission& m);
