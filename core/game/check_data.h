// The mission check as kvtool and the editor's Check Mission window run it:
// what the check takes from the loaded game data (definitions, the terrain
// and its colour map, the equipment tables, the event catalogue).
#pragma once

#include <cstdint>
#include <vector>

#include "core/mission/mission.h"
#include "core/mission/mission_lint.h"

// What the check needs from the game, for one mission; LintData points into it.
struct CheckGameData {
  LintData lint;
  std::vector<int32_t> equipment[kLintEquipmentSlots];
  CheckGameData() = default;
  CheckGameData(const CheckGameData&) = delete;
  CheckGameData& operator=(const CheckGameData&) = delete;
};

// Fills data for the mission. The equipment tables and the event references
// need no game folder; with game_data the item definitions loaded, the
// terrain definition and its colour map are checked too (through the file layer).
void checkdata_Prepare(CheckGameData& data, const Mission& m, bool game_data);

// The catalogue's view of an event row's variables.
LintRowRefs checkdata_TriggerRefs(const EventTrigger& t);
LintRowRefs checkdata_ActionRefs(const EventAction& a);

// Runs the check of the page as kvtool does (game data loaded).
std::vector<LintProblem> checkdata_Mission(const Mission& m);
