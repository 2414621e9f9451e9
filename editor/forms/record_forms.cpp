/*
 * Gives four kinds of mission record one common set of dialog fields, and selects the items that
 * belong to a record. The record kind picks the table, the range of numbers and the fields that
 * apply; list, show and store all check the number against that range before they index a table.
 * Sizes are worked out from the mission on each show and are not stored back. The selecting
 * functions add to the current selection.
 */
#include "editor/forms/record_forms.h"

#include <memory>

#include "core/data/strings.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "editor/forms/form_common.h"
#include "editor/forms/general_info_form.h"
#include "core/mission/mission_derived.h"
#include "core/mission/mission_ops.h"
#include "core/map/map_render.h"

namespace {

// Does not check n, so callers must pass it through valid first. Wav lists leave the switch and
// are answered by the last return.
const char* description(const Mission& m, RecordKind kind, int n) {
  switch (kind) {
    case RecordKind::kWaypoints: return m.paths[n].description;
    case RecordKind::kAreaTriggers: return m.area_triggers[n].description;
    case RecordKind::kGroups: return m.groups[n].description;
    case RecordKind::kWavLists: break;
  }
  return m.wav_lists[n].description;
}

bool valid(RecordKind kind, int n) { return n >= form_RecordFirst(kind) && n <= form_RecordLast(kind); }

// A colour outside 0 to 16 has no list position and becomes -1; storing the unchanged fields then
// writes that -1 into the record.
int32_t shownColour(int32_t colour) { return colour >= 0 && colour < kRecordColourCount ? colour : -1; }

std::string sizeText(int32_t count) {
  return text_Format(text_Get("Dialog Message", "SIZE"), {static_cast<int>(count)});
}

// Touches only the given bit, which is how a path keeps its other attributes.
void setBit(int32_t& word, int32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

}  // namespace

// Entry 0 of the path, area trigger and group tables is not offered as a record, while wav lists
// use theirs.
int form_RecordFirst(RecordKind kind) { return kind == RecordKind::kWavLists ? 0 : 1; }

int form_RecordLast(RecordKind kind) {
  switch (kind) {
    case RecordKind::kWaypoints: return kMaxPaths - 1;
    case RecordKind::kAreaTriggers: return kMaxAreaTriggers - 1;
    case RecordKind::kGroups: return kMaxGroups - 1;
    case RecordKind::kWavLists: break;
  }
  return kMaxWavLists - 1;
}

std::string form_RecordListEntry(const Mission& m, RecordKind kind, int number) {
  if (!valid(kind, number)) return std::string();
  // Wav list 0 is listed as 1, whereas path 1 is listed as 1 already.
  const int shown = kind == RecordKind::kWavLists ? number + 1 : number;
  return form_RecordEntry(shown, description(m, kind, number));
}

std::vector<std::string> form_RecordListEntries(const Mission& m, RecordKind kind) {
  std::vector<std::string> out;
  for (int n = form_RecordFirst(kind); n <= form_RecordLast(kind); ++n)
    out.push_back(form_RecordListEntry(m, kind, n));
  return out;
}

std::vector<std::string> form_RecordColourTexts() {
  // The order is data: a key's position is the number stored as the record's colour, so moving a
  // key would recolour existing records. The count must match too, since a missing key would leave
  // a null pointer for the loop below.
  static const char* const kKeys[kRecordColourCount] = {
      "ORANGE", "BLACK", "YELLOW", "RED",   "GREEN", "BLUE", "GRAY",    "LTGRAY", "PURPLE",
      "CYAN",   "BROWN", "AQUA",   "INDIGO", "TAN",  "TEAL", "DARKRED", "WHITE"};
  std::vector<std::string> out;
  for (const char* k : kKeys) out.emplace_back(text_Get("Colors", k));
  return out;
}

// An invalid number answers the default fields: empty texts, no colour and cleared boxes. Fields
// that a kind lacks keep these defaults as well.
RecordFields form_RecordShow(const Mission& m, RecordKind kind, int number) {
  RecordFields f;
  if (!valid(kind, number)) return f;
  f.description = description(m, kind, number);
  switch (kind) {
    case RecordKind::kWaypoints: {
      const WaypointPath& p = m.paths[number];
      f.colour = shownColour(p.color);
      f.no_loop = (p.attrib & kPathNoLoop) != 0;
      f.blue = (p.attrib & kPathTeamBlue) != 0;
      f.red = (p.attrib & kPathTeamRed) != 0;
      // The table is held on the heap, not the stack, and is filled for all paths although only
      // one count is read.
      const auto paths = std::make_unique<PathTable>();
      mission_PathMembers(m, *paths);
      f.size = sizeText((*paths)[static_cast<size_t>(number)].count);
      break;
    }
    case RecordKind::kAreaTriggers: f.colour = shownColour(m.area_triggers[number].color); break;
    case RecordKind::kGroups: f.size = sizeText(mission_GroupSizes(m)[static_cast<size_t>(number)]); break;
    case RecordKind::kWavLists: f.file_name = m.wav_lists[number].file_name; break;
  }
  return f;
}

// The size text is ignored because it is derived. Texts are cut to the dialog's limits before the
// copy, and wav lists cut the description again from the full text to their own shorter limit.
void form_RecordStore(Mission& m, RecordKind kind, int number, const RecordFields& f) {
  if (!valid(kind, number)) return;
  const std::string desc = form_Cut(f.description, kRecordDescriptionChars);
  switch (kind) {
    case RecordKind::kWaypoints: {
      WaypointPath& p = m.paths[number];
      str_Copy(p.description, desc.c_str());
      // Stored without a range check, so the caller must supply a list position or -1.
      p.color = f.colour;
      setBit(p.attrib, kPathNoLoop, f.no_loop);
      setBit(p.attrib, kPathTeamBlue, f.blue);
      setBit(p.attrib, kPathTeamRed, f.red);
      break;
    }
    case RecordKind::kAreaTriggers:
      str_Copy(m.area_triggers[number].description, desc.c_str());
      m.area_triggers[number].color = f.colour;
      break;
    case RecordKind::kGroups: str_Copy(m.groups[number].description, desc.c_str()); break;
    case RecordKind::kWavLists:
      str_Copy(m.wav_lists[number].description, form_Cut(f.description, kWavDescriptionChars).c_str());
      str_Copy(m.wav_lists[number].file_name, form_Cut(f.file_name, kWavFileNameChars).c_str());
      break;
  }
}

// Path 0 and numbers past the table select nothing, which also keeps the table index below in
// range.
void form_SelectPathMarkers(Mission& m, int path) {
  if (path < 1 || path >= kMaxPaths) return;
  const auto paths = std::make_unique<PathTable>();
  mission_PathMembers(m, *paths);
  const PathMembers& p = (*paths)[static_cast<size_t>(path)];
  for (int i = 0; i < p.count; ++i) mission_Select(m, p.items[i]);
}

// Both tests are needed: a matching number on an item of another type does not make it a corner of
// this trigger.
void form_SelectAreaMarkers(Mission& m, int trigger) {
  for (int i = 0; i < m.item_count && i < kMaxItems; ++i)
    if (m.items[i].type_id == kAreaCornerType && m.items[i].wpnumber == trigger) mission_Select(m, i);
}

// Visibility is judged by map_ItemShown with the caller's flags, so the same group can yield a
// different selection when those flags change.
void form_SelectGroupMembers(Mission& m, int group, uint32_t show_flags) {
  for (int i = 0; i < m.item_count && i < kMaxItems; ++i)
    if (m.items[i].group_id == group && map_ItemShown(m, i, show_flags)) mission_Select(m, i);
}
