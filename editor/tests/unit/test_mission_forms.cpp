// The general information, briefing, numeric move and waypoint name dialogs'
// decisions, and the demo folder's texts for every list these dialogs fill.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/data/text_table.h"
#include "editor/forms/general_info_form.h"
#include "editor/forms/layer_forms.h"
#include "editor/forms/mission_forms.h"
#include "editor/forms/record_forms.h"
#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "tests/unit/builders.h"
#include "tools/common/game_writers.h"

namespace {

// The mission lives as long as the fixture, so the rows of a table test build on what earlier rows
// stored. Each row therefore sets the fields that it checks.
class GeneralInfoFormTest : public ::testing::Test {
 protected:
  // Opens the form on the mission and stores it back as OK would, after edit.
  template <typename Edit>
  bool okWith(Edit edit, const std::vector<std::string>& terrains = {}) {
    // The last two arguments bound the win and lose condition lists; an index outside them is
    // shown as -1.
    GeneralInfoForm f = form_GeneralInfoShow(m(), terrains, 6, 5);
    edit(f);
    // The result tells whether the terrain has to be loaded again, not whether the store
    // succeeded.
    return form_GeneralInfoStore(f, m());
  }
  Mission& m() { return *holder_; }

  DefaultTexts texts_{TextTableBuilder()
                          .add("Weapons", "SOCOM", "Socom")
                          .add("Colors", "GREEN", "Green")
                          .add("Weather", "RAIN", "Rain")};
  ScopedMission holder_;
};

// Unlike the other number edits, these must be a whole unsigned number, with spaces allowed around
// it. "12abc", "1.5" and "-3" therefore give 0 rather than their leading digits. 4294967295 is the
// largest that fits: as a speed it is limited to 45, as a direction it lands in a signed field as
// -1. One more overflows and gives 0.
TEST_F(GeneralInfoFormTest, WindEditsReadAsUnsignedNumbersAndTheSpeedStopsAt45) {
  struct Case {
    const char* speed;
    const char* direction;
    int32_t stored_speed;
    int32_t stored_direction;
  };
  const Case cases[] = {
      {"50", "270", 45, 270},       {"44", "0", 44, 0},           {"45", "359", 45, 359},
      {" 7 ", "  90", 7, 90},       {"-3", "-90", 0, 0},          {"12abc", "1.5", 0, 0},
      {"", "", 0, 0},               {"4294967295", "4294967295", 45, -1},
      {"4294967296", "99999999999", 0, 0},
  };
  for (const Case& c : cases) {
    okWith([&](GeneralInfoForm& f) {
      f.wind_speed = c.speed;
      f.wind_direction = c.direction;
    });
    EXPECT_EQ(m().general.wind_speed, c.stored_speed) << c.speed;
    EXPECT_EQ(m().general.wind_direction, c.stored_direction) << c.direction;
  }
}

// Reading skips leading spaces, takes an optional sign and stops at the first character that
// doesn't fit. So "+8x" gives 8, "7 9" gives 7, and text without a leading number gives 0.
TEST_F(GeneralInfoFormTest, NumberEditsAreReadLeniently) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {{"12", 12}, {" -5", -5}, {"+8x", 8}, {"abc", 0}, {"", 0}, {"7 9", 7}};
  for (const Case& c : cases) {
    okWith([&](GeneralInfoForm& f) { f.arty = f.water_level = f.fog_level = c.text; });
    EXPECT_EQ(m().general.arty, c.value) << c.text;
    EXPECT_EQ(m().general.water_level, c.value) << c.text;
    EXPECT_EQ(m().general.fog_level, c.value) << c.text;
  }
}

// Each part keeps its low eight bits instead of being limited to 255: 300 is 0x12C and becomes
// 0x2C, -1 becomes 0xFF, and 256 becomes 0. Red is the highest of the three bytes and blue the
// lowest.
TEST_F(GeneralInfoFormTest, FogColourBytesAreMaskedToEightBits) {
  struct Case {
    const char *r, *g, *b;
    int32_t colour;
  };
  const Case cases[] = {{"300", "0", "0", 0x2C0000}, {"-1", "256", "12", 0xFF000C}, {"1", "2", "3", 0x010203}};
  for (const Case& c : cases) {
    okWith([&](GeneralInfoForm& f) {
      f.fog_red = c.r;
      f.fog_green = c.g;
      f.fog_blue = c.b;
    });
    EXPECT_EQ(m().general.fog_color, c.colour);
  }
  // Going the other way, 0x12, 0x34 and 0x56 must show as decimal 18, 52 and 86.
  m().general.fog_color = 0x123456;
  const GeneralInfoForm f = form_GeneralInfoShow(m(), {}, 0, 0);
  EXPECT_EQ(f.fog_red, "18");
  EXPECT_EQ(f.fog_green, "52");
  EXPECT_EQ(f.fog_blue, "86");
}

