/*
 * Gathers what lint_Check needs from the game and runs the check with it. checkdata_Prepare fills
 * the equipment lists, hands over two functions that tell what kind of reference each of an event
 * row's four variables holds, and then, if asked, looks at the item definitions, the terrain and
 * its colour map. LintData holds pointers into the same CheckGameData, so that object must live
 * until the check is done.
 */
#include "core/game/check_data.h"

#include <cstring>

#include "core/data/file_layer.h"
#include "core/data/item_defs.h"
#include "core/data/strings.h"
#include "core/data/tokenizer.h"
#include "core/events/event_catalogue.h"
#include "core/formats/jpeg_decoder.h"
#include "core/game/equipment.h"
#include "core/map/terrain.h"

namespace {

// The value list decides first; the label is compared only for slots whose list is none of these
// four, and a null label gives kNone.
LintRef refOf(const VariableSlot& s) {
  switch (s.list) {
    case ValueList::kGroups: return LintRef::kGroup;
    case ValueList::kPaths: return LintRef::kPath;
    case ValueList::kAreaTriggers: return LintRef::kAreaTrigger;
    case ValueList::kEvents: return LintRef::kEvent;
    default: break;
  }
  // the wav list of the play action is typed as a plain number
  if (s.label_key && std::strcmp(s.label_key, "WAV_LIST_NUMBER") == 0) return LintRef::kWavList;
  return LintRef::kNone;
}

LintRowRefs refsOf(const VariableSetup& setup) {
  LintRowRefs r;
  for (int s = 0; s < 4; ++s) r.slot[s] = refOf(setup.slots[s]);
  return r;
}

// Only the part after the last dot counts, in either case: a.b.TGA has the extension tga, and a
// name without a dot has none.
bool hasExtension(const char* name, const char* ext) {
  const char* dot = std::strrchr(name, '.');
  return dot && str_EqualNoCase(dot + 1, ext);
}

// Whether the terrain loader would find a colour map: a 1024 × 1024 baseline
// JPEG of the same name, or a TGA or PCX file by the name's extension. The
// JPEG's header is read, not its pixels, so the check stays quick.
bool colourMapLoads(const TerrainDef& def) {
  char name[16];
  str_Copy(name, def.color_map);
  SetExtension(name, sizeof name, "jpg");
  std::vector<uint8_t> bytes;
  if (file_LoadFileEx(name, bytes)) {
    JpegInfo info;
    if (jpeg_ReadHeader(bytes.data(), bytes.size(), info) && info.width == kTerrainSize &&
        info.height == kTerrainSize)
      return true;
  }
  // Also reached when the JPEG exists but has another size or an unreadable header, so a TGA or
  // PCX can still count. For these only the file's existence is tested.
  if (!hasExtension(def.color_map, "tga") && !hasExtension(def.color_map, "pcx")) return false;
  return file_ExistsEx(def.color_map) != 0;
}


}  // namespace


LintRowRefs checkdata_TriggerRefs(const EventTrigger& t) {
  return refsOf(event_TriggerSetup(t.f[kRowType], t.f[kRowCondition]));
}

LintRowRefs checkdata_ActionRefs(const EventAction& a) {
  return refsOf(event_ActionSetup(a.f[kRowType], a.f[kRowCondition]));
}

void checkdata_Prepare(CheckGameData& data, const Mission& m, bool game_data) {
  data.lint = LintData();
  const EquipmentSlot slots[kLintEquipmentSlots] = {EquipmentSlot::kPrimary, EquipmentSlot::kSecondary,
                                                    EquipmentSlot::kAuxiliary, EquipmentSlot::kSidearm};
  for (int s = 0; s < kLintEquipmentSlots; ++s) {
    // Without this, a second call on the same data would append the rows again.
    data.equipment[s].clear();
    for (const EquipmentRow& r : equip_Rows(slots[s])) data.equipment[s].push_back(r.id);
    data.lint.equipment[s] = &data.equipment[s];
  }
  data.lint.trigger_refs = checkdata_TriggerRefs;
  data.lint.action_refs = checkdata_ActionRefs;
  // The definitions, terrain and colour map fields then keep the defaults of a new LintData.
  if (!game_data) return;
  data.lint.definitions = items_Count() > 0;
  TerrainDef def;
  const char* terrain = m.general.terrain;
  if (!terrain[0] || terrain_ReadDef(terrain, def) != kParseOk) {
    data.lint.terrain = LintPresence::kMissing;
    return;
  }
  data.lint.terrain = LintPresence::kPresent;
  data.lint.colour_map_black = !colourMapLoads(def);
}

std::vector<LintProblem> checkdata_Mission(const Mission& m) {
  CheckGameData data;
  checkdata_Prepare(data, m, true);
  return lint_Check(m, data.lint);
}
