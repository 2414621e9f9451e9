// The mission report page: the map layer, the records as text, the check's
// problems, and the data the page's script reads, all in one HTML string.
#include "core/report/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "core/data/item_defs.h"
#include "core/data/json_writer.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/events/event_catalogue.h"
#include "core/events/event_editor.h"
#include "core/game/equipment.h"
#include "core/mission/mission_derived.h"
#include "core/mission/mission_ops.h"
#include "core/report/mission_json.h"

namespace {

// ---- escaping

std::string fixedText(const char* data, size_t n) {
  // A name that fills its field has no terminating zero, so the scan stops at n as well as at the
  // first zero byte. A field of 8 bytes holding "ALPHA" gives 5 characters, and one with all 8 in
  // use gives 8.
  size_t len = 0;
  while (len < n && data[len]) ++len;
  return std::string(data, len);
}

// Takes the field's size from its array type, so a caller can't pass a wrong length. A plain
// pointer does not match this overload and needs the two-argument form.
template <size_t N>
std::string fixedText(const char (&data)[N]) {
  return fixedText(data, N);
}

// The texts of the page's own interface: built in, overridable from the text table.
const char* ui(const char* key, const char* fallback) { return text_GetOr("Report", key, fallback); }

std::string number(int64_t v) { return std::to_string(v); }

// The buffer holds exactly "#", six hex digits and the terminator. The mask drops the top byte,
// which would otherwise make eight digits and be cut short: 0xFF00B4B4 becomes "#00b4b4".
std::string colour(uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xFFFFFFu);
  return buf;
}

