/*
 * Narrows the map's nearest-item search to a small circle around the click and turns the result
 * into a selection change.
 */
#include "editor/session/pick_rule.h"

#include <cstdint>

#include "core/mission/mission_ops.h"

int pick_Near(const Surface& s, const ViewState& v, const Mission& m, MousePoint pt) {
  const int i = map_PickNearest(s, v, m, pt.x, pt.y);
  if (i < 0) return -1;
  const Projection p = map_Projection(s, v);
  const int64_t dx = map_ProjectX(p, m.items[i].x) - pt.x, dy = map_ProjectY(p, m.items[i].y) - pt.y;
  // Squared distances avoid a root: 10 and 12 pixels off give 244, within 256; 12 and 12 give 288,
  // a miss.
  return dx * dx + dy * dy <= int64_t(kPickRadius) * kPickRadius ? i : -1;
}

int pick_Click(const Surface& s, const ViewState& v, Mission& m, MousePoint pt) {
  const int i = pick_Near(s, v, m, pt);
  if (i >= 0) {
    mission_Toggle(m, i);
  } else {
    mission_UnselectAll(m);
  }
  return i;
}
