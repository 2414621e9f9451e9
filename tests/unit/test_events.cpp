/*
 * Checks how mission events are described, edited and printed as text. The fixture supplies a text
 * table and a mission without events; builder calls make trigger and action rows, and the core
 * functions describe such a row, list the values its variable slots may take, or change the
 * mission's event array. Triggers can name other events by index, so deleting or inserting an
 * event also rewrites the indexes in the rows that remain.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/data/text_table.h"
#include "core/events/event_catalogue.h"
#include "core/events/event_table.h"
#include "core/mission/mission.h"
#include "tests/unit/builders.h"

namespace {

// Members are built in the order written, so the texts are in place before the mission and outlive
// it.
class Events : public ::testing::Test {
 protected:
  // These formats are added to those of eventTexts(). CHANGE_GROUP takes a number and a ready-made
  // tail, so the weapon or guard text is what fills its %s.
  DefaultTexts texts_{eventTexts()
                          .add("Triggers", "NULL", "<none>")
                          .add("Triggers", "GROUP_AT_WAYPOINT", "group %i at path %i point %i")
                          .add("Triggers", "GROUP_NOT_AT_WAYPOINT", "group %i not at path %i point %i")
                          .add("Triggers", "CHANGE_TEAM_STRING", "group %i joins ")
                          .add("Triggers", "CHANGE_GROUP", "group %i%s")
                          .add("Triggers", "WEAPONS_TO", ": weapon %i")
                          .add("Triggers", "GUARD_ON", ": guarding")
                          .add("Triggers", "GUARD_OFF", ": not guarding")
                          .add("Triggers", "RESERVED", "reserved")
                          .add("Triggers", "RESERVED2", "reserved action")
                          .add("Triggers", "BLUE_WIN", "blue wins 100%%")  // a text without fields is a format too
                          .add("Triggers", "CAMP_VAR_NUM", "Campaign variable %i")
                          .add("Colors", "BLUE", "blue")
                          .add("Write Event", "EVENT_HEADER", "Event %i of %s\n")
                          .add("Write Event", "EVENT_NUMBER", "(%i) %s\n")
                          .add("Write Event", "RESET_AFTER", "reset after %i s\n")
                          .add("Write Event", "TRIGGERS", "IF (100%%)\n")
                          .add("Write Event", "ACTIONS", "THEN\n")};
  ScopedMission m_;
};

// The first argument holds flags: 0x1 picks the NOT text, 0x4 joins with xor, 0x6 with or, and 0x0
// with and. The closing bool marks the last row, which gets no joining word whatever its flags
// say.
TEST_F(Events, DescribeTriggers) {
  EXPECT_EQ(event_DescribeTrigger(eventTrigger(0x1, 1, 7, 3, 5, 2), true), "group 3 not at path 5 point 2");
  EXPECT_EQ(event_DescribeTrigger(eventTrigger(0x6, 1, 1, 1, 2), false), "group 1 sees group 2 or");
  EXPECT_EQ(event_DescribeTrigger(eventTrigger(0x4, 1, 1, 1, 2), false), "group 1 sees group 2 xor");
  EXPECT_EQ(event_DescribeTrigger(eventTrigger(0x0, 2, 0, 4), false), "event 4 happened and");
  EXPECT_EQ(event_DescribeTrigger(eventTrigger(0x6, 2, 0, 4), true), "event 4 happened");
  EXPECT_EQ(event_DescribeTrigger(eventTrigger(0, 9, 0), true), "???");
  EXPECT_EQ(event_DescribeTrigger(eventTrigger(0, 1, 14), true), "");
  EXPECT_EQ(event_DescribeTrigger(eventTrigger(0, 0, 0), true), "<none>");
}

TEST_F(Events, DescribeActions) {
  EXPECT_EQ(event_DescribeAction(eventAction(16, 0, 4, 1)), "group 4 joins blue");
  // Team value 3 adds no name, so the text ends at the space of its format.
  EXPECT_EQ(event_DescribeAction(eventAction(16, 0, 4, 3)), "group 4 joins ");
  EXPECT_EQ(event_DescribeAction(eventAction(19, 0)), "reserved action");
  EXPECT_STREQ(event_ActionTypeText(19), "reserved");
  EXPECT_EQ(event_DescribeAction(eventAction(3, 1, 2, 6)), "group 2: weapon 6");
  EXPECT_EQ(event_DescribeAction(eventAction(3, 2, 2, 1)), "group 2: guarding");
  EXPECT_EQ(event_DescribeAction(eventAction(3, 2, 2, 0)), "group 2: not guarding");
  EXPECT_EQ(event_DescribeAction(eventAction(8, 0)), "blue wins 100%");
}

TEST_F(Events, VariableSetups) {
  const VariableSetup guard = event_ActionSetup(3, 2);
  EXPECT_TRUE(guard.picker_enabled);
  // The second slot is the guard switch; its value 1 is the one described as guarding.
  const auto values = event_ValueList(guard.slots[1], EventContext{m_.get(), nullptr});
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1].value, 1);
  EXPECT_FALSE(event_ActionSetup(2, 0).picker_enabled);
  // A null label key marks a slot that is not used, so test for it before treating the key as
  // text.
  EXPECT_EQ(event_ActionSetup(2, 0).slots[1].label_key, nullptr);
  const VariableSetup wp = event_TriggerSetup(1, 7);
  EXPECT_TRUE(wp.picker_enabled);
  EXPECT_STREQ(wp.slots[2].label_key, "WAYPOINT_NUMBER");
  EXPECT_EQ(event_ValueList(wp.slots[2], EventContext{m_.get(), nullptr}).size(), 32u);
  EXPECT_EQ(wp.slots[3].label_key, nullptr);
  EXPECT_FALSE(event_TriggerSetup(5, 0).picker_enabled);

  str_Copy(m_->groups[4].description, "Alpha");
  const auto groups = event_ValueList(event_TriggerSetup(1, 3).slots[0], EventContext{m_.get(), nullptr});
  ASSERT_EQ(groups.size(), 64u);
  EXPECT_EQ(groups[0].text, "<none>");
  // Numbers are padded to two places, hence the leading space before 4.
  EXPECT_EQ(groups[4].text, " 4 - Alpha");
  const auto vars = event_ValueList(event_TriggerSetup(3, 0).slots[0], EventContext{m_.get(), nullptr});
  EXPECT_EQ(vars[31].text, "Campaign variable 31");

  auto conditions = text_FromBytes(TextTableBuilder().add("WinConditions", "STRWINCOND002", "Hold the bridge").build());
  m_->subgoals_win[0] = 2;
  m_->subgoals_win[1] = -1;
  const auto goals = event_ValueList(event_ActionSetup(14, 0).slots[0], EventContext{m_.get(), conditions.get()});
  ASSERT_EQ(goals.size(), 4u);
  EXPECT_EQ(goals[0].text, "1 - Hold the bridge");
  EXPECT_EQ(goals[1].text, "2 - <none>");
}

TEST_F(Events, NewDeleteAndInsertRepairReferences) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(event_New(*m_), i);
  EXPECT_STREQ(m_->events[3].name, "Event 3");
  ASSERT_TRUE(event_InsertTrigger(*m_, 0, 0, eventTrigger(0, 2, 0, 2)));
  ASSERT_TRUE(event_InsertTrigger(*m_, 0, 1, eventTrigger(0, 2, 0, 4)));
  ASSERT_TRUE(event_InsertTrigger(*m_, 3, 0, eventTrigger(0, 2, 0, 2)));
  ASSERT_TRUE(event_InsertTrigger(*m_, 3, 1, eventTrigger(0, 1, 0, 2)));  // a GROUP trigger stays as it is
  // Triggers naming the deleted event go, and higher indexes drop by one: event 0 loses its
  // reference to 2 and its 4 becomes 3. The old event 3 moves to index 2 with its name unchanged.
  event_Delete(*m_, 2);
  EXPECT_EQ(m_->event_count, 4);
  ASSERT_EQ(m_->events[0].trigger_count, 1);
  EXPECT_EQ(m_->events[0].triggers[0].f[3], 3);
  ASSERT_EQ(m_->events[2].trigger_count, 1);
  EXPECT_EQ(m_->events[2].triggers[0].f[1], 1);
  EXPECT_STREQ(m_->events[2].name, "Event 3");

  // Inserting at 1 moves the old event 3 to 4, so references to 3 become 4.
  MissionEvent pasted = m_->events[0];
  ASSERT_TRUE(event_Insert(*m_, 1, pasted));
  EXPECT_EQ(m_->event_count, 5);
  EXPECT_EQ(m_->events[0].triggers[0].f[3], 4);
  EXPECT_EQ(m_->events[1].triggers[0].f[3], 4);  // the inserted copy too
  EXPECT_FALSE(event_Insert(*m_, 7, pasted));
  event_Delete(*m_, 9);
  EXPECT_EQ(m_->event_count, 5);
}

TEST_F(Events, RowLimits) {
  event_New(*m_);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(event_InsertAction(*m_, 0, i, eventAction(8, 0, i)));
  EXPECT_FALSE(event_InsertAction(*m_, 0, 10, eventAction(8, 0)));
  // Only event 0 exists, so a row for event 1 is refused.
  EXPECT_FALSE(event_InsertTrigger(*m_, 1, 0, eventTrigger(0, 0, 0)));
  event_DeleteAction(*m_, 0, 0);
  EXPECT_EQ(m_->events[0].action_count, 9);
  EXPECT_EQ(m_->events[0].actions[0].f[3], 1);
  // The row freed at the end is cleared; it held 9 before the others moved up.
  EXPECT_EQ(m_->events[0].actions[9].f[3], 0);
  // Nine rows remain, 0 to 8, so deleting row 9 changes nothing.
  event_DeleteAction(*m_, 0, 9);
  EXPECT_EQ(m_->events[0].action_count, 9);
}

TEST_F(Events, Printing) {
  event_New(*m_);
  m_->events[0].attrib = 1;
  m_->events[0].reset_value = 30;
  event_InsertTrigger(*m_, 0, 0, eventTrigger(0, 2, 0, 1));
  event_InsertTrigger(*m_, 0, 1, eventTrigger(0, 2, 0, 2));
  event_InsertAction(*m_, 0, 0, eventAction(8, 0));
  // The header format has no date fields, so a zeroed time leaves no trace in the expected text.
  std::tm t{};
  EXPECT_EQ(event_PrintText(*m_, 0, "a.mis", t),
            "Event 0 of a.mis\n(0) Event 0\nreset after 30 s\nIF (100%)\n    event 1 happened and\n"
            "    event 2 happened\nTHEN\n    blue wins 100%\n");
  EXPECT_EQ(event_PrintText(*m_, 1, "a.mis", t), "");
}

}  // namespace
