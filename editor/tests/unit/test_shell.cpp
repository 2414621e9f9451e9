// The editor shell's decisions: title, grid label, zoom keys and arrow steps (the wheel in test_view_zoom.cpp), the
// information windows' texts, the strip viewer, the command line's mission.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "core/data/item_defs.h"
#include "core/data/strings.h"
#include "core/data/text_table.h"
#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "editor/session/session.h"
#include "editor/session/shell_texts.h"
#include "editor/session/view_zoom.h"
#include "editor/session/view_grid.h"
#include "editor/session/strip_view.h"
#include "editor/session/command_line.h"
#include "editor/session/page_backup.h"
#include "core/map/terrain.h"
#include "tests/unit/builders.h"

namespace {

// Gives the window texts a known item table and short, distinct formats, so that an expected line
// shows which key produced it.
class ShellTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    const ItemDef defs[] = {makeDef("Jeep", 100, kClassVehicle), makeDef("Rifleman", 200, kClassPerson)};
    items_Replace(defs, 2);
  }
  ItemTableOwner items_{ItemTableOwner::kEmpty};  // filled by SetUp
  // Takes the lines for a character width of 8 and a line height of 16, and drops their positions
  // for the tests that compare words alone.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const InfoLine& l : shell_SelectionInfo(*m_, 8, 16)) out.push_back(l.text);
    return out;
  }
  DefaultTexts texts_{TextTableBuilder()
                          .add("Dialog Message", "CONSUMER", "Korvane")
                          .add("Dialog Message", "KVMED_TITLE", "%s Editor %s")
                          .add("Dialog Message", "KVMED_TITLE_PLUS_FNAME", "%s Editor %s - %s")
                          .add("Med Window Text", "KV_GRID_SIZE_CM", "%f cm")
                          .add("Med Window Text", "KV_GRID_SIZE_M", "%i m")
                          .add("Center Info", "KV_CENTER_POS", "%.2f, %.2f")
                          .add("Med Selection", "NO_ITEMS", "nothing")
                          .add("Med Selection", "SELECTED_NUM", "sel %i")
                          .add("Med Selection", "ITEM_NUM", "item %i")
                          .add("Med Selection", "ITEM_NAME", "name %s")
                          .add("Med Selection", "SSN#", "ssn %i")
                          .add("Med Selection", "ITEM_TYPE", "class %i")
                          .add("Med Selection", "HEADING", "heading %i")
                          .add("Med Selection", "ITEM_WAYPOINT", "path %i/%i")
                          .add("Med Selection", "ITEM_X_POS", "x %i")
                          .add("Med Selection", "ITEM_Y_POS", "y %i")
                          .add("Med Selection", "ITEM_Z_POS", "z %i")
                          .add("Med Selection", "LAYER", "Layer:")
                          .add("Med Selection", "LAYER_NUM", "L%i")
                          .add("Med Selection", "GROUP_COLON", "Group:")
                          .add("Med Selection", "GROUP_NONE", "none")};
  ScopedMission m_;
};

TEST_F(ShellTexts, TitleWithAndWithoutFileName) {
  // The first %s is filled from the CONSUMER text and the second with 2001. A null file name is
  // treated like an empty one.
  EXPECT_EQ(shell_TitleText(""), "Korvane Editor 2001");
  EXPECT_EQ(shell_TitleText(nullptr), "Korvane Editor 2001");
  EXPECT_EQ(shell_TitleText("C:\\m\\a b.mis"), "Korvane Editor 2001 - C:\\m\\a b.mis");
}

TEST_F(ShellTexts, GridLabelCentimetresBelowOneMetre) {
  // A metre is 256 units. Below that the label is in centimetres, so 1 unit is 100 / 256 =
  // 0.390625 cm, and from 256 on in whole metres, so 131072 / 256 = 512 m.
  const struct {
    int32_t grid;
    const char* label;
  } cases[] = {
      {1, "0.390625 cm"}, {2, "0.781250 cm"}, {128, "50.000000 cm"},
      {256, "1 m"},       {131072, "512 m"},  {1048576, "4096 m"},
  };
  for (const auto& c : cases) EXPECT_EQ(view_GridLabelText(c.grid), c.label) << c.grid;
}

