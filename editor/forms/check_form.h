// The mission check as kvtool and the Check Mission window run it: what the
// check takes from the loaded game data (definitions, the terrain and its
// colour map, the equipment tables, the event catalogue), the window's rows,
// and what a double click on a row selects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/mission/mission.h"
#include "editor/mission/mission_lint.h"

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
void check_Prepare(CheckGameData& data, const Mission& m, bool game_data);

// The catalogue's view of an event row's variables.
LintRowRefs check_TriggerRefs(const EventTrigger& t);
LintRowRefs check_ActionRefs(const EventAction& a);

// Runs the check of the page as kvtool does (game data loaded).
std::vector<LintProblem> check_Mission(const Mission& m);

// The window's row of a problem: its severity, then kvtool's line.
std::string check_RowText(const Mission& m, const LintProblem& p);
// The line under the list: how many errors and warnings, or that there are none.
std::string check_SummaryText(const std::vector<LintProblem>& problems);

// What a double click on a problem's row shows.
struct CheckTarget {
  std::vector<int> items;  // to select: the item, a path's markers, an area trigger's corners,
                           // the items of a class group
  bool centre = false;     // centre the map on the items
  int32_t centre_x = 0, centre_y = 0;
  int event = -1;          // open the event editor at this event
};
CheckTarget check_Target(const Mission& m, const LintProblem& p);
// Makes the target's items the selection (in table order); true when it changed anything.
bool check_Select(Mission& m, const CheckTarget& t);