// Nine significant digits are enough to give back any float value exactly, which is why the zoom
// goes through here and not through coord.
std::string real(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// One decimal, a tenth of a picture pixel: 12.34 becomes "12.3". The SVG attributes need a point
// as the decimal separator, which snprintf writes under the C locale.
std::string coord(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// ---- the texts the editor shows for a value

const char* keyText(const char* section, const char* const* keys, int count, int32_t value) {
  // The range is tested before the key is read, and null tells orNumber to show the bare number. A
  // table whose first key is null needs its caller to deal with 0 beforehand.
  return value >= 0 && value < count ? text_Get(section, keys[value]) : nullptr;
}

// The null test has to come first, since building a std::string from a null pointer is undefined.
std::string orNumber(const char* text, int32_t value) { return text ? std::string(text) : number(value); }

// The number is padded to two places so that lists line up: group 5 named "Alpha" reads " 5 -
// Alpha".
std::string numberedEntry(int32_t n, const std::string& name) { return text_Format("%2i - %s", {n, name}); }

// The position in the key table is the stored team number, 0 to 4. A team outside it is shown as
// its number, so 7 reads "7".
std::string teamText(int32_t team) {
  static const char* const keys[] = {"NEUTRALTEAM", "GOODTEAM", "EVILTEAM", "YELLOWTEAM", "VIOLETTEAM"};
  return orNumber(keyText("Teams", keys, 5, team), team);
}

// Slot 0 is a placeholder that lets the class number index the table directly. The test for 1 to 6
// keeps the null key from text_Get, and other classes are shown as numbers.
std::string classText(int32_t item_class) {
  static const char* const keys[] = {nullptr, "TYPE_VECHILE", "TYPE_DECORATION", "TYPE_PERSON",
                                     "TYPE_MARKER", "TYPE_BUILDING", "TYPE_OBJECT"};
  if (item_class >= 1 && item_class <= 6) return text_Get("Item Type", keys[item_class]);
  return number(item_class);
}

// The definition found through def_index counts only when its item number agrees with the item's
// own type_id. An index that no longer fits the item therefore gives the type's number and not
// another definition's name.
std::string typeText(const MissionItem& it) {
  const ItemDef* def = items_Get(it.def_index);
  if (def && def->item_number == it.type_id) return fixedText(def->name);
  return number(it.type_id);
}

// Group 0 means no group. The upper bound protects the index into m.groups, and a number outside
// the table, negative ones included, is shown bare.
std::string groupText(const Mission& m, int32_t group) {
  if (group == 0) return text_Get("Med Resources", "NONE");
  if (group > 0 && group < kMaxGroups) return numberedEntry(group, fixedText(m.groups[group].description));
  return number(group);
}

// The same three cases as groupText, over the waypoint paths: 0 is none, a number inside the table
// gets its description, and the rest stay numbers.
std::string pathText(const Mission& m, int32_t path) {
  if (path == 0) return text_Get("Med Resources", "NONE");
  if (path > 0 && path < kMaxPaths) return numberedEntry(path, fixedText(m.paths[path].description));
  return number(path);
}

// Layers are stored from 0 but shown from 1: layer 0 named "Base" reads " 1 - Base". A layer
// without a name gets the text table's LAYERNAME format with the same raised number. A value
// outside the table is shown as stored, not raised.
std::string layerText(const Mission& m, int32_t layer) {
  if (layer < 0 || layer >= kMaxLayers) return number(layer);
  const std::string name = fixedText(m.layers[layer]);
  if (!name.empty()) return numberedEntry(layer + 1, name);
  return text_Format(text_Get("Dialog Message", "LAYERNAME"), {layer + 1});
}

// 0 returns before the lookup, because its slot in the table is null. The count of 9 includes that
// slot, so symbols 1 to 8 have texts.
std::string symbolText(int32_t symbol) {
  static const char* const keys[] = {nullptr,  "CIRCLE", "FILLEDCIRCLE", "DIAMOND",  "CROSS",
                                     "PERSON", "BOX",    "CIRCLEX",      "TRIANGLE"};
  if (symbol == 0) return text_Get("Med Resources", "NONE");
  return orNumber(keyText("Map Symbols", keys, 9, symbol), symbol);
}

// Built like symbolText: 0 is answered first because its key is null, and the count of 11 covers
// that slot and weapons 1 to 10. A new weapon needs both its key and a higher count.
std::string weaponText(int32_t weapon) {
  static const char* const keys[] = {nullptr, "M16", "AK47", "AK74", "DRAGUNOVA", "INGRAM_M11",
                                     "UZZI", "H&K_MP5_SD", "RPG", "COLT_45", "SUPPRESSED_22"};
  if (weapon == 0) return text_Get("Med Resources", "NONE");
  return orNumber(keyText("Weapons", keys, 11, weapon), weapon);
}

std::string alertText(int32_t alert) {
  static const char* const keys[] = {"GREEN", "YELLOW", "RED"};
  return orNumber(keyText("Colors", keys, 3, alert), alert);
}

// The person names are in the weapon table (da2wpn.bin), as the Item Attributes dialog reads them.
std::string personText(const TextTable* names, int32_t name_index) {
  // The index goes into the key as three digits, so 7 looks up STRNAME007. When the lookup gives
  // null, orNumber shows the index itself.
  return orNumber(text_FindNumbered(names, "PeopleNames", "STRNAME%0.3i", name_index), name_index);
}

std::string waypointNameText(int32_t index) {
  return orNumber(text_FindNumbered(text_Default(), "WPNames", "STRWPNAME%0.3i", index), index);
}

// A position as the attributes dialog's two edits show it: whole metres
// rounded down, and the remainder in 1/256 m.
std::string positionText(int32_t v) {
  // The shift rounds towards minus infinity and the mask gives the matching remainder, so metres
  // plus remainder/256 equals the stored value for negatives too. 1000 reads "3 m + 232/256" and
  // -1 reads "-1 m + 255/256".
  return text_Format("%i m + %i/256", {static_cast<int>(v >> 8), static_cast<int>(v & 255)});
}

// On when at least one bit of the mask is set. The masks in kFields have one bit apiece, so the
// answer is about a single flag.
std::string flagText(int32_t bits, int32_t mask) { return (bits & mask) ? ui("ON", "on") : ui("OFF", "off"); }

// ---- the item's values as the card and the attributes dialog name them

enum class Value {
  // What fieldValue computes for a row of kFields. Several rows may share one value, as the card
  // and the details panel do for the team. A new value needs a case in fieldValue and a row in
  // kFields, and kHeader marks a row that is only a heading.
  kHeader, kIndex, kId, kType, kClass, kTeam, kGroup, kPerson, kMetres, kHeading,
  kSsn, kLayer, kX, kY, kZ, kPitch, kSymbol, kNoLess, kNoMore, kAlert, kFov, kAccuracy,
  kPerception, kObliqueness, kWeapon, kPath, kNumber, kWaypointName, kDistance, kBit,
};

// One labelled row of the card or the details panel. Which pointers are null decides how
// fieldLabel finds the text, and bit has a meaning only with Value::kBit.
struct Field {
  const char* section;  // the label's text: a key of this section, or fixed text when null
  const char* key;
  const char* fallback;  // for the report's own labels (section "Report")
  Value value;
  int32_t bit = 0;
};

constexpr char kDialog[] = "Dialog Message";

// The card's fields come first; the details panel shows the rest.
constexpr int kCardFields = 9;
// The row order is a contract with the page's script, which reads labels and item values by
// position. The first kCardFields rows make the card, so a row added there needs that count raised
// and must not be a heading. The item index has to stay first, because the details panel builds
// its title from row 0. Rows after the card appear in the panel in this order.
const Field kFields[] = {
    {"Report", "CARD_INDEX", "Item", Value::kIndex},
    {"Report", "CARD_ID", "Id", Value::kId},
    {"Report", "CARD_TYPE", "Type", Value::kType},
    {"Report", "CARD_CLASS", "Class", Value::kClass},
    {"Report", "CARD_TEAM", "Team", Value::kTeam},
    {"Report", "CARD_GROUP", "Group", Value::kGroup},
    {"Report", "CARD_NAME", "Name", Value::kPerson},
    {"Report", "CARD_POSITION", "Position (m)", Value::kMetres},
    {"Report", "CARD_HEADING", "Heading", Value::kHeading},
    // the attributes dialog, in its order
    {"Report", "DETAIL_ID", "Id", Value::kSsn},
    {"Report", "DETAIL_CLASS", "Class", Value::kClass},
    {kDialog, "SUBTYPE", nullptr, Value::kType},
    {kDialog, "LAYER", nullptr, Value::kLayer},
    {kDialog, "POSITION", nullptr, Value::kHeader},
    {kDialog, "X_COORD", nullptr, Value::kX},
    {kDialog, "Y_COORD", nullptr, Value::kY},
    {kDialog, "Z_COORD", nullptr, Value::kZ},
    {kDialog, "FACING", nullptr, Value::kHeader},
    {kDialog, "HEADING", nullptr, Value::kHeading},
    {kDialog, "PITCH", nullptr, Value::kPitch},
    {kDialog, "MAP_SYMBOL", nullptr, Value::kSymbol},
    {kDialog, "REMOVE_IF", nullptr, Value::kHeader},
    {kDialog, "LESS_THAN", nullptr, Value::kBit, 0x10},
    {kDialog, "PLAYERS", nullptr, Value::kNoLess},
    {kDialog, "MORE_THAN", nullptr, Value::kBit, 0x20},
    {kDialog, "PLAYERS", nullptr, Value::kNoMore},
    {kDialog, "MULTIPLAYER", nullptr, Value::kBit, 0x40},
    {kDialog, "AI_VARIABLES", nullptr, Value::kHeader},
    {kDialog, "GROUP", nullptr, Value::kGroup},
    {kDialog, "TEAM", nullptr, Value::kTeam},
    {kDialog, "NAME", nullptr, Value::kPerson},
    {nullptr, "Alert State", nullptr, Value::kAlert},
    {kDialog, "FOV", nullptr, Value::kFov},
    {kDialog, "WEAPON_ACCURACY", nullptr, Value::kAccuracy},
    {kDialog, "PERCEPTION", nullptr, Value::kPerception},
    {nullptr, "Obliqueness", nullptr, Value::kObliqueness},
    {kDialog, "NPC_WEAPON", nullptr, Value::kWeapon},
    {kDialog, "WAYPOINTS", nullptr, Value::kHeader},
    {kDialog, "LIST", nullptr, Value::kPath},
    {kDialog, "NUMBER", nullptr, Value::kNumber},
    {kDialog, "NAME", nullptr, Value::kWaypointName},
    {kDialog, "DISTANCE", nullptr, Value::kDistance},
    {kDialog, "AI_ATTRIBUTES", nullptr, Value::kHeader},
    {kDialog, "BLIND", nullptr, Value::kBit, 0x1},
    {kDialog, "GUARDING", nullptr, Value::kBit, 0x2},
    {kDialog, "BREAK_LEFT", nullptr, Value::kBit, 0x4},
    {kDialog, "BREAK_RIGHT", nullptr, Value::kBit, 0x8},
    {kDialog, "STANDING", nullptr, Value::kBit, 0x100},
    {kDialog, "PRONE", nullptr, Value::kBit, 0x200},
    {kDialog, "SILENT", nullptr, Value::kBit, 0x400},
    {nullptr, "Berserk", nullptr, Value::kBit, 0x800},
    {kDialog, "CLIMB_LADDERS", nullptr, Value::kBit, 0x1000},
    {kDialog, "NO_WATER", nullptr, Value::kBit, 0x2000},
    {kDialog, "DEAF", nullptr, Value::kBit, 0x4000},
};

// Three forms, tested in this order: no section means the key is itself the label, as with
// "Berserk"; a fallback means a label of the report's own that the text table may override;
// otherwise the key is looked up in its section.
std::string fieldLabel(const Field& f) {
  if (!f.section) return f.key;
  if (f.fallback) return text_GetOr(f.section, f.key, f.fallback);
  return text_Get(f.section, f.key);
}

// The index is not checked here, so the caller keeps it below the item count. The result is plain
// text without HTML escaping: it travels as JSON, and the script inserts it as text, not as
// markup.
std::string fieldValue(const Mission& m, int index, const Field& f, const TextTable* names) {
  const MissionItem& it = m.items[index];
  switch (f.value) {
    // reportData writes -1 for headings without calling this function, so the case only keeps the
    // switch complete.
    case Value::kHeader: return "";
    case Value::kIndex: return number(index);
    case Value::kId: return number(it.id);
    case Value::kType: return typeText(it);
    case Value::kClass: return classText(it.item_class);
    case Value::kTeam: return teamText(it.team);
    case Value::kGroup: return groupText(m, it.group_id);
    case Value::kPerson: return personText(names, it.name_index);
    case Value::kMetres:
      // Whole metres, rounded down as in positionText but without the remainder: an x of 1000
      // reads 3 and an x of -1 reads -1.
      return text_Format("%i, %i, %i", {static_cast<int>(it.x >> 8), static_cast<int>(it.y >> 8),
                                       static_cast<int>(it.z >> 8)});
    case Value::kHeading: return number(it.heading);
    // The pattern around the id comes from the text table, so this row can look different from the
    // card's bare id.
    case Value::kSsn: return text_Format(text_Get("Items", "SSN"), {it.id});
    case Value::kLayer: return layerText(m, it.layer);
    case Value::kX: return positionText(it.x);
    case Value::kY: return positionText(it.y);
    case Value::kZ: return positionText(it.z);
    case Value::kPitch: return number(it.pitch);
    case Value::kSymbol: return symbolText(it.map_symbol);
    case Value::kNoLess: return number(it.nolessthan);
    case Value::kNoMore: return number(it.nomorethan);
    case Value::kAlert: return alertText(it.alert_state);
    case Value::kFov: return number(it.fov);
    case Value::kAccuracy: return number(it.waccuracy);
    case Value::kPerception: return number(it.perception);
    case Value::kObliqueness: return number(it.obliqueness);
    case Value::kWeapon: return weaponText(it.weapon_type);
    case Value::kPath: return pathText(m, it.waypoint_id);
    case Value::kNumber: return number(it.wpnumber);
    case Value::kWaypointName: return waypointNameText(it.ttoolindex);
    case Value::kDistance: return number(it.wpdistance);
    // The one case that needs the row as well as the item: f.bit selects which attribute flag the
    // row stands for.
    case Value::kBit: return flagText(it.bmsi_attributes, f.bit);
  }
  // Reached only with a number that is none of the enumerators, since each of them returns above.
  return "";
}

// The page's script reads the texts from one table of distinct strings.
class Strings {
 public:
  // Returns the string's number, giving a new string the next free one: adding "Name", "Red",
  // "Name" returns 0, 1, 0. Strings are never removed, so a number already written into the JSON
  // stays right while more are added.
  int add(const std::string& s) {
    const auto found = index_.find(s);
    if (found != index_.end()) return found->second;
    const int n = static_cast<int>(list_.size());
    list_.push_back(s);
    index_.emplace(s, n);
    return n;
  }
  // Complete only after the last add, which is why reportData writes this list at the end.
  const std::vector<std::string>& list() const { return list_; }

 private:
  // The two members describe the same set and have to grow together: list_[n] is the string whose
  // entry in index_ is n.
  std::vector<std::string> list_;
  std::map<std::string, int> index_;
};

// ---- the map layer

struct Layer {
  // Both members are references, so the mission and the map must outlive the Layer.
  const Mission& m;
  const ReportMap& map;
  // World to picture pixels: the view's centre lands in the middle of the picture and zoom is
  // pixels per world unit. With a width of 800 and a zoom of 0.5, a point 100 units right of the
  // centre is at 450.
  double sx(int64_t x) const { return map.width / 2 + map.zoom * static_cast<double>(x - map.centre_x); }
  // World y grows upwards and picture y downwards, hence the minus: with a height of 800 and a
  // zoom of 0.5, a point 100 units above the centre is at 350.
  double sy(int64_t y) const { return map.height / 2 - map.zoom * static_cast<double>(y - map.centre_y); }
  std::string point(const MissionItem& it) const { return coord(sx(it.x)) + "," + coord(sy(it.y)); }
};

// The symbols, one per class: a shape of about ten pixels and the heading
// tick, each item's own path (a thousand shared <use> symbols cost the
// browser more than their bytes).
const char* symbolOf(int32_t item_class) {
  // The shapes are drawn around 0,0, so the item's translate places them and a rotate turns them
  // about the item's own position. The tick points straight up, which is heading 0.
  switch (item_class) {
    case 1: return "M-5-4H5V4H-5ZM0 0V-9";                      // vehicle: a box
    case 2:
    case 6: return "M0-5L5 4H-5ZM0 0V-9";                       // decoration, object: a triangle
    case 3: return "M4 0A4 4 0 1 1-4 0A4 4 0 1 1 4 0ZM0 0V-9";  // person: a circle
    case 5: return "M-6-6H6V6H-6ZM0 0V-10";                     // building: a large box
    default: return "M5 0L0 5L-5 0L0-5ZM0 0V-9";                // marker and the rest: a diamond
  }
}

// The items' colours by team, as the map shows them by side; other teams grey.
std::string teamStyle() {
  // The grey rule has the same CSS specificity as the team rules below, so it must come first:
  // among equals the later rule wins, and an item with a team class gets its team's colour.
  std::string out = "#layer .item path{fill:#b4b4b4}";
  // The same range as known_team in svgLayer. A team added to only one of them would have a class
  // without a colour, or a colour that no item uses.
  for (int32_t team = 0; team <= 4; ++team) {
    // A blank item with nothing but its team set, so the colour depends on the team alone.
    MissionItem it{};
    it.team = team;
    out += "#layer .t" + number(team) + " path{fill:" + colour(map_ItemColour(it, false, 1)) + "}";
  }
  return out;
}

// The position sits on the group and the small offset on the text inside it. The script reads the
// group's translate as its anchor and adds a scale to it when zooming, so the text keeps both its
// size and its distance from the point on screen.
void appendLabel(std::string& out, double x, double y, const std::string& text) {
  out += "<g class=\"lbl\" transform=\"translate(" + coord(x) + " " + coord(y) + ")\"><text x=\"6\" y=\"-6\">" +
         report_EscapeHtml(text) + "</text></g>";
}

// Draws areas, then paths, then items; SVG paints later elements on top, so the items stay in
// reach of the pointer. It indexes shown by item number, so d.item_count must not exceed its size.
// The data- attributes written here are what the script finds elements by.
std::string svgLayer(const Mission& d, const MissionDerived& dv, const ReportMap& map, const std::vector<bool>& shown) {
  const Layer at{d, map};
  std::string out;
  // The viewBox equals the pixel size, so one SVG unit is one pixel of the full-size picture. The
  // script takes its own width and height from these attributes when it fits the map.
  out += "<svg id=\"layer\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(map.width) + "\" height=\"" +
         number(map.height) + "\" viewBox=\"0 0 " + number(map.width) + " " + number(map.height) +
         "\" data-centre-x=\"" + number(map.centre_x) + "\" data-centre-y=\"" + number(map.centre_y) +
         "\" data-zoom=\"" + real(map.zoom) + "\">";
  // area triggers: the rectangle of their corner markers, as the map draws them
  out += "<g id=\"areas\">";
  for (int n = 1; n < kMaxAreaTriggers; ++n) {
    const AreaExtent& a = dv.areas[static_cast<size_t>(n)];
    // The order of the tests matters: the marker's index is checked against both ends before it is
    // used in shown. An area whose westmost marker is not drawn is left out with it.
    if (a.number == 0 || a.westmost_marker < 0 || a.westmost_marker >= d.item_count || !shown[a.westmost_marker])
      continue;
    // The y axis is flipped, so max_y gives the top edge and min_y the bottom one. Swapping them
    // would make the height negative, and the rectangle would not be drawn.
    const double x0 = at.sx(a.min_x), x1 = at.sx(a.max_x), y0 = at.sy(a.max_y), y1 = at.sy(a.min_y);
    // data-first names the item that stands for the whole area: the script hides the area when
    // that marker is hidden, and highlights it when a problem about that marker is clicked.
    out += "<g class=\"area\" data-area=\"" + number(n) + "\" data-first=\"" + number(a.westmost_marker) +
           "\"><rect x=\"" + coord(x0) + "\" y=\"" + coord(y0) + "\" width=\"" + coord(x1 - x0) + "\" height=\"" +
           coord(y1 - y0) + "\" stroke=\"" + colour(map_ColourOfIndex(d.area_triggers[n].color)) + "\"/>";
    appendLabel(out, x0, y0, number(n));
    out += "</g>";
  }
  out += "</g><g id=\"paths\">";
  // waypoint paths: a line through the markers in their order, closed unless the path does not loop
  for (int n = 1; n < kMaxPaths; ++n) {
    const PathMembers& p = dv.paths[static_cast<size_t>(n)];
    // One marker makes no line, and a count above kMaxPathMembers is not used as a bound for
    // reading p.items.
    if (p.count < 2 || p.count > kMaxPathMembers) continue;
    const int first = p.items[0];
    // Only the first marker decides whether the path is drawn, and the script applies the same
    // rule through data-first. Later markers add their points even when they are not shown
    // themselves.
    if (first < 0 || first >= d.item_count || !shown[first]) continue;
    std::string points;
    for (int k = 0; k < p.count; ++k) {
      const int i = p.items[k];
      // A member with a bad index is dropped and the line runs on to the next one.
      if (i < 0 || i >= d.item_count) continue;
      // Tests the text and not k, so a dropped first member would leave no leading space.
      if (!points.empty()) points += ' ';
      points += at.point(d.items[i]);
    }
    // A polygon joins its last point to its first by itself, so a looping path needs no repeated
    // point; a polyline stays open.
    const bool loops = !(d.paths[n].attrib & kPathNoLoop);
    out += "<g class=\"path\" data-path=\"" + number(n) + "\" data-first=\"" + number(first) + "\"><" +
           (loops ? "polygon" : "polyline") + " points=\"" + points + "\" stroke=\"" +
           colour(map_ColourOfIndex(d.paths[n].color)) + "\"/>";
    appendLabel(out, at.sx(d.items[first].x), at.sy(d.items[first].y), number(n));
    out += "</g>";
  }
  out += "</g><g id=\"items\">";
  for (int i = 0; i < d.item_count; ++i) {
    if (!shown[i]) continue;
    const MissionItem& it = d.items[i];
    // Items of other teams get no team class and keep the grey of the first rule in teamStyle.
    const bool known_team = it.team >= 0 && it.team <= 4;
    // data-item-index is the key into the report data's items, while data-c and data-t are the
    // class and team the Show boxes test. The group's transform must start with this translate,
    // because the script reads the item's anchor from it.
    out += "<g class=\"item" + (known_team ? " t" + number(it.team) : std::string()) + "\" data-item-index=\"" +
           number(i) + "\" data-item-id=\"" + number(it.id) + "\" data-c=\"" + number(it.item_class) +
           "\" data-t=\"" + number(it.team) + "\" transform=\"translate(" + coord(at.sx(it.x)) + " " +
           coord(at.sy(it.y)) + ")\"><path d=\"" + symbolOf(it.item_class) + "\"";
    // The turn sits on the path and not on the group, whose transform the script rewrites at every
    // zoom. SVG turns clockwise for positive angles, so 90 points the tick right. 450 becomes 90,
    // -90 stays -90, and 720 leaves the attribute out.
    if (it.heading % 360) out += " transform=\"rotate(" + number(it.heading % 360) + ")\"";
    out += "/></g>";
  }
  out += "</g></svg>";
  return out;
}

// ---- the text sections

void row(std::string& out, const std::string& label, const std::string& value) {
  // Escapes both texts, so callers pass them plain; escaping them beforehand would show the
  // entities on the page. Line breaks survive, and the style sheet keeps them visible in the value
  // cell.
  out += "<tr><th>" + report_EscapeHtml(label) + "</th><td>" + report_EscapeHtml(value) + "</td></tr>";
}

// The stored id is searched for among the slot's rows and the first match gives the name. An id
// the slot does not list is shown as its number.
std::string equipmentText(EquipmentSlot slot, int32_t stored) {
  for (const EquipmentRow& r : equip_Rows(slot))
    if (r.id == stored) return text_Get("Weapons", r.key);
  return number(stored);
}

// Reuses the value list of the event catalogue for sub-goals, asked once for winning and once for
// losing. Each entry becomes a line of its own inside one table cell; an empty list gives an empty
// cell.
std::string conditionsText(const Mission& m, const TextTable* conditions, bool win) {
  VariableSlot slot;
  slot.list = win ? ValueList::kWinSubGoals : ValueList::kLoseSubGoals;
  EventContext ctx;
  ctx.mission = &m;
  ctx.conditions = conditions;
  std::string out;
  for (const ValueEntry& e : event_ValueList(slot, ctx)) out += e.text + "\n";
  return out;
}

std::string generalSection(const Mission& m, const TextTable* conditions) {
  const GeneralInfo& g = m.general;
  std::string out = "<section id=\"general\"><h2>" + report_EscapeHtml(ui("GENERAL", "General information")) +
                    "</h2><table class=\"kv\">";
  row(out, ui("NAME", "Name"), fixedText(g.name));
  row(out, ui("DESIGNER", "Designer"), fixedText(g.designer));
  row(out, ui("TERRAIN", "Terrain"), fixedText(g.terrain));
  row(out, ui("DIALOG_FILE", "Dialog file"), fixedText(g.cnv_file));
  row(out, ui("MISSION_FILE", "Mission file"), fixedText(g.tt_file));
  row(out, ui("PRIMARY", "Primary weapon"), equipmentText(EquipmentSlot::kPrimary, g.primary));
  row(out, ui("SECONDARY", "Secondary weapon"), equipmentText(EquipmentSlot::kSecondary, g.secondary));
  row(out, ui("AUXILIARY", "Auxiliary"), equipmentText(EquipmentSlot::kAuxiliary, g.auxiliary));
  row(out, ui("SIDEARM", "Sidearm"), equipmentText(EquipmentSlot::kSidearm, g.sidearm));
  row(out, ui("WIN", "Win conditions"), conditionsText(m, conditions, true));
  row(out, ui("LOSE", "Lose conditions"), conditionsText(m, conditions, false));
  // The count as the mission stores it. This section gets the mission itself and not the copy with
  // the clamped count, so the number can differ from the items drawn.
  row(out, ui("ITEMS", "Items"), number(m.item_count));
  row(out, ui("EVENTS", "Events"), number(m.event_count));
  out += "</table></section>";
  // The class "pre" keeps the briefing's line breaks and tabs, which report_EscapeHtml lets
  // through for this purpose.
  out += "<section id=\"briefing\"><h2>" + report_EscapeHtml(ui("BRIEFING", "Briefing")) +
         "</h2><p class=\"pre\">" + report_EscapeHtml(fixedText(m.briefing)) + "</p></section>";
  return out;
}

std::string groupsSection(const Mission& d, const MissionDerived& dv) {
  std::string out = "<section id=\"groups\"><h2>" + report_EscapeHtml(ui("GROUPS", "Groups")) +
                    "</h2><table class=\"list\"><tr><th>" + report_EscapeHtml(ui("NUMBER", "Number")) + "</th><th>" +
                    report_EscapeHtml(ui("NAME", "Name")) + "</th><th>" +
                    report_EscapeHtml(ui("MEMBERS", "Members")) + "</th></tr>";
  for (int n = 1; n < kMaxGroups; ++n) {
    const ItemGroup& g = d.groups[n];
    const std::string name = fixedText(g.description);
    const int32_t members = dv.group_sizes[static_cast<size_t>(n)];
    // A group is left out only when it has neither a name nor members. A named group without
    // members is listed with 0, and an unnamed one with members is listed with an empty name.
    if (name.empty() && members == 0) continue;
    out += "<tr data-group=\"" + number(n) + "\"><td>" + number(n) + "</td><td>" + report_EscapeHtml(name) +
           "</td><td>" + number(members) + "</td></tr>";
  }
  return out + "</table></section>";
}

std::string eventsSection(const Mission& m) {
  std::string out = "<section id=\"events\"><h2>" + report_EscapeHtml(ui("EVENTS", "Events")) + "</h2>";
  for (int e = 0; e < m.event_count && e < kMaxEvents; ++e) {
    const MissionEvent& ev = m.events[e];
    // The script finds an event by this id when a problem about it is clicked, and scrolls to it.
    // The number is the event's place in the table, counted from 0.
    out += "<div class=\"event\" id=\"event-" + number(e) + "\" data-event=\"" + number(e) + "\"><h3>" +
           report_EscapeHtml(evedit_EventEntry(m, e)) + "</h3><p>";
    // With the built-in texts, a delay of 5 and a reset of 10 read "delay 5 s, reset 10 s". The
    // flags below add their words after it, separated by commas, and more than one can apply.
    std::string times = text_Format("%s %i s, %s %i s", {ui("DELAY", "delay"), ev.delay_value,
                                                          ui("RESET", "reset"), ev.reset_value});
    if (ev.attrib & kEventReset) times += std::string(", ") + ui("RESET_AFTER", "reset after the reset time");
    if (ev.attrib & kEventPreMission) times += std::string(", ") + ui("PRE_MISSION", "pre-mission");
    if (ev.attrib & kEventPostMission) times += std::string(", ") + ui("POST_MISSION", "post-mission");
    out += report_EscapeHtml(times) + "</p>";
    // the rows as the event editor lists them, without its NEW_ entry
    const std::vector<std::string> triggers = evedit_TriggerList(ev), actions = evedit_ActionList(ev);
    out += "<h4>" + report_EscapeHtml(ui("TRIGGERS", "Triggers")) + "</h4><ul class=\"triggers\">";
    // Two limits: the stored row count cuts off the list's extra entry, and the list's own size
    // stops a count that is larger than the list.
    for (int r = 0; r < ev.trigger_count && r < static_cast<int>(triggers.size()); ++r)
      out += "<li>" + report_EscapeHtml(triggers[static_cast<size_t>(r)]) + "</li>";
    out += "</ul><h4>" + report_EscapeHtml(ui("ACTIONS", "Actions")) + "</h4><ul class=\"actions\">";
    for (int r = 0; r < ev.action_count && r < static_cast<int>(actions.size()); ++r)
      out += "<li>" + report_EscapeHtml(actions[static_cast<size_t>(r)]) + "</li>";
    out += "</ul></div>";
  }
  return out + "</section>";
}

// The heading counts the problems of both kinds. The subject and number on each entry tell the
// script what to select: an item, a path or an event. For other subjects a click marks the entry
// and clears the highlights on the map.
std::string problemsSection(const Mission& m, const std::vector<LintProblem>& problems) {
  std::string out = "<section id=\"problems\"><h2>" + report_EscapeHtml(ui("PROBLEMS", "Problems")) + " (" +
                    number(static_cast<int64_t>(problems.size())) + ")</h2><ul>";
  for (const LintProblem& p : problems) {
    out += "<li class=\"problem " + std::string(p.error ? "error" : "warning") + "\" data-problem-code=\"" +
           report_EscapeHtml(p.code) + "\" data-subject=\"" + lint_SubjectKey(p.subject) + "\"";
    // These two subjects carry no number on the page, so the script has no target to look for.
    if (p.subject != LintSubject::kField && p.subject != LintSubject::kGroup)
      out += " data-number=\"" + number(p.number) + "\"";
    out += " tabindex=\"0\">" + report_EscapeHtml(lint_RowText(m, p, p.error ? "error" : "warning")) + "</li>";
  }
  return out + "</ul></section>";
}

// The boxes all start checked, and the script runs its filter once at load, so the first view
// already follows them.
std::string toggles() {
  struct Toggle {
    const char* key;
    uint32_t bit;
  };
  // The bits must agree with the numbers written into the script: 0x10 for paths, 0x100 for areas,
  // one bit per class number and, from bit 16 up, one per team. Bits outside 0x17E and 0x1F0000
  // are forced on there, so a new toggle needs those masks widened or its box has no effect.
  static const Toggle kToggles[] = {
      {"VEHICLES", kShowVehicles},       {"PEOPLE", kShowPeople},         {"BUILDINGS", kShowBuildings},
      {"OBJECTS", kShowObjects},         {"DECORATIONS", kShowDecorations}, {"MARKERS", kShowMarkers},
      {"AREA_TRIGGERS", kShowAreaTriggers}, {"TEAM_BLUE", kShowTeamBlue}, {"TEAM_RED", kShowTeamRed},
      {"TEAM_GREEN", kShowTeamGreen},    {"TEAM_YELLOW", kShowTeamYellow}, {"TEAM_VIOLET", kShowTeamViolet},
  };
  std::string out = "<fieldset id=\"show\"><legend>" + report_EscapeHtml(text_Get("Med Window Text", "SHOW")) +
                    "</legend>";
  for (const Toggle& t : kToggles)
    out += "<label><input type=\"checkbox\" checked data-bit=\"" + number(t.bit) + "\" data-key=\"" + t.key +
           "\"> " + report_EscapeHtml(text_Get("Med Window Text", t.key)) + "</label>";
  return out + "</fieldset>";
}

// The data the script reads: the strings, the fields' labels and every drawn item's values.
std::string reportData(const Mission& d, const std::vector<bool>& shown, const ReportMap& map,
                       const TextTable* names) {
  // Texts are numbered as labels and items are written, and the table itself comes last, once no
  // more can be added. The script parses the whole object before it looks anything up, so the
  // order inside it does not matter there.
  Strings strings;
  std::string json;
  JsonWriter j(&json, true);
  j.beginObject();
  // Kept as a whole number of millionths. With a zoom of 0.125 pixels per unit and 256 units to
  // the metre, a metre is 32 pixels and the value is 31250, that is 0.03125 m per pixel. The
  // script divides it by 1e6 and by its current scale for the scale bar. The test avoids dividing
  // by a zoom of 0.
  j.value("metres_per_pixel_e6",
          static_cast<int64_t>(map.zoom > 0 ? 1e6 / (map.zoom * kWorldUnitsPerMetre) : 0));
  j.value("card_fields", kCardFields);
  j.beginArray("labels");
  // One number per row of kFields, in table order. Rows with equal labels, such as the two for
  // PLAYERS, share one string.
  for (const Field& f : kFields) j.number(strings.add(fieldLabel(f)));
  j.endArray();
  j.beginArray("headers");
  for (size_t k = 0; k < sizeof kFields / sizeof kFields[0]; ++k)
    if (kFields[k].value == Value::kHeader) j.number(static_cast<int64_t>(k));
  j.endArray();
  j.beginObject("items");
  for (int i = 0; i < d.item_count; ++i) {
    // Items that are not drawn have no entry. The script looks items up by the same index the SVG
    // carries and does nothing when it finds none.
    if (!shown[i]) continue;
    j.beginArray(number(i).c_str());
    // -1 can't be a string's number, so the script takes it as the sign of a heading row. Only the
    // details panel tests for it; the card uses its numbers directly.
    for (const Field& f : kFields) j.number(f.value == Value::kHeader ? -1 : strings.add(fieldValue(d, i, f, names)));
    j.endArray();
  }
  j.endObject();
  j.beginArray("strings");
  for (const std::string& s : strings.list()) j.string(s);
  j.endArray();
  j.endObject();
  return json;
}

// Declared ahead because pageParts uses both texts while their definitions stand at the end. The
// size is unknown up to there, so sizeof can't be used; they are appended as zero-terminated
// strings.
extern const char kStyle[];
extern const char kScript[];

}  // namespace

// The result fits both element text and quoted attributes, as both kinds of quote are replaced.
// The loop variable is unsigned so that bytes above 0x7F compare as 128 to 255 and not as negative
// numbers.
std::string report_EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\n':
      case '\t': out += static_cast<char>(c); break;
      default:
        // Other control characters, DEL included, become a space: HTML does not allow them, not
        // even as character references.
        if (c < 0x20 || c == 0x7F) {
          out += ' ';
        } else if (c > 0x7F) {
          // texts are single bytes: each the Latin-1 character of its value
          char buf[10];
          // The page is declared as UTF-8, where a lone byte such as 0xE9 would be malformed, so
          // it is written as a reference: "&#xe9;". That is six characters and a terminator, which
          // fits the buffer.
          std::snprintf(buf, sizeof buf, "&#x%02x;", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string report_ScriptJson(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (char c : json) {
    switch (c) {
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default: out += c;
    }
  }
  return out;
}

std::string report_Base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each group of three bytes, a partial last one included, takes four digits: 4 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for an empty or one-byte input. The
  // bytes 4D 61 6E give "TWFu".
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    // v has 24 bits, so the top six need no mask.
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes are left over, and the missing ones count as zero. One byte gives two digits
  // and two "=", two bytes give three digits and one "=": 4D becomes "TQ==" and 4D 61 becomes
  // "TWE=".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t v = (uint32_t(bytes[i]) << 16) | (two ? uint32_t(bytes[i + 1]) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

namespace {

// The page without its map picture: the text before the picture's base64 digits and the text after them.
struct PageParts {
  // The first part ends inside the image's open src attribute, right after the data prefix, and
  // the second begins with its closing quote. Nothing but base64 digits may go between them. The
  // split lets report_Make try another picture without building the page again.
  std::string before, after;
};

// Works with two missions: d, the copy, for what indexes items or uses derived data, and m, as
// stored, for the JSON dump, the problems and the general and event texts.
PageParts pageParts(const Mission& m, const ReportMap& map, const std::vector<LintProblem>& problems,
                    const TextTable* conditions, bool describe_events) {
  // a copy with the item count kept inside the table, and its derived data
  std::unique_ptr<Mission, void (*)(Mission*)> copy(mission_New(), mission_Delete);
  Mission& d = *copy;
  mission_CopyInto(d, m);
  // The count has to be clamped before mission_Derive runs and before shown is sized. From here on
  // d.item_count equals shown's size, and svgLayer and reportData depend on that.
  const int count = d.item_count < 0 ? 0 : (d.item_count > kMaxItems ? kMaxItems : d.item_count);
  d.item_count = count;
  const std::unique_ptr<MissionDerived> derived = mission_Derive(d);
  // the items the editor's map shows at start-up; the page's toggles hide the rest as its Show box does
  std::vector<bool> shown(static_cast<size_t>(count));
  // An item that fails this test is left out of the page altogether, both the drawing and the
  // data, so no toggle can bring it back.
  for (int i = 0; i < count; ++i) shown[static_cast<size_t>(i)] = map_ItemShown(d, i, kShowInitial);

  std::string dump;
  {
    JsonWriter j(&dump, true);
    // The dump describes the mission as stored, not the clamped copy; mission_json.cpp limits the
    // counts in its own loops.
    report_MissionJson(j, m, describe_events);
  }
  const std::string name = fixedText(m.general.name);
  PageParts parts;
  std::string& out = parts.before;
  // The policy allows inline style and script and data: images and refuses the rest, so the page
  // is complete in one file. A font, script or request from elsewhere would be blocked by the
  // browser.
  out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
         "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += report_EscapeHtml(text_Format("%s - %s", {ui("TITLE", "Mission report"), name}));
  out += "</title>\n<style>";
  out += kStyle;
  out += teamStyle();
  // The image's width and height are set to the full map size whatever the PNG's own size is. A
  // smaller picture is stretched to the same box and stays lined up with the SVG layer on top of
  // it.
  out += "</style></head><body>\n<header><h1>" + report_EscapeHtml(name) + "</h1><p>" +
         report_EscapeHtml(fixedText(m.general.designer)) + "</p></header>\n<main><div id=\"map\">" +
         "<div id=\"stage\" style=\"width:" + number(map.width) + "px;height:" + number(map.height) +
         "px\"><img id=\"terrain\" alt=\"\" width=\"" + number(map.width) + "\" height=\"" + number(map.height) +
         "\" src=\"data:image/png;base64,";
  std::string& rest = parts.after;
  // Closes the src attribute that the first part left open.
  rest += "\">";
  rest += svgLayer(d, *derived, map, shown);
  rest += "</div><div id=\"scale\"><div id=\"scalebar\"></div><span id=\"scaletext\"></span></div>"
         "<div id=\"card\" hidden></div></div>\n<aside>";
  rest += toggles();
  rest += "<div id=\"details\" hidden><h2 id=\"details-title\"></h2><table class=\"kv\" id=\"details-table\">"
         "</table></div>";
  rest += problemsSection(m, problems);
  rest += "</aside></main>\n<div id=\"text\">";
  rest += generalSection(m, conditions);
  rest += groupsSection(d, *derived);
  rest += eventsSection(m);
  rest += "</div>\n<script type=\"application/json\" id=\"mission-data\">";
  rest += report_ScriptJson(dump);
  rest += "</script>\n<script type=\"application/json\" id=\"report-data\">";
  // The table given for the conditions is also the one the person names are read from, so it is
  // passed as names here.
  rest += report_ScriptJson(reportData(d, shown, map, conditions));
  rest += "</script>\n<script>";
  // The script comes last because it runs as soon as the parser reaches it: the elements it looks
  // up and both JSON blocks must already be in the page.
  rest += kScript;
  rest += "</script>\n</body></html>\n";
  return parts;
}

}  // namespace

// For a map whose PNG is already at hand: it is embedded as it is, with no size budget. The centre
// and zoom in map must be those the picture was drawn with, or the SVG layer will not fit it.
std::string report_Html(const Mission& m, const ReportMap& map, const std::vector<LintProblem>& problems,
                        const TextTable* conditions, bool describe_events) {
  const PageParts parts = pageParts(m, map, problems, conditions, describe_events);
  return parts.before + report_Base64(map.png) + parts.after;
}

std::string report_Make(const Mission& m, const TerrainMaps* maps, const std::vector<LintProblem>& problems,
                        const TextTable* conditions, bool describe_events, ReportPngEncoder encode_png) {
  // The view is worked out once, for the full size. The SVG layer is built from it, so later
  // pictures have to show exactly the same area.
  const ViewState view = report_MapView(m, kReportMapSide, kReportMapSide);
  ReportMap map;
  map.width = map.height = kReportMapSide;
  map.centre_x = view.centre_x;
  map.centre_y = view.centre_y;
  map.zoom = view.zoom;
  // Built before the pictures are drawn, since the page's own length decides how much of the
  // budget is left for them.
  const PageParts parts = pageParts(m, map, problems, conditions, describe_events);
  // the picture at full size, or once more smaller when the page would pass the budget:
  // the picture's bytes shrink about as its pixels do
  int side = kReportMapSide;
  std::string digits;
  // Two attempts at most. The second picture is used whatever its size, so a page can still end up
  // above the budget.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ViewState v = view;
    // The zoom shrinks with the side, so the smaller picture covers the same ground: half the side
    // goes with half the zoom.
    v.zoom = static_cast<float>(view.zoom * side / kReportMapSide);
    const std::vector<uint32_t> pixels = report_DrawMap(m, maps, v, side, side);
    digits = report_Base64(encode_png(pixels.data(), side, side));
    const size_t fixed = parts.before.size() + parts.after.size();
    // Stops when the page fits, or when the picture is already at its smallest side and drawing it
    // again would gain nothing.
    if (fixed + digits.size() <= kReportBudget || side <= kReportMinSide) break;
    // The sizes are unsigned, so a plain subtraction would wrap round when the page alone is over
    // the budget. Room is then 0 and the side falls to the minimum.
    const double room = kReportBudget > fixed ? static_cast<double>(kReportBudget - fixed) : 0.0;
    // The bytes go with the area, so the side changes by the square root; the 0.9 leaves a margin
    // as this is only an estimate. With room for 4 MB and 9 MB of digits, the root is about 0.67
    // and the factor 0.6.
    const double shrink = std::sqrt(room / static_cast<double>(digits.size())) * 0.9;
    // Rounds down to a multiple of 16 but not below the minimum: a side of 1000 and a factor of
    // 0.6 give 600, then 592.
    side = std::max(kReportMinSide, static_cast<int>(side * shrink) / 16 * 16);
  }
  return parts.before + digits + parts.after;
}

namespace {

// Some rules carry the script's behaviour: "off" hides what the toggles exclude, "hl" marks the
// selection, and the stage's transform-origin of 0 0 is what the pan and zoom arithmetic assumes.
// Lines of paths and areas keep their width through non-scaling-stroke, while items and labels are
// scaled back by the script.
const char kStyle[] = R"CSS(
*{box-sizing:border-box}
body{margin:0;font:14px/1.4 system-ui,sans-serif;background:#f4f4f0;color:#222}
header{padding:8px 16px;background:#263238;color:#eee}
header h1{margin:0;font-size:20px}header p{margin:0;opacity:.8}
main{display:flex;gap:12px;padding:12px;align-items:flex-start}
#map{position:relative;flex:1 1 auto;height:78vh;min-height:400px;overflow:hidden;background:#111;border:1px solid #555;cursor:grab;user-select:none}
#map.dragging{cursor:grabbing}
#stage{position:absolute;left:0;top:0;transform-origin:0 0}
#stage img{position:absolute;left:0;top:0;image-rendering:pixelated}
#layer{position:absolute;left:0;top:0;overflow:visible}
#layer .item path{stroke:#000;stroke-width:1;fill-opacity:.9}
#layer .item{cursor:pointer}
#layer .item.hl path{stroke:#ff0;stroke-width:3}
#layer .path polyline,#layer .path polygon,#layer .area rect{fill:none;stroke-width:2;vector-effect:non-scaling-stroke}
#layer .path.hl polyline,#layer .path.hl polygon,#layer .area.hl rect{stroke:#ff0;stroke-width:4}
#layer .lbl text{font:bold 12px system-ui,sans-serif;fill:#fff;stroke:#000;stroke-width:3px;paint-order:stroke}
#layer .off{display:none}
#scale{position:absolute;left:12px;bottom:12px;background:rgba(255,255,255,.85);padding:2px 6px;border-radius:3px;font-size:12px}
#scalebar{height:6px;border:2px solid #000;border-top:none;width:100px}
#card{position:absolute;pointer-events:none;background:rgba(255,255,255,.95);border:1px solid #333;border-radius:4px;padding:4px 8px;font-size:12px;max-width:320px;box-shadow:0 2px 6px rgba(0,0,0,.4)}
#card div{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
#card b{display:inline-block;min-width:90px}
aside{flex:0 0 340px;max-height:80vh;overflow:auto}
fieldset{border:1px solid #aaa;background:#fff;margin:0 0 8px}
fieldset label{display:inline-block;width:48%}
#details,#problems{background:#fff;border:1px solid #aaa;padding:6px;margin-bottom:8px}
#details h2,#problems h2{font-size:15px;margin:0 0 4px}
table.kv{border-collapse:collapse;width:100%}
table.kv th{text-align:left;font-weight:600;padding:1px 8px 1px 0;vertical-align:top;white-space:nowrap}
table.kv td{white-space:pre-wrap}
table.kv tr.hdr th{padding-top:6px;color:#555}
#problems ul{list-style:none;margin:0;padding:0}
.problem{padding:3px 4px;border-left:4px solid #e0a000;margin:2px 0;cursor:pointer}
.problem.error{border-color:#c00}
.problem.active{background:#fff3b0}
#text{padding:0 12px 24px;display:grid;grid-template-columns:repeat(auto-fit,minmax(360px,1fr));gap:12px}
#text section{background:#fff;border:1px solid #aaa;padding:8px}
#text h2{font-size:16px;margin:0 0 6px}
#events{grid-column:1/-1;columns:360px}
#events h2{column-span:all}
.event{break-inside:avoid}
.pre{white-space:pre-wrap}
table.list{border-collapse:collapse}table.list td,table.list th{padding:1px 8px;text-align:left}
.event{border-top:1px solid #ddd;padding:4px 0}.event h3{font-size:14px;margin:2px 0}.event h4{font-size:13px;margin:4px 0 0}
.event ul{margin:0;padding-left:20px}.event.hl{background:#fff3b0}
)CSS";

// The view is scale, tx and ty; draw applies them to the stage and gives items and labels 1/scale,
// so they keep their size on screen. The wheel holds the point under the pointer still: with it at
// 100, tx at 20 and a factor of 2, tx becomes -60. A drag of more than 3 pixels leaves
// data-dragged behind, so the click that ends it selects nothing. data-ready is set last, after
// the first filter and fit.
const char kScript[] = R"JS(
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("report-data").textContent);
  var S = data.strings;
  var map = document.getElementById("map"), stage = document.getElementById("stage");
  var layer = document.getElementById("layer");
  var W = layer.width.baseVal.value, H = layer.height.baseVal.value;
  var card = document.getElementById("card");
  var anchors = [], items = {}, flags = 0;
  var scale = 1, tx = 0, ty = 0, frame = 0;

  Array.prototype.forEach.call(layer.querySelectorAll(".item, .lbl"), function (g) {
    var m = g.transform.baseVal.getItem(0).matrix;
    anchors.push({ el: g, x: m.e, y: m.f });
  });
  Array.prototype.forEach.call(layer.querySelectorAll(".item"), function (g) {
    items[g.getAttribute("data-item-index")] = g;
  });

  function draw() {
    frame = 0;
    stage.style.transform = "translate(" + tx + "px," + ty + "px) scale(" + scale + ")";
    var k = 1 / scale;
    for (var i = 0; i < anchors.length; i++) {
      var a = anchors[i];
      a.el.setAttribute("transform", "translate(" + a.x + " " + a.y + ") scale(" + k + ")");
    }
    // a bar of a round length in metres, about a hundred pixels long
    var mpp = data.metres_per_pixel_e6 / 1e6 / scale;
    var len = 1, steps = [1, 2, 5];
    for (var e = 1e-3; e < 1e7; e *= 10) {
      for (var s = 0; s < 3; s++) if (steps[s] * e / mpp <= 120) len = steps[s] * e;
    }
    document.getElementById("scalebar").style.width = Math.round(len / mpp) + "px";
    document.getElementById("scaletext").textContent = len + " m";
  }
  // the map's box inside its border, where the stage lies
  function inner() {
    var r = map.getBoundingClientRect();
    return { left: r.left + map.clientLeft, top: r.top + map.clientTop, width: map.clientWidth,
             height: map.clientHeight };
  }
  function redraw() { if (!frame) frame = requestAnimationFrame(draw); }
  function fit() {
    var r = inner();
    scale = Math.min(r.width / W, r.height / H);
    tx = (r.width - W * scale) / 2;
    ty = (r.height - H * scale) / 2;
    draw();
  }

  map.addEventListener("wheel", function (e) {
    e.preventDefault();
    var r = inner(), cx = e.clientX - r.left, cy = e.clientY - r.top;
    var next = Math.min(256, Math.max(0.02, scale * Math.exp(-e.deltaY * 0.0015)));
    var f = next / scale;
    tx = cx - (cx - tx) * f;
    ty = cy - (cy - ty) * f;
    scale = next;
    redraw();
  }, { passive: false });

  var drag = null;
  map.addEventListener("mousedown", function (e) {
    if (e.button !== 0) return;
    drag = { x: e.clientX, y: e.clientY, tx: tx, ty: ty, moved: false };
  });
  window.addEventListener("mousemove", function (e) {
    if (!drag) return;
    var dx = e.clientX - drag.x, dy = e.clientY - drag.y;
    if (Math.abs(dx) + Math.abs(dy) > 3) { drag.moved = true; map.classList.add("dragging"); }
    if (!drag.moved) return;
    tx = drag.tx + dx;
    ty = drag.ty + dy;
    redraw();
  });
  window.addEventListener("mouseup", function () {
    var was = drag;
    drag = null;
    map.classList.remove("dragging");
    if (was && was.moved) map.setAttribute("data-dragged", "1");
  });

  function row(table, label, value, header) {
    var tr = document.createElement("tr"), th = document.createElement("th");
    th.textContent = label;
    tr.appendChild(th);
    if (header) tr.className = "hdr";
    else { var td = document.createElement("td"); td.textContent = value; tr.appendChild(td); }
    table.appendChild(tr);
  }
  function values(index) { return data.items[index]; }

  layer.addEventListener("mouseover", function (e) {
    var g = e.target.closest ? e.target.closest(".item") : null;
    if (!g) return;
    var v = values(g.getAttribute("data-item-index"));
    if (!v) return;
    card.textContent = "";
    for (var f = 0; f < data.card_fields; f++) {
      var line = document.createElement("div"), b = document.createElement("b");
      b.textContent = S[data.labels[f]];
      line.appendChild(b);
      line.appendChild(document.createTextNode(" " + S[v[f]]));
      card.appendChild(line);
    }
    var r = inner(), gr = g.getBoundingClientRect();
    var x = gr.right - r.left + 8, y = gr.top - r.top;
    card.hidden = false;
    if (x + card.offsetWidth > r.width) x = gr.left - r.left - card.offsetWidth - 8;
    if (y + card.offsetHeight > r.height) y = r.height - card.offsetHeight;
    card.style.left = Math.max(0, x) + "px";
    card.style.top = Math.max(0, y) + "px";
  });
  layer.addEventListener("mouseout", function (e) {
    if (e.target.closest && e.target.closest(".item")) card.hidden = true;
  });

  function showDetails(index) {
    var v = values(index);
    if (!v) return;
    var table = document.getElementById("details-table");
    table.textContent = "";
    document.getElementById("details-title").textContent = S[data.labels[0]] + " " + S[v[0]];
    for (var f = data.card_fields; f < data.labels.length; f++)
      row(table, S[data.labels[f]], v[f] < 0 ? "" : S[v[f]], v[f] < 0);
    document.getElementById("details").hidden = false;
  }
  layer.addEventListener("click", function (e) {
    if (map.getAttribute("data-dragged")) { map.removeAttribute("data-dragged"); return; }
    var g = e.target.closest ? e.target.closest(".item") : null;
    if (!g) return;
    select([g]);
    showDetails(g.getAttribute("data-item-index"));
  });

  function visible(g) { return !!g && !g.classList.contains("off"); }
  function applyFlags() {
    var boxes = document.querySelectorAll("#show input");
    flags = 0;
    Array.prototype.forEach.call(boxes, function (b) { if (b.checked) flags |= +b.getAttribute("data-bit"); });
    // items outside the Show box's classes and teams stay as they are
    flags |= ~(0x17E | 0x1F0000);
    Object.keys(items).forEach(function (k) {
      var g = items[k];
      var c = +g.getAttribute("data-c"), t = +g.getAttribute("data-t");
      // the map's shown test: the class bit and the team bit
      var on = c >= 0 && c < 32 && t >= 0 && t < 16 && (flags & (1 << c)) && (flags & (1 << (t + 16)));
      g.classList.toggle("off", !on);
    });
    Array.prototype.forEach.call(layer.querySelectorAll(".path"), function (g) {
      g.classList.toggle("off", !((flags & 0x10) && visible(items[g.getAttribute("data-first")])));
    });
    Array.prototype.forEach.call(layer.querySelectorAll(".area"), function (g) {
      g.classList.toggle("off", !((flags & 0x100) && visible(items[g.getAttribute("data-first")])));
    });
  }
  document.getElementById("show").addEventListener("change", applyFlags);

  function select(list) {
    Array.prototype.forEach.call(document.querySelectorAll(".hl"), function (x) { x.classList.remove("hl"); });
    list.forEach(function (x) { if (x) x.classList.add("hl"); });
  }
  function centreOn(el) {
    var box = el.getBBox ? el.getBBox() : null;
    if (!box) return;
    var r = inner();
    var cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    var m = el.transform && el.transform.baseVal.numberOfItems ? el.transform.baseVal.getItem(0).matrix : null;
    if (m && el.classList.contains("item")) { cx = m.e; cy = m.f; }
    if (scale < 2 && el.classList.contains("item")) scale = 2;
    tx = r.width / 2 - cx * scale;
    ty = r.height / 2 - cy * scale;
    draw();
  }
  Array.prototype.forEach.call(document.querySelectorAll(".problem"), function (li) {
    li.addEventListener("click", function () {
      Array.prototype.forEach.call(document.querySelectorAll(".problem.active"), function (x) {
        x.classList.remove("active");
      });
      li.classList.add("active");
      var subject = li.getAttribute("data-subject"), n = li.getAttribute("data-number"), target = null;
      var extra = [];
      if (subject === "item") {
        target = items[n] || null;
        layer.querySelectorAll('.area[data-first="' + n + '"]').forEach(function (a) { extra.push(a); });
        if (target) showDetails(n);
      } else if (subject === "path") {
        target = layer.querySelector('.path[data-path="' + n + '"]');
      } else if (subject === "event") {
        var ev = document.getElementById("event-" + n);
        if (ev) { select([ev]); ev.scrollIntoView({ block: "center" }); }
        return;
      }
      select([target].concat(extra));
      if (target) centreOn(target);
    });
  });

  applyFlags();
  fit();
  if (window.performance && performance.mark) performance.mark("report-drawn");
  window.addEventListener("resize", fit);
  document.body.setAttribute("data-ready", "1");
})();
)JS";

}  // namespace
