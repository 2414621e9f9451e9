/*
 * Edits the event array and the trigger and action rows inside each event, keeping used entries
 * packed at the front, and builds the printed event texts. Inserting opens a gap with memmove;
 * deleting closes it and zeroes the freed slot. EVENT triggers name other events by index, so
 * event_Insert and event_Delete follow the move with a pass over the trigger rows to renumber
 * them. Printing assembles a header and one block per event, then hands the text to
 * mission_WriteListFile.
 */
#include "core/events/event_table.h"

#include <cstring>

#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/events/event_catalogue.h"
#include "core/mission/mission_lists.h"

namespace {

bool validEvent(const Mission& m, int e) { return e >= 0 && e < m.event_count && e < kMaxEvents; }

template <typename Row>
void deleteRow(Row* rows, int32_t& count, int row) {
  if (row < 0 || row >= count || count > kMaxEventRows) return;
  // With 4 rows and row 1, rows 2 and 3 move down, slot 3 is zeroed and the count becomes 3.
  // Deleting the last row moves nothing.
  std::memmove(&rows[row], &rows[row + 1], sizeof(Row) * static_cast<size_t>(count - row - 1));
  // The event editor starts a new row from the contents of this slot, so old values must not
  // remain.
  std::memset(&rows[count - 1], 0, sizeof(Row));
  --count;
}

template <typename Row>
bool insertRow(Row* rows, int32_t& count, int row, const Row& record) {
  // A row equal to count appends. One slot must be free because the rows from row on move up by
  // one.
  if (row < 0 || row > count || count > kMaxEventRows - 1) return false;
  std::memmove(&rows[row + 1], &rows[row], sizeof(Row) * static_cast<size_t>(count - row));
  rows[row] = record;
  ++count;
  return true;
}

std::string eventBlock(const Mission& m, int e) {
  const MissionEvent& ev = m.events[e];
  auto we = [](const char* key) { return text_Get("Write Event", key); };
  std::string s = text_Format(we("EVENT_NUMBER"), {e, ev.name});
  // The flag decides here, so a reset value of 0 is still printed, whereas a delay of 0 is left
  // out.
  if (ev.attrib & kEventReset) s += text_Format(we("RESET_AFTER"), {ev.reset_value});
  if (ev.delay_value) s += text_Format(we("DELAY_EVENT"), {ev.delay_value});
  if (ev.attrib & kEventPreMission) s += text_Format(we("PRE_MISSION_EVENT"), {});
  if (ev.attrib & kEventPostMission) s += text_Format(we("POST_MISSION_EVENT"), {});
  // Only the upper limit is applied; a negative count fails the tests below and prints no section.
  const int triggers = ev.trigger_count < kMaxEventRows ? ev.trigger_count : kMaxEventRows;
  const int actions = ev.action_count < kMaxEventRows ? ev.action_count : kMaxEventRows;
  if (triggers > 0) {
    s += text_Format(we("TRIGGERS"), {});
    for (int t = 0; t < triggers; ++t)
      s += text_Format("    %s\n", {event_DescribeTrigger(ev.triggers[t], t == triggers - 1)});
  }
  if (actions > 0) {
    s += text_Format(we("ACTIONS"), {});
    for (int a = 0; a < actions; ++a)
      s += text_Format("    %s\n", {event_DescribeAction(ev.actions[a])});
  }
  return s;
}

}  // namespace

int event_New(Mission& m) {
  if (m.event_count < 0 || m.event_count >= kMaxEvents) return -1;
  // The new index is the old count, so the first event is number 0, in its name too.
  const int index = m.event_count++;
  MissionEvent& e = m.events[index];
  std::memset(&e, 0, sizeof e);
  str_Copy(e.name, text_Format(text_Get("Triggers", "EVENT_NUM"), {index}).c_str());
  return index;
}

