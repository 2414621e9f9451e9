// The mission check: every problem a designer would otherwise meet only in
// the game, each with a code, a severity and the one record it concerns. What
// the check needs from the game data (definitions, the terrain, the equipment
// tables, what an event row's variables name) comes in through LintData, so
// the check itself reads no file. It walks the mission once: linear in its size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mission/mission.h"

// What a problem concerns: exactly one of these.
enum class LintSubject : uint8_t {
  kItem,   // index in the item table
  kPath,   // waypoint path number
  kEvent,  // event index
  kField,  // a general-information keyword of the text file
  kGroup,  // the export's class group: "items", "decorations", "markers", "people"
};

struct LintProblem {
  const char* code;     // "unknown-type", "duplicate-id", ...
  bool error;           // false: a warning
  LintSubject subject;
  int32_t number;       // the item index, path number or event index
  std::string name;     // the field keyword or class group name
  std::string message;
};

// What an event row's variable slot names.
enum class LintRef : uint8_t { kNone, kGroup, kPath, kAreaTrigger, kEvent, kWavList };
struct LintRowRefs {
  LintRef slot[4] = {};  // the row's fields 4 to 7
};

enum class LintPresence : uint8_t { kUnknown, kPresent, kMissing };

// Equipment slots in the order of the default_equipment line.
enum LintEquipment { kLintPrimary, kLintSecondary, kLintAuxiliary, kLintSidearm, kLintEquipmentSlots };

struct LintData {
  // Item types are checked against the loaded definitions (items_Get).
  bool definitions = false;
  LintPresence terrain = LintPresence::kUnknown;
  bool colour_map_black = false;                        // the terrain's colour map loads as black
  const std::vector<int32_t>* equipment[kLintEquipmentSlots] = {};  // null: not checked
  LintRowRefs (*trigger_refs)(const EventTrigger&) = nullptr;
  LintRowRefs (*action_refs)(const EventAction&) = nullptr;
};

// Positions outside this square around the origin (1/256 m) leave the mission's map.
constexpr int32_t kLintSquare = 262144;

// The problems in the order kvtool prints them: the general information, the
// items in table order, the waypoint paths, the events, the class groups.
std::vector<LintProblem> lint_Check(const Mission& m, const LintData& data);

// "item 12 (id 3011)", "path 4", "event 2", "terrain", "class group people".
std::string lint_SubjectText(const Mission& m, const LintProblem& p);
// The subject, the code and the message: "item 12 (id 3011): unknown-type: ...".
std::string lint_Line(const Mission& m, const LintProblem& p);
// A problem as kvtool's text lines show it after "FILE:LINE: ": the severity
// (as given), the code, the subject and the message.
std::string lint_RowText(const Mission& m, const LintProblem& p, const char* severity);
// The JSON key of the subject: "item", "waypoint", "event", "field", "class_group".
const char* lint_SubjectKey(LintSubject s);
// The id of the item a problem concerns (0 for an index outside the table).
int32_t lint_ItemId(const Mission& m, const LintProblem& p);
// The general-information keyword a field problem concerns: its name, or
// "default_equipment" for one of the equipment slots, whose place in that
// line goes to slot (-1 for a field of one value).
const char* lint_FieldKeyword(const LintProblem& p, int& slot);

// The export's class group of an item class: "items", "decorations", "markers" or "people".
const char* lint_ClassGroupName(int32_t item_class);

// Whether a problem counts against the mission: any error, or any problem when strict.
bool lint_Fails(const std::vector<LintProblem>& problems, bool strict);
