/*
 * Checks the mission checker, the window that shows its findings, and the comparison of two
 * missions. The Lint fixture builds a small mission that passes the check, and the tests then
 * spoil one or more things in it and compare the problems reported. Those problems are also passed
 * on to the functions that make text lines, JSON keys and selection targets from them. Diff builds
 * on the same fixture: it copies the clean mission, changes the copy and compares the change
 * lines. Item indexes and ids in the expected texts depend on the order in which SetUp adds its
 * five items.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/data/item_defs.h"
#include "editor/forms/check_form.h"
#include "core/mission/mission.h"
#include "core/mission/mission_diff.h"
#include "core/mission/mission_lint.h"
#include "core/mission/mission_ops.h"
#include "tests/unit/builders.h"

namespace {

// A mission without problems: a path of two markers that a soldier follows,
// an area trigger of two corners, two events where the second waits for the first.
class Lint : public ::testing::Test {
 protected:
  // Fills the mission in a fixed order: item 0 is the soldier, 1 and 2 are the path's markers, 3
  // and 4 the area trigger's corners. Their ids start at 1, so the next item added gets index 5.
  // The planted-problem test also calls this by hand for each of its cases.
  void SetUp() override {
    installMarkerDefs();
    Mission& m = *m_;
    std::strcpy(m.general.name, "Clean");
    std::strcpy(m.general.terrain, "valley");
    m.general.sidearm = 6;
    add(2001, 0, 0).waypoint_id = 1;
    add(6005, 256, 0).waypoint_id = 1;
    add(6005, 512, 0).waypoint_id = 1;
    add(6013, -256, -256).wpnumber = 2;
    add(6013, -512, 512).wpnumber = 2;
    m.event_count = 2;
    m.events[1].trigger_count = 1;
    // The fourth value, f[3], is the index of the event referred to. The tests below change it to
    // break or alter the reference.
    m.events[1].triggers[0] = eventTrigger(0, 2, 0, 0);  // EVENT 0
    checkdata_Prepare(data_, m, false);
    // These two are set after checkdata_Prepare because that call, made with false, leaves the
    // definition check off. In the other order the unknown-type problem would not be found.
    data_.lint.definitions = true;
    data_.lint.terrain = LintPresence::kPresent;
  }
  void TearDown() override { items_ReleaseTable(); }
  MissionItem& add(int32_t type, int32_t x, int32_t y) {
    return m_->items[mission_AddNewItem(*m_, type, x, y, 0)];
  }
  // Reads the mission and the data as they are now, so a test can change either and check again
  // without preparing anew.
  std::vector<LintProblem> check() { return lint_Check(*m_, data_.lint); }

  ScopedMission m_;
  CheckGameData data_;
};

TEST_F(Lint, CleanMissionHasNoProblem) {
  EXPECT_TRUE(check().empty());
  // The second argument makes warnings count as failures too. A clean mission passes even then.
  EXPECT_FALSE(lint_Fails(check(), true));
}

// One way to spoil the clean mission and the single problem it has to cause. The number is an
// index into the subject's table, and the name is filled for the subjects without a number of
// their own: fields and class groups.
struct Planted {
  const char* code;
  bool error;
  LintSubject subject;
  int32_t number;
  const char* name;
  std::function<void(Mission&, LintData&)> plant;
};

TEST_F(Lint, EachPlantedProblemIsFoundAlone) {
  // Each change is kept small enough to cause one finding. Taking item 2 off path 1 leaves marker
  // 1 alone, since the soldier follows the path without marking it. Clearing item 3's number
  // leaves corner 4 alone, so item 4 is reported and not item 3. The y of -262145 is one unit
  // beyond -1024 × 256, and event 2 is the first index that two events do not cover.
  const Planted cases[] = {
      {"unknown-type", true, LintSubject::kItem, 5, "",
       [](Mission& m, LintData&) { mission_AddNewItem(m, 99999, 0, 0, 0); }},
      {"duplicate-id", true, LintSubject::kItem, 5, "",
       [](Mission& m, LintData&) { m.items[mission_AddNewItem(m, 1001, 0, 0, 0)].id = m.items[2].id; }},
      {"empty-path", true, LintSubject::kItem, 0, "", [](Mission& m, LintData&) { m.items[0].waypoint_id = 9; }},
      {"lonely-waypoint", false, LintSubject::kPath, 1, "",
       [](Mission& m, LintData&) { m.items[2].waypoint_id = 0; }},
      {"lonely-corner", false, LintSubject::kItem, 4, "", [](Mission& m, LintData&) { m.items[3].wpnumber = 0; }},
      {"outside-map", false, LintSubject::kItem, 0, "", [](Mission& m, LintData&) { m.items[0].y = -262145; }},
      {"event-ref", true, LintSubject::kEvent, 1, "", [](Mission& m, LintData&) { m.events[1].triggers[0].f[3] = 2; }},
      {"group-ref", false, LintSubject::kEvent, 0, "",
       [](Mission& m, LintData&) {
         m.events[0].action_count = 1;
         m.events[0].actions[0] = eventAction(2, 0, 40);  // a group nobody is in
       }},
      {"path-ref", false, LintSubject::kEvent, 0, "",
       [](Mission& m, LintData&) {
         m.events[0].action_count = 1;
         m.events[0].actions[0] = eventAction(1, 0, 1, 7);  // group 1 along path 7
       }},
      {"area-ref", false, LintSubject::kEvent, 0, "",
       [](Mission& m, LintData&) {
         m.events[0].trigger_count = 1;
         m.events[0].triggers[0] = eventTrigger(0, 1, 10, 1, 3);  // group 1 in area trigger 3
       }},
      {"wav-ref", false, LintSubject::kEvent, 0, "",
       [](Mission& m, LintData&) {
         m.events[0].action_count = 1;
         m.events[0].actions[0] = eventAction(7, 0, 4);
       }},
      {"export-cut", true, LintSubject::kGroup, 0, "people",
       [](Mission& m, LintData&) {
         // These come on top of the soldier already in the mission. However many items are too
         // many, the finding is one problem for the group and not one per item.
         for (int i = 0; i < 256; ++i) mission_AddNewItem(m, 2002, 0, 0, 0);
       }},
      {"text-cut", false, LintSubject::kField, 0, "designer",
       [](Mission& m, LintData&) { std::memset(m.general.designer, 'd', 33); }},
      {"equipment", false, LintSubject::kField, 0, "primary", [](Mission& m, LintData&) { m.general.primary = 5; }},
      {"missing-terrain", true, LintSubject::kField, 0, "terrain",
       [](Mission&, LintData& d) { d.terrain = LintPresence::kMissing; }},
      {"black-colour-map", false, LintSubject::kField, 0, "terrain",
       [](Mission&, LintData& d) { d.colour_map_black = true; }},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.code);
    // The definitions installed by the last SetUp are released before new ones are installed, and
    // a new mission replaces the spoiled one. Without this the planted problems would add up and
    // the count of one would fail from the second case on. The definitions of the last case are
    // released by the test's own TearDown.
    TearDown();
    m_.reset(mission_New());
    SetUp();
    c.plant(*m_, data_.lint);
    const std::vector<LintProblem> problems = check();
    ASSERT_EQ(problems.size(), 1u) << lint_Line(*m_, problems[0]);
    const LintProblem& p = problems[0];
    EXPECT_STREQ(p.code, c.code);
    EXPECT_EQ(p.error, c.error);
    EXPECT_EQ(p.subject, c.subject);
    EXPECT_EQ(p.number, c.number);
    EXPECT_EQ(p.name, c.name);
    // An error fails the check in both modes, a warning just in the strict one.
    EXPECT_EQ(lint_Fails(problems, false), c.error);
    EXPECT_TRUE(lint_Fails(problems, true));
  }
}

TEST_F(Lint, ProblemsComeInKvtoolsOrderWithTheirLines) {
  // The problems are planted as item, event, path, field but expected as field, item, path, event.
  // The order thus comes from the check and not from the sequence of changes.
  m_->items[mission_AddNewItem(*m_, 99999, 0, 0, 0)].id = 3011;  // item 5
  m_->events[1].triggers[0].f[3] = 5;
  m_->items[2].waypoint_id = 0;
  m_->general.sidearm = 1;
  const std::vector<LintProblem> p = check();
  std::vector<std::string> lines;
  for (const LintProblem& x : p) lines.push_back(lint_Line(*m_, x));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "sidearm: equipment: 1 is not in the sidearm table",
                       "item 5 (id 3011): unknown-type: type 99999 has no definition",
                       "path 1: lonely-waypoint: the path has only one marker",
                       "event 1: event-ref: trigger 0 names event 5, which does not exist",
                   }));
  EXPECT_STREQ(lint_SubjectKey(p[1].subject), "item");
}

// The JSON keys and references of each subject: an item by index and id, a
// waypoint path, an event, a general keyword (one slot of a row), a class group.
TEST_F(Lint, SubjectKeysAndFieldKeywords) {
  m_->items[mission_AddNewItem(*m_, 99999, 0, 0, 0)].id = 3011;  // item 5
  m_->items[2].waypoint_id = 0;
  m_->general.sidearm = 1;
  // These two are written by hand because the mission above yields neither a class group problem
  // nor one about the terrain field.
  LintProblem group{"export-cut", true, LintSubject::kGroup, 0, "people", ""};
  LintProblem terrain{"missing-terrain", true, LintSubject::kField, 0, "terrain", ""};
  const std::vector<LintProblem> p = check();
  ASSERT_EQ(p.size(), 3u);
  // A field that is one value of a row reports the row's keyword and its place in it. The sidearm
  // is the fourth value of default_equipment, hence slot 3, while terrain stands alone and gives
  // -1.
  const struct {
    const LintProblem& problem;
    const char* key;
    const char* keyword;  // for a field
    int slot;
  } cases[] = {
      {p[0], "field", "default_equipment", 3},
      {p[1], "item", nullptr, -1},
      {p[2], "waypoint", nullptr, -1},
      {terrain, "field", "terrain", -1},
      {group, "class_group", nullptr, -1},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(lint_SubjectKey(c.problem.subject), c.key) << c.problem.code;
    if (!c.keyword) continue;
    // The slot starts at a value no case expects, so the call must write it even when the answer
    // is -1.
    int slot = 7;
    EXPECT_STREQ(lint_FieldKeyword(c.problem, slot), c.keyword);
    EXPECT_EQ(slot, c.slot);
  }
  // The id is the number stored in the item, 3011, and not its index 5.
  EXPECT_EQ(lint_ItemId(*m_, p[1]), 3011);
  EXPECT_STREQ(lint_SubjectKey(LintSubject::kEvent), "event");
}

TEST_F(Lint, WithoutGameDataTheDataChecksAreLeftOut) {
  mission_AddNewItem(*m_, 99999, 0, 0, 0);
  // Preparing again discards the flags that SetUp set by hand. The type 99999 then goes
  // unreported, because there are no definitions to judge it by.
  checkdata_Prepare(data_, *m_, false);
  EXPECT_TRUE(check().empty());
}

TEST_F(Lint, DoubleClickTargets) {
  // Builds a bare problem, since the target depends on the subject with its number or name and not
  // on the code or the text.
  auto problem = [](LintSubject s, int32_t n) { return LintProblem{"x", true, s, n, "", ""}; };
  CheckTarget t = check_Target(*m_, problem(LintSubject::kItem, 0));
  EXPECT_EQ(t.items, std::vector<int>{0});
  EXPECT_TRUE(t.centre);
  EXPECT_EQ(t.centre_x, 0);
  t = check_Target(*m_, problem(LintSubject::kPath, 1));
  EXPECT_EQ(t.items, (std::vector<int>{1, 2}));
  // Halfway between the path's markers at x 256 and 512.
  EXPECT_EQ(t.centre_x, 384);
  t = check_Target(*m_, problem(LintSubject::kItem, 4));  // a corner stands for its area trigger
  EXPECT_EQ(t.items, (std::vector<int>{3, 4}));
  // Halfway between the corners at y -256 and 512.
  EXPECT_EQ(t.centre_y, 128);
  t = check_Target(*m_, problem(LintSubject::kEvent, 1));
  EXPECT_TRUE(t.items.empty());
  EXPECT_EQ(t.event, 1);
  // the mission changed since the check: nothing to show
  t = check_Target(*m_, problem(LintSubject::kItem, 77));
  EXPECT_TRUE(t.items.empty());
  EXPECT_FALSE(t.centre);
  // Event 9 is beyond the two events, and -1 stands for no event.
  EXPECT_EQ(check_Target(*m_, problem(LintSubject::kEvent, 9)).event, -1);
  // a class group over its limit: its items; a field: nothing to select
  LintProblem group = problem(LintSubject::kGroup, 0);
  group.name = "markers";
  // The path markers and the area corners share one class group, so a problem there selects both
  // sorts.
  EXPECT_EQ(check_Target(*m_, group).items, (std::vector<int>{1, 2, 3, 4}));
  LintProblem field = problem(LintSubject::kField, 0);
  field.name = "terrain";
  EXPECT_TRUE(check_Target(*m_, field).items.empty());

  // Item 0 is selected first to show that check_Select replaces the selection with the target's
  // items.
  mission_Select(*m_, 0);
  EXPECT_TRUE(check_Select(*m_, check_Target(*m_, problem(LintSubject::kPath, 1))));
  ASSERT_EQ(m_->selected_count, 2);
  EXPECT_EQ(m_->selected[0], 1);
  EXPECT_EQ(m_->selected[1], 2);
}

TEST_F(Lint, WindowRowsAndSummaryBuiltInOrFromTheTable) {
  m_->items[0].waypoint_id = 9;
  m_->items[2].waypoint_id = 0;
  const std::vector<LintProblem> p = check();
  ASSERT_EQ(p.size(), 2u);
  // A row shows both numbers of an item: its index 0 and its id 1.
  EXPECT_EQ(check_RowText(*m_, p[0]), "error: empty-path: item 0 (id 1): follows waypoint path 9, which has no marker");
  EXPECT_EQ(check_RowText(*m_, p[1]), "warning: lonely-waypoint: path 1: the path has only one marker");
  EXPECT_EQ(check_SummaryText(p), "Errors: 1, warnings: 1. Double-click a problem to show it.");
  EXPECT_EQ(check_SummaryText({}), "No problems found.");
  // From here on the table's texts take the place of the built-in ones. Keys it lacks are not
  // asked for in the lines below.
  DefaultTexts texts(TextTableBuilder()
                         .add("Dialog Message", "CHECK_ERROR", "Fehler")
                         .add("Dialog Message", "CHECK_SUMMARY", "%i/%i")
                         .add("Dialog Message", "CHECK_NONE", "Gut"));
  // rfind with position 0 can match at the start alone, so this compares the beginning of the row
  // and leaves its end open.
  EXPECT_EQ(check_RowText(*m_, p[0]).rfind("Fehler: empty-path: item 0", 0), 0u);
  EXPECT_EQ(check_SummaryText(p), "1/1");
  EXPECT_EQ(check_SummaryText({}), "Gut");
}

// ---- diff

class Diff : public Lint {
 protected:
  void SetUp() override {
    Lint::SetUp();
    b_.reset(mission_New());
    copy(*b_, *m_);
  }
  static void copy(Mission& to, const Mission& from) { mission_CopyInto(to, from); }
  // Compares afresh on each call, so a test can ask before and after a change.
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const DiffChange& c : diff_Missions(*m_, *b_)) out.push_back(diff_Line(c));
    return out;
  }
  ScopedMission b_;
};

TEST_F(Diff, ReorderedItemsAreNoChange) {
  EXPECT_TRUE(lines().empty());
  // Items are matched by id and not by place, so moving them about is no change.
  std::swap(b_->items[0], b_->items[4]);
  std::swap(b_->items[1], b_->items[3]);
  EXPECT_TRUE(lines().empty());
}

TEST_F(Diff, ChangesByRecordAndKeyword) {
  std::swap(b_->items[0], b_->items[4]);
  b_->items[4].x = 100;  // the soldier, id 1
  b_->items[4].heading = 90;
  // Removes id 2 by copying the last item over it and shortening the table. The last item is the
  // soldier after the swap above, so he moves to index 1 with his changes and is still reported as
  // item 1.
  b_->items[1] = b_->items[--b_->item_count];  // id 2 gone
  // The new item gets id 6. The freed id 2 is not used again, or the comparison would show a
  // changed item instead of one removed and one added.
  mission_AddNewItem(*b_, 1001, 0, 0, 0);
  std::strcpy(b_->general.name, "Renamed");
  b_->general.sidearm = 28;
  std::strcpy(b_->groups[7].description, "Snipers");
  b_->events[1].triggers[0].f[3] = 1;
  std::strcpy(b_->briefing, "Go\nnow");
  b_->wind_zones.push_back(WindZone{});
  b_->wind_zones.back().speed = 4;
  // Changes are grouped by kind of record, with the items sorted by id within theirs. A line break
  // in a text is written as \n so that a change stays on one line. Describing an empty group
  // counts as adding it.
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "general: name: \"Clean\" -> \"Renamed\"",
                         "general: default_equipment: [0 0 0 6] -> [0 0 0 28]",
                         "briefing: briefing: \"\" -> \"Go\\nnow\"",
                         "item 1: position: [0 0 0] -> [100 0 0]",
                         "item 1: facing: [0 0] -> [90 0]",
                         "item 2: removed",
                         "item 6: added",
                         "group 7: added",
                         "event 1: triggers: [[0 2 0 0 0 0 0 0]] -> [[0 2 0 1 0 0 0 0]]",
                         "wind 0: added",
                     }));
}

// An item change carries the item's place in B's table, a removed one its place in A's.
TEST_F(Diff, ItemsCarryTheirPlaceInTheTable) {
  std::swap(b_->items[0], b_->items[4]);
  b_->items[4].x = 100;                        // id 1, first in A
  b_->items[1] = b_->items[--b_->item_count];  // id 2 gone from A's second place, id 1 moved there
  const int added = mission_AddNewItem(*b_, 1001, 0, 0, 0);
  std::strcpy(b_->general.name, "Renamed");
  std::vector<std::pair<std::string, int64_t>> got;
  for (const DiffChange& c : diff_Missions(*m_, *b_)) got.emplace_back(diff_Line(c), c.index);
  // Items 1 and 2 both carry place 1, but in different tables: id 1 now stands there in B, and id
  // 2 stood there in A. A change to the general data has no place and gives -1.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int64_t>>{
                     {"general: name: \"Clean\" -> \"Renamed\"", -1},
                     {"item 1: position: [0 0 0] -> [100 0 0]", 1},
                     {"item 2: removed", 1},
                     {"item 6: added", added},
                 }));
}

TEST_F(Diff, ItemsSharingAnIdPairInTableOrder) {
  // Both missions now hold id 1 twice. The first pairs with the first and the second with the
  // second, so the one edited team is the one change. Pairing them crosswise would report their
  // types and positions as well.
  m_->items[1].id = 1;
  b_->items[1].id = 1;
  b_->items[1].team = 2;
  const std::vector<DiffChange> c = diff_Missions(*m_, *b_);
  ASSERT_EQ(c.size(), 1u);
  // The change names the shared id here, not the item's index, although both are 1 for the edited
  // item.
  EXPECT_EQ(c[0].which, 1);
  EXPECT_EQ(c[0].field, "team");
  EXPECT_EQ(c[0].before.number, 0);
  EXPECT_EQ(c[0].after.number, 2);
}

}  // namespace
