#include "editor/forms/check_form.h"

#include <algorithm>
#include <cstring>

#include "editor/data/file_layer.h"
#include "editor/data/item_defs.h"
#include "editor/data/strings.h"
#include "editor/data/tokenizer.h"
#include "editor/forms/general_info_form.h"
#include "editor/events/event_catalogue.h"
#include "editor/formats/jpeg_decoder.h"
#include "editor/mission/mission_ops.h"
#include "editor/session/shell_texts.h"
#include "editor/map/terrain.h"

namespace {

LintRef refOf(const VariableSlot& s) {
  switch (s.list) {
    case ValueList::kGroups: return LintRef::kGroup;
    case ValueList::kPaths: return LintRef::kPath;
    case ValueList::kAreaTriggers: return LintRef::kAreaTrigger;
    case ValueList::kEvents: return LintRef::kEvent;
    default: break;
  }
  // the wav list of the play action is typed as a plain number
  if (s.label_key && std::strcmp(s.label_key, "WAV_LIST_NUMBER") == 0) return LintRef::kWavList;
  return LintRef::kNone;
}

LintRowRefs refsOf(const VariableSetup& setup) {
  LintRowRefs r;
  for (int s = 0; s < 4; ++s) r.slot[s] = refOf(setup.slots[s]);
  return r;
}

bool hasExtension(const char* name, const char* ext) {
  const char* dot = std::strrchr(name, '.');
  return dot && str_EqualNoCase(dot + 1, ext);
}

// Whether the terrain loader would find a colour map: a 1024 × 1024 baseline
// JPEG of the same name, or a TGA or PCX file by the name's extension. The
// JPEG's header is read, not its pixels, so the check stays quick.
bool colourMapLoads(const TerrainDef& def) {
  char name[16];
  str_Copy(name, def.color_map);
  SetExtension(name, sizeof name, "jpg");
  std::vector<uint8_t> bytes;
  if (file_LoadFileEx(name, bytes)) {
    JpegInfo info;
    if (jpeg_ReadHeader(bytes.data(), bytes.size(), info) && info.width == kTerrainSize &&
        info.height == kTerrainSize)
      return true;
  }
  if (!hasExtension(def.color_map, "tga") && !hasExtension(def.color_map, "pcx")) return false;
  return file_ExistsEx(def.color_map) != 0;
}

int32_t centreOf(int32_t lo, int32_t hi) { return static_cast<int32_t>((static_cast<int64_t>(lo) + hi) / 2); }

}  // namespace

LintRowRefs check_TriggerRefs(const EventTrigger& t) {
  return refsOf(event_TriggerSetup(t.f[kRowType], t.f[kRowCondition]));
}

LintRowRefs check_ActionRefs(const EventAction& a) {
  return refsOf(event_ActionSetup(a.f[kRowType], a.f[kRowCondition]));
}

void check_Prepare(CheckGameData& data, const Mission& m, bool game_data) {
  data.lint = LintData();
  const EquipmentSlot slots[kLintEquipmentSlots] = {EquipmentSlot::kPrimary, EquipmentSlot::kSecondary,
                                                    EquipmentSlot::kAuxiliary, EquipmentSlot::kSidearm};
  for (int s = 0; s < kLintEquipmentSlots; ++s) {
    data.equipment[s].clear();
    for (const EquipmentRow& r : form_EquipmentRows(slots[s])) data.equipment[s].push_back(r.id);
    data.lint.equipment[s] = &data.equipment[s];
  }
  data.lint.trigger_refs = check_TriggerRefs;
  data.lint.action_refs = check_ActionRefs;
  if (!game_data) return;
  data.lint.definitions = items_Count() > 0;
  TerrainDef def;
  const char* terrain = m.general.terrain;
  if (!terrain[0] || terrain_ReadDef(terrain, def) != kParseOk) {
    data.lint.terrain = LintPresence::kMissing;
    return;
  }
  data.lint.terrain = LintPresence::kPresent;
  data.lint.colour_map_black = !colourMapLoads(def);
}

std::vector<LintProblem> check_Mission(const Mission& m) {
  CheckGameData data;
  check_Prepare(data, m, true);
  return lint_Check(m, data.lint);
}

std::string check_RowText(const Mission& m, const LintProblem& p) {
  return std::string(shell_CheckSeverity(p.error)) + ": " + lint_Line(m, p);
}

std::string check_SummaryText(const std::vector<LintProblem>& problems) {
  const int errors = static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                                    [](const LintProblem& p) { return p.error; }));
  return shell_CheckSummary(errors, static_cast<int>(problems.size()) - errors);
}

CheckTarget check_Target(const Mission& m, const LintProblem& p) {
  CheckTarget t;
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
    case LintSubject::kField: break;
  }
  if (!t.items.empty()) {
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
  if (t.items.empty()) return false;
  mission_UnselectAll(m);
  for (int i : t.items) mission_Select(m, i);
  return true;
}
