/*
 * Runs the mission check and words its results. Each lint_Check call builds a Checker, which first
 * tallies markers, corners, group members and item classes in one pass over the items. The later
 * passes compare fields, items, paths and event rows with those tallies and with the LintData the
 * caller supplies, and append to one problem list. The free functions after the class turn a
 * finished problem into text, a JSON key, an item id or a pass/fail answer, without running the
 * check again.
 */
#include "core/mission/mission_lint.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "core/data/item_defs.h"
#include "core/data/text_format.h"
#include "core/mission/mission_export.h"

namespace {
// The terrain's definition file as the mission names it: ".trn" added only to a bare name.
std::string terrainFile(const std::string& terrain) {
  // Only a dot after the last slash or backslash counts as an extension: "desert.trn" stays as it
  // is, while "maps.v2/desert" has its dot in the folder part and becomes "maps.v2/desert.trn".
  const size_t dot = terrain.find_last_of('.');
  if (dot != std::string::npos && terrain.find_first_of("/\\", dot) == std::string::npos) return terrain;
  return terrain + ".trn";
}
}  // namespace

namespace {

// The binary mission's text fields and their widths.
struct TextField {
  const char* keyword;
  size_t offset;
  size_t size;    // of the record's buffer
  size_t binary;  // of the binary field
};
// Each size must match the buffer its offset points at, because general() scans up to that many
// bytes. The keyword becomes the problem's name, which lint_FieldKeyword hands back to callers.
const TextField kTextFields[] = {
    {"name", offsetof(GeneralInfo, name), kNameSize, 32},
    {"designer", offsetof(GeneralInfo, designer), kNameSize, 32},
    {"terrain", offsetof(GeneralInfo, terrain), kShortNameSize, 16},
    {"cnv_file", offsetof(GeneralInfo, cnv_file), kShortNameSize, 16},
    {"tt_file", offsetof(GeneralInfo, tt_file), kShortNameSize, 16},
};

struct EquipmentField {
  const char* keyword;
  int32_t GeneralInfo::*value;
};
// The order must follow LintEquipment: general() uses one index for this table and for
// LintData::equipment, and lint_FieldKeyword returns that index as the place in the
// default_equipment line.
const EquipmentField kEquipment[kLintEquipmentSlots] = {
    {"primary", &GeneralInfo::primary},
    {"secondary", &GeneralInfo::secondary},
    {"auxiliary", &GeneralInfo::auxiliary},
    {"sidearm", &GeneralInfo::sidearm},
};

// The export's class groups in the order it checks them.
enum ClassGroup { kDecorations, kMarkers, kPeople, kItems, kClassGroups };
// The name is shown to the user and is also the problem's name; the limit is the largest count
// that still passes.
struct ClassGroupLimit {
  const char* name;
  int limit;
};
// Indexed by ClassGroup, so the rows must keep the order of the enum.
const ClassGroupLimit kClassGroupLimits[kClassGroups] = {
    {"decorations", kLimitDecorations},
    {"markers", kLimitMarkers},
    {"people", kLimitOrganics},
    {"items", kLimitItems},
};

// A class without a case of its own, 0 or an unknown number included, counts as an item, so every
// mission item falls into exactly one group.
ClassGroup classGroupOf(int32_t item_class) {
  switch (item_class) {
    case 2: case 5: return kDecorations;
    case 4: return kMarkers;
    case 3: return kPeople;
    default: return kItems;
  }
}

std::string fmt(const char* format, std::initializer_list<FmtArg> args) { return text_Format(format, args); }

// Good for one run: the tallies only ever grow, and run() moves the problem list out. It keeps
// references to the mission and the data, so both must outlive it.
class Checker {
 public:
  Checker(const Mission& m, const LintData& d) : m_(m), d_(d) {}

  std::vector<LintProblem> run() {
    // The tallies must come first, since the later passes read them; with empty ones every path in
    // use would look as if it had no marker. The order of the other calls is the order of the
    // problems in the result.
    count();
    general();
    items();
    paths();
    events();
    classGroups();
    return std::move(out_);
  }

 private:
  void add(const char* code, bool error, LintSubject s, int32_t number, std::string name, std::string message) {
    out_.push_back({code, error, s, number, std::move(name), std::move(message)});
  }

