/*
 * Turns arrow keys into moves of the selection and brackets a run of them in one history change,
 * with run.open carrying that bracket from key to key.
 */
#include "editor/session/nudge.h"

#include "core/mission/mission_ops.h"

void nudge_Offset(int dir_x, int dir_y, bool long_step, int32_t& dx, int32_t& dy) {
  const int32_t step = long_step ? kNudgeLongStep : kNudgeStep;
  dx = (dir_x > 0 ? 1 : dir_x < 0 ? -1 : 0) * step;
  dy = (dir_y > 0 ? 1 : dir_y < 0 ? -1 : 0) * step;
}

bool nudge_Key(NudgeRun& run, PageHistory& h, Mission& m, int dir_x, int dir_y, bool long_step) {
  if (m.selected_count <= 0) return false;
  // Opened before the move so that the first shift falls inside the change; a failed begin is
  // tried again at the next key.
  if (!run.open) run.open = history_Begin(h, m);
  int32_t dx = 0, dy = 0;
  nudge_Offset(dir_x, dir_y, long_step, dx, dy);
  mission_MoveSelected(m, dx, dy, 0);
  return true;
}

bool nudge_End(NudgeRun& run, PageHistory& h, const Mission& m) {
  if (!run.open) return false;
  run.open = false;
  return history_End(h, m, EditKind::kMove);
}