TEST(ShellSteps, GridPlusAndMinusStopAtTheEnds) {
  // The grid doubles and halves. At 1048576 and at 1 it stays as it is instead of leaving the
  // range.
  EXPECT_EQ(view_GridPlus(131072), 262144);
  EXPECT_EQ(view_GridPlus(1048576), 1048576);
  EXPECT_EQ(view_GridMinus(2), 1);
  EXPECT_EQ(view_GridMinus(1), 1);
}

TEST(ShellSteps, ZoomKeysStepByATenthAndClampWithoutRedraw) {
  // 909.1 × 1.1 is just over 1000, so the zoom is held at 1000 and the step asks for no redraw.
  // The step out works the same way: 0.000105 × 0.9 falls below kZoomMin.
  const ZoomStep in = view_KeyZoomIn(909.1f);
  EXPECT_EQ(in.zoom, 1000.0f);
  EXPECT_FALSE(in.redraw);
  const ZoomStep normal = view_KeyZoomIn(0.001f);
  EXPECT_FLOAT_EQ(normal.zoom, 0.0011f);
  EXPECT_TRUE(normal.redraw);
  const ZoomStep out = view_KeyZoomOut(0.000105f);
  EXPECT_EQ(out.zoom, kZoomMin);
  EXPECT_FALSE(out.redraw);
  const ZoomStep out2 = view_KeyZoomOut(0.001f);
  EXPECT_FLOAT_EQ(out2.zoom, 0.0009f);
  EXPECT_TRUE(out2.redraw);
}

TEST(ShellSteps, ArrowStepIsATenthOfTheGrid) {
  // The tenth is an integer division: 131072 / 10 gives 13107 and 16 / 10 gives 1. For a grid
  // below 10 units the step is zero.
  EXPECT_EQ(view_ArrowStep(131072), 13107);
  EXPECT_EQ(view_ArrowStep(16), 1);
  EXPECT_EQ(view_ArrowStep(8), 0);
}

TEST_F(ShellTexts, CenterInfoInMetres) {
  ViewState v;
  // 384 / 256 = 1.5 and -128 / 256 = -0.5. Unlike the view centre dialog, this text keeps the
  // fraction.
  v.centre_x = 384;
  v.centre_y = -128;
  EXPECT_EQ(shell_CenterInfoText(v), "1.50, -0.50");
}

TEST_F(ShellTexts, SelectionInfoOfNumbersAtTheirLimits) {
  const int b = mission_AddNewItem(*m_, 200, 0, 0, 0);
  // Layers are shown counted from one, and 2147483647 + 1 does not fit in 32 bits, so the sum
  // needs a wider type. There is no name at such an index either, so the text has to come from the
  // number alone.
  m_->items[b].layer = INT32_MAX;  // counted from one without overflow
  m_->items[b].group_id = INT32_MAX;
  mission_Select(*m_, b);
  const std::vector<std::string> lines = texts();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "L2147483648"), lines.end());
}

TEST_F(ShellTexts, SelectionInfoWithoutSelection) {
  const auto lines = shell_SelectionInfo(*m_, 8, 16);
  ASSERT_EQ(lines.size(), 1u);
  // The single line stands at the margin of 5, where the count of selected items stands otherwise.
  EXPECT_EQ(lines[0].x, 5);
  EXPECT_EQ(lines[0].y, 5);
  EXPECT_EQ(lines[0].text, "nothing");
}