// The boxes cover the mask 0xFF90000F, which has fourteen bits. A store clears those bits, sets
// the checked ones and leaves the remaining eighteen as they were. That is why 0xFFFFFFFF with no
// box checked becomes 0x006FFFF0.
TEST_F(GeneralInfoFormTest, TheFourteenBitsAreSetOrClearedAndTheOthersKept) {
  struct Case {
    uint32_t before;
    uint32_t checks;
    uint32_t after;
  };
  // The last row combines the three effects: the water override is cleared, search and destroy is
  // set, and the 0xFFF0 bits, which no box covers, stay.
  const Case cases[] = {
      {0xFFFFFFFF, 0, 0x006FFFF0},
      {0, 0xFFFFFFFF, 0xFF90000F},  // boxes only reach their own bits
      {0x00000100, kAttribNight | kAttribFlagball, 0x08100100},
      {0x0000FFF0 | kAttribWaterOverride, kAttribSearchAndDestroy, 0x8000FFF0},
  };
  for (const Case& c : cases) {
    m().general.attrib = static_cast<int32_t>(c.before);
    okWith([&](GeneralInfoForm& f) { f.attrib_checks = c.checks; });
    EXPECT_EQ(static_cast<uint32_t>(m().general.attrib), c.after) << std::hex << c.before;
  }
  m().general.attrib = static_cast<int32_t>(0x40F00002);
  // Showing applies the same mask, so 0x40F00002 loses the two bits of 0x00600000 and no unknown
  // bit gets into the form.
  EXPECT_EQ(form_GeneralInfoShow(m(), {}, 0, 0).attrib_checks, 0x40900002u);
}

// The override bit and the level are stored independently. The level typed while the box is being
// cleared is still written, so it is there if the box is checked again.
TEST_F(GeneralInfoFormTest, UncheckingAnOverrideKeepsItsValue) {
  m().general.attrib = static_cast<int32_t>(kAttribWaterOverride | kAttribFogLevelOverride);
  okWith([](GeneralInfoForm& f) {
    f.attrib_checks &= ~kAttribWaterOverride;
    f.water_level = "77";
  });
  EXPECT_EQ(m().general.water_level, 77);
  EXPECT_EQ(static_cast<uint32_t>(m().general.attrib), kAttribFogLevelOverride);
}

// Bits 0 and 31 have no box. They are hidden on opening and cleared on storing, even if the
// mission or the form has them set, so 0x80000001 shows as 0 and the four bits below store as
// 0x40000002.
TEST_F(GeneralInfoFormTest, CampaignBoxesOneToThirtyLeaveBitsZeroAndThirtyOneClear) {
  m().general.visible_if = static_cast<int32_t>(0x80000001);
  const GeneralInfoForm shown = form_GeneralInfoShow(m(), {}, 0, 0);
  EXPECT_EQ(shown.campaign_checks, 0u);
  okWith([](GeneralInfoForm& f) { f.campaign_checks = (1u << 1) | (1u << 30) | 1u | (1u << 31); });
  EXPECT_EQ(m().general.visible_if, 0x40000002);
}

// Each slot has its own list, and an identifier that is not in it is replaced by the first entry
// of that list. 31 is therefore known to the auxiliary slot but turns into 1 in the secondary one.
TEST_F(GeneralInfoFormTest, EquipmentShowsTheFirstEntryForAnUnknownIdentifier) {
  struct Case {
    EquipmentSlot slot;
    int32_t stored;
    int32_t shown;
  };
  const Case cases[] = {
      {EquipmentSlot::kSidearm, 99, 6},   {EquipmentSlot::kSidearm, 28, 28},
      {EquipmentSlot::kPrimary, 23, 23},  {EquipmentSlot::kPrimary, 0, 10},
      {EquipmentSlot::kSecondary, 31, 1},  // the vest is auxiliary only
      {EquipmentSlot::kAuxiliary, 31, 31},
  };
  for (const Case& c : cases) EXPECT_EQ(form_EquipmentShown(c.slot, c.stored), c.shown) << c.stored;

  m().general.sidearm = 99;
  m().general.primary = 12;
  // Even an OK without an edit writes the entry that was shown, so the unknown 99 becomes 6, while
  // 12 is in its list and stays.
  okWith([](GeneralInfoForm&) {});
  EXPECT_EQ(m().general.sidearm, 6);
  EXPECT_EQ(m().general.primary, 12);

  // The list is not ordered by identifier. Its first entry is also the fallback, so moving 6 from
  // the front would change what unknown sidearms become.
  const std::vector<FormChoice> sidearms = form_EquipmentChoices(EquipmentSlot::kSidearm);
  ASSERT_EQ(sidearms.size(), 3u);
  EXPECT_EQ(sidearms[0].text, "Socom");
  EXPECT_EQ(sidearms[0].value, 6);
  EXPECT_EQ(sidearms[1].value, 5);
  EXPECT_EQ(sidearms[2].value, 28);
}

