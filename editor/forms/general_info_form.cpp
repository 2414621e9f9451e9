/*
 * Moves a mission's general information into a form of texts, list positions and check bits, and
 * back again. form_GeneralInfoShow fills the form and form_GeneralInfoStore writes it to the
 * mission, while the choice functions supply the lists that the positions and identifiers refer
 * to. A position without a list entry becomes -1, which the store skips for colour and weather but
 * writes for the win and lose conditions. Numbers travel as text and are parsed only when stored.
 */
#include "editor/forms/general_info_form.h"

#include <cstdio>

#include "core/data/strings.h"
#include "core/data/text_table.h"
#include "core/data/tokenizer.h"
#include "core/data/utilities.h"

namespace {

std::vector<std::string> texts(const char* section, std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  for (const char* k : keys) out.emplace_back(text_Get(section, k));
  return out;
}

std::string number(int32_t v) { return std::to_string(v); }

// A list position, or -1 when the value has no entry.
int32_t position(int32_t value, int count) { return value >= 0 && value < count ? value : -1; }

}  // namespace

std::vector<FormChoice> form_EquipmentChoices(EquipmentSlot slot) {
  std::vector<FormChoice> out;
  for (const EquipmentRow& r : equip_Rows(slot)) out.push_back({text_Get("Weapons", r.key), r.id});
  return out;
}

int32_t form_EquipmentShown(EquipmentSlot slot, int32_t stored) {
  const std::vector<EquipmentRow>& rows = equip_Rows(slot);
  for (const EquipmentRow& r : rows)
    if (r.id == stored) return stored;
  // The store writes the shown identifier back, so an unlisted value is replaced by the first
  // entry's when the form is stored. front() needs a table with at least one row.
  return rows.front().id;
}

bool form_SameTerrain(const std::string& entry, const char* stored) {
  if (str_EqualNoCase(entry.c_str(), stored)) return true;
  // With a stored "desert" the entry "desert.trn" matches. The test for an empty name keeps it
  // from matching an entry called just ".trn".
  return stored[0] != '\0' && str_EqualNoCase(entry.c_str(), (std::string(stored) + ".trn").c_str());
}

std::vector<std::string> form_TerrainNames() { return strlist_Files("*.trn"); }

std::vector<std::string> form_ItemColourTexts() {
  return texts("Colors", {"GREEN", "BROWN", "WHITE", "ALPHA"});
}

std::vector<std::string> form_WeatherTexts() { return texts("Weather", {"NICE_DAY", "RAIN", "SNOW"}); }

std::vector<std::string> form_ConditionTexts(const TextTable* conditions, bool win) {
  return win ? text_NumberedList(conditions, "WinConditions", "STRWINCOND%0.3i")
             : text_NumberedList(conditions, "LoseConditions", "STRLOSECOND%0.3i");
}

std::vector<FormChoice> form_SunChoices(const SunsetTable& sunsets) {
  std::vector<FormChoice> out;
  for (int i = 0; i < sunsets.count && i < kMaxSunsets; ++i)
    out.push_back({sunsets.entries[i].name, sunsets.entries[i].id});
  return out;
}

GeneralInfoForm form_GeneralInfoShow(const Mission& m, const std::vector<std::string>& terrain_names,
                                     int win_count, int lose_count) {
  const GeneralInfo& g = m.general;
  GeneralInfoForm f;
  f.name = g.name;
  f.designer = g.designer;
  f.cnv_file = g.cnv_file;
  f.tt_file = g.tt_file;
  // The first match wins. When none matches, f.terrain stays empty and the store leaves the
  // mission's terrain name alone.
  for (const std::string& t : terrain_names)
    if (form_SameTerrain(t, g.terrain)) {
      f.terrain = t;
      break;
    }
  f.item_colour = position(g.terrain_color, 4);
  for (int k = 0; k < 4; ++k) {
    f.win[k] = position(m.subgoals_win[k], win_count);
    f.lose[k] = position(m.subgoals_lose[k], lose_count);
  }
  f.arty = number(g.arty);
  f.water_level = number(g.water_level);
  f.fog_level = number(g.fog_level);
  // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x102030 shows as 16, 32
  // and 48.
  const uint32_t fog = static_cast<uint32_t>(g.fog_color);
  f.fog_red = number(static_cast<int32_t>((fog >> 16) & 0xFF));
  f.fog_green = number(static_cast<int32_t>((fog >> 8) & 0xFF));
  f.fog_blue = number(static_cast<int32_t>(fog & 0xFF));
  f.attrib_checks = static_cast<uint32_t>(g.attrib) & kGeneralDialogAttribBits;
  f.campaign_checks = static_cast<uint32_t>(g.visible_if) & kCampaignBits;
  f.weather = position(g.weather_type, 3);
  // Set without looking the identifier up in the sunset list, so an untouched form writes the same
  // sunset back.
  f.sun_selected = true;
  f.sunset = g.sunset;
  f.primary = form_EquipmentShown(EquipmentSlot::kPrimary, g.primary);
  f.secondary = form_EquipmentShown(EquipmentSlot::kSecondary, g.secondary);
  f.auxiliary = form_EquipmentShown(EquipmentSlot::kAuxiliary, g.auxiliary);
  f.sidearm = form_EquipmentShown(EquipmentSlot::kSidearm, g.sidearm);
  // Shown unsigned because the store reads it unsigned; a stored -1 appears as 4294967295.
  f.wind_speed = std::to_string(static_cast<uint32_t>(g.wind_speed));
  f.wind_direction = std::to_string(static_cast<uint32_t>(g.wind_direction));
  return f;
}