TEST_F(ShellTexts, SelectionInfoShowsTheLastSelectedItemLaidOut) {
  mission_AddNewItem(*m_, 100, 0, 0, 0);
  // Coordinates are shown in whole metres rounded down: -300 / 256 gives -2, 512 / 256 gives 2 and
  // 1000 / 256 gives 3.
  const int b = mission_AddNewItem(*m_, 200, -300, 512, 1000);
  MissionItem& it = m_->items[b];
  it.heading = 90;
  it.waypoint_id = 3;
  it.wpnumber = 7;
  it.layer = 2;
  it.group_id = 0;
  // Two items are selected, so the count reads 2, but the other lines describe the one selected
  // last.
  mission_Select(*m_, 0);
  mission_Select(*m_, b);
  const auto lines = shell_SelectionInfo(*m_, 8, 16);
  const std::vector<std::string> want = {"sel 2",      "item 1", "name Rifleman", "ssn " + std::to_string(it.id),
                                         "class 3",    "heading 90", "path 3/7",  "x -2",
                                         "y 2",        "z 3",    "Layer:",       "L3",
                                         "Group:",     "none"};
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i].text, want[i]) << i;
  // x steps: in by cw for the item's lines, out for the headings, in for their values
  const int xs[] = {5, 5, 13, 13, 13, 13, 13, 13, 13, 13, 5, 13, 5, 13};
  // Lines are 16 apart, and a block starts after one and a half lines: 5 + 24 = 29 for the item,
  // 157 + 24 = 181 for the layer and 197 + 24 = 221 for the group.
  const int ys[] = {5, 29, 45, 61, 77, 93, 109, 125, 141, 157, 181, 197, 221, 237};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(lines[i].x, xs[i]) << i;
    EXPECT_EQ(lines[i].y, ys[i]) << i;
  }
}

TEST_F(ShellTexts, SelectionInfoLayerAndGroupLines) {
  const int a = mission_AddNewItem(*m_, 100, 0, 0, 0);
  mission_Select(*m_, a);
  struct Case {
    int layer;
    const char* layer_name;
    int group;
    const char* group_description;
    const char* layer_line;
    const char* group_line;
  };
  // A layer number is counted from one, so index 4 reads 5, but a group number is shown as stored,
  // since group 0 means none. A group without a description uses the same "L%i" format as an
  // unnamed layer, hence "L5" for group 5.
  const Case cases[] = {
      {0, "", 0, "", "L1", "none"},
      {4, "Ambush", 5, "", "5 - Ambush", "L5"},
      {15, "", 7, "Convoy", "L16", "7 - Convoy"},
      {1, "", 1, nullptr, "L2", nullptr},  // group 1 keeps its default player name
  };
  for (const Case& c : cases) {
    // Clearing removes the names the previous case stored and empties the item table, so the item
    // added next is index 0 again.
    mission_Clear(*m_);
    mission_AddNewItem(*m_, 100, 0, 0, 0);
    mission_Select(*m_, 0);
    m_->items[0].layer = c.layer;
    m_->items[0].group_id = c.group;
    str_Copy(m_->layers[c.layer], c.layer_name);
    if (c.group_description) str_Copy(m_->groups[c.group].description, c.group_description);
    const auto t = texts();
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t[11], c.layer_line);
    const std::string group_line = c.group_line ? c.group_line : "1 - " + std::string(m_->groups[1].description);
    EXPECT_EQ(t[13], group_line);
  }
}

