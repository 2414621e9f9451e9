/*
 * Compares two missions and turns the differences into a list of changes, which can then be
 * printed one line each. The field tables decide which values of a record count, and each record
 * is read through them as a list of named values. Differ pairs the records of both sides, items by
 * id and the others by position, and appends what differs to one list. Records read from the
 * tables alone are mostly first compared in place, so that the named lists are built only where
 * needed.
 */
#include "core/mission/mission_diff.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/mission/mission_fields.h"

namespace {

// The rows a designer writes and reads: those the writer writes, without the
// general block's counts (an added item already says so).
bool compared(const FieldDef& f) {
  // The null test has to come first, since strcmp below reads the keyword.
  if (!f.keyword || f.write == FieldWrite::kNever) return false;
  if (std::strcmp(f.keyword, "num_items") == 0 || std::strcmp(f.keyword, "num_events") == 0) return false;
  // A kind let in here also needs a branch in valueOf and sameValue, as both treat a kind they
  // don't name as 32-bit integers.
  return f.kind == FieldKind::kInts || f.kind == FieldKind::kBytes || f.kind == FieldKind::kShorts ||
         f.kind == FieldKind::kText || f.kind == FieldKind::kName;
}

// Reads one table row out of a record by the byte offsets in f.at, so record must be the type that
// the row's table describes. Numbers are widened to 32 bits with their sign.
DiffValue valueOf(const FieldDef& f, const void* record) {
  const char* base = static_cast<const char*>(record);
  DiffValue v;
  if (f.kind == FieldKind::kText || f.kind == FieldKind::kName) {
    v.kind = DiffValue::Kind::kText;
    // The length is bounded by the field's size because a text may fill its field and leave no
    // terminator.
    v.text.assign(base + f.at[0], strnlen(base + f.at[0], f.size));
    return v;
  }
  std::vector<int32_t> values;
  for (int i = 0; i < f.count; ++i) {
    if (f.kind == FieldKind::kBytes) {
      // The cast makes the sign independent of the platform's char: a byte 0xFF reads as -1
      // everywhere.
      values.push_back(static_cast<int8_t>(base[f.at[i]]));
    } else if (f.kind == FieldKind::kShorts) {
      int16_t x;
      std::memcpy(&x, base + f.at[i], sizeof x);
      values.push_back(x);
    } else {
      int32_t x;
      std::memcpy(&x, base + f.at[i], sizeof x);
      values.push_back(x);
    }
  }
  // One value becomes a plain number, so it prints as 5 and not as [5].
  if (values.size() == 1) {
    v.kind = DiffValue::Kind::kNumber;
    v.number = values[0];
  } else {
    v.kind = DiffValue::Kind::kNumbers;
    v.numbers = std::move(values);
  }
  return v;
}

// Zero, an empty text and a list of zeros all count as nothing. Through allEmpty this decides
// whether a numbered record exists at all.
bool isEmpty(const DiffValue& v) {
  switch (v.kind) {
    case DiffValue::Kind::kNumber: return v.number == 0;
    case DiffValue::Kind::kText: return v.text.empty();
    case DiffValue::Kind::kNumbers:
      return std::all_of(v.numbers.begin(), v.numbers.end(), [](int32_t x) { return x == 0; });
    case DiffValue::Kind::kRows: return v.rows.empty();
    case DiffValue::Kind::kNone: break;
  }
  return true;
}

DiffValue textValue(const char* text, size_t size) {
  DiffValue v;
  v.kind = DiffValue::Kind::kText;
  v.text.assign(text, strnlen(text, size));
  return v;
}

template <typename Row>
DiffValue rowsValue(const Row* rows, int32_t count) {
  DiffValue v;
  v.kind = DiffValue::Kind::kRows;
  // A count outside the array is cut to it: 12 gives 10 rows and -1 gives none.
  const int n = std::clamp<int32_t>(count, 0, kMaxEventRows);
  for (int r = 0; r < n; ++r) v.rows.emplace_back(rows[r].f, rows[r].f + kEventRowFields);
  return v;
}

// The row's values are the same in both records (texts up to their end).
bool sameValue(const FieldDef& f, const void* a, const void* b) {
  // This must agree with valueOf for each kind. If it called two values the same that valueOf
  // tells apart, sameFields would skip the record and the change would be lost.
  const char* pa = static_cast<const char*>(a);
  const char* pb = static_cast<const char*>(b);
  switch (f.kind) {
    case FieldKind::kText:
    case FieldKind::kName: {
      // Bytes behind the terminator are ignored, so leftovers of an earlier, longer text make no
      // difference.
      const size_t na = strnlen(pa + f.at[0], f.size), nb = strnlen(pb + f.at[0], f.size);
      return na == nb && std::memcmp(pa + f.at[0], pb + f.at[0], na) == 0;
    }
    case FieldKind::kBytes:
      for (int i = 0; i < f.count; ++i)
        if (pa[f.at[i]] != pb[f.at[i]]) return false;
      return true;
    case FieldKind::kShorts:
      for (int i = 0; i < f.count; ++i)
        if (std::memcmp(pa + f.at[i], pb + f.at[i], sizeof(int16_t)) != 0) return false;
      return true;
    default:
      for (int i = 0; i < f.count; ++i) {
        int32_t x, y;
        std::memcpy(&x, pa + f.at[i], sizeof x);
        std::memcpy(&y, pb + f.at[i], sizeof y);
        if (x != y) return false;
      }
      return true;
  }
}

// The compared rows of each table, in the order of FieldRecord.
const std::vector<const FieldDef*>& comparedRows(FieldRecord kind) {
  // Built on the first call and kept for the whole run. It holds pointers to the rows, so the
  // tables of fields_Table must stay in place.
  static const std::vector<std::vector<const FieldDef*>> all = [] {
    std::vector<std::vector<const FieldDef*>> tables;
    // Counts on kWind being the last record kind; one placed after it would get no entry, and the
    // index below would run past the end.
    for (int k = 0; k <= static_cast<int>(FieldRecord::kWind); ++k) {
      std::vector<const FieldDef*> rows;
      for (const FieldDef& f : fields_Table(static_cast<FieldRecord>(k)))
        if (compared(f)) rows.push_back(&f);
      tables.push_back(std::move(rows));
    }
    return tables;
  }();
  return all[static_cast<size_t>(kind)];
}

// Two records whose compared rows are all the same: no change to list, and
// no need to build their field lists.
bool sameFields(FieldRecord kind, const void* a, const void* b) {
  for (const FieldDef* f : comparedRows(kind))
    if (!sameValue(*f, a, b)) return false;
  return true;
}

// A record as its named values, in the order of its table.
using Fields = std::vector<std::pair<std::string, DiffValue>>;

// The same kind gives the same keywords at the same positions for any record, which lets
// Differ::compare match two lists by index.
Fields fieldsOf(FieldRecord kind, const void* record) {
  Fields out;
  for (const FieldDef* f : comparedRows(kind)) out.emplace_back(f->keyword, valueOf(*f, record));
  return out;
}

bool allEmpty(const Fields& fields) {
  return std::all_of(fields.begin(), fields.end(), [](const auto& f) { return isEmpty(f.second); });
}

class Differ {
 public:
  std::vector<DiffChange> out;

