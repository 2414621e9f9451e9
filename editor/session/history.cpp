/*
 * Records changes to a page as steps and plays them backwards or forwards. A change is bracketed
 * by history_Begin and history_End, a painting stroke by history_BeginStroke and
 * history_EndStroke; both ends build a HistoryStep and hand it to push. history_Undo and
 * history_Redo move a step between the done and undone lists and let apply write the matching side
 * into the mission. State numbers carried by the steps tell whether the page equals its file, and
 * a running byte total bounds the memory used.
 */
#include "editor/session/history.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "core/map/terrain.h"
#include "core/mission/mission_fields.h"

namespace {

// The history keeps and compares records as bytes. Each record it compares
// whole is pinned to have no padding and no two byte patterns for one value,
// so equal bytes are equal records and a record's bytes restore it.
template <typename T>
constexpr bool kPlainRecord = std::has_unique_object_representations_v<T> && std::is_trivially_copyable_v<T>;
static_assert(kPlainRecord<GeneralInfo> && kPlainRecord<MissionItem> && kPlainRecord<WaypointPath> &&
                  kPlainRecord<ItemGroup> && kPlainRecord<MissionEvent> && kPlainRecord<WavList> &&
                  kPlainRecord<AreaTrigger>,
              "the history compares and restores these records as bytes");

// A table of count records of element bytes at offset in the mission record,
// each compared and restored whole.
struct Section {
  size_t offset;
  size_t element;
  int count;
};

// n is the number of leading elements compared one by one. KV_VALUE treats a whole field as a
// single element, so any difference inside it stores the entire field.
#define KV_TABLE(field, n) \
  Section { offsetof(Mission, field), sizeof(Mission::field[0]), n }
#define KV_VALUE(field) \
  Section { offsetof(Mission, field), sizeof(Mission::field), 1 }

// Everything a save writes besides the items, the item and event counts and the wind zones.
const Section kSections[] = {
    KV_VALUE(general),
    KV_TABLE(paths, kMaxPaths),
    KV_TABLE(groups, kMaxGroups),
    KV_VALUE(event_count),
    KV_TABLE(events, kMaxEvents),
    KV_TABLE(wav_lists, kMaxWavLists),
    KV_TABLE(layers, kMaxLayers),
    KV_TABLE(area_triggers, kMaxAreaTriggers),
    KV_VALUE(loadout),
    KV_VALUE(time_limit),
    KV_VALUE(tank_loadout),
    KV_VALUE(briefing),
    KV_VALUE(subgoals_win),
    KV_VALUE(subgoals_lose),
};
#undef KV_TABLE
#undef KV_VALUE

const uint8_t* bytesOf(const Mission& m) { return reinterpret_cast<const uint8_t*>(&m); }
uint8_t* bytesOf(Mission& m) { return reinterpret_cast<uint8_t*>(&m); }

// Items equal in what a save writes: everything but the hidden and selected state.
bool sameItem(const MissionItem& a, const MissionItem& b) {
  // The flags are cleared on copies, so the mission itself stays untouched and the remaining bytes
  // can be compared in one call.
  MissionItem x = a, y = b;
  x.hidden = y.hidden = 0;
  x.state = y.state = 0;
  return std::memcmp(&x, &y, sizeof x) == 0;
}

// Wind zones live in a vector, whose own bytes say nothing about its elements; they are therefore
// copied and compared apart from kSections.
std::vector<HistoryWindZone> windOf(const Mission& m) { return m.wind_zones; }

// Wind zones equal in every value the writer writes.
bool sameWind(const std::vector<HistoryWindZone>& a, const std::vector<HistoryWindZone>& b) {
  if (a.size() != b.size()) return false;
  const FieldTable& table = fields_Table(FieldRecord::kWind);
  for (size_t i = 0; i < a.size(); ++i)
    if (!fields_Same(table, &a[i], &b[i])) return false;
  return true;
}

void setWind(Mission& m, const std::vector<HistoryWindZone>& zones) { m.wind_zones = zones; }

std::vector<int32_t> selectionOf(const Mission& m) {
  // The count is clamped to 0..kMaxItems before it is used as a length, and setSelection relies on
  // that when it copies the list back.
  const int32_t n = m.selected_count < 0 ? 0 : (m.selected_count > kMaxItems ? kMaxItems : m.selected_count);
  return std::vector<int32_t>(m.selected, m.selected + n);
}

void setSelection(Mission& m, const std::vector<int32_t>& s) {
  m.selected_count = static_cast<int32_t>(s.size());
  if (!s.empty()) std::memcpy(m.selected, s.data(), s.size() * sizeof(int32_t));
}

// Stores both sides of the same byte range, so one chunk serves undo and redo.
void chunk(HistoryStep& s, const Mission& before, const Mission& after, size_t offset, size_t size) {
  HistoryChunk c;
  c.offset = offset;
  c.before.assign(bytesOf(before) + offset, bytesOf(before) + offset + size);
  c.after.assign(bytesOf(after) + offset, bytesOf(after) + offset + size);
  s.chunks.push_back(std::move(c));
}

// The items that differ: the run between the longest equal head and tail.
void diffItems(HistoryStep& s, const Mission& before, const Mission& after) {
  const int32_t nb = before.item_count, na = after.item_count;
  const int32_t common = nb < na ? nb : na;
  int32_t head = 0;
  while (head < common && sameItem(before.items[head], after.items[head])) ++head;
  // The tail may use only what the head left over, or the two would overlap when items repeat.
  // From A B C to A C, head is 1 and tail is 1, leaving B as the run before and an empty run
  // after. From A A to A, head is 1 and tail must stay 0.
  int32_t tail = 0;
  while (tail < common - head && sameItem(before.items[nb - 1 - tail], after.items[na - 1 - tail])) ++tail;
  s.count_before = nb;
  s.count_after = na;
  s.first_item = head;
  s.items_before.assign(before.items + head, before.items + nb - tail);
  s.items_after.assign(after.items + head, after.items + na - tail);
}

void dropOldest(PageHistory& h) {
  // The size has to be taken off the total while the step still exists.
  h.bytes -= history_StepBytes(h.done.front());
  h.done.pop_front();
}

// A new step ends the redo branch: undone steps are subtracted from the total and dropped. State
// numbers are never reused. If a step went from 1 to 2 and was undone, the next change goes from 1
// to 3, so a file saved at state 2 is not mistaken for the new state.
void push(PageHistory& h, HistoryStep&& s) {
  s.state_before = h.state;
  s.state_after = h.next_state++;
  h.state = s.state_after;
  for (const HistoryStep& u : h.undone) h.bytes -= history_StepBytes(u);
  h.undone.clear();
  h.bytes += history_StepBytes(s);
  // The step limit is strict, but the byte limit always leaves the latest step, so even one
  // oversized change can be undone.
  h.done.push_back(std::move(s));
  while (h.done.size() > kHistoryMaxSteps || (h.bytes > kHistoryMaxBytes && h.done.size() > 1)) dropOldest(h);
}

int32_t clampCount(int32_t n) { return n < 0 ? 0 : (n > kMaxItems ? kMaxItems : n); }

// "from" is the run the page should hold now and "to" the run that replaces it. Undo swaps the two
// and otherwise follows the same path as redo.
void apply(const HistoryStep& s, bool forward, Mission& m, TerrainMaps* t) {
  const std::vector<MissionItem>& from = forward ? s.items_before : s.items_after;
  const std::vector<MissionItem>& to = forward ? s.items_after : s.items_before;
  const int32_t count = clampCount(m.item_count);
  const int32_t first = s.first_item;
  const int32_t from_end = first + static_cast<int32_t>(from.size());
  const int32_t new_count = clampCount(forward ? s.count_after : s.count_before);
  // The items are changed only when the old run lies within the present count and the new run fits
  // the table.
  if (from_end <= count && first + static_cast<int32_t>(to.size()) <= kMaxItems) {
    const int32_t tail = count - from_end;
    const int32_t to_end = first + static_cast<int32_t>(to.size());
    // The tail must move before the new run is copied, since a longer run would overwrite it.
    // Undoing the deletion of B from A B C finds A C: C moves from index 1 to 2, then B goes to
    // index 1. memmove is needed because the ranges can overlap.
    if (tail > 0 && to_end + tail <= kMaxItems)
      std::memmove(&m.items[to_end], &m.items[from_end], static_cast<size_t>(tail) * sizeof(MissionItem));
    if (!to.empty()) std::memcpy(&m.items[first], to.data(), to.size() * sizeof(MissionItem));
    m.item_count = new_count;
  }
  for (const HistoryChunk& c : s.chunks) {
    const std::vector<uint8_t>& bytes = forward ? c.after : c.before;
    std::memcpy(bytesOf(m) + c.offset, bytes.data(), bytes.size());
  }
  if (s.wind_changed) {
    const std::vector<HistoryWindZone>& zones = forward ? s.wind_after : s.wind_before;
    setWind(m, zones);
  }
  setSelection(m, forward ? s.selection_after : s.selection_before);
  if (s.characters && t) {
    const std::vector<uint8_t>& bytes = forward ? s.chars_after : s.chars_before;
    // The stored run is checked against the map's size before it is copied. Without a terrain the
    // whole block is skipped and only the mission is restored.
    if (s.char_first + bytes.size() <= sizeof t->character_map)
      std::memcpy(t->character_map + s.char_first, bytes.data(), bytes.size());
    t->character_map_changed = forward ? s.char_changed_after : s.char_changed_before;
  }
}

}  // namespace