  // The stored count is clamped before it bounds a loop, so a negative count checks nothing and
  // one too large stops at the end of the array.
  int itemCount() const { return std::clamp<int32_t>(m_.item_count, 0, kMaxItems); }
  int eventCount() const { return std::clamp<int32_t>(m_.event_count, 0, kMaxEvents); }

  // Markers of each path, corners of each area trigger, members of each group.
  void count() {
    for (int i = 0; i < itemCount(); ++i) {
      const MissionItem& it = m_.items[i];
      // On a marker waypoint_id is the path it belongs to; on other items it is the path they
      // follow, which items() checks. Number 0 means no path, and the range test keeps the index
      // inside the array.
      if (it.type_id == kWaypointMarkerType && it.waypoint_id >= 1 && it.waypoint_id < kMaxPaths)
        ++markers_[it.waypoint_id];
      if (it.type_id == kAreaCornerType && it.wpnumber >= 1 && it.wpnumber < kMaxAreaTriggers)
        ++corners_[it.wpnumber];
      // Every item may belong to a group, whatever its type, so this test does not look at
      // type_id.
      if (it.group_id >= 1 && it.group_id < kMaxGroups) ++members_[it.group_id];
      ++class_counts_[classGroupOf(it.item_class)];
    }
  }

  void general() {
    const GeneralInfo& g = m_.general;
    for (const TextField& f : kTextFields) {
      const char* text = reinterpret_cast<const char*>(&g) + f.offset;
      // The scan is bounded by the buffer, so a text that fills it without a terminating NUL is
      // still measured correctly.
      const size_t length = strnlen(text, f.size);
      // a field of N bytes keeps N - 1 characters and its terminating NUL, as the export cuts it
      const size_t kept = f.binary - 1;
      // A 40-character name in a 32-byte binary field is reported as 40 characters of which 31 are
      // kept; one of exactly 31 passes.
      if (length > kept)
        add("text-cut", false, LintSubject::kField, 0, f.keyword,
            fmt("%i characters, the binary mission keeps %i", {static_cast<int>(length), static_cast<int>(kept)}));
    }
    for (int s = 0; s < kLintEquipmentSlots; ++s) {
      // A null table means the caller has no list for this slot, and the slot is then skipped
      // rather than reported.
      const std::vector<int32_t>* table = d_.equipment[s];
      const int32_t value = g.*kEquipment[s].value;
      // 0 leaves the slot to the game's default
      if (table && value != 0 && std::find(table->begin(), table->end(), value) == table->end())
        add("equipment", false, LintSubject::kField, 0, kEquipment[s].keyword,
            fmt("%i is not in the %s table", {value, kEquipment[s].keyword}));
    }
    // The length is bounded by the buffer, as the terrain name may fill it without a NUL.
    const std::string terrain(g.terrain, strnlen(g.terrain, sizeof g.terrain));
    // With kUnknown nothing is said about the definition, though a black colour map is still
    // reported. A missing definition hides the colour map warning, so the terrain gives at most
    // one of the two.
    if (d_.terrain == LintPresence::kMissing)
      add("missing-terrain", true, LintSubject::kField, 0, "terrain",
          terrain.empty() ? std::string("the mission names no terrain")
                          : fmt("terrain definition %s is not in the game data", {terrainFile(terrain)}));
    else if (d_.colour_map_black)
      add("black-colour-map", false, LintSubject::kField, 0, "terrain",
          fmt("the colour map of %s does not load (not a 1024 x 1024 baseline JPEG, TGA or PCX) and shows black",
              {terrain}));
  }