  // Both records there: their differing fields; one of them: added or removed.
  void compare(const char* record, const char* key, int64_t which, const Fields* a, const Fields* b) {
    // A null list means that the record is missing on that side; with both null nothing is added.
    // Lists must be of the same make, as field i is held against field i and only a's name is
    // reported.
    if (a && b) {
      for (size_t i = 0; i < a->size() && i < b->size(); ++i)
        if ((*a)[i].second != (*b)[i].second) {
          DiffChange c{record, key, which, DiffKind::kChanged, (*a)[i].first, (*a)[i].second, (*b)[i].second};
          out.push_back(std::move(c));
        }
    } else if (a || b) {
      // An added or removed record gets a single entry without field name or values.
      DiffChange c{record, key, which, a ? DiffKind::kRemoved : DiffKind::kAdded, "", {}, {}};
      out.push_back(std::move(c));
    }
  }

  // The general table is applied to the Mission itself, not to its GeneralInfo, so its offsets
  // count from the start of the mission. The briefing is reported as a record of its own.
  void general(const Mission& a, const Mission& b) {
    const Fields fa = fieldsOf(FieldRecord::kGeneral, &a), fb = fieldsOf(FieldRecord::kGeneral, &b);
    compare("general", nullptr, 0, &fa, &fb);
    const Fields ba{{"briefing", textValue(a.briefing, kBriefingSize)}};
    const Fields bb{{"briefing", textValue(b.briefing, kBriefingSize)}};
    compare("briefing", nullptr, 0, &ba, &bb);
  }

