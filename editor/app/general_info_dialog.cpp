// GENERALINFO: the mission-wide settings of the current page.
#include <windows.h>

#include <string>
#include <vector>

#include "core/data/text_format.h"
#include "editor/app/dialog_helpers.h"
#include "editor/app/dialogs.h"
#include "editor/forms/general_info_form.h"
#include "editor/forms/name_hint.h"
#include "editor/resources/resource.h"
#include "core/game/game_data.h"

namespace {

constexpr char kSection[] = "Dialog Message";

// Passed by pointer to the modal dialog from dlg_GeneralInfo's stack; app is used on opening and
// on OK, and terrains must last from one to the other.
struct GeneralInfoState {
  EditorApp* app;
  std::vector<std::string> terrains;  // the terrain list's entries carry their index here
};

const ControlText kTexts[] = {
    {IDC_GI_NAME_LABEL, "MISSION_NAME"},
    {IDC_GI_DESIGNER_LABEL, "MISSION_DESIGNER"},
    {IDC_GI_TERRAIN_LABEL, "MISSION_TERRAIN"},
    {IDC_GI_ITEM_COLORS_LABEL, "ITEM_COLORS"},
    {IDC_GI_DIALOG_FILE_LABEL, "DIALOG_FILE"},
    {IDC_GI_MISSION_FILE_LABEL, "MISSION_FILE"},
    {IDC_GI_EQUIPMENT_GROUP, "EQUIPMENT"},
    {IDC_GI_PRIMARY_LABEL, "PRIMARY"},
    {IDC_GI_SECONDARY_LABEL, "SECONDARY"},
    {IDC_GI_AUXILIARY_LABEL, "AUXILIARY"},
    {IDC_GI_SIDEARM_LABEL, "SIDEARM"},
    {IDC_GI_WIND_GROUP, "WIND"},
    {IDC_GI_WIND_SPEED_LABEL, "SPEED_KPH"},
    {IDC_GI_WIND_DIRECTION_LABEL, "DIRECTION"},
    {IDC_GI_MAP_TYPES_GROUP, "MAP_TYPES"},
    {IDC_GI_OVERRIDES_GROUP, "TERRAIN_OVERRIDES"},
    {IDC_GI_SKY_GROUP, "SKY_SETTINGS"},
    {IDC_GI_SUN_LABEL, "SUN"},
    {IDC_GI_WIN_GROUP, "WIN_CONDITION"},
    {IDC_GI_LOSE_GROUP, "LOSE_CONDITION"},
    {IDC_GI_MISC_GROUP, "MISC"},
    {IDC_GI_ARTY_LABEL, "FIRE_MISSIONS_AVAILABLE"},
    {IDC_GI_CAMP_VARS_GROUP, "VISIBLE_CAMP_VARS"},
    {IDOK, "OK"},
    {IDCANCEL, "CANCEL"},
};

// The check boxes of attrib bits, with their labels.
struct AttribBox {
  int id;
  uint32_t mask;
  const char* key;
};
const AttribBox kAttribBoxes[] = {
    {IDC_GI_COOPERATIVE, kAttribCooperative, "COOPERATIVE"},
    {IDC_GI_DEATHMATCH, kAttribDeathmatch, "DEATHMATCH"},
    {IDC_GI_TEAM_DEATHMATCH, kAttribTeamDeathmatch, "TEAM_DEATHMATCH"},
    {IDC_GI_KING_OF_THE_HILL, kAttribKingOfTheHill, "KING_OF_THE_HILL"},
    {IDC_GI_TEAM_KING_OF_THE_HILL, kAttribTeamKingOfTheHill, "TEAM_KING_OF_THE_HILL"},
    {IDC_GI_CAPTURE_THE_FLAG, kAttribCaptureTheFlag, "CAPTURE_THE_FLAG"},
    {IDC_GI_ATTACK_AND_DEFEND, kAttribAttackAndDefend, "ATTACK_AND_DEFEND"},
    {IDC_GI_SEARCH_AND_DESTROY, kAttribSearchAndDestroy, "SEARCH_AND_DESTROY"},
    {IDC_GI_FLAGBALL, kAttribFlagball, "FLAGBALL"},
    {IDC_GI_WATER_OVERRIDE, kAttribWaterOverride, "WATER_LEVEL"},
    {IDC_GI_FOG_LEVEL_OVERRIDE, kAttribFogLevelOverride, "FOG_LEVEL"},
    {IDC_GI_FOG_COLOR_OVERRIDE, kAttribFogColourOverride, "FOG_COLOR"},
    {IDC_GI_WEATHER, kAttribWeather, "WEATHER"},
    {IDC_GI_NIGHT, kAttribNight, "NIGHT"},
};

// Ties an edit control to a string of the form through a pointer to member, so that onInit and
// readControls can run the same loop in opposite directions. The numbers stay text here; the form
// functions deal with their meaning.
struct TextEdit {
  int id;
  std::string GeneralInfoForm::*field;
  int limit;  // 0: none
};
const TextEdit kEdits[] = {
    {IDC_GI_NAME, &GeneralInfoForm::name, kMissionNameChars},
    {IDC_GI_DESIGNER, &GeneralInfoForm::designer, kMissionNameChars},
    {IDC_GI_DIALOG_FILE, &GeneralInfoForm::cnv_file, kMissionFileChars},
    {IDC_GI_MISSION_FILE, &GeneralInfoForm::tt_file, kMissionFileChars},
    {IDC_GI_ARTY, &GeneralInfoForm::arty, 0},
    {IDC_GI_WATER_LEVEL, &GeneralInfoForm::water_level, 0},
    {IDC_GI_FOG_LEVEL, &GeneralInfoForm::fog_level, 0},
    {IDC_GI_FOG_RED, &GeneralInfoForm::fog_red, 0},
    {IDC_GI_FOG_GREEN, &GeneralInfoForm::fog_green, 0},
    {IDC_GI_FOG_BLUE, &GeneralInfoForm::fog_blue, 0},
    {IDC_GI_WIND_SPEED, &GeneralInfoForm::wind_speed, 0},
    {IDC_GI_WIND_DIRECTION, &GeneralInfoForm::wind_direction, 0},
};

// Pairs an equipment list with its slot and the form value it holds. That value is an entry's own
// value and not its place in the list, unlike the win and lose conditions.
struct EquipmentList {
  int id;
  EquipmentSlot slot;
  int32_t GeneralInfoForm::*field;
};
const EquipmentList kEquipment[] = {
    {IDC_GI_PRIMARY, EquipmentSlot::kPrimary, &GeneralInfoForm::primary},
    {IDC_GI_SECONDARY, EquipmentSlot::kSecondary, &GeneralInfoForm::secondary},
    {IDC_GI_AUXILIARY, EquipmentSlot::kAuxiliary, &GeneralInfoForm::auxiliary},
    {IDC_GI_SIDEARM, EquipmentSlot::kSidearm, &GeneralInfoForm::sidearm},
};

// Fills four lists whose control ids must follow one another from first_id; positions must point
// to at least four values. The texts go in before the position is set, since an empty list has
// nothing to select.
void fillConditions(HWND dlg, int first_id, const std::vector<std::string>& texts, const int32_t* positions) {
  for (int k = 0; k < 4; ++k) {
    HWND combo = GetDlgItem(dlg, first_id + k);
    dlgh_FillComboTexts(combo, texts);
    // Widens the dropped-down part alone; the closed control keeps its size.
    SendMessageA(combo, CB_SETDROPPEDWIDTH, 220, 0);
    win_SetComboPosition(combo, positions[k]);
  }
}

// Selects by the value each entry carries, its index in s.terrains, rather than by its row, so the
// choice holds even where the list shows the names in another order.
void fillTerrains(HWND dlg, const GeneralInfoState& s, const std::string& selected) {
  HWND combo = GetDlgItem(dlg, IDC_GI_TERRAIN);
  dlgh_FillComboTexts(combo, s.terrains);
  // Clears the selection first, so a terrain name that is not among s.terrains leaves the list
  // without a choice. The comparison below is exact, letter case included.
  win_SetComboPosition(combo, -1);
  for (size_t i = 0; i < s.terrains.size(); ++i)
    if (s.terrains[i] == selected) win_ComboSelectByValue(combo, static_cast<LPARAM>(i));
}

// Fills the controls from the mission. Each list gets its entries before its selection is set, and
// the terrain names are kept in the state because readControls must turn the selected index back
// into a name.
void onInit(HWND dlg, GeneralInfoState& s) {
  dlgh_SetTitle(dlg, kSection, "GENERAL_INFORMATION");
  win_SetTexts(dlg, kSection, kTexts);
  for (const AttribBox& b : kAttribBoxes) win_SetText(dlg, b.id, text_Get(kSection, b.key));

  const Mission& m = session_CurrentMission(s.app->session);
  const TextTable* conditions = gamedata_Global().weapon_table.get();
  // The sizes of both lists go to form_GeneralInfoShow along with the mission, so they have to be
  // built before the form.
  const std::vector<std::string> wins = form_ConditionTexts(conditions, true);
  const std::vector<std::string> loses = form_ConditionTexts(conditions, false);
  s.terrains = form_TerrainNames();
  const GeneralInfoForm f =
      form_GeneralInfoShow(m, s.terrains, static_cast<int>(wins.size()), static_cast<int>(loses.size()));

  // f.*e.field picks the form's string named by the row. A limit of 0 skips the call and leaves
  // the control's limit as it is.
  for (const TextEdit& e : kEdits) {
    if (e.limit) win_LimitText(dlg, e.id, e.limit);
    win_SetText(dlg, e.id, (f.*e.field).c_str());
  }
  fillTerrains(dlg, s, f.terrain);
  fillConditions(dlg, IDC_GI_WIN_1, wins, f.win);
  fillConditions(dlg, IDC_GI_LOSE_1, loses, f.lose);
  dlgh_FillComboTexts(GetDlgItem(dlg, IDC_GI_ITEM_COLORS), form_ItemColourTexts());
  win_SetComboPosition(GetDlgItem(dlg, IDC_GI_ITEM_COLORS), f.item_colour);
  for (const AttribBox& b : kAttribBoxes) win_SetCheck(dlg, b.id, (f.attrib_checks & b.mask) != 0);
  // Box n counts from 1 and uses bit n, so bit 0 has no box. Box 3, for example, is control
  // IDC_GI_CAMP_VAR_1 + 2 and tests bit 3, value 8. readControls has to keep the same shift.
  for (int n = 1; n <= kCampaignBoxes; ++n)
    win_SetCheck(dlg, IDC_GI_CAMP_VAR_1 + n - 1, (f.campaign_checks >> n) & 1u);
  dlgh_FillComboTexts(GetDlgItem(dlg, IDC_GI_WEATHER_LIST), form_WeatherTexts());
  win_SetComboPosition(GetDlgItem(dlg, IDC_GI_WEATHER_LIST), f.weather);
  dlgh_FillComboChoices(GetDlgItem(dlg, IDC_GI_SUN), form_SunChoices(sunsets_Table()));
  // The sun and equipment lists are selected by value, as their entries carry values of their own;
  // weather and item colours go by position.
  win_ComboSelectByValue(GetDlgItem(dlg, IDC_GI_SUN), f.sunset);
  for (const EquipmentList& e : kEquipment) {
    HWND combo = GetDlgItem(dlg, e.id);
    dlgh_FillComboChoices(combo, form_EquipmentChoices(e.slot));
    win_ComboSelectByValue(combo, f.*e.field);
  }
}

// Builds a new form from the controls, the reverse of onInit. The check bits are added with OR, so
// it relies on a new GeneralInfoForm starting with no bits set. Nothing is written to the mission
// here.
GeneralInfoForm readControls(HWND dlg, const GeneralInfoState& s) {
  GeneralInfoForm f;
  for (const TextEdit& e : kEdits) f.*e.field = win_GetText(dlg, e.id);
  // The fallback -1 stands for no selection. It fails the range test, and f.terrain then keeps the
  // value a new form has.
  const LPARAM terrain = win_ComboSelectedValue(GetDlgItem(dlg, IDC_GI_TERRAIN), -1);
  if (terrain >= 0 && static_cast<size_t>(terrain) < s.terrains.size())
    f.terrain = s.terrains[static_cast<size_t>(terrain)];
  f.item_colour = win_ComboPosition(GetDlgItem(dlg, IDC_GI_ITEM_COLORS));
  for (int k = 0; k < 4; ++k) {
    f.win[k] = win_ComboPosition(GetDlgItem(dlg, IDC_GI_WIN_1 + k));
    f.lose[k] = win_ComboPosition(GetDlgItem(dlg, IDC_GI_LOSE_1 + k));
  }
  for (const AttribBox& b : kAttribBoxes)
    if (win_GetCheck(dlg, b.id)) f.attrib_checks |= b.mask;
  // The same numbering as in onInit: checked boxes 1 and 3 give (1 << 1) | (1 << 3), which is 10.
  for (int n = 1; n <= kCampaignBoxes; ++n)
    if (win_GetCheck(dlg, IDC_GI_CAMP_VAR_1 + n - 1)) f.campaign_checks |= 1u << n;
  f.weather = win_ComboPosition(GetDlgItem(dlg, IDC_GI_WEATHER_LIST));
  HWND sun = GetDlgItem(dlg, IDC_GI_SUN);
  // Kept apart from the value, because sunset falls back to 0 when nothing is selected and could
  // not by itself tell that from an entry whose value is 0.
  f.sun_selected = win_ComboPosition(sun) >= 0;
  f.sunset = static_cast<int32_t>(win_ComboSelectedValue(sun, 0));
  for (const EquipmentList& e : kEquipment) {
    const std::vector<EquipmentRow>& rows = equip_Rows(e.slot);
    // With nothing selected the id of the slot's first row is taken, so each slot's table must
    // have at least one row.
    f.*e.field = static_cast<int32_t>(win_ComboSelectedValue(GetDlgItem(dlg, e.id), rows.front().id));
  }
  return f;
}

// Stores the form in the current page's mission and closes the dialog. The controls must be read
// before EndDialog, while they still hold the user's input.
void onOk(HWND dlg, GeneralInfoState& s) {
  EditorApp& a = *s.app;
  // May be null, in which case the work goes on without a status window; both uses are tested. It
  // opens before the store so that it is up while a terrain loads.
  std::unique_ptr<ModelLoadStatus> status = dlg_NewStatusWindow(a);
  if (status)
    status->open(text_Get(kSection, "STATUSDIALOG"),
                 text_Format(text_Get(kSection, "LOADING..."), {""}).c_str());
  Page& page = session_Current(a.session);
  // The store runs on every OK, and its result decides whether the page's terrain is loaded again.
  // Settings that leave the result false skip that load.
  if (form_GeneralInfoStore(readControls(dlg, s), *page.mission))
    session_LoadTerrain(page, a.session.options.false_colour_r16);
  if (status) status->close();
  EndDialog(dlg, 1);
}

// How many characters of the name the game keeps, beside the name.
void showNameHint(HWND dlg) {
  // Takes up to 255 characters and needs no dialog state, so it can also run for an EN_CHANGE that
  // arrives while the dialog is being filled.
  char name[256] = {};
  GetDlgItemTextA(dlg, IDC_GI_NAME, name, sizeof name);
  SetDlgItemTextA(dlg, IDC_GI_NAME_HINT, form_NameHint(name).c_str());
}

INT_PTR CALLBACK generalInfoProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      onInit(dlg, *win_AttachDialogState<GeneralInfoState>(dlg, lp));
      // Called once by hand so that the hint matches the name as the dialog opens, whatever
      // notifications filling it has sent.
      showNameHint(dlg);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDC_GI_NAME && HIWORD(wp) == EN_CHANGE) {
        showNameHint(dlg);  // live, as one types
        return TRUE;
      }
      // Notifications from the other controls need no handling: their values are read together on
      // OK.
      switch (LOWORD(wp)) {
        case IDOK: onOk(dlg, *win_DialogState<GeneralInfoState>(dlg)); return TRUE;
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

}  // namespace

bool dlg_GeneralInfo(EditorApp& a) {
  GeneralInfoState s{&a, {}};
  // onOk ends the dialog with 1 and Cancel with 0, so any result but 1 is reported as not
  // confirmed.
  return win_RunDialog(a.main, "GENERALINFO", generalInfoProc, reinterpret_cast<LPARAM>(&s)) == 1;
}
