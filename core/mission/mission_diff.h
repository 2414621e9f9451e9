// What changed between two missions, as a designer means it: items matched by
// id (their order in the table does not count), the general information, the
// briefing, events by index, the numbered records by number and wind zones by
// order, each compared field by field under the text file's keywords. The
// field tables (mission_fields.h) give the keywords and the values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mission/mission.h"

// One value of a field: a number, a text, a row of numbers, or rows of them
// (an event's triggers or actions).
struct DiffValue {
  enum class Kind : uint8_t { kNone, kNumber, kText, kNumbers, kRows } kind = Kind::kNone;
  int64_t number = 0;
  std::string text;
  std::vector<int32_t> numbers;
  std::vector<std::vector<int32_t>> rows;
  bool operator==(const DiffValue& o) const {
    return kind == o.kind && number == o.number && text == o.text && numbers == o.numbers && rows == o.rows;
  }
  bool operator!=(const DiffValue& o) const { return !(*this == o); }
};

enum class DiffKind : uint8_t { kChanged, kAdded, kRemoved };

struct DiffChange {
  const char* record;  // "general", "briefing", "item", "event", "waypoint", "group", "wav_list",
                       // "layer", "areatrig", "wind"
  const char* key;     // what names the record: "id", "number", "index"; null for general and briefing
  int64_t which = 0;   // the id, number or index
  DiffKind kind = DiffKind::kChanged;
  std::string field;   // the keyword, for a change
  DiffValue before, after;
  int64_t index = -1;  // an item's place in the item table: of B, of A for a removed item; -1 otherwise
};

// The changes from a to b: the general information, the briefing, the items
// (ascending by id), the waypoint paths, groups, wav lists, layers and area
// triggers (by number), the events (by index) and the wind zones (by order).
std::vector<DiffChange> diff_Missions(const Mission& a, const Mission& b);

// A value as one word or list for people: 12, "text", [1 2 3].
std::string diff_ValueText(const DiffValue& v);
// One change for people: "item 3011: position: [0 0 0] -> [256 0 0]", "item 3012: added".
std::string diff_Line(const DiffChange& c);