  void items() {
    std::unordered_set<int32_t> ids;
    // Room for twice the items up front keeps the set from rehashing while it fills.
    ids.reserve(static_cast<size_t>(itemCount()) * 2);
    for (int i = 0; i < itemCount(); ++i) {
      const MissionItem& it = m_.items[i];
      if (d_.definitions) {
        const ItemDef* def = items_Get(it.def_index);
        // Finding a definition is not enough: def_index could point at the definition of another
        // type, so its number must also equal the item's type_id.
        if (!def || def->item_number != it.type_id)
          add("unknown-type", true, LintSubject::kItem, i, "", fmt("type %i has no definition", {it.type_id}));
      }
      // Only the later holders of an id are reported: three items with id 7 give two problems, on
      // the second and the third.
      if (!ids.insert(it.id).second)
        add("duplicate-id", true, LintSubject::kItem, i, "", fmt("an earlier item already has id %i", {it.id}));
      // Markers are left out because they make up the path instead of following it; for them the
      // count could not be 0 anyway.
      if (it.type_id != kWaypointMarkerType && it.waypoint_id >= 1 && it.waypoint_id < kMaxPaths &&
          markers_[it.waypoint_id] == 0)
        add("empty-path", true, LintSubject::kItem, i, "",
            fmt("follows waypoint path %i, which has no marker", {it.waypoint_id}));
      // The count includes this item, so 1 means that no other corner shares its area trigger.
      if (it.type_id == kAreaCornerType && it.wpnumber >= 1 && it.wpnumber < kMaxAreaTriggers &&
          corners_[it.wpnumber] == 1)
        add("lonely-corner", false, LintSubject::kItem, i, "",
            fmt("the only corner marker of area trigger %i", {it.wpnumber}));
      // Positions are in 1/256 m, so 262144 is 1024 m and lies just inside. The message divides
      // with truncation toward zero: x = 262400 reads 1025 m, but 262145 still reads 1024 m.
      if (it.x < -kLintSquare || it.x > kLintSquare || it.y < -kLintSquare || it.y > kLintSquare)
        add("outside-map", false, LintSubject::kItem, i, "",
            fmt("at %i m, %i m, beyond the mission's square (1024 m each way from the centre)",
                {it.x / 256, it.y / 256}));
    }
  }

  void paths() {
    // Path 0 stands for no path. A path with no marker is not reported here but at the item or
    // event row that names it.
    for (int p = 1; p < kMaxPaths; ++p)
      if (markers_[p] == 1)
        add("lonely-waypoint", false, LintSubject::kPath, p, "", "the path has only one marker");
  }

  // Whether the record a variable names is there; 0 names nothing for numbered records.
  // A missing event is an error; a missing group, path, area trigger or wav
  // list a warning: the row then has nothing to act on, and the mission still loads.
  void reference(int e, const char* row, int r, LintRef ref, int32_t v) {
    switch (ref) {
      case LintRef::kNone: return;
      case LintRef::kEvent:
        // Events count from 0, so 0 is a real reference here. With three events, 0 to 2 pass and 3
        // is reported.
        if (v < 0 || v >= eventCount())
          add("event-ref", true, LintSubject::kEvent, e, "",
              fmt("%s %i names event %i, which does not exist", {row, r, v}));
        return;
      case LintRef::kGroup:
        if (v == 0) return;
        // A group exists when it has a member or a description, so an empty but described group
        // passes. The range tests come first to keep the index inside both arrays.
        if (v < 0 || v >= kMaxGroups || (members_[v] == 0 && !m_.groups[v].description[0]))
          add("group-ref", false, LintSubject::kEvent, e, "",
              fmt("%s %i names group %i, which does not exist", {row, r, v}));
        return;
      case LintRef::kPath:
        if (v == 0) return;
        if (v < 0 || v >= kMaxPaths || markers_[v] == 0)
          add("path-ref", false, LintSubject::kEvent, e, "",
              fmt("%s %i names waypoint path %i, which has no marker", {row, r, v}));
        return;
      case LintRef::kAreaTrigger:
        if (v == 0) return;
        if (v < 0 || v >= kMaxAreaTriggers || corners_[v] == 0)
          add("area-ref", false, LintSubject::kEvent, e, "",
              fmt("%s %i names area trigger %i, which has no corner markers", {row, r, v}));
        return;
      case LintRef::kWavList:
        // Wav lists also count from 0, so there is no early return for 0; a list exists when its
        // file name is not empty.
        if (v < 0 || v >= kMaxWavLists || !m_.wav_lists[v].file_name[0])
          add("wav-ref", false, LintSubject::kEvent, e, "",
              fmt("%s %i names wav list %i, which has no file", {row, r, v}));
        return;
    }
  }

