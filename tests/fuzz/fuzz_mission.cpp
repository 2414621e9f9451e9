// A libFuzzer target over mission text files: each of its first lines is read
// as a plain line of numbers and as a split line into the records of items,
// paths, groups and areas, which must agree; a file that reads is saved,
// read again and saved again, and both saves must be the same text (the round
// trip); then its lists, its event texts, a small map, its check, its diff
// against the saved copy and its binary form are made from it. Build and run: see scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/data/item_defs.h"
#include "core/data/sunsets.h"
#include "core/game/check_data.h"
#include "core/events/event_table.h"
#include "core/mission/mission.h"
#include "core/mission/mission_diff.h"
#include "core/mission/mission_fields.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_lists.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "core/map/map_render.h"
#include "core/map/terrain.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct State {
  Mission* m = mission_New();
  Mission* again = mission_New();
  std::unique_ptr<TerrainMaps> terrain = terrain_NewMaps();
  std::vector<uint32_t> pixels = std::vector<uint32_t>(64 * 48);
  SunsetTable sunsets;
};

State& state() {
  static State s = [] {
    fuzz::Setup();
    // a few definitions, so that names resolve and items fall into every export section
    ItemDef defs[6] = {};
    const int32_t numbers[6] = {1001, 2001, 3001, 6005, 6013, 7001};
    const int32_t types[6] = {1, 3, 5, 4, 4, 2};
    const char* names[6] = {"Jeep", "Rifleman", "House", "Waypoint", "Corner", "Tree"};
    for (int i = 0; i < 6; ++i) {
      str_Copy(defs[i].name, names[i]);
      defs[i].item_number = numbers[i];
      defs[i].type = types[i];
    }
    items_Replace(defs, 6);
    State st;
    st.sunsets.count = 1;
    return st;
  }();
  return s;
}

std::tm fixedTime() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mday = 1;
  return t;
}

// A line read the plain way (when it is taken) sets what the split line sets.
template <typename Record>
void plainAgrees(FieldRecord kind, const std::vector<char>& padded, size_t n) {
  Record plain{}, split{};
  if (fields_ReadPlainLine(kind, &plain, padded.data(), n) != kParseOk) return;
  const std::string line(padded.data(), n);
  fuzz::Check(fields_ReadLine(fields_Table(kind), &split, SplitLine(line.c_str())) == kParseOk,
              "a plain line reads as a split line");
  fuzz::Check(std::memcmp(&plain, &split, sizeof plain) == 0, "a plain line sets what the split line sets");
  // the same when the rows after one read before are tried first
  for (const int before : {-1, 1, 5, 9, 13, 17}) {
    Record guessed{};
    int last = before;
    fuzz::Check(fields_ReadPlainLine(kind, &guessed, padded.data(), n, &last) == kParseOk &&
                    std::memcmp(&guessed, &plain, sizeof plain) == 0,
                "a plain line reads the same after any row");
  }
}

void plainLinesAgree(const uint8_t* data, size_t size) {
  size_t at = 0;
  for (int lines = 0; at < size && lines < 64; ++lines) {
    const void* lf = std::memchr(data + at, '\n', size - at);
    const size_t end = lf ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) : size;
    const size_t n = end - at;
    if (n < kTextLinePiece) {
      std::vector<char> padded(data + at, data + end);
      padded.resize(n + 16, '7');  // what follows a line in the reader's buffer
      plainAgrees<MissionItem>(FieldRecord::kItem, padded, n);
      plainAgrees<WaypointPath>(FieldRecord::kWaypoint, padded, n);
      plainAgrees<ItemGroup>(FieldRecord::kGroup, padded, n);
      plainAgrees<AreaTrigger>(FieldRecord::kAreaTrigger, padded, n);
    }
    at = end + 1;
  }
}

}  // namespace

// The static missions live outside the heap, where the leak checker does not
// look for pointers: the memory of their wind zones is given back after every
// input, or the zones of the last input would count as leaked at exit.
struct DropWindZones {
  State& s;
  ~DropWindZones() {
    std::vector<WindZone>().swap(s.m->wind_zones);
    std::vector<WindZone>().swap(s.again->wind_zones);
  }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  State& s = state();
  DropWindZones drop{s};
  Mission& m = *s.m;
  plainLinesAgree(data, size);
  if (mission_ReadText(m, reinterpret_cast<const char*>(data), size) != kParseOk) return 0;

  // the round trip
  const std::tm t = fixedTime();
  const std::string first = mission_FormatText(m, t);
  ParseStatus status;
  mission_ReadText(*s.again, first.data(), first.size(), &status);
  fuzz::Check(status.ok(), "a saved mission reads back");
  fuzz::Check(mission_FormatText(*s.again, t) == first, "saved again, a mission gives the same text");

  // what the editor and kvtool make from a mission
  mission_GroupListText(m, "", t);
  mission_AreaTriggerListText(m, "", t);
  mission_WaypointListText(m, "", t);
  event_PrintAllText(m, "", t);
  Surface surface;
  surface_Init(surface, s.pixels.data(), 64, 48);
  ViewState v;
  v.show_flags = 0xFFFFFFFFu;
  v.grid_visible = true;
  if (m.item_count > 0) {
    v.centre_x = m.items[0].x;
    v.centre_y = m.items[0].y;
  }
  map_Redraw(surface, v, m, s.terrain.get());

  // the mission check and the diff (a mission against itself has no change)
  CheckGameData check;
  checkdata_Prepare(check, m, false);
  check.lint.definitions = true;
  for (const LintProblem& p : lint_Check(m, check.lint)) lint_Line(m, p);
  for (const DiffChange& c : diff_Missions(m, *s.again)) diff_Line(c);
  fuzz::Check(diff_Missions(*s.again, *s.again).empty(), "a mission against itself has no change");

  mission_BuildBinary(m, s.sunsets);
  return 0;
}