bool form_GeneralInfoStore(const GeneralInfoForm& f, Mission& m) {
  GeneralInfo& g = m.general;
  str_Copy(g.name, form_Cut(f.name, kMissionNameChars).c_str());
  str_Copy(g.designer, form_Cut(f.designer, kMissionNameChars).c_str());
  str_Copy(g.cnv_file, form_Cut(f.cnv_file, kMissionFileChars).c_str());
  str_Copy(g.tt_file, form_Cut(f.tt_file, kMissionFileChars).c_str());

  bool terrain_changed = false;
  // The comparison has to come before the copy, which overwrites the old name. An empty entry
  // means no selection and changes nothing.
  if (!f.terrain.empty() && !form_SameTerrain(f.terrain, g.terrain)) {
    str_Copy(g.terrain, f.terrain.c_str());
    terrain_changed = true;
  }

  // a colour or weather outside its list shows no entry and is kept
  if (f.item_colour >= 0) g.terrain_color = f.item_colour;
  for (int k = 0; k < 4; ++k) {
    // Unlike the colour above, -1 is written here: it is the value for no condition selected.
    m.subgoals_win[k] = static_cast<int8_t>(f.win[k]);
    m.subgoals_lose[k] = static_cast<int8_t>(f.lose[k]);
  }

  g.arty = tok_Int(f.arty.c_str());
  g.visible_if = static_cast<int32_t>(f.campaign_checks & kCampaignBits);
  // Bits outside the mask come from the mission, bits inside it from the boxes: attrib 0x105 with
  // only box bit 0x2 checked gives 0x102.
  const uint32_t attrib = static_cast<uint32_t>(g.attrib);
  g.attrib = static_cast<int32_t>((attrib & ~kGeneralDialogAttribBits) |
                                  (f.attrib_checks & kGeneralDialogAttribBits));

  g.water_level = tok_Int(f.water_level.c_str());
  g.fog_level = tok_Int(f.fog_level.c_str());
  // Only the low eight bits of each part count, so 300 stores 44. The top byte of fog_color
  // becomes 0.
  const uint32_t red = static_cast<uint32_t>(tok_Int(f.fog_red.c_str())) & 0xFF;
  const uint32_t green = static_cast<uint32_t>(tok_Int(f.fog_green.c_str())) & 0xFF;
  const uint32_t blue = static_cast<uint32_t>(tok_Int(f.fog_blue.c_str())) & 0xFF;
  g.fog_color = static_cast<int32_t>(red << 16 | green << 8 | blue);
  if (f.weather >= 0) g.weather_type = f.weather;

  if (f.sun_selected) g.sunset = f.sunset;
  g.primary = f.primary;
  g.secondary = f.secondary;
  g.auxiliary = f.auxiliary;
  g.sidearm = f.sidearm;

  uint32_t speed = form_ReadUnsigned(f.wind_speed);
  // Typed speeds above the limit are lowered to it, so 60 stores 45; the direction below has no
  // limit.
  if (speed >= kWindSpeedMax) speed = kWindSpeedMax;
  g.wind_speed = static_cast<int32_t>(speed);
  g.wind_direction = static_cast<int32_t>(form_ReadUnsigned(f.wind_direction));
  return terrain_changed;
}

// Writes value only on success. " 12 " gives 12, while "12 m" fails at the final length test.
bool form_ParseUnsigned(const std::string& text, uint32_t& value) {
  size_t i = 0;
  auto blank = [&](size_t at) { return at < text.size() && (text[at] == ' ' || text[at] == '\t'); };
  while (blank(i)) ++i;
  const size_t digits_from = i;
  uint64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + static_cast<uint64_t>(text[i++] - '0');
    // Tested after each digit, so v is at most 32 bits wide before the next multiplication and the
    // 64-bit sum cannot wrap.
    if (v > 0xFFFFFFFFull) return false;
  }
  // Catches empty and blank texts and also a sign: in "-5" the digit scan stops before its first
  // step.
  if (i == digits_from) return false;
  while (blank(i)) ++i;
  if (i != text.size()) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

uint32_t form_ReadUnsigned(const std::string& text) {
  uint32_t v = 0;
  return form_ParseUnsigned(text, v) ? v : 0;
}

std::string form_Cut(const std::string& text, size_t chars) {
  return text.size() > chars ? text.substr(0, chars) : text;
}