void event_Delete(Mission& m, int index) {
  if (!validEvent(m, index)) return;
  std::memmove(&m.events[index], &m.events[index + 1],
               sizeof(MissionEvent) * static_cast<size_t>(m.event_count - index - 1));
  std::memset(&m.events[m.event_count - 1], 0, sizeof(MissionEvent));
  --m.event_count;
  for (int e = 0; e < m.event_count; ++e) {
    MissionEvent& ev = m.events[e];
    for (int t = 0; t < ev.trigger_count && t < kMaxEventRows;) {
      int32_t* f = ev.triggers[t].f;
      if (f[kRowType] == kTriggerEvent && f[kRowVar1] == index) {
        deleteRow(ev.triggers, ev.trigger_count, t);
        continue;
      }
      // Later events moved down by one, and references follow them: after deleting event 3, a
      // reference to 5 becomes 4 and one to 2 stays.
      if (f[kRowType] == kTriggerEvent && f[kRowVar1] > index) --f[kRowVar1];
      ++t;
    }
  }
}

// record must not lie inside m.events, because the shift could overwrite it before it is copied.
// The event editor passes its clipboard.
bool event_Insert(Mission& m, int index, const MissionEvent& record) {
  if (index < 0 || index > m.event_count || m.event_count >= kMaxEvents) return false;
  std::memmove(&m.events[index + 1], &m.events[index],
               sizeof(MissionEvent) * static_cast<size_t>(m.event_count - index));
  m.events[index] = record;
  ++m.event_count;
  // The pass includes the inserted event, so its own references count as numbers from before the
  // insertion. Inserting at 2 turns 2 into 3 and leaves 1 alone.
  for (int e = 0; e < m.event_count; ++e) {
    MissionEvent& ev = m.events[e];
    for (int t = 0; t < ev.trigger_count && t < kMaxEventRows; ++t) {
      int32_t* f = ev.triggers[t].f;
      if (f[kRowType] == kTriggerEvent && f[kRowVar1] >= index) ++f[kRowVar1];
    }
  }
  return true;
}

void event_DeleteTrigger(Mission& m, int e, int row) {
  if (validEvent(m, e)) deleteRow(m.events[e].triggers, m.events[e].trigger_count, row);
}

void event_DeleteAction(Mission& m, int e, int row) {
  if (validEvent(m, e)) deleteRow(m.events[e].actions, m.events[e].action_count, row);
}

bool event_InsertTrigger(Mission& m, int e, int row, const EventTrigger& record) {
  return validEvent(m, e) && insertRow(m.events[e].triggers, m.events[e].trigger_count, row, record);
}

bool event_InsertAction(Mission& m, int e, int row, const EventAction& record) {
  return validEvent(m, e) && insertRow(m.events[e].actions, m.events[e].action_count, row, record);
}

std::string event_PrintText(const Mission& m, int index, const char* file_name, const std::tm& t) {
  // eventBlock indexes the table without a check, so the index is tested here.
  if (!validEvent(m, index)) return std::string();
  return mission_ListHeader("Write Event", "EVENT_HEADER", file_name, t, index) + eventBlock(m, index);
}

// An empty table gives the header alone.
std::string event_PrintAllText(const Mission& m, const char* file_name, const std::tm& t) {
  std::string s = mission_ListHeader("Write Event", "EVENT_LIST_HEADER", file_name, t);
  for (int e = 0; e < m.event_count && e < kMaxEvents; ++e) s += eventBlock(m, e) + "\n";
  return s;
}

bool event_Print(const Mission& m, int index, const char* file_name, const char* path) {
  // Without this test the empty text for a bad index would still be written to path.
  if (!validEvent(m, index)) return false;
  return mission_WriteListFile(path, event_PrintText(m, index, file_name, mission_LocalTimeNow()));
}

bool event_PrintAll(const Mission& m, const char* file_name, const char* path) {
  return mission_WriteListFile(path, event_PrintAllText(m, file_name, mission_LocalTimeNow()));
}