  // Shared by triggers and actions. The refs function reads a whole row and tells what each of its
  // four variables names; when it is null, rows of that kind are not checked.
  template <typename Row>
  void rows(int e, const char* what, const Row* rows, int32_t count, LintRowRefs (*refs)(const Row&)) {
    if (!refs) return;
    const int n = std::clamp<int32_t>(count, 0, kMaxEventRows);
    for (int r = 0; r < n; ++r) {
      const LintRowRefs slots = refs(rows[r]);
      // Slot 0 describes f[3] and slot 3 describes f[6], the fourth to seventh fields of the row.
      for (int s = 0; s < 4; ++s) reference(e, what, r, slots.slot[s], rows[r].f[3 + s]);
    }
  }

  void events() {
    for (int e = 0; e < eventCount(); ++e) {
      const MissionEvent& ev = m_.events[e];
      rows(e, "trigger", ev.triggers, ev.trigger_count, d_.trigger_refs);
      rows(e, "action", ev.actions, ev.action_count, d_.action_refs);
    }
  }

  void classGroups() {
    for (int c = 0; c < kClassGroups; ++c)
      if (class_counts_[c] > kClassGroupLimits[c].limit)
        add("export-cut", true, LintSubject::kGroup, 0, kClassGroupLimits[c].name,
            fmt("%i %s, the binary mission holds %i", {class_counts_[c], kClassGroupLimits[c].name,
                                                          kClassGroupLimits[c].limit}));
  }

  const Mission& m_;
  const LintData& d_;
  std::vector<LintProblem> out_;
  // The first three tallies are indexed by the record's own number, so element 0 stays 0.
  int markers_[kMaxPaths] = {};
  int corners_[kMaxAreaTriggers] = {};
  int members_[kMaxGroups] = {};
  int class_counts_[kClassGroups] = {};
};

}  // namespace

std::vector<LintProblem> lint_Check(const Mission& m, const LintData& data) { return Checker(m, data).run(); }

// There is no default case, so a compiler can warn when a new subject is not handled; kGroup
// leaves the switch to reach the final return.
const char* lint_SubjectKey(LintSubject s) {
  switch (s) {
    case LintSubject::kItem: return "item";
    case LintSubject::kPath: return "waypoint";
    case LintSubject::kEvent: return "event";
    case LintSubject::kField: return "field";
    case LintSubject::kGroup: break;
  }
  return "class_group";
}

// Only for problems whose number is an item index. The bound is the table's size, not the
// mission's item count.
int32_t lint_ItemId(const Mission& m, const LintProblem& p) {
  return p.number >= 0 && p.number < kMaxItems ? m.items[p.number].id : 0;
}

// A problem named "sidearm" gives "default_equipment" and slot 3, "terrain" gives "terrain" and
// -1. In the second case the pointer is into p.name and lasts only as long as the problem is
// unchanged.
const char* lint_FieldKeyword(const LintProblem& p, int& slot) {
  for (int s = 0; s < kLintEquipmentSlots; ++s)
    if (p.name == kEquipment[s].keyword) {
      slot = s;
      return "default_equipment";
    }
  slot = -1;
  return p.name.c_str();
}

// Field and group problems are identified by their name, the others by their number.
std::string lint_SubjectText(const Mission& m, const LintProblem& p) {
  switch (p.subject) {
    case LintSubject::kItem: return fmt("item %i (id %i)", {p.number, lint_ItemId(m, p)});
    case LintSubject::kPath: return fmt("path %i", {p.number});
    case LintSubject::kEvent: return fmt("event %i", {p.number});
    case LintSubject::kField: return p.name;
    case LintSubject::kGroup: break;
  }
  return "class group " + p.name;
}

std::string lint_Line(const Mission& m, const LintProblem& p) {
  return lint_SubjectText(m, p) + ": " + p.code + ": " + p.message;
}

std::string lint_RowText(const Mission& m, const LintProblem& p, const char* severity) {
  return std::string(severity) + ": " + p.code + ": " + lint_SubjectText(m, p) + ": " + p.message;
}

const char* lint_ClassGroupName(int32_t item_class) { return kClassGroupLimits[classGroupOf(item_class)].name; }

// An empty list never fails, even when strict.
bool lint_Fails(const std::vector<LintProblem>& problems, bool strict) {
  for (const LintProblem& p : problems)
    if (strict || p.error) return true;
  return false;
}
