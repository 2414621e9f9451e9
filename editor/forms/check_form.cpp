/*
 * Turns a problem found by the mission check into a row of text and into what the editor shows for
 * it. check_Target maps the problem's subject to item indices, an event or a keyword; check_Select
 * makes those indices the selection, and check_FieldDialog maps the keyword to a dialog. The
 * indices refer to the item table as it is at the call, so a target has to be used before that
 * table changes.
 */
#include "editor/forms/check_form.h"

#include <algorithm>

#include "core/mission/mission_ops.h"
#include "editor/session/shell_texts.h"

namespace {

// The sum is formed in 64 bits because two 32-bit coordinates can overflow. The division truncates
// towards zero, so -3 and 0 give -1.
int32_t centreOf(int32_t lo, int32_t hi) { return static_cast<int32_t>((static_cast<int64_t>(lo) + hi) / 2); }

}  // namespace

std::string check_RowText(const Mission& m, const LintProblem& p) {
  return lint_RowText(m, p, shell_CheckSeverity(p.error));
}

std::string check_SummaryText(const std::vector<LintProblem>& problems) {
  const int errors = static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                                    [](const LintProblem& p) { return p.error; }));
  return shell_CheckSummary(errors, static_cast<int>(problems.size()) - errors);
}

CheckTarget check_Target(const Mission& m, const LintProblem& p) {
  CheckTarget t;
  // Clamped to the table size, so that a bad item_count cannot lead the loops below outside
  // m.items.
  const int count = std::clamp<int32_t>(m.item_count, 0, kMaxItems);
  switch (p.subject) {
    case LintSubject::kItem: {
      if (p.number < 0 || p.number >= count) break;  // the mission changed since the check
      const MissionItem& it = m.items[p.number];
      // a corner marker stands for its whole area trigger
      if (it.type_id == kAreaCornerType && it.wpnumber >= 1 && it.wpnumber < kMaxAreaTriggers) {
        for (int i = 0; i < count; ++i)
          if (m.items[i].type_id == kAreaCornerType && m.items[i].wpnumber == it.wpnumber) t.items.push_back(i);
      } else {
        // Also reached by a corner whose wpnumber lies outside 1 to kMaxAreaTriggers - 1: it is
        // selected alone, not with others that carry the same number.
        t.items.push_back(p.number);
      }
      break;
    }
    case LintSubject::kPath:
      for (int i = 0; i < count; ++i)
        if (m.items[i].type_id == kWaypointMarkerType && m.items[i].waypoint_id == p.number) t.items.push_back(i);
      break;
    case LintSubject::kEvent:
      if (p.number >= 0 && p.number < std::clamp<int32_t>(m.event_count, 0, kMaxEvents)) t.event = p.number;
      break;
    case LintSubject::kGroup:  // every item of the class group
      for (int i = 0; i < count; ++i)
        if (p.name == lint_ClassGroupName(m.items[i].item_class)) t.items.push_back(i);
      break;
    case LintSubject::kField: t.field = p.name; break;
  }
  if (!t.items.empty()) {
    // The centre is the middle of the bounding box, not an average: x values of 100, 110 and 400
    // give 250.
    int32_t min_x = m.items[t.items[0]].x, max_x = min_x, min_y = m.items[t.items[0]].y, max_y = min_y;
    for (int i : t.items) {
      min_x = std::min(min_x, m.items[i].x);
      max_x = std::max(max_x, m.items[i].x);
      min_y = std::min(min_y, m.items[i].y);
      max_y = std::max(max_y, m.items[i].y);
    }
    t.centre = true;
    t.centre_x = centreOf(min_x, max_x);
    t.centre_y = centreOf(min_y, max_y);
  }
  return t;
}

bool check_Select(Mission& m, const CheckTarget& t) {
  // Leaving before the unselect keeps the present selection when the target holds no items, as for
  // an event or a field.
  if (t.items.empty()) return false;
  mission_UnselectAll(m);
  for (int i : t.items) mission_Select(m, i);
  return true;
}

FieldDialog check_FieldDialog(const std::string& keyword) {
  static const char* const kGeneral[] = {"name",      "designer",  "terrain", "cnv_file", "tt_file",
                                         "primary",   "secondary", "auxiliary", "sidearm", "item_colors"};
  for (const char* k : kGeneral)
    if (keyword == k) return FieldDialog::kGeneralInfo;
  if (keyword == "briefing") return FieldDialog::kBriefing;
  if (keyword == "wind") return FieldDialog::kWind;
  return FieldDialog::kNone;
}
