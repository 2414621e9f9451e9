/*
 * Fills the item attribute dialog from one item, decides which controls apply to the selection,
 * writes edits back to the selected items, and also builds the dialogs' lists and inserts new
 * items. The store compares each control with a working copy and writes only what differs, so
 * items in a mixed selection keep their own values where nothing was edited. The working copy
 * therefore has to hold the values the form was filled from, apart from a newly picked type. For
 * inserting, form_InsertOk or form_InsertCancel sets the InsertItemState that form_InsertItem then
 * reads.
 */
#include "editor/forms/item_forms.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "core/data/item_defs.h"
#include "core/data/strings.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/data/tokenizer.h"
#include "editor/forms/general_info_form.h"
#include "editor/forms/record_forms.h"
#include "core/mission/mission_ops.h"

// Pairs each check box with its bit in bmsi_attributes. form_AttrStore walks this table, so a box
// without a row here would never be stored. Bit 0x80 has no row, so the store leaves it alone.
const AttrBit kAttrBits[kAttrBitCount] = {
    {kAttrBlind, 0x1},        {kAttrGuarding, 0x2},   {kAttrBreakLeft, 0x4},      {kAttrBreakRight, 0x8},
    {kAttrLessThan, 0x10},    {kAttrMoreThan, 0x20},  {kAttrMultiplayer, 0x40},   {kAttrStanding, 0x100},
    {kAttrProne, 0x200},      {kAttrSilent, 0x400},   {kAttrBerserk, 0x800},      {kAttrClimbLadders, 0x1000},
    {kAttrNoWater, 0x2000},   {kAttrDeaf, 0x4000},
};

// The order is that of the radio buttons: form_InsertOk indexes this table by button, and
// form_InsertRadioOf searches it for the class.
const int32_t kInsertRadioClasses[kInsertClassCount] = {kClassDecoration, kClassPerson, kClassBuilding,
                                                        kClassVehicle,    kClassObject, kClassMarker};

