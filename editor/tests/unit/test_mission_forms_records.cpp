// The record dialogs (waypoint paths, area triggers, groups, wav lists) and
// the layer, view centre and integrity check dialogs: what they show and store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/text_table.h"
#include "editor/forms/layer_forms.h"
#include "editor/forms/record_forms.h"
#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "core/map/view_state.h"
#include "tests/unit/builders.h"

namespace {

// The members are built in declaration order and destroyed in reverse, so the item table and the
// texts exist before the mission and outlive it.
class RecordForms : public ::testing::Test {
 protected:
  ItemTableOwner items_;
  // The return value is the new item's index in m_->items. The tests write further fields through
  // that index, and item 0 is the first one added to a fresh mission.
  int add(int32_t type, int32_t x = 0) { return mission_AddNewItem(*m_, type, x, 0, 0); }

  // The expected strings below come from these formats: "Size %i" gives "Size 2" for a path of
  // two, and BLUEPLAYERS gives the first group its description after mission_Clear.
  DefaultTexts texts_{TextTableBuilder()
                          .add("Dialog Message", "SIZE", "Size %i")
                          .add("Dialog Message", "LAYERNAME", "Layer %i")
                          .add("Dialog Message", "UNKNOWN_ITEMS", "%i unknown")
                          .add("Colors", "ORANGE", "Orange")
                          .add("Colors", "TEAL", "Teal")
                          .add("Players", "BLUEPLAYERS", "Blue Players")};
  ScopedMission m_;
};

TEST_F(RecordForms, ListsNumberTheirRecordsAndWavListsFromOne) {
  struct Case {
    RecordKind kind;
    size_t count;
  };
  // The path list has 127 entries, and its last one, at index 126, is labelled 127. A label pads
  // its number to two characters, hence " 1 - " but "127 - ".
  const Case cases[] = {{RecordKind::kWaypoints, 127},
                        {RecordKind::kAreaTriggers, 99},
                        {RecordKind::kGroups, 63},
                        {RecordKind::kWavLists, 32}};
  mission_Clear(*m_);
  // The first list entry stands for path record 1 but for wav list record 0. A path's number is
  // therefore its record index, while a wav list's number is its record index plus one.
  std::snprintf(m_->paths[1].description, sizeof m_->paths[1].description, "North loop");
  std::snprintf(m_->wav_lists[0].description, sizeof m_->wav_lists[0].description, "Radio");
  for (const Case& c : cases) EXPECT_EQ(form_RecordListEntries(*m_, c.kind).size(), c.count);
  EXPECT_EQ(form_RecordListEntries(*m_, RecordKind::kGroups)[0], " 1 - Blue Players");
  EXPECT_EQ(form_RecordListEntries(*m_, RecordKind::kWaypoints)[0], " 1 - North loop");
  EXPECT_EQ(form_RecordListEntries(*m_, RecordKind::kWaypoints)[126], "127 - ");
  EXPECT_EQ(form_RecordListEntries(*m_, RecordKind::kWavLists)[0], " 1 - Radio");
  EXPECT_EQ(form_RecordListEntries(*m_, RecordKind::kWavLists)[31], "32 - ");
}

TEST_F(RecordForms, AColourOutsideTheListShowsNothingAndStoresMinusOne) {
  struct Case {
    int32_t colour;
    int32_t shown;
  };
  // 16 is the last colour the list can show. From 17 upwards, and for a negative value, the form
  // shows -1.
  const Case cases[] = {{0, 0}, {14, 14}, {16, 16}, {17, -1}, {-5, -1}, {1000, -1}};
  for (RecordKind kind : {RecordKind::kWaypoints, RecordKind::kAreaTriggers}) {
    for (const Case& c : cases) {
      // The colour is set again for each case because the store at the end of the previous one has
      // overwritten it. Both kinds of record get it, so the same loop serves either dialog.
      m_->paths[5].color = m_->area_triggers[5].color = c.colour;
      const RecordFields f = form_RecordShow(*m_, kind, 5);
      EXPECT_EQ(f.colour, c.shown) << c.colour;
      // The fields go back untouched, as when the user just confirms the dialog. A stored 1000 is
      // then replaced by -1, so showing and storing does not keep a colour outside the list.
      form_RecordStore(*m_, kind, 5, f);
      const int32_t stored = kind == RecordKind::kWaypoints ? m_->paths[5].color : m_->area_triggers[5].color;
      EXPECT_EQ(stored, c.shown) << c.colour;
    }
  }
}

TEST_F(RecordForms, PathBoxesSetTheirBitsAndKeepTheOthers) {
  struct Case {
    int32_t before;
    bool no_loop, blue, red;
    int32_t after;
  };
  // The boxes are the three lowest bits: no_loop is 1, blue is 2 and red is 4. 0xF8 with no_loop
  // and red becomes 0xF8 + 1 + 4 = 0xFD, and 0xFF with the three boxes cleared keeps its upper
  // bits as 0xF8.
  const Case cases[] = {
      {0xF8, true, false, true, 0xFD},
      {0xFF, false, false, false, 0xF8},
      {0, false, true, false, 0x2},
  };
  for (const Case& c : cases) {
    m_->paths[3].attrib = c.before;
    RecordFields f = form_RecordShow(*m_, RecordKind::kWaypoints, 3);
    f.no_loop = c.no_loop;
    f.blue = c.blue;
    f.red = c.red;
    form_RecordStore(*m_, RecordKind::kWaypoints, 3, f);
    EXPECT_EQ(m_->paths[3].attrib, c.after);
  }
  // The other direction: 0x5 is 4 + 1, so red and no_loop are ticked and blue is not.
  m_->paths[3].attrib = 0x5;
  const RecordFields f = form_RecordShow(*m_, RecordKind::kWaypoints, 3);
  EXPECT_TRUE(f.no_loop);
  EXPECT_FALSE(f.blue);
  EXPECT_TRUE(f.red);
}

TEST_F(RecordForms, DescriptionsAndFileNamesAreCutToTheirLimits) {
  struct Case {
    RecordKind kind;
    size_t description_limit;
  };
  const Case cases[] = {{RecordKind::kWaypoints, 249},
                        {RecordKind::kAreaTriggers, 249},
                        {RecordKind::kGroups, 249},
                        {RecordKind::kWavLists, 79}};
  // The same overlong fields go into record 2 of each kind. The 400 characters come back as 249
  // for paths, area triggers and groups, and as 79 for a wav list.
  for (const Case& c : cases) {
    RecordFields f;
    f.description = std::string(400, 'd');
    f.file_name = "abcdefghijklmnopqrst";  // 20 characters
    form_RecordStore(*m_, c.kind, 2, f);
    EXPECT_EQ(form_RecordShow(*m_, c.kind, 2).description.size(), c.description_limit);
  }
  // Of the 20 characters, the first 15 are kept.
  EXPECT_STREQ(m_->wav_lists[2].file_name, "abcdefghijklmno");
}

TEST_F(RecordForms, SizeTextsShowTheDerivedCounts) {
  add(6005);
  add(6005);
  // Both items are on path 4 but just the first is in group 9, so the counts differ: 2 for the
  // path and 1 for the group. An area trigger has no size text, even at index 4.
  m_->items[0].waypoint_id = m_->items[1].waypoint_id = 4;
  m_->items[0].group_id = 9;
  EXPECT_EQ(form_RecordShow(*m_, RecordKind::kWaypoints, 4).size, "Size 2");
  EXPECT_EQ(form_RecordShow(*m_, RecordKind::kGroups, 9).size, "Size 1");
  EXPECT_EQ(form_RecordShow(*m_, RecordKind::kAreaTriggers, 4).size, "");
}

TEST_F(RecordForms, AreaMarkersAreSelectedShownOrNotAndOnlyOnce) {
  const int a = add(6013), b = add(6013), c = add(6013), d = add(1001);
  // Items a and c are markers of area trigger 3, c being hidden, while b belongs to trigger 4.
  // Item d carries the number 3 too, but it is of another type and is selected by hand beforehand.
  m_->items[a].wpnumber = 3;
  m_->items[b].wpnumber = 4;
  m_->items[c].wpnumber = 3;
  m_->items[c].hidden = 1;
  m_->items[d].wpnumber = 3;
  mission_Select(*m_, d);
  form_SelectAreaMarkers(*m_, 3);
  // The second call must add nothing, so the count stays at 3. Item d keeps its first place
  // because the markers are appended to the existing selection.
  form_SelectAreaMarkers(*m_, 3);
  ASSERT_EQ(m_->selected_count, 3);
  EXPECT_EQ(m_->selected[0], d);
  EXPECT_EQ(m_->selected[1], a);
  EXPECT_EQ(m_->selected[2], c);
}

TEST_F(RecordForms, PathMarkersAreSelectedInThePathsOrder) {
  const int a = add(6005), b = add(6005), c = add(6005);
  for (int i : {a, b, c}) m_->items[i].waypoint_id = 7;
  // The numbers run against the table order, so the expected selection b, c, a (0, 1, 2) can come
  // from wpnumber alone and not from the item index.
  m_->items[a].wpnumber = 2;
  m_->items[b].wpnumber = 0;
  m_->items[c].wpnumber = 1;
  form_SelectPathMarkers(*m_, 7);
  form_SelectPathMarkers(*m_, 7);
  ASSERT_EQ(m_->selected_count, 3);
  EXPECT_EQ(m_->selected[0], b);
  EXPECT_EQ(m_->selected[1], c);
  EXPECT_EQ(m_->selected[2], a);
}

TEST_F(RecordForms, GroupMembersHiddenOrOnHiddenLayersAreNotSelected) {
  const int shown = add(2001), hidden = add(2001), layered = add(2001), other = add(2001);
  for (int i : {shown, hidden, layered}) m_->items[i].group_id = 3;
  m_->items[other].group_id = 4;
  m_->items[hidden].hidden = 1;
  m_->items[layered].layer = 5;
  // Layer n is hidden by bit n, so 1 << 5 hides the layer of the third item.
  m_->general.hidden_layers = 1 << 5;
  form_SelectGroupMembers(*m_, 3, kShowInitial);
  ASSERT_EQ(m_->selected_count, 1);
  EXPECT_EQ(m_->selected[0], shown);
  // Leaving people out of the view flags does not deselect the member that the first call
  // selected. The count therefore stays at 1.
  form_SelectGroupMembers(*m_, 3, kShowInitial & ~kShowPeople);
  EXPECT_EQ(m_->selected_count, 1);
}

TEST_F(RecordForms, HideAllLeavesTheDefaultLayerVisible) {
  GeneralInfo& g = m_->general;
  g.default_layer = 4;
  form_LayersHideAll(g);
  // form_LayersRefresh returns a mask of visible layers, while hidden_layers holds the opposite.
  // With default layer 4 the visible mask is 1 << 4 = 0x10, and the hidden word has every bit but
  // that one set.
  EXPECT_EQ(form_LayersRefresh(g), 0x10u);
  EXPECT_EQ(static_cast<uint32_t>(g.hidden_layers), 0xFFFFFFEFu);
  form_LayersShowAll(g);
  EXPECT_EQ(form_LayersRefresh(g), 0xFFFFu);
  EXPECT_EQ(g.hidden_layers, 0);
}

TEST_F(RecordForms, LayerBoxesAndANewDefaultLayer) {
  GeneralInfo& g = m_->general;
  form_LayerClicked(g, 3, false);
  form_LayerClicked(g, 7, false);
  // Layers 3 and 7 are bits 0x08 and 0x80, and 0xFFFF without them is 0xFF77.
  EXPECT_EQ(form_LayersRefresh(g), 0xFF77u);
  form_LayerClicked(g, 3, true);
  EXPECT_EQ(g.hidden_layers, 1 << 7);
  form_LayersSetDefault(g, 7);  // a hidden layer made the default shows at once
  EXPECT_EQ(form_LayersRefresh(g), 0xFFFFu);
  EXPECT_EQ(g.default_layer, 7);
  form_LayerClicked(g, 7, false);  // its box cannot stay cleared
  EXPECT_EQ(form_LayersRefresh(g), 0xFFFFu);
}

TEST_F(RecordForms, LayerEntriesAndNames) {
  form_LayerNameStore(*m_, 2, "Hill");
  // A layer name keeps 79 characters.
  form_LayerNameStore(*m_, 9, std::string(100, 'x'));
  // Layer indexes start at zero and labels at one. An unnamed layer takes the LAYERNAME text, so
  // index 0 reads "Layer 1", and a named one reads number and name, so index 2 reads " 3 - Hill".
  EXPECT_EQ(form_LayerEntries(*m_)[0], "Layer 1");
  EXPECT_EQ(form_LayerEntry(*m_, 2), " 3 - Hill");
  EXPECT_EQ(std::string(m_->layers[9]), std::string(79, 'x'));
  EXPECT_EQ(form_LayerEntries(*m_).size(), 16u);
  EXPECT_EQ(form_LayerEntries(*m_)[15], "Layer 16");
}

TEST_F(RecordForms, TheCentreIsShownAndTakenInWholeMetres) {
  struct Case {
    int32_t value;
    const char* shown;
  };
  // A metre is 256 units and the fraction is rounded down, not towards zero: 1000.5 m shows as
  // 1000, but -0.5 m shows as -1.
  const Case cases[] = {{1000 * 256 + 128, "1000"}, {-128, "-1"}, {0, "0"}, {-256 * 3, "-3"}};
  for (const Case& c : cases) EXPECT_EQ(form_CentreShow(c.value), c.shown) << c.value;
  struct Read {
    const char* text;
    int32_t value;
  };
  // Reading drops what follows the whole number, so "12.75" gives 12 × 256 = 3072. The long text
  // is cut after 17 characters, which leaves sixteen zeros and a 1, and so 256 units.
  const Read reads[] = {{"1000", 256000},       {"-3", -768},       {"12.75", 3072},
                        {"x", 0},               {"00000000000000001234", 256}};  // 17 characters read
  for (const Read& r : reads) EXPECT_EQ(form_CentreRead(r.text), r.value) << r.text;
}

TEST_F(RecordForms, IntegrityCheckListsItemsTheLookupAnswersWithZero) {
  mission_Clear(*m_);
  EXPECT_TRUE(form_UnknownItems(*m_).empty());
  EXPECT_EQ(form_UnknownItemsText(0), "0 unknown");
  // Eleven items are needed to get a two-digit index. As text "10" sorts before "2", which shows
  // that the order is not numeric.
  for (int i = 0; i < 11; ++i) add(6005);
  m_->items[2].type_id = 777;
  m_->items[9].type_id = 778;
  m_->items[10].type_id = 1001;  // the first definition answers 0 as well
  const std::vector<int> unknown = form_UnknownItems(*m_);
  EXPECT_EQ(unknown, (std::vector<int>{10, 2, 9}));  // sorted as text
  // Item 4 is selected first to show that form_SelectListedItems replaces the selection: three
  // items remain, in the order of the list.
  mission_Select(*m_, 4);
  form_SelectListedItems(*m_, unknown);
  ASSERT_EQ(m_->selected_count, 3);
  EXPECT_EQ(m_->selected[0], 10);
  EXPECT_EQ(m_->selected[2], 9);
}

}  // namespace