void MissionSnapshotDeleter::operator()(Mission* m) const { mission_Delete(m); }

void history_Reset(PageHistory& h) {
  h.done.clear();
  h.undone.clear();
  h.bytes = 0;
  // A fresh number is taken instead of starting over, and making it the saved state marks the page
  // as unmodified.
  h.state = h.next_state++;
  h.saved_state = h.state;
  h.open = false;
  h.stroke_open = false;
  h.stroke_before.clear();
  h.stroke_before.shrink_to_fit();
}

void history_MarkSaved(PageHistory& h) { h.saved_state = h.state; }
// No step carries kNoState, so the page stays modified through any undo or redo until the next
// save or reset.
void history_MarkUnsaved(PageHistory& h) { h.saved_state = kNoState; }
bool history_Modified(const PageHistory& h) { return h.state != h.saved_state; }

bool history_Begin(PageHistory& h, const Mission& m) {
  // The snapshot is allocated once per page and reused by later changes.
  if (!h.snapshot) h.snapshot.reset(mission_New());
  if (!h.snapshot) return false;
  mission_CopyInto(*h.snapshot, m);
  h.snapshot_wind = windOf(m);
  h.open = true;
  return true;
}

bool history_End(PageHistory& h, const Mission& m, EditKind kind) {
  if (!h.open || !h.snapshot) return false;
  // The change is closed before comparing, so a second call without a new history_Begin adds
  // nothing.
  h.open = false;
  const Mission& before = *h.snapshot;
  HistoryStep s;
  s.kind = kind;
  diffItems(s, before, m);
  for (const Section& sec : kSections) {
    for (int i = 0; i < sec.count; ++i) {
      // Each differing element becomes its own chunk: editing one group stores that group's record
      // twice, before and after, and not the whole table.
      const size_t at = sec.offset + static_cast<size_t>(i) * sec.element;
      if (std::memcmp(bytesOf(before) + at, bytesOf(m) + at, sec.element) != 0) chunk(s, before, m, at, sec.element);
    }
  }
  std::vector<HistoryWindZone> wind = windOf(m);
  if (!sameWind(h.snapshot_wind, wind)) {
    s.wind_changed = true;
    s.wind_before = std::move(h.snapshot_wind);
    s.wind_after = std::move(wind);
  }
  h.snapshot_wind.clear();
  // a count or a selection that alone differs is no step
  if (s.count_before == s.count_after && s.items_before.empty() && s.items_after.empty() && s.chunks.empty() &&
      !s.wind_changed)
    return false;
  // The selections are gathered only once a step is certain.
  s.selection_before = selectionOf(before);
  s.selection_after = selectionOf(m);
  push(h, std::move(s));
  return true;
}

