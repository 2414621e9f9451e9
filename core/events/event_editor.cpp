/*
 * Turns a mission's event table into the lists and pickers the event dialogs show, and turns their
 * choices back into stored events and rows. Events and rows are addressed by list index, and the
 * entry just past the last one stands for a new item. Inserting and deleting events goes through
 * the event_ functions, which also renumber references between events. A row is edited on a copy:
 * pickers are built from it, a changed type calls for building them again, and a store function
 * makes the row that is put back. Pasting needs an earlier copy into the same clipboards.
 */
#include "core/events/event_editor.h"

#include <algorithm>

#include "core/data/strings.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/events/event_table.h"

namespace {

// The flag bits that evedit_StoreTrigger rewrites as a group; other bits of the flags field
// survive.
constexpr int32_t kTriggerFlagBits = kTriggerFalse | kTriggerOr | kTriggerXor;

const char* tr(const char* key) { return text_Get("Triggers", key); }

// Forces a stored count into a range fit for loops and indexing: -1 gives 0.
int rowCount(int32_t count) { return std::clamp<int32_t>(count, 0, kMaxEventRows); }

// Entry r is row r, so the NEW_ entry lands on index count, the row number that editRow and the
// row inserts take as an append. A full list has no such entry.
template <typename Describe>
std::vector<std::string> rowList(int count, const char* new_key, Describe describe) {
  std::vector<std::string> out;
  for (int r = 0; r < count; ++r) out.push_back(text_Format("(%i) %s", {r, describe(r)}));
  if (count < kMaxEventRows) out.push_back(tr(new_key));
  return out;
}

int32_t setBit(int32_t flags, int32_t bit, bool on) { return on ? (flags | bit) : (flags & ~bit); }

// Selects the entry storing value; a value the list does not hold gets one
// more entry with the text of RESERVED.
void selectOrKeep(Picker& p, int32_t value) {
  // The first match wins. With entries 0 to 13 and value 20, nothing matches, so a 15th entry
  // holding 20 is added and selected, and storing the selection gives 20 again.
  for (size_t i = 0; i < p.entries.size(); ++i) {
    if (p.entries[i].value == value) {
      p.selected = static_cast<int>(i);
      return;
    }
  }
  p.entries.push_back({value, tr("RESERVED")});
  p.selected = static_cast<int>(p.entries.size()) - 1;
}

// row_vars points at four consecutive row fields, one for each slot of the setup.
VariablePickers variables(const VariableSetup& setup, const int32_t* row_vars, const EventContext& ctx) {
  VariablePickers out;
  for (int i = 0; i < 4; ++i) {
    const VariableSlot& slot = setup.slots[i];
    // A skipped slot keeps the default picker, which is empty, disabled and without a selection.
    if (!slot.label_key || slot.list == ValueList::kNone) continue;
    VariablePicker& v = out[static_cast<size_t>(i)];
    v.label = tr(slot.label_key);
    v.picker.entries = event_ValueList(slot, ctx);
    v.picker.enabled = true;
    // Unlike selectOrKeep, this adds no entry for a value the list lacks. The picker then stays at
    // -1, and evedit_PickedValue turns a missing selection into -1.
    for (size_t k = 0; k < v.picker.entries.size(); ++k) {
      if (v.picker.entries[k].value == row_vars[i]) {
        v.picker.selected = static_cast<int>(k);
        break;
      }
    }
  }
  return out;
}

// The target and its flag change only for an existing row, so a refused copy leaves the previous
// clipboard row in place.
template <typename Row>
bool copyRow(const Row* rows, int32_t count, int row, Row& to, bool& filled) {
  if (row < 0 || row >= rowCount(count)) return false;
  to = rows[row];
  filled = true;
  return true;
}

template <typename Row>
bool editRow(Row* rows, int32_t& count, int row, const std::function<bool(Row&)>& run) {
  const int n = rowCount(count);
  // With 3 rows, 0 to 3 pass and 4 is refused. With a full table even row n is refused, as there
  // is no slot for it.
  if (row < 0 || row > n || row >= kMaxEventRows) return false;
  // The edit runs on a copy, so cancelling leaves the stored row alone. A new row starts from what
  // the unused slot holds, which is zeros after event_New or a row deletion.
  Row work = rows[row];
  if (!run(work)) return false;
  rows[row] = work;
  if (row == n) count = n + 1;
  return true;
}

}  // namespace

