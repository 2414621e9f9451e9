// The demo folder's missions are data a designer can trust: each one opens,
// passes through every dialog with OK and no change, and saves and exports to
// the same bytes. The dialogs are their portable forms, fed what the controls
// would hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/file_layer.h"
#include "core/data/item_defs.h"
#include "core/mission/model_cache.h"
#include "core/data/strings.h"
#include "core/data/sunsets.h"
#include "core/data/text_table.h"
#include "editor/forms/general_info_form.h"
#include "editor/forms/item_forms.h"
#include "editor/forms/layer_forms.h"
#include "editor/forms/mission_forms.h"
#include "editor/forms/record_forms.h"
#include "editor/forms/wind_form.h"
#include "core/events/event_editor.h"
#include "core/mission/mission.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "core/game/game_data.h"
#include "tests/unit/builders.h"
#include "tools/common/game_writers.h"
#include "tools/common/model_writer.h"
#include "tools/demo/demo_data.h"
#include "tools/demo/demo_models.h"
#include "core/formats/model3di_v5.h"

namespace {

// One fixed date for all the formatted texts, so the clock cannot make two of them differ.
std::tm fixedTime() { return localTime(2026, 1, 1); }

// What a drop-down list holding the form's value answers on OK: the value when
// an entry carries it, else the first entry (the list selects it on opening).
int32_t listAnswer(const std::vector<FormChoice>& choices, int32_t value) {
  for (const FormChoice& c : choices)
    if (c.value == value) return value;
  // A stored value missing from its list turns into the first entry here, and so shows up later as
  // a difference in the saved bytes. An empty list has nothing to select and leaves the value
  // alone.
  return choices.empty() ? value : choices.front().value;
}

PickerState pickerAnswer(const Picker& p) {
  PickerState s;
  s.enabled = p.enabled;
  // A selection of -1 or one past the end counts as no selection, and the value then keeps its
  // default.
  s.has_selection = p.selected >= 0 && static_cast<size_t>(p.selected) < p.entries.size();
  if (s.has_selection) s.value = p.entries[static_cast<size_t>(p.selected)].value;
  return s;
}

void generalInformationOk(Mission& m) {
  const TextTable* conditions = gamedata_Global().weapon_table.get();
  GeneralInfoForm f = form_GeneralInfoShow(m, form_TerrainNames(),
                                           static_cast<int>(form_ConditionTexts(conditions, true).size()),
                                           static_cast<int>(form_ConditionTexts(conditions, false).size()));
  const std::vector<FormChoice> suns = form_SunChoices(sunsets_Table());
  // With no sunsets loaded there is nothing to select, so the form is told so and its sunset stays
  // as shown.
  f.sun_selected = !suns.empty();
  f.sunset = listAnswer(suns, f.sunset);
  form_GeneralInfoStore(f, m);
}

void itemAttributesOk(Mission& m) {
  for (int i = 0; i < m.item_count; ++i) {
    mission_UnselectAll(m);
    mission_Select(m, i);
    // A copy, not a reference: the store writes into the mission while it still reads these values
    // as the item's state before the change.
    const MissionItem working = m.items[i];
    form_AttrStore(m, working, form_AttrShow(working));
  }
  // Leaves no item selected for the steps that follow.
  mission_UnselectAll(m);
}

void recordsOk(Mission& m) {
  // First and last are both valid record numbers, so the inner loop includes its upper end.
  for (RecordKind kind : {RecordKind::kWaypoints, RecordKind::kAreaTriggers, RecordKind::kGroups, RecordKind::kWavLists})
    for (int n = form_RecordFirst(kind); n <= form_RecordLast(kind); ++n)
      form_RecordStore(m, kind, n, form_RecordShow(m, kind, n));
}

void windOk(Mission& m) {
  std::vector<WindZoneValues> zones = form_WindZonesOf(m);
  // Each zone goes to text and back into itself. A failed assertion leaves this function only, so
  // the zones are then not stored, but the caller carries on with the next dialog.
  for (WindZoneValues& z : zones) ASSERT_TRUE(form_WindZoneRead(form_WindZoneShow(z), z)) << z.name;
  form_WindZonesStore(m, zones);
}

void layersOk(Mission& m) {
  form_LayersRefresh(m.general);
  // Each layer gets its own name back, so any difference comes from the store itself.
  for (int l = 0; l < kMaxLayers; ++l) form_LayerNameStore(m, l, m.layers[l]);
}

void eventsOk(Mission& m) {
  const EventContext ctx{&m, gamedata_Global().weapon_table.get()};
  for (int e = 0; e < m.event_count; ++e) {
    MissionEvent& ev = m.events[e];
    // The event's own fields are stored before its trigger and action rows are gone through.
    evedit_Store(ev, evedit_Fields(ev));
    for (int r = 0; r < ev.trigger_count; ++r) {
      EventTrigger& row = ev.triggers[r];
      TriggerChoice c;
      c.type = pickerAnswer(evedit_TriggerTypePicker(row));
      c.condition = pickerAnswer(evedit_ConditionPicker(row));
      c.is_false = evedit_TriggerIsFalse(row);
      c.logic = evedit_TriggerLogic(row);
      const VariablePickers vars = evedit_TriggerVariables(row, ctx);
      for (int k = 0; k < 4; ++k) c.variables[k] = pickerAnswer(vars[static_cast<size_t>(k)].picker);
      // The row is replaced only after all the pickers have been read from it; writing it earlier
      // would let the later answers come from a half-changed row.
      row = evedit_StoreTrigger(row, c);
    }
    for (int r = 0; r < ev.action_count; ++r) {
      EventAction& row = ev.actions[r];
      ActionChoice c;
      c.type = pickerAnswer(evedit_ActionTypePicker(row));
      c.sub_action = pickerAnswer(evedit_SubActionPicker(row));
      const VariablePickers vars = evedit_ActionVariables(row, ctx);
      for (int k = 0; k < 4; ++k) c.variables[k] = pickerAnswer(vars[static_cast<size_t>(k)].picker);
      row = evedit_StoreAction(row, c);
    }
  }
}

// Every dialog that edits the mission, each answered with OK and no change.
void everyDialogOk(Mission& m) {
  // All the dialogs work on the same mission in turn, so a change made by any of them reaches the
  // final comparison. A mismatch there does not tell which dialog caused it; running them singly
  // does.
  generalInformationOk(m);
  form_BriefingStore(m, form_BriefingShow(m));
  form_WaypointNamesStore(form_WaypointNamesShow(m), m);
  itemAttributesOk(m);
  recordsOk(m);
  windOk(m);
  layersOk(m);
  eventsOk(m);
}

// Drops the first line and keeps the text from its line break on. A text without a line break
// would make substr throw.
std::string withoutHeader(const std::string& text) { return text.substr(text.find('\n')); }

class DemoMissions : public ::testing::TestWithParam<const char*> {
 protected:
  // Runs once for the whole suite, so both missions share one built folder and one loaded set of
  // game data.
  static void SetUpTestSuite() {
    dir_ = new TempDir(true);
    std::string error;
    built_ = demo_Build(dir_->path().string(), &error);
    EXPECT_TRUE(built_) << error;
    // the folder, loaded the way the editor loads it
    built_ = built_ && gamedata_Load(gamedata_Global(), &error) == GameDataResult::kOk;
    EXPECT_TRUE(built_) << error;
  }
  // The loaded data is global to the process, so it is all reset here to keep it from reaching the
  // suites that run later. The folder object is deleted last, after file_Reset.
  static void TearDownTestSuite() {
    models_Clear();
    items_ReleaseTable();
    text_SetDefault(nullptr);
    gamedata_Global() = GameData();
    file_Reset();
    delete dir_;
    dir_ = nullptr;
  }
  std::string file(const std::string& ext) const { return dir_->file(std::string(GetParam()) + ext); }

