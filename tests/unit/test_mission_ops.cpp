/*
 * Exercises the editing operations on a mission held in memory: adding, selecting, deleting,
 * hiding, copying, pasting and moving items, and the tables derived from them. The fixture tests
 * build a page with add(), call the operations and then look at the item table and the selection
 * list, which holds table indexes and not ids. Copy and cut fill a second mission that paste reads
 * from, and the numeric move and copy take a third one as scratch. The last test uses no fixture
 * and compares the bytes of new mission records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/data/item_defs.h"
#include "core/mission/mission.h"
#include "core/mission/mission_derived.h"
#include "core/mission/mission_ops.h"
#include "tests/unit/builders.h"

namespace {

class Ops : public ::testing::Test {
 protected:
  ItemTableOwner items_;
  // Returns the table index of the new item, so the result can index page_->items directly; a full
  // table gives -1, so only tests with room left may do that.
  int add(int32_t type, int32_t x, int32_t y = 0) { return mission_AddNewItem(*page_, type, x, y, 0); }
  // Lists the ids in table order, which shows both which items are left and how they moved up.
  std::vector<int32_t> ids() const {
    std::vector<int32_t> v;
    for (int i = 0; i < page_->item_count; ++i) v.push_back(page_->items[i].id);
    return v;
  }
  // Rebuilds the paths from the page at each call. The reference is to the one shared table, so a
  // later call also changes what an earlier result shows.
  const PathTable& paths() {
    mission_PathMembers(*page_, *paths_);
    return *paths_;
  }
  ScopedMission page_;
  ScopedMission clip_;
  ScopedMission scratch_;
  std::unique_ptr<PathTable> paths_ = std::make_unique<PathTable>();
};

TEST_F(Ops, AddNewItemDefaults) {
  page_->general.default_layer = 3;
  const int i = add(2002, 100, 200);
  ASSERT_EQ(i, 0);
  const MissionItem& it = page_->items[0];
  EXPECT_EQ(it.id, 1);
  EXPECT_EQ(it.def_index, 2);
  EXPECT_EQ(it.item_class, 3);
  EXPECT_EQ(it.team, 2);  // good and evil: evil wins
  EXPECT_EQ(it.layer, 3);
  EXPECT_EQ(it.edistance_min, 16);
  EXPECT_EQ(it.edistance_max, 1024);
  EXPECT_EQ(it.waccuracy, 100);
  EXPECT_EQ(it.obliqueness, 15);
  EXPECT_EQ(it.shoottimer, 5);
  EXPECT_EQ(it.attention, 30);
  EXPECT_EQ(it.advancetimer, 10);
  EXPECT_EQ(it.fov, 180);
  EXPECT_EQ(it.wpdistance, 4);
  EXPECT_EQ(page_->items[add(2001, 0)].team, 1);
  EXPECT_EQ(page_->items[add(1001, 0)].team, 0);
  // Three items were added in this test, two of them inside the index expressions above, and took
  // ids 1 to 3.
  EXPECT_EQ(mission_NextItemId(*page_), 4);
}

TEST_F(Ops, TableFullRefusesThe5001stItem) {
  for (int i = 0; i < kMaxItems; ++i) ASSERT_EQ(add(1001, i), i);
  // The loop took indexes 0 to kMaxItems - 1. Both ways of adding now return -1 and leave the
  // count alone.
  EXPECT_EQ(add(1001, 0), -1);
  MissionItem r = {};
  EXPECT_EQ(mission_AppendItem(*page_, r), -1);
  EXPECT_EQ(page_->item_count, kMaxItems);
}

TEST_F(Ops, SelectionBasics) {
  for (int i = 0; i < 4; ++i) add(1001, i);
  EXPECT_TRUE(mission_Select(*page_, 2));
  // Selecting a selected item returns false and adds no second entry. The list then goes from 2 to
  // 2, 0, then 2, 0, 3, and toggling 2 off leaves 0, 3; the reference item is the last entry, 3.
  EXPECT_FALSE(mission_Select(*page_, 2));
  mission_Select(*page_, 0);
  mission_Toggle(*page_, 3);
  mission_Toggle(*page_, 2);
  ASSERT_EQ(page_->selected_count, 2);
  EXPECT_EQ(page_->selected[0], 0);
  EXPECT_EQ(mission_ReferenceItem(*page_), 3);
  EXPECT_FALSE(mission_Unselect(*page_, 1));
  // The state is set by hand so that emptying the list also has to put the item's own state back
  // to 0.
  page_->items[0].state = kItemStateSelected;
  mission_UnselectAll(*page_);
  EXPECT_EQ(page_->selected_count, 0);
  EXPECT_EQ(page_->items[0].state, 0);
}

TEST_F(Ops, WaypointPathsAreAnExchangeSort) {
  for (const PathMembers& p : paths()) EXPECT_EQ(p.count, 0);
  const int a = add(6005, 0), b = add(6005, 1), c = add(6005, 2);
  const int bad1 = add(6005, 3), bad2 = add(6005, 4);
  for (int i : {a, b, c}) page_->items[i].waypoint_id = 4;
  // The members start as a, b, c with numbers 2, 2, 1. Exchanging the first with the smaller third
  // gives c, b, a, and the equal pair is then left alone. A stable sort would give c, a, b, so
  // replacing the sort changes the order of equal numbers.
  page_->items[a].wpnumber = 2;
  page_->items[b].wpnumber = 2;
  page_->items[c].wpnumber = 1;
  page_->items[bad1].waypoint_id = 128;
  page_->items[bad2].waypoint_id = -1;
  const PathTable& p = paths();
  ASSERT_EQ(p[4].count, 3);
  EXPECT_EQ(p[4].items[0], c);
  EXPECT_EQ(p[4].items[1], b);
  EXPECT_EQ(p[4].items[2], a);
  int members = 0;
  for (const PathMembers& path : p) members += path.count;
  EXPECT_EQ(members, 3);  // the markers outside the paths belong to none
  const int def = mission_WaypointDef();
  EXPECT_TRUE(mission_StrayPathMarker(page_->items[bad1], def));
  EXPECT_TRUE(mission_StrayPathMarker(page_->items[bad2], def));
  EXPECT_FALSE(mission_StrayPathMarker(page_->items[a], def));
}

TEST_F(Ops, WaypointRebuildKeepsAtMost64Members) {
  // All 70 markers name the same path; the six beyond its room are left out of the count.
  for (int i = 0; i < 70; ++i) page_->items[add(6005, i)].waypoint_id = 1;
  EXPECT_EQ(paths()[1].count, 64);
}

TEST_F(Ops, AreaTriggerExtentsAndGroupCounts) {
  const int only = add(6013, 500, 700);
  page_->items[only].wpnumber = 3;
  // e and e2 share the smallest x, 100, so the tie goes to the one earlier in the table. Together
  // the three markers span x 100 to 900 and y 50 to 900.
  const int w = add(6013, 900, 100), e = add(6013, 100, 900), e2 = add(6013, 100, 50);
  for (int i : {w, e, e2}) page_->items[i].wpnumber = 5;
  page_->items[add(6013, 0)].wpnumber = 100;  // ignored
  page_->items[add(1001, 0)].group_id = 7;
  page_->items[add(1001, 0)].group_id = 7;
  page_->items[add(1001, 0)].group_id = 64;
  AreaExtents areas;
  mission_AreaExtents(*page_, areas);
  const AreaExtent& a3 = areas[3];
  EXPECT_EQ(a3.number, 3);
  EXPECT_EQ(a3.westmost_marker, only);
  EXPECT_EQ(a3.min_x, a3.max_x);
  EXPECT_EQ(a3.min_y, a3.max_y);
  // An area without markers keeps number 0.
  EXPECT_EQ(areas[4].number, 0);
  const AreaExtent& a5 = areas[5];
  EXPECT_EQ(a5.westmost_marker, e);  // the first one found on ties
  EXPECT_EQ(a5.min_x, 100);
  EXPECT_EQ(a5.max_x, 900);
  EXPECT_EQ(a5.min_y, 50);
  EXPECT_EQ(a5.max_y, 900);
  const GroupSizes sizes = mission_GroupSizes(*page_);
  EXPECT_EQ(sizes[7], 2);
  // The five area markers above were given no group, and they are not counted under group 0.
  EXPECT_EQ(sizes[0], 0);
}

TEST_F(Ops, DerivedDataNeedsTheMarkerDefinitions) {
  const ItemDef only[] = {makeDef("Waypoint", 6005, 4)};  // at index 0: lookups give 0
  items_Replace(only, 1);
  page_->items[add(6005, 0)].waypoint_id = 1;
  // A lookup also gives 0 for a type without a definition, so a marker definition at index 0
  // counts as missing and the path stays empty.
  EXPECT_EQ(paths()[1].count, 0);
}

TEST_F(Ops, DeleteSelectedInSelectionOrder) {
  for (int i = 0; i < 8; ++i) add(1001, i);
  // Indexes 5 and 2 hold ids 6 and 3, the two absent from the expected list.
  mission_Select(*page_, 5);
  mission_Select(*page_, 2);
  mission_DeleteSelected(*page_);
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 4, 5, 7, 8}));
  EXPECT_EQ(page_->selected_count, 0);
}

TEST_F(Ops, HideAndUnhide) {
  for (int i = 0; i < 3; ++i) add(1001, i);
  mission_Select(*page_, 1);
  mission_HideUnselected(*page_);
  EXPECT_EQ(page_->items[0].hidden, 1);
  EXPECT_EQ(page_->items[1].hidden, 0);
  // The selection outlives the first hiding: this call still finds item 1 in it.
  mission_HideSelected(*page_);
  EXPECT_EQ(page_->items[1].hidden, 1);
  mission_UnhideAll(*page_);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(page_->items[i].hidden, 0);
}

TEST_F(Ops, CopyPasteRelativeToTheReferenceItem) {
  add(1001, 1000);
  add(1001, 1500);
  page_->items[0].z = 77;
  mission_Select(*page_, 0);
  mission_Select(*page_, 1);
  mission_CopyCommand(*page_, *clip_);
  ASSERT_EQ(clip_->item_count, 2);
  // Positions on the clipboard are relative to the last selected item, at x 1500: 1000 - 1500 =
  // -500, and 0 for the item itself.
  EXPECT_EQ(clip_->items[0].x, -500);
  EXPECT_EQ(clip_->items[1].x, 0);
  EXPECT_EQ(clip_->items[0].z, 77);
  EXPECT_EQ(clip_->selected_count, 2);
  page_->general.default_layer = 6;
  ASSERT_TRUE(mission_Paste(*page_, *clip_, 3000, 0, 0));
  ASSERT_EQ(page_->item_count, 4);
  // The target x is added to the stored offsets: -500 + 3000 = 2500 and 0 + 3000 = 3000. The
  // copies take the page's default layer and fresh ids, and replace the old selection.
  EXPECT_EQ(page_->items[2].x, 2500);
  EXPECT_EQ(page_->items[3].x, 3000);
  EXPECT_EQ(page_->items[2].layer, 6);
  EXPECT_EQ(page_->items[2].id, 3);
  EXPECT_EQ(page_->selected_count, 2);
  EXPECT_EQ(page_->selected[0], 2);
}

TEST_F(Ops, CutThenPasteRestoresPositions) {
  add(1001, 1000, 10);
  add(1001, 1500, 20);
  add(1001, 9, 9);
  mission_Select(*page_, 0);
  mission_Select(*page_, 1);
  mission_CutCommand(*page_, *clip_);
  EXPECT_EQ(page_->item_count, 1);
  // The reference item stood at 1500, 20, so pasting at that point puts both items back where they
  // were.
  mission_Paste(*page_, *clip_, 1500, 20, 0);
  EXPECT_EQ(page_->items[1].x, 1000);
  EXPECT_EQ(page_->items[1].y, 10);
  EXPECT_EQ(page_->items[2].x, 1500);
  // The item left on the page has id 3, so the pasted ones go on from 4 and do not get their old
  // ids back.
  EXPECT_EQ(page_->items[1].id, 4);
  ScopedMission empty;
  EXPECT_FALSE(mission_Paste(*page_, *empty, 0, 0, 0));
}

TEST_F(Ops, PasteIntoAFullTableKeepsTheCopiesMadeSoFar) {
  // One slot stays free for two copied items. The copy that fits is kept and is the only one
  // selected.
  for (int i = 0; i < kMaxItems - 1; ++i) add(1001, i);
  mission_Select(*page_, 0);
  mission_Select(*page_, 1);
  mission_CopyCommand(*page_, *clip_);
  mission_Paste(*page_, *clip_, 0, 0, 0);
  EXPECT_EQ(page_->item_count, kMaxItems);
  EXPECT_EQ(page_->selected_count, 1);
}

TEST_F(Ops, SelectThisTypeUsesTheShownTest) {
  for (int t : {1001, 2001, 1001, 1001}) add(t, 0);
  page_->items[2].hidden = 1;
  page_->items[0].hidden = 1;
  mission_Select(*page_, 0);
  // Index 0 stays selected though hidden, 1 has another type, 2 is turned down by the test passed
  // in, and 3 is added.
  mission_SelectThisType(*page_, [](const Mission& m, int i) { return m.items[i].hidden == 0; });
  ASSERT_EQ(page_->selected_count, 2);
  EXPECT_EQ(page_->selected[1], 3);
}

TEST_F(Ops, NumericMoveAndCopy) {
  add(1001, 1000);
  add(1001, 2000);
  mission_Select(*page_, 1);
  const int32_t dx = mission_OffsetFromParts(-1, 128);
  EXPECT_EQ(dx, -128);
  mission_NumericMoveCopy(*page_, *scratch_, NumericMode::kMove, dx, 0, 0);
  // The move changes the item in place: 2000 - 128 = 1872.
  EXPECT_EQ(page_->items[1].x, 1872);
  mission_NumericMoveCopy(*page_, *scratch_, NumericMode::kCopy, 256, 512, 0);
  ASSERT_EQ(page_->item_count, 3);
  EXPECT_EQ(page_->items[1].x, 1872);
  // The copy lands at 1872 + 256 = 2128, the original stays, and the selection passes to the copy.
  EXPECT_EQ(page_->items[2].x, 2128);
  EXPECT_EQ(page_->items[2].y, 512);
  ASSERT_EQ(page_->selected_count, 1);
  EXPECT_EQ(page_->selected[0], 2);
}

}  // namespace

// A new record is cleared as a new block comes, also in the block of one
// deleted after use: every byte as mission_Clear leaves a record.
TEST(MissionRecord, NewAfterDeleteIsCleared) {
  const auto cleared = std::make_unique<Mission>();
  mission_Clear(*cleared);
  std::vector<Mission*> used;
  for (int k = 0; k < 6; ++k) {  // more than are kept for reuse
    Mission* m = mission_New();
    m->item_count = 5000;
    m->items[4999].x = 7 + k;
    m->groups[9].description[0] = 'g';
    m->briefing[0] = 'b';
    m->events[3].trigger_count = 2;
    m->area_triggers[1].description[0] = 'a';
    m->wind_zones.resize(3);
    used.push_back(m);
  }
  // All used records are deleted before new ones are asked for, so the blocks kept for reuse are
  // dirty ones.
  for (Mission* m : used) mission_Delete(m);
  for (int k = 0; k < 6; ++k) {
    Mission* m = mission_New();
    // The comparison covers the vector's own bytes too: wind_zones that were emptied but kept
    // their storage would differ from a vector that never had any.
    EXPECT_EQ(std::memcmp(static_cast<const void*>(m), static_cast<const void*>(cleared.get()), sizeof(Mission)), 0) << k;
    used[static_cast<size_t>(k)] = m;
  }
  for (Mission* m : used) mission_Delete(m);
}
