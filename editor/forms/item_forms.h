// What the item dialogs show and store, as plain functions over the mission:
// ITEMATTRIBUTES (the reference item's working copy, the lists, the enable
// rules, the changed-only write-back to every selected item) and INSERTITEM
// (the remembered choice and the insertion it leads to).
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/forms/layer_forms.h"
#include "core/mission/mission.h"

struct TextTable;

// ---- ITEMATTRIBUTES

// The controls that the enable rules switch; the type, layer, position and
// group controls are never disabled.
enum AttrControl : int {
  kAttrHeading,
  kAttrPitch,
  kAttrMapSymbol,
  kAttrTeam,
  kAttrName,
  kAttrAlert,
  kAttrFov,
  kAttrAccuracy,
  kAttrPerception,
  kAttrObliqueness,
  kAttrWeapon,
  kAttrLessThan,
  kAttrLessThanPlayers,
  kAttrMoreThan,
  kAttrMoreThanPlayers,
  kAttrMultiplayer,
  kAttrWaypointPath,
  kAttrNumber,
  kAttrWaypointName,
  kAttrDistance,
  kAttrBlind,
  kAttrGuarding,
  kAttrBreakLeft,
  kAttrBreakRight,
  kAttrStanding,
  kAttrProne,
  kAttrSilent,
  kAttrBerserk,
  kAttrClimbLadders,
  kAttrNoWater,
  kAttrDeaf,
  kAttrControlCount
};
using AttrControls = std::bitset<kAttrControlCount>;

// The check boxes and the bmsi_attributes bit each one sets.
struct AttrBit {
  AttrControl control;
  int32_t bit;
};
constexpr int kAttrBitCount = 14;
extern const AttrBit kAttrBits[kAttrBitCount];
// The bits the dialog shows; bit 7 and bits 15 to 31 stay as they are.
constexpr int32_t kAttrShownBits = 0x7F7F;

constexpr int kAttrEditChars = 34;  // an edit is read up to its first 34 characters
constexpr int32_t kMaxWaypointNumber = 32;    // waypoint marker numbers stay below
constexpr int32_t kMaxAreaTriggerNumber = 99;  // area-trigger marker numbers go up to

// What an item of this class and type supports.
AttrControls form_AttrSupported(int32_t item_class, int32_t type_id);
// What stays enabled: what every selected item supports, each with its own class
// and its own type, or the picked type standing in for the type of every item.
AttrControls form_AttrEnabled(const Mission& m, std::optional<int32_t> picked_type = std::nullopt);

// The values of the dialog's controls.
struct ItemAttrFields {
  // list positions; -1 when no entry is selected (which stores nothing)
  int32_t layer = 0, map_symbol = 0, group = 0, team = 0, name = 0, alert = 0, weapon = 0, waypoint_path = 0,
          waypoint_name = 0;
  // edit texts
  std::string x_metres, x_rest, y_metres, y_rest, z_metres, z_rest;
  std::string heading, pitch, less_than_players, more_than_players, fov, accuracy, perception, obliqueness, number,
      distance;
  int32_t bits = 0;  // the check boxes as bmsi_attributes bits (kAttrShownBits only)
};

// What the controls show for the working copy.
ItemAttrFields form_AttrShow(const MissionItem& working);

struct FormMessage {
  std::string caption;
  std::string text;
};
struct AttrStoreResult {
  bool type_changed = false;        // the map must be painted again
  std::vector<FormMessage> errors;  // the number checks' messages, to show with the error icon
};
// OK: every control whose value differs from the working copy is written to
// every selected item; the rest stays as each item has it.
AttrStoreResult form_AttrStore(Mission& m, const MissionItem& working, const ItemAttrFields& in);

// A changed sub-type: the definition of that name (the first one when no name
// matches) becomes the working copy's type.
void form_AttrPickSubtype(MissionItem& working, const char* name);

// ---- lists of ITEMATTRIBUTES, entries in list order (the position is the value);
// the layer list is form_LayerEntries of the layer forms

struct SubtypeEntry {
  std::string name;
  int def_index;
};
// The definitions of the class (all of them with "/SHOWALL"), in definition
// order; the list box sorts them.
std::vector<SubtypeEntry> form_SubtypeEntries(int32_t item_class, bool show_all);
std::vector<std::string> form_MapSymbolEntries();
std::vector<std::string> form_GroupEntries(const Mission& m);
std::vector<std::string> form_TeamEntries();
std::vector<std::string> form_AlertEntries();
std::vector<std::string> form_WeaponEntries();
std::vector<std::string> form_WaypointPathEntries(const Mission& m);
// From the weapon and name table (da2wpn.bin).
std::vector<std::string> form_PeopleNameEntries(const TextTable* names);
std::vector<std::string> form_WaypointNameEntries(const TextTable* names);
// The "Item Type" key of a class name; null for classes without one.
const char* form_ClassNameKey(int32_t item_class);
// The identifier text: section "Items" key SSN as a format with the id.
std::string form_SsnText(int32_t id);

// ---- INSERTITEM

constexpr int kInsertClassCount = 6;
// The class of each radio button, in control order: decorations, people,
// buildings, vehicles, objects, markers.
extern const int32_t kInsertRadioClasses[kInsertClassCount];
constexpr int kInsertNameSize = 100;  // at most 99 characters

// Kept for the life of the program and shared by both pages.
struct InsertItemState {
  int32_t insert_class = 0;  // of the last confirmed choice; 0 none yet
  char insert_name[kInsertNameSize] = {};
  int32_t random_facing = 0;
  int32_t cancelled = 0;
};

// The radio button of a class, or -1.
int form_InsertRadioOf(int32_t item_class);
// The names of the definitions of a class, in definition order; the list sorts them.
std::vector<std::string> form_DefinitionNames(int32_t item_class);
// OK: the checked radio's class (none: unchanged) and the selected name (none: unchanged).
void form_InsertOk(InsertItemState& st, int checked_radio, const char* selected_name);
void form_InsertCancel(InsertItemState& st);
// The insertion after the dialog: an item of the named definition (the first
// one when the name matches none) at the position, heading random % 360 when
// random facing is set. The new item's index, or -1 when the dialog was
// cancelled or the table is full.
int form_InsertItem(Mission& m, const InsertItemState& st, int32_t x, int32_t y, int32_t z, uint32_t random);