TEST(ShellStrip, ScrollStepsAndClamps) {
  // The first column runs from 0 to 52, which is 64 columns of four tiles less the 12 in view. A
  // page is 12 columns: 20 - 12 = 8, while 45 + 12 = 57 is held at 52. The thumb value counts for
  // kThumb alone.
  const struct {
    int first;
    StripScrollCode code;
    int thumb;
    int want;
  } cases[] = {
      {0, StripScrollCode::kLineLeft, 0, 0},    {5, StripScrollCode::kLineLeft, 0, 4},
      {5, StripScrollCode::kLineRight, 0, 6},   {52, StripScrollCode::kLineRight, 0, 52},
      {20, StripScrollCode::kPageLeft, 0, 8},   {5, StripScrollCode::kPageLeft, 0, 0},
      {45, StripScrollCode::kPageRight, 0, 52}, {1, StripScrollCode::kPageRight, 0, 13},
      {3, StripScrollCode::kThumb, 40, 40},     {3, StripScrollCode::kThumb, 99, 52},
      {3, StripScrollCode::kOther, 40, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(shell_StripScroll(c.first, c.code, c.thumb), c.want) << c.first;
}

TEST(ShellStrip, PickAndOutline) {
  // Tiles are 64 pixels square and numbered down each column of four. The tile is 4 × (first + x /
  // 64) + y / 64, so (130, 200) with first column 2 gives 4 × 4 + 3 = 19.
  EXPECT_EQ(shell_StripPick(0, 0, 0), 0);
  EXPECT_EQ(shell_StripPick(0, 63, 64), 1);
  EXPECT_EQ(shell_StripPick(2, 130, 200), 19);
  EXPECT_EQ(shell_StripPick(52, 767, 255), 255);
  int x = -1, y = -1;
  // The reverse of the pick: tile 19 is in column 4, row 3, so it is drawn at x (4 - 2) × 64 = 128
  // and y 3 × 64 = 192.
  EXPECT_TRUE(shell_StripOutline(2, 19, x, y));
  EXPECT_EQ(x, 128);
  EXPECT_EQ(y, 192);
  EXPECT_TRUE(shell_StripOutline(0, 48, x, y));
  EXPECT_EQ(x, 768);
  EXPECT_EQ(y, 0);
  EXPECT_FALSE(shell_StripOutline(0, 49, x, y));
  // Tile 3 is in column 0, which has been scrolled out to the left.
  EXPECT_FALSE(shell_StripOutline(1, 3, x, y));
}

TEST(ShellStrip, ComposeCopiesTilesOrShowsAlpha) {
  std::vector<uint32_t> tiles(static_cast<size_t>(kTileCount) * kTilePixels);
  // Each pixel carries its tile number in the low bits and the low byte of its own index in the
  // alpha byte. A pixel of the strip therefore tells which tile and which place in it was copied.
  for (int t = 0; t < kTileCount; ++t)
    for (int p = 0; p < kTilePixels; ++p)
      tiles[static_cast<size_t>(t) * kTilePixels + p] = (static_cast<uint32_t>(p & 0xFF) << 24) | static_cast<uint32_t>(t);
  std::vector<uint32_t> strip(static_cast<size_t>(kStripWidth) * kStripHeight);
  // Column 52 is the last possible first column, so the strip shows tiles 208 to 255 and ends with
  // the last one.
  shell_ComposeStrip(tiles.data(), 52, false, strip.data());
  // tile 4 × 52 + k at column k / 4, row k mod 4
  EXPECT_EQ(strip[0] & 0xFFFFFF, 208u);
  EXPECT_EQ(strip[64u * kStripWidth] & 0xFFFFFF, 209u);
  EXPECT_EQ(strip[64] & 0xFFFFFF, 212u);
  EXPECT_EQ(strip[255u * kStripWidth + 767] & 0xFFFFFF, 255u);
  EXPECT_EQ(strip[1], tiles[208u * kTilePixels + 1]);
  shell_ComposeStrip(tiles.data(), 0, true, strip.data());
  // In alpha mode the alpha byte is repeated in the four bytes, which gives a grey picture.
  EXPECT_EQ(strip[5], 0x05050505u);  // pixel 5 of tile 0 has alpha 5
  // One row down and two across is pixel 64 + 2 = 66, which is 0x42.
  EXPECT_EQ(strip[kStripWidth + 2] & 0xFFFFFF, 0x424242u);  // row 1, column 2: pixel 66
}

TEST(ShellStartUp, CommandLineMission) {
  // Switches before or after the path are dropped, upper or lower case. A path without quotes
  // keeps its spaces, and inside quotes a part that looks like a switch, as in "odd /16 folder",
  // belongs to the path.
  const struct {
    const char* line;
    const char* path;
  } cases[] = {
      {"", ""},
      {"  ", ""},
      {"\"C:\\my missions\\hill top.mis\"", "C:\\my missions\\hill top.mis"},
      {"C:\\my missions\\hill top.mis", "C:\\my missions\\hill top.mis"},
      {"/SHOWALL \"C:\\a b.mis\" /16", "C:\\a b.mis"},
      {"/showall", ""},
      {"\"C:\\x\\m.mis\" /16", "C:\\x\\m.mis"},
      {"/16 a.mis", "a.mis"},
      {"\"C:\\odd /16 folder\\m.mis\"", "C:\\odd /16 folder\\m.mis"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell_CommandLineMission(c.line), c.path) << c.line;
}

// Clearing a page, and opening a mission, start from a page without terrain:
// no character map to write, no change to ask about, the strip at its first tile.
TEST(ShellSession, ClearingAPageZeroesItsTerrain) {
  EditorSession s;
  ASSERT_TRUE(session_Init(s));
  Page& p = s.pages[0];
  str_Copy(p.mission->general.name, "Hill");
  mission_AddNewItem(*p.mission, 2001, 0, 0, 0);
  // The reference is used again after the reset, so the reset has to clear the maps in place. If
  // it put a new object into the page, t would dangle.
  TerrainMaps& t = *p.terrain;
  str_Copy(t.character_map_file, "coastch.pcx");
  t.character_map_changed = true;
  t.character_palette[5] = 7;
  t.character_map[9] = 3;
  t.colour[100] = 0x123456;
  t.detail_present = true;
  t.water_level = 4;
  t.def.water_height = 4 << 15;
  p.strip.first_column = 6;
  p.strip.current_character = 5;
  p.path = "C:\\hill.mis";
  const uint32_t before = t.revision;

  session_ResetTerrain(p);  // what Open does first
  // Resetting the terrain leaves the mission alone: the item added above is still there. Emptying
  // the mission and the path is left to session_ClearPage below.
  EXPECT_EQ(p.mission->item_count, 1);
  EXPECT_STREQ(t.character_map_file, "");
  EXPECT_FALSE(t.character_map_changed);
  EXPECT_EQ(t.character_palette[5], 0);
  EXPECT_EQ(t.character_map[9], 0);
  EXPECT_EQ(t.colour[100], 0u);
  EXPECT_FALSE(t.detail_present);
  EXPECT_EQ(t.water_level, 0);
  EXPECT_EQ(t.def.water_height, 0);
  EXPECT_EQ(p.strip.first_column, 0);
  EXPECT_EQ(p.strip.current_character, 0);
  EXPECT_NE(t.revision, before);  // pictures made from the old images are out of date
  EXPECT_FALSE(terrain_WriteCharacterMap(t));  // no file name: nothing is written

  session_ClearPage(p);
  EXPECT_EQ(p.mission->item_count, 0);
  EXPECT_STREQ(p.mission->general.name, "");
  EXPECT_TRUE(p.path.empty());
}

TEST_F(ShellTexts, ClosingQuestionsAndBackups) {
  EXPECT_FALSE(shell_OfferPage1OnExit(*m_));
  EXPECT_FALSE(shell_PageNeedsBackup(*m_));
  // A terrain name is enough for the question about page 1, but not for the one about page 2, nor
  // for a backup. These need something more, here an item.
  str_Copy(m_->general.terrain, "valley");
  EXPECT_TRUE(shell_OfferPage1OnExit(*m_));
  EXPECT_FALSE(shell_OfferPage2OnExit(*m_));
  EXPECT_FALSE(shell_PageNeedsBackup(*m_));  // a page that only names a terrain is not backed up
  mission_AddNewItem(*m_, 100, 0, 0, 0);
  EXPECT_TRUE(shell_OfferPage2OnExit(*m_));
  EXPECT_TRUE(shell_PageNeedsBackup(*m_));
  // Pages are counted from zero in the code and from one in the file names.
  EXPECT_EQ(shell_BackupFileName(0), "VEVE1BCK.MIS");
  EXPECT_EQ(shell_BackupFileName(1), "VEVE2BCK.MIS");
}

TEST_F(ShellTexts, BuiltInTextsWhenTheTableLacksTheKey) {
  // The fixture's table has neither of the two keys, so these are the built-in texts. A reason,
  // when given, follows as a paragraph of its own.
  EXPECT_EQ(std::string(shell_SavePage2Question()), "Save page 2 before you quit?");
  EXPECT_EQ(shell_WriteFailedText("C:\\x.mis"), "Unable to write the file C:\\x.mis.");
  EXPECT_EQ(shell_WriteFailedText("C:\\x.mis", "the disk is full"),
            "Unable to write the file C:\\x.mis.\n\nReason: the disk is full.");
  auto with = text_FromBytes(TextTableBuilder()
                                 .add("Dialog Message", "SAVE_PAGE_2?", "Page 2?")
                                 .add("Dialog Message", "CANT_WRITE_FILE", "No %s")
                                 .build());
  // The call gets a bare pointer and with keeps the table, so with has to live as long as texts
  // are looked up in it.
  text_SetDefault(with.get());
  EXPECT_EQ(std::string(shell_SavePage2Question()), "Page 2?");
  EXPECT_EQ(shell_WriteFailedText("C:\\x.mis"), "No C:\\x.mis");
}

}  // namespace
