/*
 * Makes test fixtures in memory or in a scratch directory, and sets up process-wide state for the
 * length of a test. The chained builders only collect entries; their build calls turn these into
 * the spec structs of the shared writers, which produce the bytes. The owner types install or
 * clear something global in the constructor (default text table, item table, current directory)
 * and undo it in the destructor. That state is shared, so two owners of one kind should not
 * overlap.
 */
#include "tests/unit/builders.h"

#include <atomic>
#include <cstring>
#include <fstream>

#include "core/mission/mission.h"
#include "core/data/scramble.h"
#include "tools/common/game_writers.h"


Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Keys for a section already present go to that section, wherever it stands, so a name never
// appears twice in the built table. The six adds in eventTexts() give two sections of three keys,
// and a test that adds to "Triggers" extends the first.
TextTableBuilder& TextTableBuilder::add(const std::string& section, const std::string& key,
                                        const std::string& text) {
  for (Section& s : sections_) {
    if (s.name == section) {
      s.keys.emplace_back(key, text);
      return *this;
    }
  }
  sections_.push_back({section, {{key, text}}});
  return *this;
}

Bytes TextTableBuilder::build() const {
  std::vector<TextSectionSpec> specs;
  for (const Section& s : sections_) specs.push_back({s.name, s.keys});
  return textTable_Build(specs);
}

DefaultTexts::DefaultTexts(const TextTableBuilder& texts) : table_(text_FromBytes(texts.build())) {
  text_SetDefault(table_.get());
}

// The body runs before table_ is destroyed, so the default pointer is cleared while the table
// still exists. It goes back to null, not to a table installed earlier.
DefaultTexts::~DefaultTexts() { text_SetDefault(nullptr); }

TextTableBuilder eventTexts() {
  return TextTableBuilder()
      .add("Triggers", "EVENT_NUM", "Event %i")
      .add("Triggers", "EVENT_TRIGGERED", "event %i happened")
      .add("Triggers", "GROUP_SEES_GROUP", "group %i sees group %i")
      .add("Trigger Logic", "AND", " and")
      .add("Trigger Logic", "OR", " or")
      .add("Trigger Logic", "XOR", " xor");
}

EventTrigger eventTrigger(int32_t flags, int32_t type, int32_t cond, int32_t v1, int32_t v2, int32_t v3, int32_t v4,
                          int32_t f8) {
  return EventTrigger{{flags, type, cond, v1, v2, v3, v4, f8}};
}

// The sub-type takes the slot that holds the condition in a trigger row. The first and last fields
// and variables 3 and 4 are 0; a test that needs them spells out the row.
EventAction eventAction(int32_t type, int32_t sub, int32_t v1, int32_t v2) {
  return EventAction{{0, type, sub, v1, v2, 0, 0, 0}};
}

ModelMeshSpec triangleMesh() {
  ModelMeshSpec m;
  m.vertices = {{100, -20, 7, 0}, {0, 0, 0, 0}, {50, 50, 0, 0}};
  ModelFaceSpec f;
  f.index[0] = 0;
  f.index[1] = 1;
  f.index[2] = 2;
  f.u[0] = 65535;
  f.v[0] = 65535;
  m.faces.push_back(f);
  return m;
}

PffBuilder& PffBuilder::add(const std::string& name, const Bytes& data, bool scrambled) {
  entries_.push_back({name, data, scrambled});
  return *this;
}

Bytes PffBuilder::build() const {
  std::vector<PffEntrySpec> specs;
  for (const Entry& e : entries_) specs.push_back({e.name, e.data, e.scrambled});
  return pff_Build(specs, header_size_);
}

TempDir::TempDir(bool enter) : entered_(enter) {
  static std::atomic<int> counter{0};
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    // Names can recur between processes. create_directory returns false for a directory that
    // exists, so the loop ends only on one this call made, and the destructor's remove_all cannot
    // hit another's files.
    path_ = base / ("kvtest_" + std::to_string(std::rand()) + "_" + std::to_string(counter++));
    if (std::filesystem::create_directory(path_)) break;
  }
  if (enter) {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The directory is left before it is removed, since Windows refuses to delete a current
  // directory. The error_code overloads keep a failure from throwing out of the destructor.
  if (entered_) std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const Bytes& data) const {
  std::ofstream f(path_ / name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

ItemDef makeDef(const char* name, int32_t item_number, int32_t type, int32_t attributes) {
  ItemDef d;
  // Fields without a parameter read as 0 in every definition made here.
  std::memset(&d, 0, sizeof d);
  str_Copy(d.name, name);
  d.item_number = item_number;
  d.type = type;
  d.attributes = attributes;
  return d;
}

void installMarkerDefs() {
  const ItemDef defs[] = {
      makeDef("Jeep", 1001, 1),
      makeDef("Soldier Blue", 2001, 3, kDefGood),
      makeDef("Soldier Red", 2002, 3, kDefGood | kDefEvil),
      makeDef("Waypoint", 6005, 4),
      makeDef("Area Corner", 6013, 4),
      makeDef("House", 3001, 5),
  };
  items_Replace(defs, static_cast<int>(sizeof defs / sizeof defs[0]));
}

ItemTableOwner::ItemTableOwner(Start start) {
  // The release comes first, so definitions left by earlier code cannot leak in; kEmpty stops
  // there.
  items_ReleaseTable();
  if (start == kMarkerDefs) installMarkerDefs();
}

ItemTableOwner::~ItemTableOwner() { items_ReleaseTable(); }

std::tm localTime(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0: 2024 and 3 become 124 and 2. Seconds,
  // weekday and the daylight flag stay 0, as nothing normalises the value.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}
