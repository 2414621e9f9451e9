/*
 * Tests the event editor's logic without a dialog: each test fills a mission or a row, calls the
 * evedit functions as the dialog would, and checks what they return and what the mission then
 * holds. Lists and pickers carry text, so the fixture installs a text table with known labels
 * first. For row edits, the pickers built from a row are turned into the state a user would hand
 * back, and that state is stored into a new row. An index equal to the current count stands for
 * the "<new ...>" entry throughout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/data/text_table.h"
#include "core/events/event_editor.h"
#include "core/events/event_table.h"
#include "core/mission/mission.h"
#include "tests/unit/builders.h"

namespace {

using Strings = std::vector<std::string>;

// GoogleTest constructs the fixture anew for each test, so no events carry over. texts_ is
// declared before m_, so the labels are installed before the mission is made and outlive it.
class EventEditor : public ::testing::Test {
 protected:
  // These keys join the "Triggers" section that eventTexts() began. The labels expected below,
  // such as "First group" or "kill group 5", come from here.
  DefaultTexts texts_{eventTexts()
                          .add("Triggers", "NEW_EVENT", "<new event>")
                          .add("Triggers", "NEW_TRIGGER", "<new trigger>")
                          .add("Triggers", "NEW_ACTION", "<new action>")
                          .add("Triggers", "NULL", "None")
                          .add("Triggers", "RESERVED", "Reserved")
                          .add("Triggers", "GROUP", "Group")
                          .add("Triggers", "GROUP1", "First group")
                          .add("Triggers", "GROUP2", "Second group")
                          .add("Triggers", "EVENT", "Event")
                          .add("Triggers", "SQUADMATES", "Squadmates")
                          .add("Triggers", "WAYPOINT_LIST", "Path")
                          .add("Triggers", "WAYPOINT_NUMBER", "Point")
                          .add("Triggers", "GUARD_BIT", "Guard bit")
                          .add("Triggers", "ELIMINATE_GROUP", "kill group %i")};
  ScopedMission m_;

  // Variable 1 of an EVENT trigger is the index of the event it refers to, which is why deleting
  // or pasting events has to rewrite it.
  static EventTrigger eventRef(int32_t target) { return eventTrigger(0, kTriggerEvent, 0, target); }

  // count events named "e0".."eN"; event i holds the triggers refs[i] (EVENT references).
  void makeEvents(int count, const std::vector<std::vector<int32_t>>& refs = {}) {
    for (int e = 0; e < count; ++e) {
      // Needs a mission without events, since the new index must equal e. A failed ASSERT here
      // leaves only this helper; the calling test goes on.
      ASSERT_EQ(event_New(*m_), e);
      std::snprintf(m_->events[e].name, sizeof m_->events[e].name, "e%d", e);
      if (e < static_cast<int>(refs.size()))
        for (int32_t r : refs[static_cast<size_t>(e)]) {
          MissionEvent& ev = m_->events[e];
          // Appends at the current count. The caller must keep each list within kMaxEventRows, as
          // nothing here checks it.
          ev.triggers[ev.trigger_count++] = eventRef(r);
        }
    }
  }

  Strings names() const {
    Strings out;
    for (int e = 0; e < m_->event_count; ++e) out.push_back(m_->events[e].name);
    return out;
  }
  // Variable 1 of event e's triggers, in row order.
  std::vector<int32_t> refs(int e) const {
    // Reads variable 1 whatever the trigger's type, so the result is a list of event references
    // only where the rows were made by eventRef.
    std::vector<int32_t> out;
    for (int t = 0; t < m_->events[e].trigger_count; ++t) out.push_back(m_->events[e].triggers[t].f[kRowVar1]);
    return out;
  }

  // What the dialog hands back on OK when the user leaves every picker as shown.
  static PickerState shown(const Picker& p) {
    PickerState s;
    s.enabled = p.enabled;
    // A negative selected means that the row's value is not in the list. The state then has no
    // selection, and storing it gives -1 instead of the old value.
    s.has_selection = p.selected >= 0;
    if (s.has_selection) s.value = p.entries[static_cast<size_t>(p.selected)].value;
    return s;
  }
  // Builds the choice for an OK without changes by asking the editor for each picker of the row.
  // Tests then alter single members, such as the logic, before storing it.
  TriggerChoice shownTrigger(const EventTrigger& row) const {
    TriggerChoice c;
    c.type = shown(evedit_TriggerTypePicker(row));
    c.condition = shown(evedit_ConditionPicker(row));
    c.is_false = evedit_TriggerIsFalse(row);
    c.logic = evedit_TriggerLogic(row);
    const VariablePickers v = evedit_TriggerVariables(row, ctx());
    for (int i = 0; i < 4; ++i) c.variables[i] = shown(v[static_cast<size_t>(i)].picker);
    return c;
  }
  EventContext ctx() const { return EventContext{m_.get(), nullptr}; }

};

TEST_F(EventEditor, OpeningWithoutEventsCreatesEventZero) {
  EXPECT_EQ(evedit_Open(*m_), 0);
  EXPECT_EQ(m_->event_count, 1);
  EXPECT_STREQ(m_->events[0].name, "Event 0");
  EXPECT_EQ(evedit_EventList(*m_), (Strings{"(0) Event 0", "<new event>"}));
  // A page with events keeps them as they are.
  EXPECT_EQ(evedit_Open(*m_), 0);
  EXPECT_EQ(m_->event_count, 1);
}

TEST_F(EventEditor, EventListEndsWithNewEventOnlyBelowTheCapacity) {
  makeEvents(kMaxEvents);
  // The capacity is 256 events, numbered 0 to 255. At that count the list has no extra entry, so
  // index 256, which would otherwise create an event, is refused and the count stays.
  const Strings full = evedit_EventList(*m_);
  ASSERT_EQ(full.size(), static_cast<size_t>(kMaxEvents));
  EXPECT_EQ(full.back(), "(255) e255");
  EXPECT_EQ(evedit_SelectEntry(*m_, kMaxEvents), -1);
  EXPECT_EQ(m_->event_count, kMaxEvents);
}

// With two events, index 2 is the "<new event>" entry, and selecting it returns the index of the
// event it made. Index 1 is merely selected; -1 and 7 lie outside the list and create nothing.
TEST_F(EventEditor, SelectingNewEventCreatesOne) {
  makeEvents(2);
  EXPECT_EQ(evedit_SelectEntry(*m_, 1), 1);
  EXPECT_EQ(evedit_SelectEntry(*m_, 2), 2);
  EXPECT_EQ(m_->event_count, 3);
  EXPECT_EQ(evedit_EventList(*m_), (Strings{"(0) e0", "(1) e1", "(2) Event 2", "<new event>"}));
  EXPECT_EQ(evedit_SelectEntry(*m_, -1), -1);
  EXPECT_EQ(evedit_SelectEntry(*m_, 7), -1);
  EXPECT_EQ(m_->event_count, 3);
}

TEST_F(EventEditor, DeletingEventTwoOfFiveRepairsReferences) {
  makeEvents(5, {{2, 4}, {1}, {}, {2}, {0, 2, 3}});
  // A trigger that refers to the deleted event goes with it, and higher references drop by one.
  // Event 0's {2, 4} becomes {3}, event 1's {1} stays, old event 3's {2} becomes empty, and old
  // event 4's {0, 2, 3} becomes {0, 2}. The return value is the event to show next: index 2, now
  // the old e3.
  EXPECT_EQ(evedit_DeleteEvent(*m_, 2, 2), 2);
  EXPECT_EQ(names(), (Strings{"e0", "e1", "e3", "e4"}));
  EXPECT_EQ(refs(0), (std::vector<int32_t>{3}));
  EXPECT_EQ(refs(1), (std::vector<int32_t>{1}));
  EXPECT_EQ(refs(2), (std::vector<int32_t>{}));
  EXPECT_EQ(refs(3), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(evedit_EventList(*m_).size(), 5u);  // four events and NEW_EVENT
}

TEST_F(EventEditor, DeletingTheLastShownEventShowsTheNewLast) {
  makeEvents(3);
  // Index 2 no longer exists once two events are left, so the shown index falls back to 1.
  EXPECT_EQ(evedit_DeleteEvent(*m_, 2, 2), 1);
}

TEST_F(EventEditor, DeletingTheOnlyEventLeavesAFreshEventZero) {
  makeEvents(1);
  // Attributes and a trigger are set first, to prove that the replacement event starts blank and
  // does not inherit what the slot held.
  m_->events[0].attrib = 0x7;
  m_->events[0].triggers[0] = eventTrigger(0, kTriggerSquadmates, 0);
  m_->events[0].trigger_count = 1;
  EXPECT_EQ(evedit_DeleteEvent(*m_, 0, 0), 0);
  ASSERT_EQ(m_->event_count, 1);
  EXPECT_STREQ(m_->events[0].name, "Event 0");
  EXPECT_EQ(m_->events[0].attrib, 0);
  EXPECT_EQ(m_->events[0].trigger_count, 0);
}

TEST_F(EventEditor, PastingAtPositionOneShiftsReferences) {
  makeEvents(3, {{1}, {}, {1, 2}});
  EventClipboards clip;
  EXPECT_FALSE(evedit_CopyEvent(*m_, 3, clip));  // the NEW_EVENT entry
  EXPECT_FALSE(clip.has_event);
  ASSERT_TRUE(evedit_CopyEvent(*m_, 0, clip));
  // Events from position 1 on move up by one, and references to them follow: 1 becomes 2 and 2
  // becomes 3. So event 0's {1} turns into {2}, and old e2's {1, 2} into {2, 3} at index 3.
  EXPECT_EQ(evedit_PasteEvent(*m_, 1, clip), 1);
  EXPECT_EQ(names(), (Strings{"e0", "e0", "e1", "e2"}));
  EXPECT_EQ(refs(0), (std::vector<int32_t>{2}));
  EXPECT_EQ(refs(1), (std::vector<int32_t>{2}));  // the pasted copy points at the moved event too
  EXPECT_EQ(refs(3), (std::vector<int32_t>{2, 3}));
  // On the NEW_EVENT entry the paste appends.
  EXPECT_EQ(evedit_PasteEvent(*m_, 4, clip), 4);
  EXPECT_EQ(m_->event_count, 5);
}

// Each refusal returns -1. With two events the valid positions are 0 to 2, the last one appending;
// -1 and 3 fall on either side of that range.
TEST_F(EventEditor, PastingEventsIsRefused) {
  EventClipboards empty;
  makeEvents(2);
  EXPECT_EQ(evedit_PasteEvent(*m_, 0, empty), -1);
  EventClipboards clip;
  ASSERT_TRUE(evedit_CopyEvent(*m_, 0, clip));
  EXPECT_EQ(evedit_PasteEvent(*m_, -1, clip), -1);  // nothing selected
  EXPECT_EQ(evedit_PasteEvent(*m_, 3, clip), -1);   // past the NEW_EVENT entry
  while (m_->event_count < kMaxEvents) event_New(*m_);
  // Position and clipboard are both valid here; the full mission alone causes the refusal.
  EXPECT_EQ(evedit_PasteEvent(*m_, 0, clip), -1);
  EXPECT_EQ(m_->event_count, kMaxEvents);
}

TEST_F(EventEditor, StoreKeepsOtherAttribBitsAndCutsTheName) {
  struct Case {
    int32_t attrib_before;
    bool reset, pre, post;
    int32_t attrib_after;
  };
  // Bit 0x1 is reset after, 0x2 pre-mission and 0x4 post-mission; other bits must survive. In the
  // last case 0x19 loses 0x1, gains 0x4 and keeps 0x18, which gives 0x1C.
  const Case cases[] = {
      {0x0, true, false, false, 0x1}, {0x7, false, false, false, 0x0}, {0x10, false, true, true, 0x16},
      {0x19, false, false, true, 0x1C},
  };
  makeEvents(1);
  for (const Case& c : cases) {
    MissionEvent& ev = m_->events[0];
    ev.attrib = c.attrib_before;
    EventFields f;
    f.name = std::string(70, 'x');
    f.delay = 12;
    f.reset = -3;
    f.reset_after = c.reset;
    f.pre_mission = c.pre;
    f.post_mission = c.post;
    evedit_Store(ev, f);
    EXPECT_EQ(ev.attrib, c.attrib_after) << c.attrib_before;
    EXPECT_EQ(std::string(ev.name), std::string(kEventNameMaxChars, 'x'));
    EXPECT_EQ(ev.delay_value, 12);
    // The negative value is stored as given, and also in the cases where reset_after is false.
    EXPECT_EQ(ev.reset_value, -3);
    const EventFields back = evedit_Fields(ev);
    // Reading the fields back checks that evedit_Fields uses the same bits as evedit_Store.
    EXPECT_EQ(back.reset_after, c.reset);
    EXPECT_EQ(back.pre_mission, c.pre);
    EXPECT_EQ(back.post_mission, c.post);
  }
}

TEST_F(EventEditor, RowListsShowLogicWordsAndTheNewEntry) {
  makeEvents(1);
  MissionEvent& ev = m_->events[0];
  // With both logic bits set, "or" wins over "xor". The word joins a row to the next one, so the
  // third row shows none although its OR bit is set.
  ev.triggers[0] = eventTrigger(kTriggerOr | kTriggerXor, kTriggerGroup, 1, 1, 2);
  ev.triggers[1] = eventTrigger(kTriggerXor, kTriggerEvent, 0, 3);
  ev.triggers[2] = eventTrigger(kTriggerOr, kTriggerEvent, 0, 4);
  ev.trigger_count = 3;
  ev.actions[0] = EventAction{{0, 2, 0, 5, 0, 0, 0, 0}};
  ev.action_count = 1;
  EXPECT_EQ(evedit_TriggerList(ev), (Strings{"(0) group 1 sees group 2 or", "(1) event 3 happened xor",
                                             "(2) event 4 happened", "<new trigger>"}));
  EXPECT_EQ(evedit_ActionList(ev), (Strings{"(0) kill group 5", "<new action>"}));
  // Raising the count to ten brings in rows that were never filled. Their type 0 reads as "None",
  // and at the limit the "<new trigger>" entry is gone.
  ev.trigger_count = kMaxEventRows;
  EXPECT_EQ(evedit_TriggerList(ev).back(), "(9) None");
  ev.action_count = 0;
  EXPECT_EQ(evedit_ActionList(ev), (Strings{"<new action>"}));
}

TEST_F(EventEditor, NewTriggerIsAddedOnlyWhenConfirmed) {
  makeEvents(1);
  MissionEvent& ev = m_->events[0];
  ev.triggers[0] = eventRef(0);
  ev.trigger_count = 1;
  // Both callbacks change the row in the same way and differ only in what they return, so the
  // checks show that the return value decides whether the change reaches the event.
  auto cancel = [](EventTrigger& t) {
    t.f[kRowType] = kTriggerSquadmates;
    return false;
  };
  auto confirm = [](EventTrigger& t) {
    t.f[kRowType] = kTriggerSquadmates;
    return true;
  };
  // Row 1 equals the count, so this is the new entry. A cancel must leave the count at 1 and also
  // the unused slot behind it untouched.
  EXPECT_FALSE(evedit_EditTrigger(*m_, 0, 1, cancel));
  EXPECT_EQ(ev.trigger_count, 1);
  EXPECT_EQ(ev.triggers[1].f[kRowType], 0);
  EXPECT_TRUE(evedit_EditTrigger(*m_, 0, 1, confirm));
  EXPECT_EQ(ev.trigger_count, 2);
  EXPECT_EQ(ev.triggers[1].f[kRowType], kTriggerSquadmates);
  // Editing an existing row does not grow the count; a cancelled edit leaves it.
  EXPECT_FALSE(evedit_EditTrigger(*m_, 0, 0, cancel));
  EXPECT_EQ(ev.triggers[0].f[kRowType], kTriggerEvent);
  EXPECT_TRUE(evedit_EditTrigger(*m_, 0, 0, confirm));
  EXPECT_EQ(ev.trigger_count, 2);
  // No row beyond the one past the last, and none past the tenth.
  EXPECT_FALSE(evedit_EditTrigger(*m_, 0, 3, confirm));
  ev.trigger_count = kMaxEventRows;
  EXPECT_FALSE(evedit_EditTrigger(*m_, 0, kMaxEventRows, confirm));
  // The mission has one event, so index 1 is refused even though row 0 would be a valid new entry.
  EXPECT_FALSE(evedit_EditTrigger(*m_, 1, 0, confirm));  // no such event
  int actions_run = 0;
  // Actions follow the same rule: with no actions yet, row 0 is the new entry and a confirmed edit
  // raises the count to 1. The counter shows that the callback runs once per edit.
  EXPECT_TRUE(evedit_EditAction(*m_, 0, 0, [&](EventAction& a) {
    ++actions_run;
    a.f[kRowType] = 8;
    return true;
  }));
  EXPECT_EQ(actions_run, 1);
  EXPECT_EQ(ev.action_count, 1);
}

TEST_F(EventEditor, RowClipboardsAndTheTenRowLimit) {
  makeEvents(2);
  MissionEvent& ev = m_->events[0];
  ev.triggers[0] = eventRef(1);
  ev.triggers[1] = eventTrigger(0, kTriggerSquadmates, 0);
  ev.trigger_count = 2;
  EventClipboards clip;
  EXPECT_FALSE(evedit_PasteTrigger(*m_, 0, 0, clip));
  EXPECT_FALSE(evedit_CopyTrigger(*m_, 0, 2, clip));  // the NEW_TRIGGER entry
  ASSERT_TRUE(evedit_CopyTrigger(*m_, 0, 1, clip));
  // Pasting inserts before the given row and moves the rest down: EVENT, SQUADMATES becomes
  // SQUADMATES, EVENT, SQUADMATES. Index 3 then equals the count, so the next paste goes to the
  // end.
  EXPECT_TRUE(evedit_PasteTrigger(*m_, 0, 0, clip));
  EXPECT_EQ(ev.trigger_count, 3);
  EXPECT_EQ(ev.triggers[0].f[kRowType], kTriggerSquadmates);
  EXPECT_EQ(ev.triggers[1].f[kRowType], kTriggerEvent);
  EXPECT_TRUE(evedit_PasteTrigger(*m_, 0, 3, clip));  // NEW_TRIGGER appends
  EXPECT_EQ(ev.trigger_count, 4);
  EXPECT_FALSE(evedit_PasteTrigger(*m_, 0, -1, clip));  // nothing selected
  while (ev.trigger_count < kMaxEventRows) ASSERT_TRUE(evedit_PasteTrigger(*m_, 0, 0, clip));
  // All ten rows are in use, so even a valid row index with a filled clipboard is refused and the
  // count does not move.
  EXPECT_FALSE(evedit_PasteTrigger(*m_, 0, 0, clip));
  EXPECT_EQ(ev.trigger_count, kMaxEventRows);
  // Actions likewise, into another event.
  m_->events[1].actions[0] = EventAction{{7, 2, 0, 5, 0, 0, 0, 9}};
  m_->events[1].action_count = 1;
  ASSERT_TRUE(evedit_CopyAction(*m_, 1, 0, clip));
  EXPECT_TRUE(evedit_PasteAction(*m_, 0, 0, clip));
  // The row has values in its first and last fields, 7 and 9, which no picker covers. Comparing
  // the raw bytes shows that copy and paste carry all eight fields.
  EXPECT_EQ(std::memcmp(&ev.actions[0], &m_->events[1].actions[0], sizeof(EventAction)), 0);
  EXPECT_TRUE(evedit_IsAction(*m_, 0, 0));
  EXPECT_FALSE(evedit_IsAction(*m_, 0, 1));
  // Row 9 is the last of the ten, while action row 1 just above is only the new entry and so not
  // an action.
  EXPECT_TRUE(evedit_IsTrigger(*m_, 0, 9));
}

TEST_F(EventEditor, ClipboardsAreOneForTheRun) {
  // An event copied on page 1 is pasted on page 2 through a later call: what
  // one call's clipboards hold, the next one's hold too.
  const EventClipboards before = evedit_Clipboards();
  makeEvents(2);
  std::snprintf(m_->events[1].name, sizeof m_->events[1].name, "copied on page 1");
  m_->events[1].actions[0] = EventAction{{7, 2, 0, 5, 0, 0, 0, 9}};
  m_->events[1].action_count = 1;
  ASSERT_TRUE(evedit_CopyEvent(*m_, 1, evedit_Clipboards()));
  ASSERT_TRUE(evedit_CopyAction(*m_, 1, 0, evedit_Clipboards()));
  // A second mission plays the other page. It has no events, so pasting at 0 appends; the pasted
  // event brings its one action along, which makes action row 1 the append position for the paste
  // after it.
  ScopedMission page2;
  EXPECT_EQ(evedit_PasteEvent(*page2, 0, evedit_Clipboards()), 0);
  EXPECT_STREQ(page2->events[0].name, "copied on page 1");
  EXPECT_TRUE(evedit_PasteAction(*page2, 0, 1, evedit_Clipboards()));
  EXPECT_EQ(page2->events[0].action_count, 2);
  EXPECT_EQ(page2->events[0].actions[1].f[7], 9);
  // evedit_Clipboards() gives access to state that outlives the test, so the contents saved at the
  // start are put back for the tests that run later.
  evedit_Clipboards() = before;
}

TEST_F(EventEditor, TriggerPickersForTypeAndCondition) {
  const Picker types = evedit_TriggerTypePicker(eventTrigger(0, kTriggerCampaignVariable, 0));
  ASSERT_EQ(types.entries.size(), 6u);
  std::vector<int32_t> order;
  for (const ValueEntry& e : types.entries) order.push_back(e.value);
  // The list is not in numeric order, and selected is a position, not a type. Campaign variable
  // has value 3 and stands last, at position 5; code that used one for the other would pick the
  // wrong type.
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 4, 5, 3}));
  EXPECT_EQ(types.selected, 5);

  const Picker group = evedit_ConditionPicker(eventTrigger(0, kTriggerGroup, 7));
  EXPECT_TRUE(group.enabled);
  EXPECT_EQ(group.entries.size(), 14u);
  EXPECT_EQ(group.selected, 7);
  const Picker other = evedit_ConditionPicker(eventTrigger(0, kTriggerEvent, 0));
  // A type without conditions still gets one entry, "None", already selected, in a disabled
  // picker.
  EXPECT_FALSE(other.enabled);
  ASSERT_EQ(other.entries.size(), 1u);
  EXPECT_EQ(other.entries[0].text, "None");
  EXPECT_EQ(other.selected, 0);

  // A type the catalogue does not know shows as Reserved and is kept.
  const Picker odd = evedit_TriggerTypePicker(eventTrigger(0, 9, 0));
  // The unknown value 9 is added as a seventh entry at position 6. Because it can be selected, an
  // OK without changes stores 9 again instead of losing it.
  ASSERT_EQ(odd.entries.size(), 7u);
  EXPECT_EQ(odd.entries.back().text, "Reserved");
  EXPECT_EQ(odd.selected, 6);
  EXPECT_EQ(evedit_StoreTrigger(eventTrigger(0, 9, 0), shownTrigger(eventTrigger(0, 9, 0))).f[kRowType], 9);
}

TEST_F(EventEditor, TriggerVariablesFollowTypeAndCondition) {
  std::snprintf(m_->groups[3].description, sizeof m_->groups[3].description, "Alpha");
  // For group condition 7 the variables are a group, a path and a point; the fourth is unused
  // although the row holds 5 there. 200 is chosen to fall outside the path list.
  EventTrigger row = eventTrigger(0, kTriggerGroup, 7, 3, 200, 31, 5);
  VariablePickers v = evedit_TriggerVariables(row, ctx());
  EXPECT_EQ(v[0].label, "First group");
  EXPECT_EQ(v[1].label, "Path");
  EXPECT_EQ(v[2].label, "Point");
  EXPECT_EQ(v[3].label, "");
  EXPECT_FALSE(v[3].picker.enabled);
  EXPECT_TRUE(v[3].picker.entries.empty());
  ASSERT_EQ(v[0].picker.selected, 3);
  EXPECT_EQ(v[0].picker.entries[3].text, " 3 - Alpha");
  EXPECT_EQ(v[1].picker.selected, -1);  // 200 is no path number
  // Points run from 0 to 31, so 31 is the last valid position.
  EXPECT_EQ(v[2].picker.entries.size(), 32u);
  EXPECT_EQ(v[2].picker.selected, 31);

  // OK with the pickers as shown: the value outside its list and variable 4 store -1.
  const EventTrigger stored = evedit_StoreTrigger(row, shownTrigger(row));
  EXPECT_EQ(stored.f[kRowVar1], 3);
  EXPECT_EQ(stored.f[kRowVar1 + 1], -1);
  EXPECT_EQ(stored.f[kRowVar1 + 2], 31);
  EXPECT_EQ(stored.f[kRowVar1 + 3], -1);

  // A new type resets the condition; a new condition only sets it.
  evedit_SetTriggerType(row, kTriggerEvent);
  EXPECT_EQ(row.f[kRowCondition], 0);
  v = evedit_TriggerVariables(row, ctx());
  EXPECT_EQ(v[0].label, "Event");
  // The mission has no events in this test; the picker offers every possible index, not just those
  // in use.
  EXPECT_EQ(v[0].picker.entries.size(), static_cast<size_t>(kMaxEvents));
  EXPECT_EQ(v[0].picker.selected, 3);
  EXPECT_FALSE(v[1].picker.enabled);
  evedit_SetTriggerType(row, kTriggerGroup);
  evedit_SetTriggerCondition(row, 1);
  // The labels depend on type and condition together: under condition 1 the second variable is a
  // group, where condition 7 made it a path.
  v = evedit_TriggerVariables(row, ctx());
  EXPECT_EQ(v[1].label, "Second group");
  EXPECT_TRUE(v[1].picker.enabled);
}

TEST_F(EventEditor, SquadmatesStoresMinusOneInAllFourVariables) {
  // The variables start as 2 to 5, so a -1 afterwards can only come from storing. 0x100 and 77 sit
  // in parts of the row that the dialog does not show and must come through.
  EventTrigger row = eventTrigger(0x100 | kTriggerOr, kTriggerGroup, 1, 2, 3, 4, 5, 77);
  evedit_SetTriggerType(row, kTriggerSquadmates);
  TriggerChoice c = shownTrigger(row);
  c.is_false = true;
  c.logic = TriggerLogic::kXor;
  const EventTrigger t = evedit_StoreTrigger(row, c);
  EXPECT_EQ(t.f[kRowType], kTriggerSquadmates);
  EXPECT_EQ(t.f[kRowCondition], 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.f[kRowVar1 + i], -1) << i;
  // The OR bit of the old row is replaced by XOR and the false bit is added, while 0x100 stays.
  EXPECT_EQ(t.f[kRowFlags], 0x100 | kTriggerFalse | kTriggerXor);
  EXPECT_EQ(t.f[7], 77);
}

TEST_F(EventEditor, StoredFlagsFollowTheRadios) {
  struct Case {
    int32_t before;
    bool is_false;
    TriggerLogic logic;
    int32_t after;
  };
  // Bit 0x1 negates the trigger, 0x2 is OR, 0x4 is XOR, and neither of the last two means AND.
  // Storing clears all three before setting the chosen ones: 0x6 with XOR gives 0x4, and 0x40 with
  // false and AND gives 0x41.
  const Case cases[] = {
      {0x0, false, TriggerLogic::kAnd, 0x0}, {0x7, false, TriggerLogic::kAnd, 0x0},
      {0x0, true, TriggerLogic::kOr, 0x3},   {0x6, false, TriggerLogic::kXor, 0x4},
      {0x40, true, TriggerLogic::kAnd, 0x41},
  };
  for (const Case& k : cases) {
    const EventTrigger row = eventTrigger(k.before, kTriggerSecondTime, 0);
    TriggerChoice c = shownTrigger(row);
    c.is_false = k.is_false;
    c.logic = k.logic;
    EXPECT_EQ(evedit_StoreTrigger(row, c).f[kRowFlags], k.after) << k.before;
  }
  // A row may carry both logic bits; OR takes precedence, as it does in the trigger list.
  EXPECT_EQ(evedit_TriggerLogic(eventTrigger(0x6, 0, 0)), TriggerLogic::kOr);
  EXPECT_EQ(evedit_TriggerLogic(eventTrigger(0x4, 0, 0)), TriggerLogic::kXor);
  EXPECT_EQ(evedit_TriggerLogic(eventTrigger(0x1, 0, 0)), TriggerLogic::kAnd);
  EXPECT_TRUE(evedit_TriggerIsFalse(eventTrigger(0x1, 0, 0)));
}

TEST_F(EventEditor, ActionPickersAndWriteBack) {
  // Variables 3 and 4 hold 8 and 9 although this sub-action has no use for them, so the -1 checks
  // further down show that disabled pickers overwrite old values.
  EventAction row{{11, 3, 2, 4, 1, 8, 9, 12}};  // CHANGE_GROUP_AI, GUARDER
  const Picker types = evedit_ActionTypePicker(row);
  EXPECT_EQ(types.entries.size(), static_cast<size_t>(kActionTypeCount));
  // Here the selected position equals the type's value, 3, unlike in the trigger type list.
  EXPECT_EQ(types.selected, 3);
  const Picker subs = evedit_SubActionPicker(row);
  EXPECT_TRUE(subs.enabled);
  EXPECT_EQ(subs.entries.size(), static_cast<size_t>(kSubActionCount));
  EXPECT_EQ(subs.selected, 2);
  VariablePickers v = evedit_ActionVariables(row, ctx());
  EXPECT_EQ(v[1].label, "Guard bit");
  ASSERT_EQ(v[1].picker.entries.size(), 2u);
  EXPECT_EQ(v[1].picker.entries[1].value, 1);
  EXPECT_EQ(v[1].picker.selected, 1);
  EXPECT_FALSE(v[2].picker.enabled);

  ActionChoice c;
  c.type = shown(types);
  c.sub_action = shown(subs);
  for (int i = 0; i < 4; ++i) c.variables[i] = shown(v[static_cast<size_t>(i)].picker);
  const EventAction a = evedit_StoreAction(row, c);
  EXPECT_EQ(a.f[0], 11);  // field 1 kept
  EXPECT_EQ(a.f[kRowType], 3);
  EXPECT_EQ(a.f[kRowCondition], 2);
  EXPECT_EQ(a.f[kRowVar1], 4);
  EXPECT_EQ(a.f[kRowVar1 + 1], 1);
  // The pickers for these two are disabled, so 8 and 9 are replaced by -1.
  EXPECT_EQ(a.f[kRowVar1 + 2], -1);
  EXPECT_EQ(a.f[kRowVar1 + 3], -1);
  EXPECT_EQ(a.f[7], 12);  // field 8 kept

  // Another type resets the sub-action and disables its picker.
  evedit_SetActionType(row, 2);
  EXPECT_EQ(row.f[kRowCondition], 0);
  const Picker none = evedit_SubActionPicker(row);
  EXPECT_FALSE(none.enabled);
  EXPECT_EQ(none.entries.size(), 1u);
  evedit_SetActionType(row, 12);
  evedit_SetSubAction(row, 1);
  v = evedit_ActionVariables(row, ctx());
  EXPECT_TRUE(v[1].picker.enabled);
  EXPECT_EQ(v[1].picker.entries.size(), 7u);  // the weapon list

  // An action type beyond the table shows as Reserved and is kept.
  const EventAction odd{{0, 19, 0, 0, 0, 0, 0, 0}};
  const Picker odd_types = evedit_ActionTypePicker(odd);
  // The entry is looked up through selected, so the test does not depend on where in the list the
  // extra entry stands.
  EXPECT_EQ(odd_types.entries[static_cast<size_t>(odd_types.selected)].text, "Reserved");
  EXPECT_EQ(odd_types.entries[static_cast<size_t>(odd_types.selected)].value, 19);
}

TEST_F(EventEditor, PickedValue) {
  struct Case {
    bool enabled, has_selection;
    int32_t value, stored;
  };
  // The value is taken only if the picker is enabled and has a selection; otherwise -1 is stored.
  // The third case matters most: a disabled picker that still has 5 selected gives -1, so a
  // leftover choice cannot end up in an unused variable.
  const Case cases[] = {{true, true, 5, 5}, {true, false, 5, -1}, {false, true, 5, -1}, {false, false, 0, -1}};
  for (const Case& c : cases) {
    PickerState p;
    p.enabled = c.enabled;
    p.has_selection = c.has_selection;
    p.value = c.value;
    EXPECT_EQ(evedit_PickedValue(p), c.stored);
  }
}

}  // namespace