EventClipboards& evedit_Clipboards() {
  // Built on the first call and kept until the program ends, so the reference stays valid from one
  // dialog to the next.
  static EventClipboards clipboards;
  return clipboards;
}

int evedit_Open(Mission& m) {
  if (m.event_count <= 0) {
    // event_New refuses a negative count, so it is set to 0 first.
    m.event_count = 0;
    event_New(m);
  }
  return 0;
}

// The second limit guards the array when the stored count is larger than the table.
bool evedit_IsEvent(const Mission& m, int e) { return e >= 0 && e < m.event_count && e < kMaxEvents; }

std::string evedit_EventEntry(const Mission& m, int e) {
  if (!evedit_IsEvent(m, e)) return std::string();
  return text_Format("(%i) %s", {e, m.events[e].name});
}

std::vector<std::string> evedit_EventList(const Mission& m) {
  std::vector<std::string> out;
  const int count = std::clamp<int32_t>(m.event_count, 0, kMaxEvents);
  for (int e = 0; e < count; ++e) out.push_back(evedit_EventEntry(m, e));
  // This entry's index equals event_count, which evedit_SelectEntry takes as the request for a new
  // event.
  if (count < kMaxEvents) out.push_back(tr("NEW_EVENT"));
  return out;
}

EventFields evedit_Fields(const MissionEvent& ev) {
  EventFields f;
  f.name = ev.name;
  f.delay = ev.delay_value;
  f.reset = ev.reset_value;
  f.reset_after = (ev.attrib & kEventReset) != 0;
  f.pre_mission = (ev.attrib & kEventPreMission) != 0;
  f.post_mission = (ev.attrib & kEventPostMission) != 0;
  return f;
}

void evedit_Store(MissionEvent& ev, const EventFields& f) {
  str_Copy(ev.name, f.name.substr(0, kEventNameMaxChars).c_str());
  ev.delay_value = f.delay;
  ev.reset_value = f.reset;
  // Starting from the current attrib limits the change to three bits. With only pre_mission
  // chosen, 9 becomes 10: bit 0 is cleared, bit 1 set and bit 3 kept.
  int32_t a = ev.attrib;
  a = setBit(a, kEventReset, f.reset_after);
  a = setBit(a, kEventPreMission, f.pre_mission);
  a = setBit(a, kEventPostMission, f.post_mission);
  ev.attrib = a;
}

std::vector<std::string> evedit_TriggerList(const MissionEvent& ev) {
  const int n = rowCount(ev.trigger_count);
  // The flag marks the last row listed, which is described without its logic word.
  return rowList(n, "NEW_TRIGGER", [&](int r) { return event_DescribeTrigger(ev.triggers[r], r == n - 1); });
}

std::vector<std::string> evedit_ActionList(const MissionEvent& ev) {
  const int n = rowCount(ev.action_count);
  return rowList(n, "NEW_ACTION", [&](int r) { return event_DescribeAction(ev.actions[r]); });
}

int evedit_SelectEntry(Mission& m, int entry) {
  if (evedit_IsEvent(m, entry)) return entry;
  // At a full table event_New returns -1, so nothing is created or shown.
  if (entry >= 0 && entry == m.event_count) return event_New(m);
  return -1;
}

int evedit_DeleteEvent(Mission& m, int selected, int current) {
  event_Delete(m, selected);
  // The empty table is handled first because the clamp below needs at least one valid index.
  if (m.event_count <= 0) {
    evedit_Open(m);
    return 0;
  }
  // With 5 events and event 4 shown, deleting one leaves indices 0 to 3, so 3 is shown next.
  return std::clamp(current, 0, m.event_count - 1);
}