// The stored name is matched to the list without regard to case, and with or without ".trn". If
// the chosen entry is the one that it already means, the stored spelling is kept and no reload is
// asked for; "valley" stays "valley". Another extension, as in "valley.pcx", matches nothing.
TEST_F(GeneralInfoFormTest, TheTerrainIsReloadedOnlyWhenItsNameChanged) {
  const std::vector<std::string> names = {"coast.trn", "valley.trn"};
  struct Case {
    const char* stored;
    const char* shown;   // the entry selected on opening
    const char* chosen;  // the entry selected at OK
    bool reload;
    const char* after;
  };
  const Case cases[] = {
      {"VALLEY.TRN", "valley.trn", "valley.trn", false, "VALLEY.TRN"},
      {"valley.trn", "valley.trn", "coast.trn", true, "coast.trn"},
      // a name stored without ".trn" selects its entry and stays as stored unless another is picked
      {"valley", "valley.trn", "valley.trn", false, "valley"},
      {"Coast", "coast.trn", "coast.trn", false, "Coast"},
      {"valley", "valley.trn", "coast.trn", true, "coast.trn"},
      {"hills", "", "", false, "hills"},  // no entry names it: nothing selected, nothing loaded
      {"valley.pcx", "", "", false, "valley.pcx"},
      {"", "", "coast.trn", true, "coast.trn"},
  };
  for (const Case& c : cases) {
    // Set directly in the mission and not through the form, since some of these spellings are not
    // in the list and could not be picked.
    std::snprintf(m().general.terrain, sizeof m().general.terrain, "%s", c.stored);
    GeneralInfoForm f = form_GeneralInfoShow(m(), names, 0, 0);
    EXPECT_EQ(f.terrain, c.shown) << c.stored;
    f.terrain = c.chosen;
    // The stored name is still the old one at this point, and the store compares the choice with
    // it before overwriting it.
    EXPECT_EQ(form_GeneralInfoStore(f, m()), c.reload) << c.stored << " -> " << c.chosen;
    EXPECT_STREQ(m().general.terrain, c.after);
  }
}

// With six win entries the valid indices are 0 to 5, so 6 is shown as no selection. The store then
// writes that -1 back, so an index outside the list doesn't survive an OK.
TEST_F(GeneralInfoFormTest, ConditionsAreSignedBytesAndMinusOneWithoutSelection) {
  m().subgoals_win[0] = 2;
  m().subgoals_win[1] = 6;  // beyond the six entries
  m().subgoals_win[2] = -1;
  m().subgoals_lose[3] = 4;
  GeneralInfoForm f = form_GeneralInfoShow(m(), {}, 6, 5);
  EXPECT_EQ(f.win[0], 2);
  EXPECT_EQ(f.win[1], -1);
  EXPECT_EQ(f.win[2], -1);
  EXPECT_EQ(f.lose[3], 4);
  f.win[3] = 5;
  form_GeneralInfoStore(f, m());
  EXPECT_EQ(m().subgoals_win[0], 2);
  EXPECT_EQ(m().subgoals_win[1], -1);
  EXPECT_EQ(m().subgoals_win[3], 5);
  EXPECT_EQ(m().subgoals_lose[3], 4);
}

// Longer texts are cut without an error: the name to 77 characters and the file name to 12, which
// here removes the whole extension. Texts within the limit are stored unchanged.
TEST_F(GeneralInfoFormTest, TextsAreCutToTheirLimits) {
  okWith([](GeneralInfoForm& f) {
    f.name = std::string(100, 'n');
    f.designer = "Ann";
    f.cnv_file = "abcdefghijklmnop.dbf";
    f.tt_file = "short.rc";
  });
  EXPECT_EQ(std::string(m().general.name), std::string(77, 'n'));
  EXPECT_STREQ(m().general.designer, "Ann");
  EXPECT_STREQ(m().general.cnv_file, "abcdefghijkl");
  EXPECT_STREQ(m().general.tt_file, "short.rc");
}