void history_BeginStroke(PageHistory& h, const TerrainMaps& t) {
  if (h.stroke_open) return;  // a second press before the button came up continues the stroke
  // The whole map is copied because the cells a stroke will touch are not known yet;
  // history_EndStroke cuts this down to the changed range.
  h.stroke_before.assign(t.character_map, t.character_map + sizeof t.character_map);
  h.stroke_changed_before = t.character_map_changed;
  h.stroke_open = true;
}

bool history_EndStroke(PageHistory& h, const Mission& m, const TerrainMaps& t) {
  if (!h.stroke_open) return false;
  h.stroke_open = false;
  const size_t n = sizeof t.character_map;
  if (h.stroke_before.size() != n) return false;
  size_t first = 0;
  while (first < n && h.stroke_before[first] == t.character_map[first]) ++first;
  if (first == n) return false;
  // The scan from the back stops at the last changed byte. If only bytes 10 and 14 changed, first
  // is 10 and end is 15, and five bytes are kept per side, including the unchanged ones between.
  size_t end = n;
  while (end > first && h.stroke_before[end - 1] == t.character_map[end - 1]) --end;
  HistoryStep s;
  s.kind = EditKind::kPaint;
  // Painting leaves the items alone, but apply sets item_count from the step, so the present count
  // must be recorded or undoing a stroke would empty the page.
  s.count_before = s.count_after = m.item_count;
  s.characters = true;
  s.char_first = first;
  s.chars_before.assign(h.stroke_before.begin() + static_cast<std::ptrdiff_t>(first),
                        h.stroke_before.begin() + static_cast<std::ptrdiff_t>(end));
  s.chars_after.assign(t.character_map + first, t.character_map + end);
  s.char_changed_before = h.stroke_changed_before;
  s.char_changed_after = t.character_map_changed;
  s.selection_before = s.selection_after = selectionOf(m);
  h.stroke_before.clear();
  h.stroke_before.shrink_to_fit();
  push(h, std::move(s));
  return true;
}

