// The event editor's decisions: what EDITEVENTS, EVENTTRIGGERS and
// EVENTACTIONS show for the page's events and rows, and what each of their
// commands does to the page's events and to the clipboards. The dialogs only
// move values between their controls and these functions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/events/event_catalogue.h"
#include "core/mission/mission.h"

// ---- clipboards

// One copied event, trigger row and action row, each with its filled flag.
struct EventClipboards {
  MissionEvent event{};
  bool has_event = false;
  EventTrigger trigger{};
  bool has_trigger = false;
  EventAction action{};
  bool has_action = false;
};

// The one set of clipboards of the run, shared by both pages.
EventClipboards& evedit_Clipboards();

// ---- EDITEVENTS

constexpr int kEventNameMaxChars = 59;  // what the name edit accepts

// What the controls of the shown event hold.
struct EventFields {
  std::string name;
  int32_t delay = 0;
  int32_t reset = 0;
  bool reset_after = false;   // attrib bit 0
  bool pre_mission = false;   // attrib bit 1
  bool post_mission = false;  // attrib bit 2
};

// Opening: a page without events gets its first one. Returns the event shown first.
int evedit_Open(Mission& m);
bool evedit_IsEvent(const Mission& m, int e);

// The event list: "(%i) %s" per event and, below 256 events, the NEW_EVENT entry.
std::string evedit_EventEntry(const Mission& m, int e);
std::vector<std::string> evedit_EventList(const Mission& m);

EventFields evedit_Fields(const MissionEvent& ev);
// Stores the controls into the event: the name cut to 59 characters, the
// times, and attrib bits 0 to 2 (the other bits are kept).
void evedit_Store(MissionEvent& ev, const EventFields& f);

// The trigger and action lists: "(%i) %s" per row with its description (the
// logic word on all triggers but the last) and, below 10 rows, the
// NEW_TRIGGER or NEW_ACTION entry.
std::vector<std::string> evedit_TriggerList(const MissionEvent& ev);
std::vector<std::string> evedit_ActionList(const MissionEvent& ev);

// The event list's selection moved to entry; the NEW_EVENT entry creates a
// new event. Returns the event to show, or -1 when the entry is none.
int evedit_SelectEntry(Mission& m, int entry);
// Deletes the selected event (the user said Yes); a page left without events
// gets a fresh event 0. Returns the event to show next.
int evedit_DeleteEvent(Mission& m, int selected, int current);
// Copies the selected event to the clipboard; false when the entry is no event.
bool evedit_CopyEvent(const Mission& m, int selected, EventClipboards& c);
// Inserts the clipboard's event at the selected entry (the NEW_EVENT entry
// appends). Returns its position, or -1 when nothing was pasted.
int evedit_PasteEvent(Mission& m, int selected, const EventClipboards& c);

// Rows by their list entry; the NEW_ entry is the row just past the last.
bool evedit_IsTrigger(const Mission& m, int e, int row);
bool evedit_IsAction(const Mission& m, int e, int row);
bool evedit_CopyTrigger(const Mission& m, int e, int row, EventClipboards& c);
bool evedit_CopyAction(const Mission& m, int e, int row, EventClipboards& c);
// Inserts the clipboard's row at the selected entry; refused at 10 rows.
bool evedit_PasteTrigger(Mission& m, int e, int row, const EventClipboards& c);
bool evedit_PasteAction(Mission& m, int e, int row, const EventClipboards& c);

// A double click on a row entry: run edits a copy of the row (the row
// dialog) and says whether the user confirmed. A confirmed copy is stored and
// a new row past the last grows the count; a cancelled one changes nothing.
// True when the row was stored.
bool evedit_EditTrigger(Mission& m, int e, int row, const std::function<bool(EventTrigger&)>& run);
bool evedit_EditAction(Mission& m, int e, int row, const std::function<bool(EventAction&)>& run);

// ---- EVENTTRIGGERS and EVENTACTIONS

// What one picker shows.
struct Picker {
  std::vector<ValueEntry> entries;
  int selected = -1;  // index into entries; -1 selects nothing
  bool enabled = false;
};

// One variable slot: its label and its picker (empty and disabled when the
// slot offers nothing).
struct VariablePicker {
  std::string label;
  Picker picker;
};
using VariablePickers = std::array<VariablePicker, 4>;

// What one picker holds when OK is pressed.
struct PickerState {
  bool enabled = false;
  bool has_selection = false;
  int32_t value = 0;  // the selected entry's stored value
};

enum class TriggerLogic { kAnd, kXor, kOr };

// The type picker lists the types in the catalogue's order, the condition
// picker the conditions of the row's type (GROUP: 0 to 13, enabled; others:
// only 0). A value outside its list shows as one more entry with the text of
// RESERVED, so that a row the user does not touch keeps it.
Picker evedit_TriggerTypePicker(const EventTrigger& row);
Picker evedit_ConditionPicker(const EventTrigger& row);
bool evedit_TriggerIsFalse(const EventTrigger& row);
TriggerLogic evedit_TriggerLogic(const EventTrigger& row);
VariablePickers evedit_TriggerVariables(const EventTrigger& row, const EventContext& ctx);
// A new type resets the condition to 0; the pickers are then set up again.
void evedit_SetTriggerType(EventTrigger& row, int32_t type);
void evedit_SetTriggerCondition(EventTrigger& row, int32_t condition);

struct TriggerChoice {
  PickerState type, condition;
  bool is_false = false;
  TriggerLogic logic = TriggerLogic::kAnd;
  PickerState variables[4];
};
// OK's write-back: type, condition, flag bits 0 to 2 (the others kept) and
// the four variables, each -1 when its picker is disabled or has no selection.
EventTrigger evedit_StoreTrigger(const EventTrigger& row, const TriggerChoice& c);

// Action types 0 to 18; sub-actions 0 to 19 for types 3, 12 and 13 (enabled),
// otherwise only 0.
Picker evedit_ActionTypePicker(const EventAction& row);
Picker evedit_SubActionPicker(const EventAction& row);
VariablePickers evedit_ActionVariables(const EventAction& row, const EventContext& ctx);
// A new type resets the sub-action to 0.
void evedit_SetActionType(EventAction& row, int32_t type);
void evedit_SetSubAction(EventAction& row, int32_t sub_action);

struct ActionChoice {
  PickerState type, sub_action;
  PickerState variables[4];
};
// OK's write-back: type, sub-action and the four variables (-1 as for
// triggers); fields 1 and 8 are kept.
EventAction evedit_StoreAction(const EventAction& row, const ActionChoice& c);

// The value a picker stores: -1 when it is disabled or has no selection.
int32_t evedit_PickedValue(const PickerState& p);
