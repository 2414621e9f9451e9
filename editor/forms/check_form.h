// The Check Mission window's decisions: the rows of the check's problems
// and what a double click on a row selects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mission/mission.h"
#include "core/mission/mission_lint.h"
#include "core/game/check_data.h"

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
  std::string field;       // a general-information keyword: open the dialog holding it
};

// The dialog that holds a field of the mission's text (by its keyword).
enum class FieldDialog { kNone, kGeneralInfo, kBriefing, kWind };
FieldDialog check_FieldDialog(const std::string& keyword);
CheckTarget check_Target(const Mission& m, const LintProblem& p);
// Makes the target's items the selection (in table order); true when it changed anything.
bool check_Select(Mission& m, const CheckTarget& t);
