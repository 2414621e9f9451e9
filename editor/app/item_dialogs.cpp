// ITEMATTRIBUTES and INSERTITEM: the procedures move values between the
// controls and the item forms, which decide what is shown and stored.
#include <windows.h>

#include <string>
#include <vector>

#include "core/data/item_defs.h"
#include "core/data/text_table.h"
#include "editor/app/dialogs.h"
#include "editor/app/item_dialogs.h"
#include "editor/forms/item_forms.h"
#include "editor/forms/layer_forms.h"
#include "editor/app/dialog_helpers.h"
#include "core/mission/mission_ops.h"
#include "editor/resources/resource.h"
#include "core/game/game_data.h"

namespace {

// ---- ITEMATTRIBUTES

struct AttrDialog {
  EditorApp* app;
  Mission* page;
  MissionItem working;  // the reference item as it was when the dialog opened, with a picked type
};

const ControlText kAttrTexts[] = {
    {IDC_ITEM_SUBTYPE_LABEL, "SUBTYPE"},
    {IDC_ITEM_LAYER_LABEL, "LAYER"},
    {IDC_ITEM_POSITION_GROUP, "POSITION"},
    {IDC_ITEM_X_LABEL, "X_COORD"},
    {IDC_ITEM_Y_LABEL, "Y_COORD"},
    {IDC_ITEM_Z_LABEL, "Z_COORD"},
    {IDC_ITEM_FACING_GROUP, "FACING"},
    {IDC_ITEM_HEADING_LABEL, "HEADING"},
    {IDC_ITEM_PITCH_LABEL, "PITCH"},
    {IDC_ITEM_MAP_SYMBOL_LABEL, "MAP_SYMBOL"},
    {IDC_ITEM_REMOVE_IF_GROUP, "REMOVE_IF"},
    {IDC_ITEM_LESS_THAN, "LESS_THAN"},
    {IDC_ITEM_LESS_THAN_PLAYERS_LABEL, "PLAYERS"},
    {IDC_ITEM_MORE_THAN, "MORE_THAN"},
    {IDC_ITEM_MORE_THAN_PLAYERS_LABEL, "PLAYERS"},
    {IDC_ITEM_MULTIPLAYER, "MULTIPLAYER"},
    {IDC_ITEM_AI_VARIABLES_GROUP, "AI_VARIABLES"},
    {IDC_ITEM_GROUP_LABEL, "GROUP"},
    {IDC_ITEM_TEAM_LABEL, "TEAM"},
    {IDC_ITEM_NAME_LABEL, "NAME"},
    {IDC_ITEM_FOV_LABEL, "FOV"},
    {IDC_ITEM_ACCURACY_LABEL, "WEAPON_ACCURACY"},
    {IDC_ITEM_PERCEPTION_LABEL, "PERCEPTION"},
    {IDC_ITEM_WEAPON_LABEL, "NPC_WEAPON"},
    {IDC_ITEM_WAYPOINTS_GROUP, "WAYPOINTS"},
    {IDC_ITEM_WAYPOINT_PATH_LABEL, "LIST"},
    {IDC_ITEM_NUMBER_LABEL, "NUMBER"},
    {IDC_ITEM_WAYPOINT_NAME_LABEL, "NAME"},
    {IDC_ITEM_DISTANCE_LABEL, "DISTANCE"},
    {IDC_ITEM_AI_ATTRIBUTES_GROUP, "AI_ATTRIBUTES"},
    {IDC_ITEM_BLIND, "BLIND"},
    {IDC_ITEM_GUARDING, "GUARDING"},
    {IDC_ITEM_BREAK_LEFT, "BREAK_LEFT"},
    {IDC_ITEM_BREAK_RIGHT, "BREAK_RIGHT"},
    {IDC_ITEM_STANDING, "STANDING"},
    {IDC_ITEM_PRONE, "PRONE"},
    {IDC_ITEM_SILENT, "SILENT"},
    {IDC_ITEM_CLIMB_LADDERS, "CLIMB_LADDERS"},
    {IDC_ITEM_NO_WATER, "NO_WATER"},
    {IDC_ITEM_DEAF, "DEAF"},
    {IDOK, "OK"},
    {IDCANCEL, "CANCEL"},
};

// The controls the enable rules switch.
struct SwitchedControl {
  AttrControl control;
  int id;
};
const SwitchedControl kSwitched[] = {
    {kAttrHeading, IDC_ITEM_HEADING},
    {kAttrPitch, IDC_ITEM_PITCH},
    {kAttrMapSymbol, IDC_ITEM_MAP_SYMBOL},
    {kAttrTeam, IDC_ITEM_TEAM},
    {kAttrName, IDC_ITEM_NAME},
    {kAttrAlert, IDC_ITEM_ALERT},
    {kAttrFov, IDC_ITEM_FOV},
    {kAttrAccuracy, IDC_ITEM_ACCURACY},
    {kAttrPerception, IDC_ITEM_PERCEPTION},
    {kAttrObliqueness, IDC_ITEM_OBLIQUENESS},
    {kAttrWeapon, IDC_ITEM_WEAPON},
    {kAttrLessThan, IDC_ITEM_LESS_THAN},
    {kAttrLessThanPlayers, IDC_ITEM_LESS_THAN_PLAYERS},
    {kAttrMoreThan, IDC_ITEM_MORE_THAN},
    {kAttrMoreThanPlayers, IDC_ITEM_MORE_THAN_PLAYERS},
    {kAttrMultiplayer, IDC_ITEM_MULTIPLAYER},
    {kAttrWaypointPath, IDC_ITEM_WAYPOINT_PATH},
    {kAttrNumber, IDC_ITEM_NUMBER},
    {kAttrWaypointName, IDC_ITEM_WAYPOINT_NAME},
    {kAttrDistance, IDC_ITEM_DISTANCE},
    {kAttrBlind, IDC_ITEM_BLIND},
    {kAttrGuarding, IDC_ITEM_GUARDING},
    {kAttrBreakLeft, IDC_ITEM_BREAK_LEFT},
    {kAttrBreakRight, IDC_ITEM_BREAK_RIGHT},
    {kAttrStanding, IDC_ITEM_STANDING},
    {kAttrProne, IDC_ITEM_PRONE},
    {kAttrSilent, IDC_ITEM_SILENT},
    {kAttrBerserk, IDC_ITEM_BERSERK},
    {kAttrClimbLadders, IDC_ITEM_CLIMB_LADDERS},
    {kAttrNoWater, IDC_ITEM_NO_WATER},
    {kAttrDeaf, IDC_ITEM_DEAF},
};

// Gives 0 for a control without a row, so a control named in kAttrBits needs a row in kSwitched
// for its box to be shown and read.
int idOf(AttrControl c) {
  for (const SwitchedControl& s : kSwitched)
    if (s.control == c) return s.id;
  return 0;
}

// Pairs an edit control with a string of ItemAttrFields; attrInit writes through the pointer to
// member and attrOk reads back through it. Each coordinate takes two rows, one for metres and one
// for the rest.
struct EditField {
  int id;
  std::string ItemAttrFields::*field;
};
const EditField kEdits[] = {
    {IDC_ITEM_X, &ItemAttrFields::x_metres},
    {IDC_ITEM_X_REST, &ItemAttrFields::x_rest},
    {IDC_ITEM_Y, &ItemAttrFields::y_metres},
    {IDC_ITEM_Y_REST, &ItemAttrFields::y_rest},
    {IDC_ITEM_Z, &ItemAttrFields::z_metres},
    {IDC_ITEM_Z_REST, &ItemAttrFields::z_rest},
    {IDC_ITEM_HEADING, &ItemAttrFields::heading},
    {IDC_ITEM_PITCH, &ItemAttrFields::pitch},
    {IDC_ITEM_LESS_THAN_PLAYERS, &ItemAttrFields::less_than_players},
    {IDC_ITEM_MORE_THAN_PLAYERS, &ItemAttrFields::more_than_players},
    {IDC_ITEM_FOV, &ItemAttrFields::fov},
    {IDC_ITEM_ACCURACY, &ItemAttrFields::accuracy},
    {IDC_ITEM_PERCEPTION, &ItemAttrFields::perception},
    {IDC_ITEM_OBLIQUENESS, &ItemAttrFields::obliqueness},
    {IDC_ITEM_NUMBER, &ItemAttrFields::number},
    {IDC_ITEM_DISTANCE, &ItemAttrFields::distance},
};

// Lists whose position is the stored value.
struct ListField {
  int id;
  int32_t ItemAttrFields::*field;
};
const ListField kLists[] = {
    {IDC_ITEM_LAYER, &ItemAttrFields::layer},         {IDC_ITEM_MAP_SYMBOL, &ItemAttrFields::map_symbol},
    {IDC_ITEM_GROUP, &ItemAttrFields::group},         {IDC_ITEM_WAYPOINT_PATH, &ItemAttrFields::waypoint_path},
    {IDC_ITEM_TEAM, &ItemAttrFields::team},           {IDC_ITEM_ALERT, &ItemAttrFields::alert},
    {IDC_ITEM_WEAPON, &ItemAttrFields::weapon},       {IDC_ITEM_WAYPOINT_NAME, &ItemAttrFields::waypoint_name},
    {IDC_ITEM_NAME, &ItemAttrFields::name},
};

void fillPositions(HWND dlg, int id, const std::vector<std::string>& texts) {
  dlgh_FillComboTexts(GetDlgItem(dlg, id), texts);
}

// Sets every switched control, on or off, so it can be run again after a change of type without
// undoing the earlier state first.
void applyEnableRules(HWND dlg, const AttrControls& enabled) {
  for (const SwitchedControl& s : kSwitched) win_Enable(dlg, s.id, enabled[s.control]);
}

// Offers the definitions of the working item's class; the show_all option goes along to
// form_SubtypeEntries, which chooses them. Unlike the other lists, this one is read back by its
// text and not by its position.
void fillSubtypes(HWND dlg, const AttrDialog& d) {
  std::vector<ListEntry> entries;
  for (const SubtypeEntry& e : form_SubtypeEntries(d.working.item_class, d.app->session.options.show_all))
    entries.push_back({e.name, static_cast<LPARAM>(e.def_index)});
  HWND combo = GetDlgItem(dlg, IDC_ITEM_SUBTYPE);
  win_FillCombo(combo, entries);
  // the list is sorted: the reference item's definition is found by its name, letter case ignored
  if (const ItemDef* def = items_Get(d.working.def_index)) win_ComboSelectByText(combo, def->name);
}

// Fills the dialog in a fixed order: texts and enabled states, then the entries of the lists, then
// the selections. The values come from the working copy, while the layer, group and waypoint path
// entries come from the page.
void attrInit(HWND dlg, AttrDialog& d) {
  dlgh_SetTitle(dlg, "Dialog Message", "ITEMATTRIB");
  win_SetTexts(dlg, "Dialog Message", kAttrTexts);
  applyEnableRules(dlg, form_AttrEnabled(*d.page));

  const ItemAttrFields f = form_AttrShow(d.working);
  const TextTable* names = gamedata_Global().weapon_table.get();
  fillPositions(dlg, IDC_ITEM_LAYER, form_LayerEntries(*d.page));
  fillPositions(dlg, IDC_ITEM_MAP_SYMBOL, form_MapSymbolEntries());
  fillSubtypes(dlg, d);
  fillPositions(dlg, IDC_ITEM_GROUP, form_GroupEntries(*d.page));
  fillPositions(dlg, IDC_ITEM_WAYPOINT_PATH, form_WaypointPathEntries(*d.page));
  fillPositions(dlg, IDC_ITEM_TEAM, form_TeamEntries());
  fillPositions(dlg, IDC_ITEM_ALERT, form_AlertEntries());
  fillPositions(dlg, IDC_ITEM_WEAPON, form_WeaponEntries());
  // A class without a name key leaves the class text as the dialog template has it.
  if (const char* key = form_ClassNameKey(d.working.item_class))
    win_SetText(dlg, IDC_ITEM_CLASS, text_Get("Item Type", key));
  fillPositions(dlg, IDC_ITEM_WAYPOINT_NAME, form_WaypointNameEntries(names));
  fillPositions(dlg, IDC_ITEM_NAME, form_PeopleNameEntries(names));
  // a position outside the list selects nothing
  for (const ListField& l : kLists) win_SetComboPosition(GetDlgItem(dlg, l.id), f.*l.field);

  win_SetText(dlg, IDC_ITEM_SSN, form_SsnText(d.working.id).c_str());
  for (const EditField& e : kEdits) win_SetText(dlg, e.id, (f.*e.field).c_str());
  // Boxes for bits are found through idOf, so kAttrBits needs to know controls but no dialog ids.
  for (const AttrBit& b : kAttrBits) win_SetCheck(dlg, idOf(b.control), (f.bits & b.bit) != 0);
}

// Applies a newly picked subtype to the working copy alone; the mission is not touched before OK.
// The enable rules are then worked out again for the picked type, since they depend on it.
void attrSubtypeChanged(HWND dlg, AttrDialog& d) {
  std::string name;
  // With no entry selected there is no name to look up, and type and controls stay as they are.
  if (!win_ComboSelectedText(GetDlgItem(dlg, IDC_ITEM_SUBTYPE), name)) return;
  form_AttrPickSubtype(d.working, name.c_str());
  applyEnableRules(dlg, form_AttrEnabled(*d.page, d.working.type_id));
}

// Collects all controls into a fresh ItemAttrFields and hands it to form_AttrStore with the
// working copy, which carries a picked subtype. The bits are added with OR, so this relies on a
// new ItemAttrFields starting with none set.
void attrOk(HWND dlg, AttrDialog& d) {
  ItemAttrFields f;
  for (const ListField& l : kLists)
    f.*l.field = win_ComboPosition(GetDlgItem(dlg, l.id));
  for (const EditField& e : kEdits) f.*e.field = win_GetText(dlg, e.id);
  for (const AttrBit& b : kAttrBits)
    if (win_GetCheck(dlg, idOf(b.control))) f.bits |= b.bit;

  const AttrStoreResult r = form_AttrStore(*d.page, d.working, f);
  // The messages appear after the store has run, one box for each, with the dialog as their owner;
  // the dialog then closes with 1 whether or not there were any.
  for (const FormMessage& m : r.errors) MessageBoxA(dlg, m.text.c_str(), m.caption.c_str(), MB_OK | MB_ICONERROR);
  // A changed type asks for a repaint of the main window, without erasing its background first.
  if (r.type_changed && d.app->main) InvalidateRect(d.app->main, nullptr, FALSE);
  EndDialog(dlg, 1);
}

INT_PTR CALLBACK attrProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Null for messages that come before WM_INITDIALOG has attached the state.
  AttrDialog* d = win_DialogState<AttrDialog>(dlg);
  switch (msg) {
    case WM_INITDIALOG:
      // Uses the pointer that attaching returns, as d was read before and is still null here.
      attrInit(dlg, *win_AttachDialogState<AttrDialog>(dlg, lp));
      return TRUE;
    case WM_COMMAND:
      if (!d) return FALSE;
      // Windows sends CBN_SELCHANGE for a choice by the user and not for a selection set by code,
      // so filling the dialog doesn't count as picking a subtype.
      if (LOWORD(wp) == IDC_ITEM_SUBTYPE && HIWORD(wp) == CBN_SELCHANGE) {
        attrSubtypeChanged(dlg, *d);
      } else if (LOWORD(wp) == IDOK) {
        attrOk(dlg, *d);
      } else if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, 0);
      } else {
        return FALSE;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- INSERTITEM

const ControlText kInsertTexts[] = {
    {IDC_INSERT_TYPE_GROUP, "TYPE"},         {IDC_INSERT_DECORATIONS, "DECORATIONS"},
    {IDC_INSERT_PEOPLE, "PEOPLE"},           {IDC_INSERT_BUILDINGS, "BUILDINGS"},
    {IDC_INSERT_VEHICLES, "VEHICLES"},       {IDC_INSERT_OBJECTS, "OBJECTS"},
    {IDC_INSERT_MARKERS, "MARKERS"},         {IDC_INSERT_RANDOM_FACING, "RANDOM_FACING"},
    {IDOK, "OK"},                            {IDCANCEL, "CANCEL"},
};

// radio is an index into kInsertRadioClasses and must be in its range. The entries carry 0 as
// their value because the choice is read back by name.
void fillInsertList(HWND dlg, int radio) {
  std::vector<ListEntry> entries;
  for (const std::string& name : form_DefinitionNames(kInsertRadioClasses[radio])) entries.push_back({name, 0});
  win_FillList(GetDlgItem(dlg, IDC_INSERT_LIST), entries);
}

// Shows the choices kept in the shared state, so the dialog opens as it was last left.
void insertInit(HWND dlg) {
  const InsertItemState& st = dlg_InsertState();
  dlgh_SetTitle(dlg, "Dialog Message", "INSERT_ITEM");
  win_SetTexts(dlg, "Dialog Message", kInsertTexts);
  // Negative when the stored class has no button; then no button is checked and the list is not
  // filled.
  const int radio = form_InsertRadioOf(st.insert_class);
  if (radio >= 0) {
    // The ids of the buttons must run without gaps from IDC_INSERT_DECORATIONS to
    // IDC_INSERT_MARKERS, in the order of kInsertRadioClasses: index 2 is the first id plus 2.
    // insertOk and insertProc count on the same layout.
    CheckRadioButton(dlg, IDC_INSERT_DECORATIONS, IDC_INSERT_MARKERS, IDC_INSERT_DECORATIONS + radio);
    fillInsertList(dlg, radio);
  }
  // Has to follow the filling of the list, or there would be no entry to find. An empty stored
  // name selects nothing.
  if (st.insert_name[0]) win_ListSelectByText(GetDlgItem(dlg, IDC_INSERT_LIST), st.insert_name);
  win_SetCheck(dlg, IDC_INSERT_RANDOM_FACING, st.random_facing != 0);
}

// Passes on -1 when no button is checked and a null name when no list entry is selected, and
// leaves it to form_InsertOk what to do with them. The dialog closes in either case.
void insertOk(HWND dlg) {
  int radio = -1;
  for (int k = 0; k < kInsertClassCount; ++k)
    if (win_GetCheck(dlg, IDC_INSERT_DECORATIONS + k)) radio = k;
  std::string name;
  const bool picked = win_ListSelectedText(GetDlgItem(dlg, IDC_INSERT_LIST), name);
  form_InsertOk(dlg_InsertState(), radio, picked ? name.c_str() : nullptr);
  EndDialog(dlg, 1);
}

// Has no state of its own to attach: everything goes to the state behind dlg_InsertState, which is
// why dlg_InsertItem passes 0 to the dialog.
INT_PTR CALLBACK insertProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      insertInit(dlg);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (id >= IDC_INSERT_DECORATIONS && id <= IDC_INSERT_MARKERS && HIWORD(wp) == BN_CLICKED) {
        // The distance from the first button's id is the radio index. The list is filled anew for
        // that class, so an entry picked for the class before is lost.
        fillInsertList(dlg, id - IDC_INSERT_DECORATIONS);
      } else if (id == IDC_INSERT_RANDOM_FACING && HIWORD(wp) == BN_CLICKED) {
        // kept at once: a later Cancel does not undo it
        dlg_InsertState().random_facing = win_GetCheck(dlg, IDC_INSERT_RANDOM_FACING) ? 1 : 0;
      } else if (id == IDOK || (id == IDC_INSERT_LIST && HIWORD(wp) == LBN_DBLCLK)) {
        insertOk(dlg);
      } else if (id == IDCANCEL) {
        form_InsertCancel(dlg_InsertState());
        EndDialog(dlg, 0);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// Returns true when the dialog was closed with OK, and false on Cancel or when there is no item to
// show.
bool dlg_ItemAttributes(EditorApp& a) {
  Mission& page = session_CurrentMission(a.session);
  // Negative, or outside the items, when there is nothing to refer to, so it is checked before it
  // is used as an index.
  const int ref = mission_ReferenceItem(page);
  if (ref < 0 || ref >= page.item_count) return false;
  // Copies the reference item into the state but keeps the page by address, so that OK can store
  // into the live mission.
  AttrDialog d{&a, &page, page.items[ref]};
  return win_RunDialog(a.main, "ITEMATTRIBUTES", attrProc, reinterpret_cast<LPARAM>(&d)) == 1;
}

// Created at the first call and kept until the program ends, which lets class, name and random
// facing carry over from one opening to the next. Callers get the state itself and not a copy.
InsertItemState& dlg_InsertState() {
  static InsertItemState state;
  return state;
}

// The outcome is in the returned state rather than in a result code. The reference stays valid,
// but what it shows changes with the next opening, so a caller that needs the values later must
// copy them.
const InsertItemState& dlg_InsertItem(EditorApp& a) {
  InsertItemState& st = dlg_InsertState();
  // A negative result means the dialog could not run. Neither insertOk nor the Cancel branch has
  // then touched the state, so it is marked cancelled here; otherwise an earlier choice could pass
  // for a new one.
  if (win_RunDialog(a.main, "INSERTITEM", insertProc, 0) < 0) st.cancelled = 1;
  return st;
}