  static TempDir* dir_;
  static bool built_;
  QuietMessages quiet_;
};
TempDir* DemoMissions::dir_ = nullptr;
bool DemoMissions::built_ = false;

TEST_P(DemoMissions, EveryDialogWithOkSavesAndExportsTheSameBytes) {
  ASSERT_TRUE(built_);
  ScopedMission m;
  ASSERT_TRUE(mission_LoadText(*m, file(".mis").c_str()));
  const Bytes saved = readFile(file(".mis"));
  const std::string opened = mission_FormatText(*m, fixedTime());
  // Loading and writing alone must already give back the file. Otherwise a difference found after
  // the dialogs could not be blamed on them.
  ASSERT_EQ(withoutHeader(opened), withoutHeader(std::string(saved.begin(), saved.end())));

  everyDialogOk(*m);

  EXPECT_EQ(withoutHeader(mission_FormatText(*m, fixedTime())), withoutHeader(opened));
  // Exports under another name so the .bms built with the folder stays intact as the reference.
  // Both missions use this name, each writing it anew before reading it.
  ASSERT_TRUE(mission_ExportBinary(*m, sunsets_Table(), dir_->file("again.bms").c_str()));
  EXPECT_EQ(readFile(dir_->file("again.bms")), readFile(file(".bms")));
}

// What the demo missions hold is what the dialogs offer.
TEST_P(DemoMissions, TerrainAndEquipmentAreEntriesOfTheirLists) {
  ASSERT_TRUE(built_);
  ScopedMission m;
  ASSERT_TRUE(mission_LoadText(*m, file(".mis").c_str()));
  const GeneralInfo& g = m->general;
  // Only the terrain is read from this form, so the two condition counts are passed as 0.
  const GeneralInfoForm f = form_GeneralInfoShow(*m, form_TerrainNames(), 0, 0);
  EXPECT_EQ(f.terrain, g.terrain);
  const struct {
    EquipmentSlot slot;
    int32_t stored;
  } slots[] = {{EquipmentSlot::kPrimary, g.primary},
               {EquipmentSlot::kSecondary, g.secondary},
               {EquipmentSlot::kAuxiliary, g.auxiliary},
               {EquipmentSlot::kSidearm, g.sidearm}};
  for (const auto& s : slots) {
    bool listed = false;
    // Once a row matches, listed stays true for the rest of the loop.
    for (const EquipmentRow& r : equip_Rows(s.slot)) listed = listed || r.id == s.stored;
    EXPECT_TRUE(listed) << s.stored;
  }
}

// The values are file names without their extension; file() adds .mis or .bms to them.
INSTANTIATE_TEST_SUITE_P(Folder, DemoMissions, ::testing::Values("ashfall", "coastal"));

// The item attributes dialog's caption and lists read as words in the demo
// text table: all five teams, no key shown as its own text.
TEST(DemoTexts, ItemAttributesCaptionAndListsReadAsWords) {
  // The text source goes through the same parse, build and read steps as a finished table, so the
  // words are checked in the form that is looked up.
  const std::unique_ptr<TextTable> table = text_FromBytes(textTable_Build(textSource_Parse(demo_Source("text.txt"))));
  ASSERT_TRUE(table);
  // The default is a bare pointer to a table this test owns, so it has to be cleared before the
  // test ends. The checks in between are expectations, which do not return early, so the line that
  // clears it is reached.
  text_SetDefault(table.get());
  EXPECT_STREQ(text_Get("Dialog Message", "ITEMATTRIB"), "Item Attributes");
  EXPECT_EQ(form_TeamEntries(), (std::vector<std::string>{"Green", "Blue", "Red", "Yellow", "Violet"}));
  for (const std::vector<std::string>& list : {form_MapSymbolEntries(), form_AlertEntries(), form_WeaponEntries()})
    for (const std::string& s : list) {
      EXPECT_EQ(s.find(kBadTextString), std::string::npos);
      // An underscore is taken as the mark of a key that was shown in place of its text.
      EXPECT_EQ(s.find('_'), std::string::npos) << s;
    }
  text_SetDefault(nullptr);
}

// The viewer's Item Color shows on every demo model: each scheme draws the
// model's materials with a texture of its own colours.
TEST(DemoModels, EachColourSchemeDrawsItsOwnTexture) {
  for (const std::string& name : demo_ModelNames()) {
    const std::vector<uint8_t> bytes = model_WriteV5(demo_ModelV5(name));
    std::vector<uint32_t> first_colours;  // the middle palette entry of the texture each scheme draws
    for (ColourScheme scheme : {ColourScheme::kGreen, ColourScheme::kWhite, ColourScheme::kBrown}) {
      // The same bytes are read again for each scheme, so any difference in colour comes from the
      // scheme alone.
      Model5 model;
      ASSERT_EQ(model5_Read(bytes.data(), bytes.size(), scheme, model), Load3diResult::kOk) << name;
      ASSERT_FALSE(model.material_slots.empty()) << name;
      const int slot = model.material_slots[0];
      // Looks for the texture in the slot the first material draws with; if several share the
      // slot, the last one counts.
      const Model5Texture* texture = nullptr;
      for (const Model5Texture& t : model.textures)
        if (t.slot == slot) texture = &t;
      ASSERT_NE(texture, nullptr) << name << " slot " << slot;
      // Palette entries are four bytes each, so entry 160 starts at byte 640. Its first three
      // bytes are packed into one number, which outlives the model that the pointer refers to.
      const uint8_t* c = texture->palette + 4 * 160;
      first_colours.push_back(static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[2]);
    }
    // All three pairs are compared, because two unequal neighbours would still allow the first and
    // the last to be the same. The assertions above return early, so three colours are present
    // here.
    EXPECT_NE(first_colours[0], first_colours[1]) << name;
    EXPECT_NE(first_colours[0], first_colours[2]) << name;
    EXPECT_NE(first_colours[1], first_colours[2]) << name;
  }
}

}  // namespace