// Here -1 means that nothing is selected, and the store leaves the mission's value alone. This
// differs from the win and lose conditions, where -1 itself is written.
TEST_F(GeneralInfoFormTest, ColourAndWeatherOutsideTheirListsShowNothingAndAreKept) {
  m().general.terrain_color = 7;
  m().general.weather_type = -2;
  GeneralInfoForm f = form_GeneralInfoShow(m(), {}, 0, 0);
  EXPECT_EQ(f.item_colour, -1);
  EXPECT_EQ(f.weather, -1);
  form_GeneralInfoStore(f, m());
  EXPECT_EQ(m().general.terrain_color, 7);
  EXPECT_EQ(m().general.weather_type, -2);
  f.item_colour = 3;
  f.weather = 2;
  form_GeneralInfoStore(f, m());
  EXPECT_EQ(m().general.terrain_color, 3);
  EXPECT_EQ(m().general.weather_type, 2);
}

// The selection flag, not the value, decides whether the sun is written. The second edit sets only
// the value and relies on the form opening with an entry selected.
TEST_F(GeneralInfoFormTest, TheSunKeepsItsIdentifierUnlessAnEntryIsSelected) {
  m().general.sunset = 9;
  okWith([](GeneralInfoForm& f) { f.sun_selected = false; });
  EXPECT_EQ(m().general.sunset, 9);
  okWith([](GeneralInfoForm& f) { f.sunset = 3; });
  EXPECT_EQ(m().general.sunset, 3);
}

// The mission holds plain line feeds, while the edit control works with carriage return and line
// feed pairs. Store and show convert in opposite directions, so a text comes back the way it was
// typed. Anything beyond 255 characters is cut.
TEST(BriefingForm, LineBreaksAndTheLimit) {
  ScopedMission h;
  form_BriefingStore(*h, "Line one\r\nLine two");
  EXPECT_STREQ(h->briefing, "Line one\nLine two");
  EXPECT_EQ(form_BriefingShow(*h), "Line one\r\nLine two");
  form_BriefingStore(*h, std::string(300, 'b'));
  EXPECT_EQ(std::string(h->briefing), std::string(255, 'b'));
}

// An offset is metres * 256 plus the fraction, and the fraction is added even when the metres are
// negative. So "-1" and "128" give -256 + 128 = -128, and "2" with an unreadable fraction gives
// 512.
TEST(NumericMoveForm, OffsetsAreMetresAndAQuarterMillimetreCount) {
  NumericMoveState s;
  NumericMoveForm f = form_NumericMoveShow(s);
  EXPECT_FALSE(f.move);  // Copy at the first use
  f.metres[0] = "-1";
  f.fraction[0] = "128";
  f.metres[1] = "2";
  f.fraction[1] = "x";
  f.metres[2] = " 0";
  f.fraction[2] = "255";
  f.move = true;
  // Set beforehand, as if an earlier use had been cancelled, to show that a confirmed store clears
  // it.
  s.cancelled = true;
  form_NumericMoveStore(s, f);
  EXPECT_EQ(s.dx, -128);
  EXPECT_EQ(s.dy, 512);
  EXPECT_EQ(s.dz, 255);
  EXPECT_TRUE(s.move);
  EXPECT_FALSE(s.cancelled);

  const NumericMoveForm again = form_NumericMoveShow(s);
  EXPECT_EQ(again.metres[0], "-1");
  EXPECT_EQ(again.fraction[0], "128");
  EXPECT_TRUE(again.move);

  // Cancelling sets only the flag. The offsets stay, so the dialog can offer them again the next
  // time.
  form_NumericMoveCancel(s);
  EXPECT_TRUE(s.cancelled);
  EXPECT_EQ(s.dx, -128);
}

// A new state copies rather than moves. The copy lands at 1000 - 128 = 872, the original stays,
// and the selection passes to the copy. The second call moves that copy to 744 without adding an
// item.
TEST(NumericMoveForm, CopyAddsShiftedCopiesThatBecomeTheSelection) {
  ItemTableOwner items;
  ScopedMission page, scratch;
  const int a = mission_AddNewItem(*page, 1001, 1000, 0, 0);
  // This item stays unselected. If the copy took it along, the page would hold four items and not
  // three.
  mission_AddNewItem(*page, 1001, 5000, 0, 0);
  mission_Select(*page, a);
  NumericMoveState s;
  s.dx = -128;
  form_NumericMoveApply(s, *page, *scratch);
  ASSERT_EQ(page->item_count, 3);
  EXPECT_EQ(page->items[2].x, 872);
  EXPECT_EQ(page->items[0].x, 1000);
  ASSERT_EQ(page->selected_count, 1);
  EXPECT_EQ(page->selected[0], 2);
  s.move = true;
  form_NumericMoveApply(s, *page, *scratch);
  EXPECT_EQ(page->item_count, 3);
  EXPECT_EQ(page->items[2].x, 744);
}