bool evedit_CopyEvent(const Mission& m, int selected, EventClipboards& c) {
  if (!evedit_IsEvent(m, selected)) return false;
  c.event = m.events[selected];
  c.has_event = true;
  return true;
}

int evedit_PasteEvent(Mission& m, int selected, const EventClipboards& c) {
  if (!c.has_event) return -1;
  // event_Insert moves the events from selected on up by one, so the pasted one sits exactly at
  // selected.
  return event_Insert(m, selected, c.event) ? selected : -1;
}

bool evedit_IsTrigger(const Mission& m, int e, int row) {
  return evedit_IsEvent(m, e) && row >= 0 && row < rowCount(m.events[e].trigger_count);
}

bool evedit_IsAction(const Mission& m, int e, int row) {
  return evedit_IsEvent(m, e) && row >= 0 && row < rowCount(m.events[e].action_count);
}

bool evedit_CopyTrigger(const Mission& m, int e, int row, EventClipboards& c) {
  return evedit_IsEvent(m, e) &&
         copyRow(m.events[e].triggers, m.events[e].trigger_count, row, c.trigger, c.has_trigger);
}

bool evedit_CopyAction(const Mission& m, int e, int row, EventClipboards& c) {
  return evedit_IsEvent(m, e) &&
         copyRow(m.events[e].actions, m.events[e].action_count, row, c.action, c.has_action);
}

bool evedit_PasteTrigger(Mission& m, int e, int row, const EventClipboards& c) {
  // The flag is tested first, so an unfilled clipboard cannot insert its zeroed row. The event and
  // row numbers are checked by event_InsertTrigger.
  return c.has_trigger && event_InsertTrigger(m, e, row, c.trigger);
}

bool evedit_PasteAction(Mission& m, int e, int row, const EventClipboards& c) {
  return c.has_action && event_InsertAction(m, e, row, c.action);
}

bool evedit_EditTrigger(Mission& m, int e, int row, const std::function<bool(EventTrigger&)>& run) {
  return evedit_IsEvent(m, e) && editRow(m.events[e].triggers, m.events[e].trigger_count, row, run);
}

bool evedit_EditAction(Mission& m, int e, int row, const std::function<bool(EventAction&)>& run) {
  return evedit_IsEvent(m, e) && editRow(m.events[e].actions, m.events[e].action_count, row, run);
}

// ---- EVENTTRIGGERS

Picker evedit_TriggerTypePicker(const EventTrigger& row) {
  Picker p;
  p.enabled = true;
  // Positions follow kTriggerTypeOrder, so a type must be read from the entry's value, not from
  // its index.
  for (int32_t type : kTriggerTypeOrder) p.entries.push_back({type, event_TriggerTypeText(type)});
  selectOrKeep(p, row.f[kRowType]);
  return p;
}

Picker evedit_ConditionPicker(const EventTrigger& row) {
  Picker p;
  const int32_t type = row.f[kRowType];
  p.enabled = event_TriggerSetup(type, 0).picker_enabled;
  // Types other than GROUP offer just condition 0. If such a row holds 5, selectOrKeep adds it as
  // a second entry and selects index 1.
  const int32_t count = type == kTriggerGroup ? kGroupConditionCount : 1;
  for (int32_t c = 0; c < count; ++c) p.entries.push_back({c, event_ConditionText(type, c)});
  selectOrKeep(p, row.f[kRowCondition]);
  return p;
}

bool evedit_TriggerIsFalse(const EventTrigger& row) { return (row.f[kRowFlags] & kTriggerFalse) != 0; }

