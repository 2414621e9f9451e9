// Moving the selection from the keyboard: Ctrl with an arrow key moves the
// selected items by a metre, Ctrl+Shift by ten. A run of such keys, held or
// pressed again, is one step of the page's history, closed when the run ends
// (Ctrl comes up, another key, a command or the mouse).
#pragma once

#include <cstdint>

#include "core/mission/mission.h"
#include "editor/session/history.h"

constexpr int32_t kNudgeStep = 256;       // 1 m in 1/256 m
constexpr int32_t kNudgeLongStep = 2560;  // 10 m

struct NudgeRun {
  bool open = false;
};

// The offset of one key: dir_x, dir_y are -1, 0 or 1 (east and north positive).
void nudge_Offset(int dir_x, int dir_y, bool long_step, int32_t& dx, int32_t& dy);

// One key of a run: the first opens the run's history change; the selection
// moves. False (nothing happens) when no item is selected.
bool nudge_Key(NudgeRun& run, PageHistory& h, Mission& m, int dir_x, int dir_y, bool long_step);

// Ends a run: the whole run becomes one step. True when a step was added.
bool nudge_End(NudgeRun& run, PageHistory& h, const Mission& m);