// The first and last places are checked on purpose, as a wrong bound would show there. Each edit
// is read leniently, so "junk" stores 0, and the unedited 42 goes through its text form and back
// unchanged.
TEST(WaypointNamesForm, SixteenIdentifiersReadLeniently) {
  ScopedMission h;
  h->general.wp_names_red[7] = 42;
  WaypointNamesForm f = form_WaypointNamesShow(*h);
  EXPECT_EQ(f.red[7], "42");
  f.blue[0] = "3";
  f.blue[7] = "junk";
  f.red[0] = "-2";
  form_WaypointNamesStore(f, *h);
  EXPECT_EQ(h->general.wp_names_blue[0], 3);
  EXPECT_EQ(h->general.wp_names_blue[7], 0);
  EXPECT_EQ(h->general.wp_names_red[0], -2);
  EXPECT_EQ(h->general.wp_names_red[7], 42);
}

// The demo folder's text tables hold every text that these dialogs' lists show.
std::unique_ptr<TextTable> demoTable(const char* file) {
  // Binary mode keeps the line ends as they are in the file. A file that can't be opened is not
  // reported here; the text is then simply empty.
  std::ifstream in(std::string(KV_SAMPLES_DIR) + "/../demo/data/" + file, std::ios::binary);
  std::stringstream ss;
  // The source text is parsed, built into the binary table form and read back, so the look-ups run
  // on a table loaded from bytes.
  ss << in.rdbuf();
  return text_FromBytes(textTable_Build(textSource_Parse(ss.str())));
}

TEST(DemoTexts, EveryListTextOfTheMissionDialogsIsInTheDemoTables) {
  auto main = demoTable("text.txt");
  auto conditions = demoTable("da2wpn.txt");
  // Must come before the raw pointers are used below; ASSERT leaves the test if either table
  // failed to load.
  ASSERT_TRUE(main && conditions);
  for (EquipmentSlot s : {EquipmentSlot::kPrimary, EquipmentSlot::kSecondary, EquipmentSlot::kAuxiliary,
                          EquipmentSlot::kSidearm})
    for (const EquipmentRow& r : equip_Rows(s))
      EXPECT_NE(text_Find(main.get(), "Weapons", r.key), nullptr) << r.key;
  // The list functions below take no table and read the default one, so it has to be set before
  // they are called. The checks from here on are EXPECT, which doesn't leave the test early, so
  // the reset at the end is reached even after a failed check.
  text_SetDefault(main.get());
  std::vector<std::string> shown;
  for (const std::string& t : form_ItemColourTexts()) shown.push_back(t);
  for (const std::string& t : form_WeatherTexts()) shown.push_back(t);
  for (const std::string& t : form_RecordColourTexts()) shown.push_back(t);
  ScopedMission h;
  shown.push_back(form_LayerEntries(*h)[0]);
  shown.push_back(form_RecordShow(*h, RecordKind::kGroups, 1).size);
  shown.push_back(form_UnknownItemsText(0));
  // A key that is not in the table shows up as the placeholder text, so searching for it finds a
  // gap in any of the lists collected above.
  for (const std::string& t : shown) EXPECT_EQ(t.find(kBadTextString), std::string::npos) << t;
  // The digit proves that the number was put into the text: 1 for the first layer here, and 0 for
  // the size of a group in an empty mission below.
  EXPECT_EQ(form_LayerEntries(*h)[0].find('1') != std::string::npos, true);
  EXPECT_NE(form_RecordShow(*h, RecordKind::kGroups, 1).size.find('0'), std::string::npos);
  // The condition texts come from a table of their own, passed in directly, so the default table
  // plays no part here.
  EXPECT_FALSE(form_ConditionTexts(conditions.get(), true).empty());
  EXPECT_FALSE(form_ConditionTexts(conditions.get(), false).empty());
  // main frees its table when the test ends, so the default must be cleared first or it would
  // point to freed memory.
  text_SetDefault(nullptr);
}

}  // namespace