  // Items by id, in the order of their ids; ids that several items share
  // pair up in table order.
  void items(const Mission& a, const Mission& b) {
    struct Place {
      int32_t id;
      int side;  // 0: a, 1: b
      int index;
      // Sorting by id, then side, then index puts equal ids next to each other and keeps table
      // order within each side.
      bool operator<(const Place& o) const {
        return id != o.id ? id < o.id : side != o.side ? side < o.side : index < o.index;
      }
    };
    const int na = std::clamp<int32_t>(a.item_count, 0, kMaxItems), nb = std::clamp<int32_t>(b.item_count, 0, kMaxItems);
    std::vector<Place> places;
    places.reserve(static_cast<size_t>(na + nb));
    for (int i = 0; i < na; ++i) places.push_back({a.items[i].id, 0, i});
    for (int i = 0; i < nb; ++i) places.push_back({b.items[i].id, 1, i});
    std::sort(places.begin(), places.end());
    std::pair<std::vector<int>, std::vector<int>> pair;
    // The inner loop moves at past the whole run of one id, and takes at least one entry, so the
    // outer loop advances.
    for (size_t at = 0; at < places.size();) {
      const int32_t id = places[at].id;
      pair.first.clear();
      pair.second.clear();
      for (; at < places.size() && places[at].id == id; ++at)
        (places[at].side == 0 ? pair.first : pair.second).push_back(places[at].index);
      itemsWithId(a, b, id, pair);
    }
  }

  // The items of one id in a and in b, by their indexes, paired in table order.
  void itemsWithId(const Mission& a, const Mission& b, int32_t id,
                   const std::pair<std::vector<int>, std::vector<int>>& pair) {
    // Items beyond the shorter side have no partner: if id 7 occurs twice in a and once in b, the
    // first two are compared and a's second is reported as removed.
    const size_t n = std::max(pair.first.size(), pair.second.size());
    for (size_t k = 0; k < n; ++k) {
      if (k < pair.first.size() && k < pair.second.size() &&
          sameFields(FieldRecord::kItem, &a.items[pair.first[k]], &b.items[pair.second[k]]))
        continue;
      Fields fa, fb;
      if (k < pair.first.size()) fa = fieldsOf(FieldRecord::kItem, &a.items[pair.first[k]]);
      if (k < pair.second.size()) fb = fieldsOf(FieldRecord::kItem, &b.items[pair.second[k]]);
      // compare may append several entries, one per differing field, and all of them get the
      // item's table index. It is the index in b, or in a when the item was removed.
      const size_t before = out.size();
      compare("item", "id", id, k < pair.first.size() ? &fa : nullptr, k < pair.second.size() ? &fb : nullptr);
      const int index = k < pair.second.size() ? pair.second[k] : pair.first[k];
      for (size_t c = before; c < out.size(); ++c) out[c].index = index;
    }
  }

  // Records by number: one that holds nothing is not there.
  template <typename Record, size_t N>
  void numbered(const char* record, FieldRecord kind, const Record (&a)[N], const Record (&b)[N]) {
    // Slot n of a is held against slot n of b, so a record moved to another number shows as one
    // removed and one added if its new slot was empty. A record whose compared fields are all
    // cleared in b is reported as removed.
    for (size_t n = 0; n < N; ++n) {
      if (sameFields(kind, &a[n], &b[n])) continue;  // both empty or both the same
      const Fields fa = fieldsOf(kind, &a[n]), fb = fieldsOf(kind, &b[n]);
      compare(record, "number", static_cast<int64_t>(n), allEmpty(fa) ? nullptr : &fa,
              allEmpty(fb) ? nullptr : &fb);
    }
  }

  // Only the counted rows go in; values left in rows beyond the count are not compared.
  static Fields eventFields(const MissionEvent& ev) {
    Fields f = fieldsOf(FieldRecord::kEvent, &ev);
    f.emplace_back("triggers", rowsValue(ev.triggers, ev.trigger_count));
    f.emplace_back("actions", rowsValue(ev.actions, ev.action_count));
    return f;
  }

