/*
 * Loads the game data in the order its parts depend on: archives, text tables, then item
 * definitions and sunsets, which take their names from the item table. gamedata_Load stops after
 * the texts if they fail; the two stages can also be called apart, texts first.
 */
#include "core/game/game_data.h"

#include "core/data/file_layer.h"
#include "core/data/item_defs.h"
#include "core/data/memory.h"
#include "core/mission/model_cache.h"
#include "core/data/scramble.h"
#include "core/data/sunsets.h"
#include "core/data/tokenizer.h"

GameData& gamedata_Global() {
  static GameData data;
  return data;
}

GameDataResult gamedata_Load(GameData& data, std::string* warning) {
  const GameDataResult r = gamedata_LoadTexts(data, warning);
  if (r != GameDataResult::kOk) return r;
  return gamedata_LoadItems(data, warning);
}

GameDataResult gamedata_LoadTexts(GameData& data, std::string* warning) {
  // a second load (tools and tests) lets go of the definitions and models
  // before their arenas are made anew
  models_Clear();
  items_ReleaseTable();
  mem_InitAll();
  file_SetUpGameArchives("");
  data.main_table = text_Load("text.bin");
  if (!data.main_table) {
    if (warning) *warning = "Warning: Unable to load file text.bin";
    return GameDataResult::kNoTextTable;
  }
  // Only a raw pointer is handed over, and data.main_table stays the owner. This comes before the
  // items are loaded, since a failure there fetches its warning through text_Get.
  text_SetDefault(data.main_table.get());
  data.weapon_table = text_Load("da2wpn.bin");
  if (!data.weapon_table) {
    if (warning) *warning = "Warning: Unable to load file da2wpn.bin";
    return GameDataResult::kNoWeaponTable;
  }
  // The result is not tested, so a missing item table does not fail the load, unlike the two
  // tables above.
  data.item_table = text_Load("da2items.bin");
  return GameDataResult::kOk;
}

GameDataResult gamedata_LoadItems(GameData& data, std::string* warning) {
  models_Clear();
  GameDataResult r = GameDataResult::kOk;
  ParseStatus read;
  if (items_Load("items.def", kItemsDefScrambleKey, &read)) {
    tok_ReportParseError(read);  // a bad line: what was read before it is kept
    items_ApplyNames(data.item_table.get());
  } else {
    if (warning) *warning = text_Get("Dialog Message", "CANT_LOAD_ITEMS_DEF");
    r = GameDataResult::kNoItemDefs;
  }
  // the sunsets are read either way
  sunsets_Load(sunsets_Table(), "sunsets.def", &read);
  tok_ReportParseError(read);
  sunsets_ApplyNames(sunsets_Table(), data.item_table.get());
  return r;
}
