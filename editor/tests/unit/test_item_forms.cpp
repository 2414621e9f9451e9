/*
 * Drives the item attribute dialog, its list boxes and the insert dialog through their form
 * functions, with no window involved. The fixture installs a small definition table and default
 * texts, and holds an empty mission that each test fills. An attribute test selects items, calls
 * open() to copy the reference item and fill the edit fields, changes some fields as a user would,
 * and calls ok() to store them. The order matters: the store compares the fields with the copy
 * taken by open(), so a selection made later needs another open(). The insert tests carry their
 * choice between calls in an InsertItemState instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/item_defs.h"
#include "core/data/strings.h"
#include "core/data/text_table.h"
#include "editor/forms/item_forms.h"
#include "editor/forms/layer_forms.h"
#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "tests/unit/builders.h"

namespace {

// Each enumerator is used as a bit position, so the result can be joined with | and compared as a
// whole set.
AttrControls controls(std::initializer_list<AttrControl> list) {
  AttrControls s;
  for (AttrControl c : list) s.set(c);
  return s;
}

// set() without an argument turns on every bit, so comparing with kAll fails as soon as a single
// control is disabled.
const AttrControls kAll = AttrControls().set();
const AttrControls kRemoveIf =
    controls({kAttrLessThan, kAttrLessThanPlayers, kAttrMoreThan, kAttrMoreThanPlayers, kAttrMultiplayer});

// GoogleTest builds a new fixture object for each test, so items, selection and fields left by one
// test don't reach the next.
class Forms : public ::testing::Test {
 protected:
  void SetUp() override {
    // The position in this array is the def_index that the tests expect, for example 1 for
    // Billboard and 11 for Gunner. The first entry is also the fallback for an unknown or empty
    // name. A definition put in the middle shifts those numbers, and even one added at the end
    // changes the expected list sizes.
    const ItemDef defs[] = {
        makeDef("Pine Tree", 1001, kClassDecoration),      // 0
        makeDef("Billboard", 1042, kClassDecoration),      // 1
        makeDef("Rifleman", 2001, kClassPerson, kDefGood), // 2
        makeDef("Jeep", 3001, kClassVehicle),              // 3
        makeDef("Waypoint", 6005, kClassMarker),           // 4
        makeDef("Area Corner", 6013, kClassMarker),        // 5
        makeDef("Range", 6006, kClassMarker),              // 6
        makeDef("Crate", 4035, kClassObject),              // 7
        makeDef("Searchlight", 4047, kClassObject),        // 8
        makeDef("Radio", 4015, kClassObject),              // 9
        makeDef("House", 5001, kClassBuilding),            // 10
        makeDef("Gunner", 2002, kClassPerson, kDefEvil),   // 11
    };
    items_Replace(defs, static_cast<int>(sizeof defs / sizeof defs[0]));
  }
  ItemTableOwner items_{ItemTableOwner::kEmpty};  // filled by SetUp
  // Returns the index of the new item, which the tests use directly in m_->items.
  int add(int32_t type, int32_t x = 0) { return mission_AddNewItem(*m_, type, x, 0, 0); }
  // Selects the items in order; the last one is the reference item.
  void select(std::initializer_list<int> items) {
    // Without this a second select() in the same test would add to the earlier selection instead
    // of replacing it.
    mission_UnselectAll(*m_);
    for (int i : items) mission_Select(*m_, i);
  }
  // The dialog as it opens on the current selection.
  void open() {
    // working_ is a copy, so picking a subtype changes only the dialog's state and the mission
    // stays as it was until ok().
    working_ = m_->items[mission_ReferenceItem(*m_)];
    fields_ = form_AttrShow(working_);
  }
  AttrStoreResult ok() { return form_AttrStore(*m_, working_, fields_); }

  // Only the texts that some test reads are here. A key that is absent gives the "Bad Texttool
  // String" placeholder, which ListEntries relies on for one team. The %i in the two limit
  // messages is filled with the number that the error text must show.
  DefaultTexts texts_{TextTableBuilder()
                          .add("Dialog Message", "TOO_MANY_WAYPOINTS", "below %i")
                          .add("Dialog Message", "MAX_NUM_WAYPOINTS", "Waypoints")
                          .add("Dialog Message", "TOO_MANY_AREA_TRIGGERS", "up to %i")
                          .add("Dialog Message", "MAX_NUM_AREA_TRIGGERS", "Area triggers")
                          .add("Dialog Message", "LAYERNAME", "Layer %i")
                          .add("Items", "SSN", "SSN %i")
                          .add("Med Resources", "NONE", "None")
                          .add("Teams", "NEUTRALTEAM", "Neutral")
                          .add("Teams", "VIOLETTEAM", "Violet")};
  ScopedMission m_;
  MissionItem working_;
  ItemAttrFields fields_;
};

TEST_F(Forms, EnableRulesByClassAndType) {
  // Most rows below are this base set plus a few controls, so a row shows only what sets its type
  // apart.
  const AttrControls hpst = controls({kAttrHeading, kAttrPitch, kAttrMapSymbol, kAttrTeam});
  const AttrControls hpstn = hpst | controls({kAttrName});
  // The rule takes class and type as plain numbers, so types such as 4129 or 6097 need no entry in
  // the fixture's definition table. Rows of one class with different types show where the type
  // decides: decoration 1001 has no name control, while 1041 and 1042 have one. For persons,
  // effects and class 0 the full set is expected.
  struct Case {
    int32_t item_class, type;
    AttrControls enabled;
  } cases[] = {
      {kClassPerson, 2001, kAll},
      {kClassVehicle, 3001,
       hpstn | controls({kAttrFov, kAttrAccuracy, kAttrPerception, kAttrWaypointPath, kAttrNumber, kAttrWaypointName,
                         kAttrDistance, kAttrBlind, kAttrGuarding, kAttrDeaf})},
      {kClassDecoration, 1041, hpstn},
      {kClassDecoration, 1042, hpstn},
      {kClassDecoration, 1001, hpst},
      {kClassBuilding, 5001, hpstn},
      {kClassObject, 4015, hpstn},
      {kClassObject, 4035, controls({kAttrHeading, kAttrPitch, kAttrTeam})},
      {kClassObject, 4129, controls({kAttrHeading, kAttrPitch, kAttrTeam})},
      {kClassObject, 4137, controls({kAttrHeading, kAttrPitch, kAttrTeam})},
      {kClassObject, 4048, hpst | controls({kAttrWaypointPath, kAttrNumber, kAttrBlind})},
      {kClassObject, 4127, hpst | controls({kAttrWaypointPath, kAttrNumber, kAttrBlind})},
      {kClassObject, 4050, hpst},
      {kClassMarker, 6005,
       controls({kAttrHeading, kAttrMapSymbol, kAttrTeam, kAttrWaypointPath, kAttrNumber, kAttrWaypointName,
                 kAttrDistance})},
      {kClassMarker, 6095, hpst | controls({kAttrNumber})},
      {kClassMarker, 6097, hpst},
      {kClassMarker, 6091, hpst},
      {kClassMarker, 6027, controls({kAttrHeading, kAttrMapSymbol, kAttrTeam})},
      {kClassMarker, 6093, controls({kAttrHeading, kAttrMapSymbol, kAttrTeam})},
      {kClassMarker, 6006, controls({kAttrMapSymbol, kAttrDistance})},
      {kClassMarker, 6013, controls({kAttrNumber})},
      {kClassMarker, 6088, controls({kAttrNumber})},
      {kClassMarker, 6100, AttrControls()},
      {kClassEffect, 8001, kAll},
      {0, 0, kAll},
  };
  // The loop shares one expectation, so the class and type are printed to tell which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(form_AttrSupported(c.item_class, c.type), c.enabled) << c.item_class << " " << c.type;
}

// The enabled set is the intersection of what the selected items support. A person supports
// everything, so here the other item decides the result.
TEST_F(Forms, MixedSelectionEnablesWhatEveryItemSupports) {
  const int person = add(2001), vehicle = add(3001), deco = add(1001);
  select({person, vehicle});
  const AttrControls e = form_AttrEnabled(*m_);
  EXPECT_FALSE(e[kAttrWeapon]);
  EXPECT_FALSE(e[kAttrAlert]);
  // The person has these five controls, but a vehicle has none of them, so the intersection is
  // empty.
  EXPECT_TRUE((e & kRemoveIf).none());
  EXPECT_TRUE(e[kAttrHeading] && e[kAttrFov] && e[kAttrDeaf] && e[kAttrWaypointName]);
  EXPECT_FALSE(e[kAttrStanding]);

  // a picked type stands in for the type of every selected item, each keeping its class
  select({person, deco});
  // Decoration 1001 has no name control, which turns it off for the person too. With 1042 picked,
  // the decoration gains it and both items agree.
  EXPECT_FALSE(form_AttrEnabled(*m_)[kAttrName]);
  EXPECT_TRUE(form_AttrEnabled(*m_, 1042)[kAttrName]);
  select({person});
  EXPECT_EQ(form_AttrEnabled(*m_, 1042), kAll);
}

TEST_F(Forms, TeamChangeGoesToAllSelectedAndLeavesOtherFieldsAlone) {
  const int a = add(2001), b = add(2001), c = add(3001);
  m_->items[a].heading = 10;
  m_->items[b].heading = 20;
  m_->items[c].heading = 30;
  m_->items[a].team = 2;
  m_->items[c].weapon_type = 5;
  // The order differs from the index order on purpose: b comes last and so becomes the reference
  // item, although c has the highest index.
  select({a, c, b});
  open();
  EXPECT_EQ(fields_.heading, "20");  // the item selected last
  fields_.team = 4;
  const AttrStoreResult r = ok();
  EXPECT_FALSE(r.type_changed);
  EXPECT_TRUE(r.errors.empty());
  for (int i : {a, b, c}) EXPECT_EQ(m_->items[i].team, 4);
  EXPECT_EQ(m_->items[a].heading, 10);
  EXPECT_EQ(m_->items[b].heading, 20);
  EXPECT_EQ(m_->items[c].heading, 30);
  EXPECT_EQ(m_->items[c].weapon_type, 5);
}

// A field counts as changed only when it differs from the reference item's value. Here b is the
// reference, so entering its own team 1 leaves a on team 2, even though the two items differ.
TEST_F(Forms, TheReferenceItemsOwnValueWritesNothing) {
  const int a = add(2001), b = add(2001);
  m_->items[a].team = 2;
  m_->items[a].heading = 90;
  m_->items[a].waccuracy = 50;
  m_->items[b].team = 1;
  select({a, b});
  open();
  fields_.team = 1;  // the reference item's value already
  ok();
  EXPECT_EQ(m_->items[a].team, 2);
  EXPECT_EQ(m_->items[a].heading, 90);
  EXPECT_EQ(m_->items[a].waccuracy, 50);
  // a list without a selected entry stores nothing either
  fields_.team = -1;
  fields_.layer = -1;
  ok();
  EXPECT_EQ(m_->items[a].team, 2);
  EXPECT_EQ(m_->items[b].team, 1);
  EXPECT_EQ(m_->items[a].layer, 0);
}

// A metre is 256 units and the remainder counts upwards from the metre below. So -128 shows as -1
// and 128, because -1 * 256 + 128 = -128; rounding towards zero would give 0 metres and lose the
// sign.
TEST_F(Forms, PositionsShowMetresAndRemainder) {
  const int a = add(2001, -128);
  select({a});
  open();
  EXPECT_EQ(fields_.x_metres, "-1");
  EXPECT_EQ(fields_.x_rest, "128");
  // An unrelated edit makes the store write something, while the untouched position must survive.
  fields_.heading = "45";
  ok();
  EXPECT_EQ(m_->items[a].x, -128);  // read back unchanged

  // Text is read as a leading number: "  7abc" gives 7 and an empty edit gives 0. The parts are
  // simply added, so 2 and 300 make 512 + 300 = 812.
  struct Case {
    const char *metres, *rest;
    int32_t x;
  } cases[] = {
      {"2", "300", 2 * 256 + 300},  // a remainder above 255 is accepted
      {"-1", "0", -256},
      {"  7abc", "", 7 * 256},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    // Starting from 1, which no case expects, makes each row a real change, including the last one
    // that stores 0.
    m_->items[a].x = 1;
    open();
    fields_.x_metres = c.metres;
    fields_.x_rest = c.rest;
    ok();
    EXPECT_EQ(m_->items[a].x, c.x) << c.metres << " " << c.rest;
  }
}

TEST_F(Forms, EditsAreReadUpToTheir34thCharacter) {
  const int a = add(2001);
  select({a});
  open();
  // The text is 35 characters long: 33 zeros, then "1" as the 34th and "2" as the 35th. The last
  // one is cut off, so the value is 1 and not 12.
  fields_.heading = std::string(33, '0') + "12";
  ok();
  EXPECT_EQ(m_->items[a].heading, 1);
}

// The new type goes only to selected items of the reference item's class, and type_id and
// def_index change together. The name is matched without regard to case: "billboard" finds
// "Billboard".
TEST_F(Forms, SubtypeChangeOnlyForTheReferenceClass) {
  const int person = add(2001), deco = add(1001);
  select({person, deco});
  open();
  form_AttrPickSubtype(working_, "billboard");
  EXPECT_EQ(working_.type_id, 1042);
  EXPECT_EQ(working_.def_index, 1);
  const AttrStoreResult r = ok();
  EXPECT_TRUE(r.type_changed);
  EXPECT_EQ(m_->items[deco].type_id, 1042);
  EXPECT_EQ(m_->items[deco].def_index, 1);
  EXPECT_EQ(m_->items[person].type_id, 2001);
  EXPECT_EQ(m_->items[person].def_index, 2);

  // an unknown name is the first definition
  open();
  form_AttrPickSubtype(working_, "no such item");
  EXPECT_EQ(working_.type_id, 1001);
  EXPECT_EQ(working_.def_index, 0);
}

// Items are matched by the class that the reference item had before the pick, not by type. So the
// 1042 decoration becomes a jeep along with the 1001 one, while the person stays as it is.
TEST_F(Forms, ASubtypeOfAnotherClassBringsItsClass) {
  const int deco = add(1001), other = add(1042), person = add(2001);
  select({person, other, deco});  // the reference item is the decoration last selected
  open();
  form_AttrPickSubtype(working_, "jeep");
  ok();
  for (const int i : {deco, other}) {
    EXPECT_EQ(m_->items[i].type_id, 3001);
    EXPECT_EQ(m_->items[i].item_class, kClassVehicle);
  }
  EXPECT_EQ(m_->items[person].item_class, kClassPerson);
  EXPECT_EQ(m_->items[person].type_id, 2001);
}

TEST_F(Forms, NumberLimitsOfWaypointAndAreaMarkers) {
  // The two messages count differently: the waypoint text names the first number refused, 32, and
  // the area text the last one accepted, 99. A person's number has no such limit, as 500 shows.
  struct Case {
    int32_t type;
    const char* typed;
    int32_t stored;
    const char* message;  // null: none
  } cases[] = {
      {6005, "31", 31, nullptr},
      {6005, "32", 7, "below 32"},
      {6013, "99", 99, nullptr},
      {6013, "100", 7, "up to 99"},
      {2001, "500", 500, nullptr},
  };
  for (const Case& c : cases) {
    const int i = add(c.type);
    // 7 is a value that no row types, so finding it afterwards proves that the refused number was
    // not written.
    m_->items[i].wpnumber = 7;
    m_->items[i].heading = 0;
    select({i});
    open();
    fields_.number = c.typed;
    fields_.heading = "12";
    const AttrStoreResult r = ok();
    EXPECT_EQ(m_->items[i].wpnumber, c.stored) << c.type << " " << c.typed;
    // This holds for 6013 as well, whose supported set has no heading: the store goes by the
    // changed field here, not by which controls are enabled.
    EXPECT_EQ(m_->items[i].heading, 12);  // the other changes are applied
    if (c.message) {
      // ASSERT rather than EXPECT, because errors[0] is read next and must exist.
      ASSERT_EQ(r.errors.size(), 1u);
      EXPECT_EQ(r.errors[0].text, c.message);
      EXPECT_EQ(r.errors[0].caption, c.type == 6005 ? "Waypoints" : "Area triggers");
    } else {
      EXPECT_TRUE(r.errors.empty());
    }
  }
}

// Choosing another weapon also writes both engagement distances, for each selected person. Weapon
// 8, for instance, brings 5 and 100.
TEST_F(Forms, WeaponPresetsSetEngagementDistances) {
  struct Case {
    int32_t weapon, min, max;
  } cases[] = {
      {1, 100, 500}, {2, 100, 500}, {3, 400, 800}, {6, 100, 300}, {8, 5, 100},
      {9, 5, 100},   {4, 16, 1024}, {5, 16, 1024}, {7, 16, 1024}, {10, 16, 1024},
  };
  for (const Case& c : cases) {
    // New items in each round keep the distances of the previous weapon from passing for the
    // result of this one.
    const int a = add(2001), b = add(2002);
    select({a, b});
    open();
    fields_.weapon = c.weapon;
    ok();
    for (int i : {a, b}) {
      EXPECT_EQ(m_->items[i].weapon_type, c.weapon);
      EXPECT_EQ(m_->items[i].edistance_min, c.min) << c.weapon;
      EXPECT_EQ(m_->items[i].edistance_max, c.max) << c.weapon;
    }
  }
  // the same weapon again changes nothing
  const int a = add(2001);
  // The weapon is set before open(), so the dialog sees no change. Its preset would make the
  // minimum 5; the 16 of a new item must remain.
  m_->items[a].weapon_type = 8;
  select({a});
  open();
  ok();
  EXPECT_EQ(m_->items[a].edistance_min, 16);
}

// The typed number is compared with the reference item's value before it is truncated. "100"
// equals b's accuracy, so a keeps its 55, but "100.5" differs and is stored as 100. A number too
// large for the field stops at INT32_MAX, and text without a number gives 0.
TEST_F(Forms, DecimalFieldsAreTruncatedTowardsZero) {
  struct Case {
    const char* typed;
    int32_t stored;
  } cases[] = {{"2.9", 2}, {"-2.9", -2}, {"100", 55}, {"100.5", 100}, {"1e20", INT32_MAX}, {"abc", 0}};
  for (const Case& c : cases) {
    const int a = add(2001), b = add(2001);
    m_->items[a].waccuracy = 55;  // the other item differs from the reference item
    select({a, b});
    open();
    fields_.accuracy = c.typed;
    fields_.perception = c.typed;
    ok();
    EXPECT_EQ(m_->items[a].waccuracy, c.stored) << c.typed;
    // The 55 in the "100" row belongs to a's accuracy only, so b's perception needs its own
    // expected value there.
    EXPECT_EQ(m_->items[b].perception, std::string(c.typed) == "100" ? 100 : c.stored) << c.typed;
  }
}

// Only bits that the user toggled are copied to the other items. Item a doesn't receive GUARDING,
// which is on in the dialog but unchanged, and keeps BLIND and its hidden bits. It ends as 0x108A1
// and b as 0x822.
TEST_F(Forms, CheckBoxesChangeOnlyTheirOwnBit) {
  const int a = add(2001), b = add(2001);
  m_->items[a].bmsi_attributes = 0x80 | 0x10000 | 0x1;  // hidden bits and BLIND
  m_->items[b].bmsi_attributes = 0x4000 | 0x2;         // DEAF and GUARDING
  select({a, b});
  open();
  EXPECT_EQ(fields_.bits, 0x4002);
  fields_.bits = (fields_.bits & ~0x4000) | 0x800 | 0x20;  // DEAF off, Berserk and MORE_THAN on
  ok();
  EXPECT_EQ(m_->items[a].bmsi_attributes, 0x80 | 0x10000 | 0x1 | 0x800 | 0x20);
  EXPECT_EQ(m_->items[b].bmsi_attributes, 0x2 | 0x800 | 0x20);
}

// Layers count from 1, so index 2 is shown as " 3 - Patrols", and a layer without a name uses the
// LAYERNAME text. Groups count from 0, with "None" in front, and a group without a description
// still shows its number.
TEST_F(Forms, ListEntries) {
  str_Copy(m_->layers[2], "Patrols");
  const std::vector<std::string> layers = form_LayerEntries(*m_);
  ASSERT_EQ(layers.size(), 16u);
  EXPECT_EQ(layers[0], "Layer 1");
  EXPECT_EQ(layers[2], " 3 - Patrols");
  EXPECT_EQ(layers[15], "Layer 16");

  str_Copy(m_->groups[5].description, "Snipers");
  const std::vector<std::string> groups = form_GroupEntries(*m_);
  ASSERT_EQ(groups.size(), 64u);
  EXPECT_EQ(groups[0], "None");
  EXPECT_EQ(groups[5], " 5 - Snipers");
  EXPECT_EQ(groups[63], "63 - ");
  EXPECT_EQ(form_WaypointPathEntries(*m_).size(), 128u);
  EXPECT_EQ(form_MapSymbolEntries().size(), 9u);
  EXPECT_EQ(form_WeaponEntries().size(), 11u);
  const std::vector<std::string> teams = form_TeamEntries();
  ASSERT_EQ(teams.size(), 5u);
  EXPECT_EQ(teams[4], "Violet");
  EXPECT_EQ(teams[1], "Bad Texttool String");

  // STRNAME002 is left out on purpose. The list ends at the first gap in the numbering, so
  // "Dalton" must not appear.
  auto names = text_FromBytes(TextTableBuilder()
                                  .add("PeopleNames", "STRNAME000", "Adams")
                                  .add("PeopleNames", "STRNAME001", "Baker")
                                  .add("PeopleNames", "STRNAME003", "Dalton")
                                  .add("WPNames", "STRWPNAME000", "Alpha")
                                  .build());
  EXPECT_EQ(form_PeopleNameEntries(names.get()), (std::vector<std::string>{"Adams", "Baker"}));
  EXPECT_EQ(form_WaypointNameEntries(names.get()), (std::vector<std::string>{"Alpha"}));

  // A list filtered by class has its own positions, so each entry carries its def_index: Gunner is
  // second in the list but 11 in the table. With true as the second argument the whole table is
  // listed.
  const std::vector<SubtypeEntry> people = form_SubtypeEntries(kClassPerson, false);
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[1].name, "Gunner");
  EXPECT_EQ(people[1].def_index, 11);
  EXPECT_EQ(form_SubtypeEntries(kClassPerson, true).size(), 12u);

  EXPECT_EQ(form_SsnText(42), "SSN 42");
  EXPECT_STREQ(form_ClassNameKey(kClassVehicle), "TYPE_VECHILE");
  EXPECT_EQ(form_ClassNameKey(kClassEffect), nullptr);
}

TEST_F(Forms, InsertRemembersTheConfirmedChoice) {
  InsertItemState st;
  // before any choice the name is empty: the first definition
  int i = form_InsertItem(*m_, st, 100, 200, 0, 0);
  // ASSERT, because a refused insert returns -1, which must not be used as an index below.
  ASSERT_EQ(i, 0);
  EXPECT_EQ(m_->items[i].type_id, 1001);
  EXPECT_EQ(m_->items[i].x, 100);
  EXPECT_EQ(m_->items[i].y, 200);

  // The dialog passes a radio button number, not a class, so the class has to go through
  // form_InsertRadioOf first.
  form_InsertOk(st, form_InsertRadioOf(kClassPerson), "Gunner");
  EXPECT_EQ(st.insert_class, kClassPerson);
  EXPECT_EQ(form_InsertRadioOf(kClassVehicle), 3);
  i = form_InsertItem(*m_, st, 0, 0, 0, 0);
  EXPECT_EQ(m_->items[i].type_id, 2002);
  // Gunner is defined with kDefEvil, and its inserted item is expected on team 2.
  EXPECT_EQ(m_->items[i].team, 2);

  // OK without a radio or an entry keeps the last choice
  form_InsertOk(st, -1, nullptr);
  EXPECT_EQ(st.insert_class, kClassPerson);
  EXPECT_STREQ(st.insert_name, "Gunner");

  form_InsertCancel(st);
  // After a cancel the insert adds nothing and reports -1, so the count stays at the two items
  // placed before.
  EXPECT_EQ(form_InsertItem(*m_, st, 0, 0, 0, 0), -1);
  EXPECT_EQ(m_->item_count, 2);
  // A name that is too long is cut to 99 characters.
  form_InsertOk(st, -1, std::string(150, 'x').c_str());
  EXPECT_EQ(std::string(st.insert_name).size(), 99u);

  // The names come in table order and are not sorted; sorting would put Radio before Searchlight.
  EXPECT_EQ(form_DefinitionNames(kClassObject), (std::vector<std::string>{"Crate", "Searchlight", "Radio"}));
}

// The heading is the unsigned random number modulo 360: 725 leaves 5, and 0xFFFFFFFF leaves 255.
// Read as a signed number, the last one would be -1 and give a wrong heading.
TEST_F(Forms, RandomFacingFrom0To359) {
  InsertItemState st;
  st.random_facing = 1;
  struct Case {
    uint32_t random;
    int32_t heading;
  } cases[] = {{0, 0}, {359, 359}, {360, 0}, {725, 5}, {0xFFFFFFFFu, 255}};
  for (const Case& c : cases) {
    const int i = form_InsertItem(*m_, st, 0, 0, 0, c.random);
    EXPECT_EQ(m_->items[i].heading, c.heading);
  }
  st.random_facing = 0;
  // With the option off the same 725 is ignored and the heading stays 0.
  EXPECT_EQ(m_->items[form_InsertItem(*m_, st, 0, 0, 0, 725)].heading, 0);
}

TEST_F(Forms, InsertIntoAFullTableAddsNothing) {
  InsertItemState st;
  while (m_->item_count < kMaxItems) add(1001);
  // The full table is reported through the same -1 as a cancelled insert, so callers check a
  // single value.
  EXPECT_EQ(form_InsertItem(*m_, st, 0, 0, 0, 0), -1);
  EXPECT_EQ(m_->item_count, kMaxItems);
}

}  // namespace
