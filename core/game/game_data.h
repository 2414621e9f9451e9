// The game data the editor loads at start-up, in its order: the archive set
// (with "da2.cd"), the text tables, the item definitions with their display
// names, and the sunset table. kvtool's --data sets up the same.
#pragma once

#include <memory>
#include <string>

#include "core/data/text_table.h"

struct GameData {
  std::unique_ptr<TextTable> main_table;     // text.bin, the default table
  std::unique_ptr<TextTable> weapon_table;   // da2wpn.bin
  std::unique_ptr<TextTable> item_table;     // da2items.bin, optional
};

enum class GameDataResult { kOk, kNoTextTable, kNoWeaponTable, kNoItemDefs };

// Loads everything from the current directory and its archives. On a missing
// required table the warning text is in *warning ("Warning: Unable to load
// file text.bin"), and nothing after it is loaded. A bad line in items.def or
// sunsets.def is shown through the message sink, and loading goes on.
GameDataResult gamedata_Load(GameData& data, std::string* warning);
// The same in the editor's two stages, with its windows made in between:
// memory, archives and text tables first (kOk, kNoTextTable or kNoWeaponTable);
// then, with the text tables loaded, the item definitions with their names and
// the sunsets (kOk or kNoItemDefs, which only an allocation failure gives).
GameDataResult gamedata_LoadTexts(GameData& data, std::string* warning);
GameDataResult gamedata_LoadItems(GameData& data, std::string* warning);
GameData& gamedata_Global();
