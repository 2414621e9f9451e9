// What the general information dialog shows for a mission and what its OK
// stores. Edits are kept as the texts the controls hold, so that reading them
// back (leniently, as every number typed into the editor) is decided here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/sunsets.h"
#include "core/data/text_table.h"
#include "core/game/equipment.h"
#include "core/mission/mission.h"

constexpr int kMissionNameChars = 77;  // name and designer
constexpr int kMissionFileChars = 12;  // dialog and resource file names
constexpr uint32_t kWindSpeedMax = 45;

// The attrib bits the dialog owns (the kAttrib bits of the mission); every
// other bit is carried unchanged.
constexpr uint32_t kGeneralDialogAttribBits = 0xFF90000F;

// Campaign variables 1 to 30 have boxes; bits 0 and 31 are always cleared.
constexpr int kCampaignBoxes = 30;
constexpr uint32_t kCampaignBits = 0x7FFFFFFE;

// One entry of a drop-down list: the text shown and the value it carries.
struct FormChoice {
  std::string text;
  int32_t value = 0;
};

// The list entries with their "Weapons" texts.
std::vector<FormChoice> form_EquipmentChoices(EquipmentSlot slot);
// The identifier the list shows for a stored value: the value itself when an
// entry carries it, else the first entry's.
int32_t form_EquipmentShown(EquipmentSlot slot, int32_t stored);

// Terrain definitions that can be chosen ("*.trn", lower case, with extension).
std::vector<std::string> form_TerrainNames();
// Whether a terrain entry names the stored terrain: the same name, or the
// stored name without its ".trn" (compared without case).
bool form_SameTerrain(const std::string& entry, const char* stored);
// GREEN, BROWN, WHITE, ALPHA of "Colors"; NICE_DAY, RAIN, SNOW of "Weather".
std::vector<std::string> form_ItemColourTexts();
std::vector<std::string> form_WeatherTexts();
// "WinConditions" / "LoseConditions" of the condition table, until the first missing key.
std::vector<std::string> form_ConditionTexts(const TextTable* conditions, bool win);
// The sunsets by name, each carrying its identifier.
std::vector<FormChoice> form_SunChoices(const SunsetTable& sunsets);

// The dialog's controls. List positions are -1 when nothing is selected.
struct GeneralInfoForm {
  std::string name, designer, cnv_file, tt_file;
  std::string terrain;  // the selected terrain entry; empty when none is selected
  int32_t item_colour = -1;
  int32_t win[4] = {-1, -1, -1, -1};
  int32_t lose[4] = {-1, -1, -1, -1};
  std::string arty, water_level, fog_level, fog_red, fog_green, fog_blue;
  uint32_t attrib_checks = 0;    // the dialog's attrib bits whose boxes are checked
  uint32_t campaign_checks = 0;  // bit n: campaign box n is checked
  int32_t weather = -1;
  bool sun_selected = false;  // the sun list has a selection (it is empty otherwise)
  int32_t sunset = 0;         // identifier of the sun entry
  int32_t primary = 0, secondary = 0, auxiliary = 0, sidearm = 0;  // identifiers
  std::string wind_speed, wind_direction;
};

// What the dialog shows on opening. terrain_names is the terrain list;
// win_count and lose_count the numbers of condition entries.
GeneralInfoForm form_GeneralInfoShow(const Mission& m, const std::vector<std::string>& terrain_names,
                                     int win_count, int lose_count);

// Stores the controls into the mission; true when the terrain name changed
// (another entry than the stored terrain's, see form_SameTerrain), so that the
// terrain must be loaded again; the stored name stays as it is otherwise.
bool form_GeneralInfoStore(const GeneralInfoForm& f, Mission& m);

// An edit read as an unsigned number: blanks around decimal digits; any other
// text, or a number beyond 32 bits, reads as 0.
uint32_t form_ReadUnsigned(const std::string& text);
// The same reading; false when the text is not such a number.
bool form_ParseUnsigned(const std::string& text, uint32_t& value);
// The text cut to at most chars characters.
std::string form_Cut(const std::string& text, size_t chars);