TriggerLogic evedit_TriggerLogic(const EventTrigger& row) {
  // OR is tested first, so a row with both bits reads as OR, and storing that choice drops the XOR
  // bit.
  if (row.f[kRowFlags] & kTriggerOr) return TriggerLogic::kOr;
  if (row.f[kRowFlags] & kTriggerXor) return TriggerLogic::kXor;
  return TriggerLogic::kAnd;
}

VariablePickers evedit_TriggerVariables(const EventTrigger& row, const EventContext& ctx) {
  return variables(event_TriggerSetup(row.f[kRowType], row.f[kRowCondition]), &row.f[kRowVar1], ctx);
}

// A condition number has meaning only within its type, so it does not carry over. The variables
// stay in the row and are matched against the new type's lists.
void evedit_SetTriggerType(EventTrigger& row, int32_t type) {
  row.f[kRowType] = type;
  row.f[kRowCondition] = 0;
}

void evedit_SetTriggerCondition(EventTrigger& row, int32_t condition) { row.f[kRowCondition] = condition; }

int32_t evedit_PickedValue(const PickerState& p) { return p.enabled && p.has_selection ? p.value : -1; }

// Without a selection, type and condition keep the row's values, whereas a variable is overwritten
// with -1.
EventTrigger evedit_StoreTrigger(const EventTrigger& row, const TriggerChoice& c) {
  EventTrigger t = row;
  if (c.type.has_selection) t.f[kRowType] = c.type.value;
  if (c.condition.has_selection) t.f[kRowCondition] = c.condition.value;
  // AND has no bit of its own, so clearing first is what lets a row return to AND or lose its
  // false flag.
  int32_t flags = t.f[kRowFlags] & ~kTriggerFlagBits;
  if (c.is_false) flags |= kTriggerFalse;
  if (c.logic == TriggerLogic::kOr) flags |= kTriggerOr;
  if (c.logic == TriggerLogic::kXor) flags |= kTriggerXor;
  t.f[kRowFlags] = flags;
  for (int i = 0; i < 4; ++i) t.f[kRowVar1 + i] = evedit_PickedValue(c.variables[i]);
  return t;
}

// ---- EVENTACTIONS

Picker evedit_ActionTypePicker(const EventAction& row) {
  Picker p;
  p.enabled = true;
  for (int32_t type = 0; type < kActionTypeCount; ++type) p.entries.push_back({type, event_ActionTypeText(type)});
  selectOrKeep(p, row.f[kRowType]);
  return p;
}

Picker evedit_SubActionPicker(const EventAction& row) {
  Picker p;
  const int32_t type = row.f[kRowType];
  p.enabled = event_HasSubAction(type);
  // A disabled picker still gets entry 0; without it a plain 0 would show as RESERVED.
  const int32_t count = p.enabled ? kSubActionCount : 1;
  for (int32_t s = 0; s < count; ++s) p.entries.push_back({s, event_SubActionText(type, s)});
  selectOrKeep(p, row.f[kRowCondition]);
  return p;
}

VariablePickers evedit_ActionVariables(const EventAction& row, const EventContext& ctx) {
  // The setup depends on type and sub-action together, so a change of either calls for new
  // variable pickers.
  return variables(event_ActionSetup(row.f[kRowType], row.f[kRowCondition]), &row.f[kRowVar1], ctx);
}

void evedit_SetActionType(EventAction& row, int32_t type) {
  row.f[kRowType] = type;
  row.f[kRowCondition] = 0;
}

void evedit_SetSubAction(EventAction& row, int32_t sub_action) { row.f[kRowCondition] = sub_action; }

EventAction evedit_StoreAction(const EventAction& row, const ActionChoice& c) {
  // Copying the whole row first carries over the fields that no picker covers.
  EventAction a = row;
  if (c.type.has_selection) a.f[kRowType] = c.type.value;
  if (c.sub_action.has_selection) a.f[kRowCondition] = c.sub_action.value;
  for (int i = 0; i < 4; ++i) a.f[kRowVar1 + i] = evedit_PickedValue(c.variables[i]);
  return a;
}