namespace {

AttrControls set(std::initializer_list<AttrControl> controls) {
  AttrControls s;
  for (AttrControl c : controls) s.set(c);
  return s;
}

bool oneOf(int32_t v, std::initializer_list<int32_t> values) {
  for (int32_t x : values)
    if (v == x) return true;
  return false;
}

// Both ends belong to the range.
bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// H heading, P pitch, S map symbol, T team, N name
const AttrControls kHPST = set({kAttrHeading, kAttrPitch, kAttrMapSymbol, kAttrTeam});
const AttrControls kHPSTN = kHPST | set({kAttrName});

// The type number alone decides. Type 4129 has no map symbol, type 4048 adds path, number and
// blind, and a type that no test names gets heading, pitch, map symbol and team.
AttrControls objectSupports(int32_t type) {
  if (type == 4015) return kHPSTN;
  if (oneOf(type, {4035, 4036, 4043, 4044, 4136, 4137}) || within(type, 4128, 4130))
    return set({kAttrHeading, kAttrPitch, kAttrTeam});
  if (within(type, 4047, 4049) || oneOf(type, {4126, 4127}))
    return kHPST | set({kAttrWaypointPath, kAttrNumber, kAttrBlind});
  return kHPST;
}

AttrControls markerSupports(int32_t type) {
  if (type == kWaypointMarkerType)
    return set({kAttrHeading, kAttrMapSymbol, kAttrTeam, kAttrWaypointPath, kAttrNumber, kAttrWaypointName,
                kAttrDistance});
  if (oneOf(type, {6002, 6095})) return kHPST | set({kAttrNumber});
  if (oneOf(type, {6001, 6003, 6004, 6090, 6091, 6094}) || within(type, 6096, 6099)) return kHPST;
  if (within(type, 6026, 6028) || oneOf(type, {6092, 6093})) return set({kAttrHeading, kAttrMapSymbol, kAttrTeam});
  if (type == kRangeMarkerType) return set({kAttrMapSymbol, kAttrDistance});  // the range marker
  if (oneOf(type, {kAreaCornerType, 6088})) return set({kAttrNumber});
  // A marker type not named above supports nothing, so one such marker in the selection leaves
  // form_AttrEnabled with an empty set.
  return AttrControls();
}

std::string intText(int32_t v) { return std::to_string(v); }

// An edit's text as the dialog reads it back: its first 34 characters.
std::string cut(const std::string& s) { return form_Cut(s, kAttrEditChars); }

int32_t readInt(const std::string& s) { return tok_Int(cut(s).c_str()); }

int32_t readPosition(const std::string& metres, const std::string& rest) {
  return mission_OffsetFromParts(readInt(metres), readInt(rest));
}

// A decimal text as a single-precision number.
float readDecimal(const std::string& s) { return static_cast<float>(tok_Real(cut(s).c_str())); }

// Drops the fraction, so 2.9 gives 2 and -2.9 gives -2. Casting a value beyond the int32 range
// would be undefined, hence the limits. The tests are negated so that NaN, which fails every
// comparison, is caught by the first one and gives INT32_MIN.
int32_t truncated(float f) {
  const double t = std::trunc(static_cast<double>(f));
  if (!(t > -2147483648.0)) return INT32_MIN;
  if (!(t < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(t);
}

// Calls f for each selected item in selection order. Indices outside the item table are skipped,
// and the loop is held to kMaxItems whatever selected_count says.
template <typename F>
void forEachSelected(Mission& m, F f) {
  for (int s = 0; s < m.selected_count && s < kMaxItems; ++s) {
    const int32_t i = m.selected[s];
    if (i >= 0 && i < m.item_count) f(m.items[i]);
  }
}

// Writes the value to the field of every selected item when it differs from the working copy's.
void storeIfChanged(Mission& m, int32_t MissionItem::*field, const MissionItem& working, int32_t value) {
  // Suppose the working copy has heading 90 and the selected items 90, 10 and 20. An edit left at
  // 90 writes nothing and the three stay different; 45 is written to all of them.
  if (value == working.*field) return;
  forEachSelected(m, [&](MissionItem& it) { it.*field = value; });
}

// A list stores its position; a list without a selection stores nothing.
void storeList(Mission& m, int32_t MissionItem::*field, const MissionItem& working, int32_t position) {
  if (position >= 0) storeIfChanged(m, field, working, position);
}

void storeDecimal(Mission& m, int32_t MissionItem::*field, const MissionItem& working, const std::string& text) {
  const float f = readDecimal(text);
  // The comparison is made before the fraction is dropped. Typing 12.7 over a working value of 12
  // therefore counts as a change and gives all selected items 12. The stored integer is converted
  // to float so that both sides are rounded alike.
  if (f == static_cast<float>(working.*field)) return;
  const int32_t v = truncated(f);
  forEachSelected(m, [&](MissionItem& it) { it.*field = v; });
}

// position is the place in form_WeaponEntries, where NONE is 0, so position 1 is M16 and position
// 2 is AK47. Changing the order of that list means changing the positions in this table too.
struct WeaponPreset {
  int32_t position, min, max;
};
// Engagement distances in metres that a new NPC weapon brings.
constexpr WeaponPreset kWeaponPresets[] = {{1, 100, 500}, {2, 100, 500}, {3, 400, 800},
                                           {6, 100, 300}, {8, 5, 100},   {9, 5, 100}};

std::vector<std::string> keysOf(const char* section, std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  for (const char* k : keys) out.emplace_back(text_Get(section, k));
  return out;
}

// NONE takes position 0 and moves the real entries up by one, so a stored 0 shows as none and the
// first real entry is 1.
std::vector<std::string> withNone(std::vector<std::string> rest) {
  rest.insert(rest.begin(), text_Get("Med Resources", "NONE"));
  return rest;
}

}  // namespace

// The class is looked at first; only decorations, objects and markers go on to depend on the type.
AttrControls form_AttrSupported(int32_t item_class, int32_t type_id) {
  switch (item_class) {
    case kClassVehicle:
      return kHPSTN | set({kAttrFov, kAttrAccuracy, kAttrPerception, kAttrWaypointPath, kAttrNumber,
                           kAttrWaypointName, kAttrDistance, kAttrBlind, kAttrGuarding, kAttrDeaf});
    case kClassDecoration:
      return oneOf(type_id, {1041, 1042}) ? kHPSTN : kHPST;
    case kClassBuilding:
      return kHPSTN;
    case kClassObject:
      return objectSupports(type_id);
    case kClassMarker:
      return markerSupports(type_id);
    default:  // people and every other class
      return AttrControls().set();
  }
}

// Starts with every control and intersects the sets of the selected items, so a control stays
// enabled only when all of them support it. A person together with a building leaves heading,
// pitch, map symbol, team and name. With nothing selected, everything stays enabled.
AttrControls form_AttrEnabled(const Mission& m, std::optional<int32_t> picked_type) {
  AttrControls enabled;
  enabled.set();
  for (int s = 0; s < m.selected_count && s < kMaxItems; ++s) {
    const int32_t i = m.selected[s];
    if (i < 0 || i >= m.item_count) continue;
    const MissionItem& it = m.items[i];
    // A picked type stands in for the type of each selected item, but the class remains the item's
    // own.
    enabled &= form_AttrSupported(it.item_class, picked_type ? *picked_type : it.type_id);
  }
  return enabled;
}

// List values are copied as they are, without a range check, since the stored number is itself the
// list position.
ItemAttrFields form_AttrShow(const MissionItem& w) {
  ItemAttrFields f;
  f.layer = w.layer;
  f.map_symbol = w.map_symbol;
  f.group = w.group_id;
  f.team = w.team;
  f.name = w.name_index;
  f.alert = w.alert_state;
  f.weapon = w.weapon_type;
  f.waypoint_path = w.waypoint_id;
  f.waypoint_name = w.ttoolindex;
  // whole metres rounded down and the remainder in 1/256 m
  f.x_metres = intText(w.x >> 8);
  // The rest stays between 0 and 255 for negative positions too: x = -1 shows as -1 metres and
  // 255, because -1 * 256 + 255 is -1.
  f.x_rest = intText(w.x & 255);
  f.y_metres = intText(w.y >> 8);
  f.y_rest = intText(w.y & 255);
  f.z_metres = intText(w.z >> 8);
  f.z_rest = intText(w.z & 255);
  f.heading = intText(w.heading);
  f.pitch = intText(w.pitch);
  f.less_than_players = intText(w.nolessthan);
  f.more_than_players = intText(w.nomorethan);
  f.fov = intText(w.fov);
  f.accuracy = intText(w.waccuracy);
  f.perception = intText(w.perception);
  f.obliqueness = intText(w.obliqueness);
  f.number = intText(w.wpnumber);
  f.distance = intText(w.wpdistance);
  f.bits = w.bmsi_attributes & kAttrShownBits;
  return f;
}

// w is the working copy, and in holds the controls as they were left. Without a valid reference
// item nothing is stored and the result comes back empty.
AttrStoreResult form_AttrStore(Mission& m, const MissionItem& w, const ItemAttrFields& in) {
  AttrStoreResult result;
  const int ref = mission_ReferenceItem(m);
  if (ref < 0 || ref >= m.item_count) return result;

  // 1. the type, only for the items of the reference item's class
  const MissionItem& reference = m.items[ref];
  if (w.type_id != reference.type_id) {
    // Copied before the loop because reference refers into m.items, and the loop can change the
    // class of that very item. Comparing with the live field would then pass over the remaining
    // items of the old class.
    const int32_t ref_class = reference.item_class;
    const ItemDef* def = items_Get(w.def_index);
    forEachSelected(m, [&](MissionItem& it) {
      if (it.item_class != ref_class) return;
      it.type_id = w.type_id;
      it.def_index = w.def_index;
      // the class follows the type (a sub-type of another class is offered with /SHOWALL)
      if (def) it.item_class = def->type;
    });
    result.type_changed = true;
  }

  // 2. the lists
  storeList(m, &MissionItem::layer, w, in.layer);
  storeList(m, &MissionItem::map_symbol, w, in.map_symbol);
  storeList(m, &MissionItem::waypoint_id, w, in.waypoint_path);
  storeList(m, &MissionItem::group_id, w, in.group);
  storeList(m, &MissionItem::team, w, in.team);
  storeList(m, &MissionItem::alert_state, w, in.alert);

  // 3. the NPC weapon, with the engagement distances some weapons bring
  if (in.weapon >= 0 && in.weapon != w.weapon_type) {
    // A weapon without a preset, such as position 4, leaves the engagement distances as they are;
    // position 3 sets them to 400 and 800. An unchanged weapon does not get here, so distances set
    // elsewhere are kept.
    const WeaponPreset* preset = nullptr;
    for (const WeaponPreset& p : kWeaponPresets)
      if (p.position == in.weapon) preset = &p;
    forEachSelected(m, [&](MissionItem& it) {
      it.weapon_type = in.weapon;
      if (!preset) return;
      it.edistance_min = preset->min;
      it.edistance_max = preset->max;
    });
  }

  // 4. position and facing
  storeIfChanged(m, &MissionItem::x, w, readPosition(in.x_metres, in.x_rest));
  // Each axis is compared on its own: changing only y brings the selected items to that y and
  // leaves their x and z apart.
  storeIfChanged(m, &MissionItem::y, w, readPosition(in.y_metres, in.y_rest));
  storeIfChanged(m, &MissionItem::z, w, readPosition(in.z_metres, in.z_rest));
  storeIfChanged(m, &MissionItem::heading, w, readInt(in.heading));
  storeIfChanged(m, &MissionItem::pitch, w, readInt(in.pitch));

  // 5. the number, checked against the marker's limit
  const int32_t n = readInt(in.number);
  // The two limits differ: a waypoint number has to stay below kMaxWaypointNumber, while an area
  // number may equal kMaxAreaTriggerNumber. The type tested is the working copy's, so a newly
  // picked type already counts. A refused number is reported in result.errors and not stored, but
  // the steps before and after it still take effect.
  if (n >= kMaxWaypointNumber && w.type_id == kWaypointMarkerType) {
    result.errors.push_back({text_Get("Dialog Message", "MAX_NUM_WAYPOINTS"),
                             text_Format(text_Get("Dialog Message", "TOO_MANY_WAYPOINTS"), {kMaxWaypointNumber})});
  } else if (n > kMaxAreaTriggerNumber && w.type_id == kAreaCornerType) {
    result.errors.push_back(
        {text_Get("Dialog Message", "MAX_NUM_AREA_TRIGGERS"),
         text_Format(text_Get("Dialog Message", "TOO_MANY_AREA_TRIGGERS"), {kMaxAreaTriggerNumber})});
  } else {
    storeIfChanged(m, &MissionItem::wpnumber, w, n);
  }

  // 6. the other numbers and lists
  storeIfChanged(m, &MissionItem::nolessthan, w, readInt(in.less_than_players));
  storeIfChanged(m, &MissionItem::nomorethan, w, readInt(in.more_than_players));
  storeIfChanged(m, &MissionItem::fov, w, readInt(in.fov));
  storeDecimal(m, &MissionItem::waccuracy, w, in.accuracy);
  storeDecimal(m, &MissionItem::perception, w, in.perception);
  storeList(m, &MissionItem::name_index, w, in.name);
  storeIfChanged(m, &MissionItem::obliqueness, w, readInt(in.obliqueness));
  storeIfChanged(m, &MissionItem::wpdistance, w, readInt(in.distance));
  storeList(m, &MissionItem::ttoolindex, w, in.waypoint_name);

  // 7. each check box on its own bit, the other bits untouched
  for (const AttrBit& b : kAttrBits) {
    const bool checked = (in.bits & b.bit) != 0;
    // Compared with the working copy, not with each item, so a box left alone keeps a bit that is
    // set on some selected items and clear on others.
    if (checked == ((w.bmsi_attributes & b.bit) != 0)) continue;
    forEachSelected(m, [&](MissionItem& it) {
      if (checked) it.bmsi_attributes |= b.bit;
      else it.bmsi_attributes &= ~b.bit;
    });
  }
  return result;
}

// Changes only the working copy; the items receive the type later, in form_AttrStore.
// working.item_class is left alone, because the store takes the class from the definition. A name
// without a definition leaves the copy as it was.
void form_AttrPickSubtype(MissionItem& working, const char* name) {
  const int index = items_FindByName(name ? name : "");
  const ItemDef* def = items_Get(index);
  if (!def) return;
  working.type_id = def->item_number;
  working.def_index = index;
}

std::vector<SubtypeEntry> form_SubtypeEntries(int32_t item_class, bool show_all) {
  std::vector<SubtypeEntry> out;
  for (int i = 0; i < items_Count(); ++i) {
    const ItemDef* d = items_Get(i);
    // The entry carries the definition's index in the whole table, which differs from its place in
    // this list once other classes are filtered out.
    if (d && (show_all || d->type == item_class)) out.push_back({d->name, i});
  }
  return out;
}

// The positions are the values kept in map_symbol: 0 is NONE, 1 is CIRCLE and 8 is TRIANGLE.
// Reordering the keys would change what existing missions show.
std::vector<std::string> form_MapSymbolEntries() {
  return withNone(keysOf("Map Symbols",
                         {"CIRCLE", "FILLEDCIRCLE", "DIAMOND", "CROSS", "PERSON", "BOX", "CIRCLEX", "TRIANGLE"}));
}

std::vector<std::string> form_GroupEntries(const Mission& m) {
  return withNone(form_RecordListEntries(m, RecordKind::kGroups));
}

std::vector<std::string> form_TeamEntries() {
  // No NONE is put in front here, so team 0 is NEUTRALTEAM and team 4 is VIOLETTEAM.
  return keysOf("Teams", {"NEUTRALTEAM", "GOODTEAM", "EVILTEAM", "YELLOWTEAM", "VIOLETTEAM"});
}

std::vector<std::string> form_AlertEntries() { return keysOf("Colors", {"GREEN", "YELLOW", "RED"}); }

std::vector<std::string> form_WeaponEntries() {
  return withNone(keysOf("Weapons", {"M16", "AK47", "AK74", "DRAGUNOVA", "INGRAM_M11", "UZZI", "H&K_MP5_SD", "RPG",
                                     "COLT_45", "SUPPRESSED_22"}));
}

std::vector<std::string> form_WaypointPathEntries(const Mission& m) {
  return withNone(form_RecordListEntries(m, RecordKind::kWaypoints));
}

std::vector<std::string> form_PeopleNameEntries(const TextTable* names) {
  return text_NumberedList(names, "PeopleNames", "STRNAME%0.3i");
}

std::vector<std::string> form_WaypointNameEntries(const TextTable* names) {
  return text_NumberedList(names, "WPNames", "STRWPNAME%0.3i");
}

// A class without a key gives nullptr, so the result has to be tested before it is used as a
// string.
const char* form_ClassNameKey(int32_t item_class) {
  switch (item_class) {
    case kClassVehicle: return "TYPE_VECHILE";
    case kClassDecoration: return "TYPE_DECORATION";
    case kClassPerson: return "TYPE_PERSON";
    case kClassMarker: return "TYPE_MARKER";
    case kClassBuilding: return "TYPE_BUILDING";
    case kClassObject: return "TYPE_OBJECT";
    default: return nullptr;
  }
}

std::string form_SsnText(int32_t id) { return text_Format(text_Get("Items", "SSN"), {id}); }

// The reverse of the table lookup in form_InsertOk. A class without a button gives -1, which
// form_InsertOk ignores when it is passed as checked_radio.
int form_InsertRadioOf(int32_t item_class) {
  for (int k = 0; k < kInsertClassCount; ++k)
    if (kInsertRadioClasses[k] == item_class) return k;
  return -1;
}

std::vector<std::string> form_DefinitionNames(int32_t item_class) {
  std::vector<std::string> out;
  // Only the names are kept, in definition order, so form_InsertItem has to look the chosen name
  // up again.
  for (const SubtypeEntry& e : form_SubtypeEntries(item_class, false)) out.push_back(e.name);
  return out;
}

// A button out of range or a null name leaves that part of the state as it was, so the earlier
// choice stays in force.
void form_InsertOk(InsertItemState& st, int checked_radio, const char* selected_name) {
  st.cancelled = 0;
  if (checked_radio >= 0 && checked_radio < kInsertClassCount) st.insert_class = kInsertRadioClasses[checked_radio];
  if (selected_name) str_Copy(st.insert_name, selected_name);
}

// Class and name are not touched; only the flag tells form_InsertItem to add nothing.
void form_InsertCancel(InsertItemState& st) { st.cancelled = 1; }

// Returns the new item's index, or -1 when the dialog was cancelled or no item could be added. A
// name without a definition is added as type 0.
int form_InsertItem(Mission& m, const InsertItemState& st, int32_t x, int32_t y, int32_t z, uint32_t random) {
  if (st.cancelled) return -1;
  const ItemDef* def = items_Get(items_FindByName(st.insert_name));
  const int index = mission_AddNewItem(m, def ? def->item_number : 0, x, y, z);
  if (index < 0) return -1;
  // The remainder keeps the heading between 0 and 359 degrees: a random value of 725 gives 5.
  if (st.random_facing) m.items[index].heading = static_cast<int32_t>(random % 360u);
  return index;
}
