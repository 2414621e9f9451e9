// A page's undo history. Each step keeps only what one change altered in
// what a save writes: the run of items between the unchanged head and tail of
// the item table, the small records (general information, paths, groups,
// events, wav lists, layers, area triggers, the closing values) that differ,
// the wind zones when they differ, a run of the character map for a painting
// stroke, and the selection before and after. A change is recorded by taking
// a snapshot before it (history_Begin) and comparing after it (history_End).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/mission/mission.h"

struct TerrainMaps;

// What a step did; its name goes into the menu entries "Undo ..." and "Redo ...".
enum class EditKind {
  kEdit,  // a change without a name of its own
  kDelete,
  kCut,
  kPaste,
  kMove,
  kNumericMove,
  kInsert,
  kItemAttributes,
  kGeneralInfo,
  kBriefing,
  kWaypointNames,
  kWaypoints,
  kAreaTriggers,
  kGroups,
  kWavLists,
  kLayerNames,
  kVisibleLayers,
  kEvents,
  kWind,
  kPaint,
  kExport,
  kIntegrityCheck,
};

// Bytes of the mission record at an offset, as they were and as they became.
struct HistoryChunk {
  size_t offset = 0;
  std::vector<uint8_t> before;
  std::vector<uint8_t> after;
};

using HistoryWindZone = WindZone;

struct HistoryStep {
  EditKind kind = EditKind::kEdit;
  uint64_t state_before = 0;  // the page's state number before and after the step
  uint64_t state_after = 0;
  // items [first, first + items_before.size()) became [first, first + items_after.size())
  int32_t first_item = 0;
  int32_t count_before = 0;
  int32_t count_after = 0;
  std::vector<MissionItem> items_before;
  std::vector<MissionItem> items_after;
  std::vector<HistoryChunk> chunks;
  bool wind_changed = false;
  std::vector<HistoryWindZone> wind_before;
  std::vector<HistoryWindZone> wind_after;
  std::vector<int32_t> selection_before;
  std::vector<int32_t> selection_after;
  // a painting stroke: character-map bytes from char_first
  bool characters = false;
  size_t char_first = 0;
  std::vector<uint8_t> chars_before;
  std::vector<uint8_t> chars_after;
  bool char_changed_before = false;
  bool char_changed_after = false;
};

constexpr size_t kHistoryMaxSteps = 100;
constexpr size_t kHistoryMaxBytes = size_t(64) << 20;

struct MissionSnapshotDeleter {
  void operator()(Mission* m) const;
};

struct PageHistory {
  std::deque<HistoryStep> done;    // oldest first
  std::vector<HistoryStep> undone;  // the step Redo does next is last
  uint64_t state = 0;               // the number of the page's present state
  uint64_t saved_state = 0;         // the state its file holds; kNoState when none does
  uint64_t next_state = 1;
  size_t bytes = 0;  // what the kept steps hold
  // the open change: the mission as it was when it began
  std::unique_ptr<Mission, MissionSnapshotDeleter> snapshot;
  std::vector<HistoryWindZone> snapshot_wind;
  bool open = false;
  std::vector<uint8_t> stroke_before;  // the character map when a stroke began
  bool stroke_changed_before = false;
  bool stroke_open = false;
};

constexpr uint64_t kNoState = ~uint64_t(0);

// Forgets every step: the page now equals its file (after Open, Clear and a new page).
void history_Reset(PageHistory& h);
// A save wrote the present state.
void history_MarkSaved(PageHistory& h);
// The page's file does not hold the present state (an autosaved copy was opened).
void history_MarkUnsaved(PageHistory& h);
bool history_Modified(const PageHistory& h);

// Snapshots the mission before a change; false when memory runs out (the change then adds no step).
bool history_Begin(PageHistory& h, const Mission& m);
// Compares the mission with the snapshot; a difference in what a save writes
// becomes a step of the given kind. True when a step was added.
bool history_End(PageHistory& h, const Mission& m, EditKind kind);

// A painting stroke: the character map before the first pixel and after the
// last; a stroke already begun goes on.
void history_BeginStroke(PageHistory& h, const TerrainMaps& t);
bool history_EndStroke(PageHistory& h, const Mission& m, const TerrainMaps& t);

bool history_CanUndo(const PageHistory& h);
bool history_CanRedo(const PageHistory& h);
EditKind history_UndoKind(const PageHistory& h);
EditKind history_RedoKind(const PageHistory& h);
// Restores the mission (and the character map of a stroke) as it was before
// the last step, with the selection of that moment. False when there is
// nothing to undo.
bool history_Undo(PageHistory& h, Mission& m, TerrainMaps* t);
bool history_Redo(PageHistory& h, Mission& m, TerrainMaps* t);

// The memory a step holds.
size_t history_StepBytes(const HistoryStep& s);