bool history_CanUndo(const PageHistory& h) { return !h.done.empty(); }
bool history_CanRedo(const PageHistory& h) { return !h.undone.empty(); }
// With nothing to undo this also returns kEdit, so history_CanUndo must be used to tell the cases
// apart.
EditKind history_UndoKind(const PageHistory& h) { return h.done.empty() ? EditKind::kEdit : h.done.back().kind; }
EditKind history_RedoKind(const PageHistory& h) { return h.undone.empty() ? EditKind::kEdit : h.undone.back().kind; }

bool history_Undo(PageHistory& h, Mission& m, TerrainMaps* t) {
  if (h.done.empty()) return false;
  // The step is moved rather than copied and still counts in h.bytes while it waits in undone.
  // Going back to state_before makes the page unmodified again when that is the saved state.
  HistoryStep s = std::move(h.done.back());
  h.done.pop_back();
  apply(s, false, m, t);
  h.state = s.state_before;
  h.undone.push_back(std::move(s));
  return true;
}

bool history_Redo(PageHistory& h, Mission& m, TerrainMaps* t) {
  if (h.undone.empty()) return false;
  HistoryStep s = std::move(h.undone.back());
  h.undone.pop_back();
  apply(s, true, m, t);
  h.state = s.state_after;
  h.done.push_back(std::move(s));
  return true;
}

// Capacities are counted rather than sizes, since that is what the vectors occupy. Moving a step
// keeps its capacities, so the amount subtracted later matches the amount added.
size_t history_StepBytes(const HistoryStep& s) {
  size_t n = sizeof(HistoryStep);
  n += (s.items_before.capacity() + s.items_after.capacity()) * sizeof(MissionItem);
  for (const HistoryChunk& c : s.chunks) n += sizeof(HistoryChunk) + c.before.capacity() + c.after.capacity();
  n += (s.wind_before.capacity() + s.wind_after.capacity()) * sizeof(HistoryWindZone);
  n += (s.selection_before.capacity() + s.selection_after.capacity()) * sizeof(int32_t);
  n += s.chars_before.capacity() + s.chars_after.capacity();
  return n;
}