  void events(const Mission& a, const Mission& b) {
    const int na = std::clamp<int32_t>(a.event_count, 0, kMaxEvents);
    const int nb = std::clamp<int32_t>(b.event_count, 0, kMaxEvents);
    // Events pair by position alone. If a holds X, Y and b holds W, X, Y, then 0 and 1 are
    // reported as changed where their fields differ, and 2 as added.
    for (int e = 0; e < std::max(na, nb); ++e) {
      Fields fa, fb;
      if (e < na) fa = eventFields(a.events[e]);
      if (e < nb) fb = eventFields(b.events[e]);
      compare("event", "index", e, e < na ? &fa : nullptr, e < nb ? &fb : nullptr);
    }
  }

  void wind(const Mission& a, const Mission& b) {
    const size_t count = std::max(a.wind_zones.size(), b.wind_zones.size());
    for (size_t n = 0; n < count; ++n) {
      Fields fa, fb;
      // Zones also pair by position, and one that is all zeros still counts as there, unlike a
      // numbered record.
      const bool in_a = n < a.wind_zones.size(), in_b = n < b.wind_zones.size();
      if (in_a) fa = fieldsOf(FieldRecord::kWind, &a.wind_zones[n]);
      if (in_b) fb = fieldsOf(FieldRecord::kWind, &b.wind_zones[n]);
      compare("wind", "index", static_cast<int64_t>(n), in_a ? &fa : nullptr, in_b ? &fb : nullptr);
    }
  }
};

}  // namespace

// The order of these calls is the order of the result.
std::vector<DiffChange> diff_Missions(const Mission& a, const Mission& b) {
  Differ d;
  d.general(a, b);
  d.items(a, b);
  d.numbered("waypoint", FieldRecord::kWaypoint, a.paths, b.paths);
  d.numbered("group", FieldRecord::kGroup, a.groups, b.groups);
  d.numbered("wav_list", FieldRecord::kWavList, a.wav_lists, b.wav_lists);
  // A layer is a bare char array, so its address serves as the record and its table's offsets
  // count from the first character.
  d.numbered("layer", FieldRecord::kLayer, a.layers, b.layers);
  d.numbered("areatrig", FieldRecord::kAreaTrigger, a.area_triggers, b.area_triggers);
  d.events(a, b);
  d.wind(a, b);
  // The move is needed because out is a member, which a plain return would copy.
  return std::move(d.out);
}

namespace {
std::string numbersText(const std::vector<int32_t>& numbers) {
  std::string s = "[";
  for (size_t i = 0; i < numbers.size(); ++i) s += (i ? " " : "") + std::to_string(numbers[i]);
  return s + "]";
}
}  // namespace

std::string diff_ValueText(const DiffValue& v) {
  switch (v.kind) {
    case DiffValue::Kind::kNumber: return std::to_string(v.number);
    case DiffValue::Kind::kText: {
      std::string s = "\"";
      // A newline is written as backslash and n to keep the change on one line; other characters,
      // quotes included, go through unchanged.
      for (char c : v.text) s += c == '\n' ? std::string("\\n") : std::string(1, c);
      return s + "\"";
    }
    case DiffValue::Kind::kNumbers: return numbersText(v.numbers);
    case DiffValue::Kind::kRows: {
      std::string s = "[";
      // Rows nest in an outer pair of brackets, as in [[1 0] [2 5]] for two short rows.
      for (size_t i = 0; i < v.rows.size(); ++i) s += (i ? " " : "") + numbersText(v.rows[i]);
      return s + "]";
    }
    case DiffValue::Kind::kNone: break;
  }
  return "";
}

// The number appears only when the record has a key, which general and briefing lack. An added
// group 3 gives "group 3: added"; a change goes on with the field and both values.
std::string diff_Line(const DiffChange& c) {
  std::string s = c.record;
  if (c.key) s += " " + std::to_string(c.which);
  switch (c.kind) {
    case DiffKind::kAdded: return s + ": added";
    case DiffKind::kRemoved: return s + ": removed";
    case DiffKind::kChanged: break;
  }
  return s + ": " + c.field + ": " + diff_ValueText(c.before) + " -> " + diff_ValueText(c.after);
}
