/*
 * Generates a complete sample game folder, from archives and loose files to two missions, out of
 * built-in sources, terrains and models. demo_Build first writes the data files and an installer
 * kit, then enters the folder and loads it, because the missions are built from the item
 * definitions found there. The generated terrains serve twice: as images in an archive and as the
 * ground that decides where scenery may stand. demo_PlaceStandIns is a separate step that copies
 * programs into the same folder. Both return false with an optional message at the first failure
 * and leave the files already written in place.
 */
#include "tools/demo/demo_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "tools/common/stb_write.h"
#include "core/formats/pcx_writer.h"
#include "core/data/file_layer.h"
#include "core/data/item_defs.h"
#include "core/data/utilities.h"
#include "core/events/event_table.h"
#include "core/mission/mission.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_writer.h"
#include "core/data/scramble.h"
#include "core/game/game_data.h"
#include "core/data/sunsets.h"
#include "tools/common/game_writers.h"
#include "tools/demo/demo_models.h"
#include "tools/demo/demo_terrain.h"

namespace {

namespace fs = std::filesystem;
constexpr int kValleyWater = 52;
constexpr int kCoastWater = 40;

ByteVec bytesOf(const std::string& s) { return ByteVec(s.begin(), s.end()); }

// Existing carriage returns are dropped before new ones are added, so "a\nb" and "a\r\nb" both
// come out as "a\r\nb" and a second pass changes nothing.
std::string crlf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Parent folders are not created here: if the file cannot be opened, the stream stays in its
// failed state and the result is false.
bool writeFile(const fs::path& p, const ByteVec& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(f);
}

// The four signature bytes stay in clear before the encoded body. Line ends are converted first,
// because the encoding has to cover the final bytes and their final count.
ByteVec scrambledItemsDef() {
  ByteVec body = bytesOf(crlf(demo_Source("items_def.txt")));
  scramble_DefEncode(body.data(), body.size(), kItemsDefScrambleKey);
  ByteVec out(4 + body.size());
  std::copy(kScrambleSignature, kScrambleSignature + 4, out.begin());
  std::copy(body.begin(), body.end(), out.begin() + 4);
  return out;
}

// The loop runs over px while the buffer is sized from w and h, so px must hold exactly w * h
// pixels.
ByteVec jpegOf(const std::vector<uint32_t>& px, int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (size_t i = 0; i < px.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(px[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(px[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(px[i]);
  }
  ByteVec out;
  // The encoder hands its output over in pieces, and each call appends one to the vector passed as
  // context.
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<ByteVec*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 3, rgb.data(), 88);
  return out;
}

// Four tag bytes, then width and height as 32-bit and the samples as 16-bit values, low byte
// first. A width of 1024 becomes 00 04 00 00, and a 1024 by 1024 map takes 12 + 2,097,152 bytes.
ByteVec r16Of(const std::vector<uint16_t>& samples, int w, int h) {
  ByteVec b = {0x52, 0x31, 0x36, 0x61};
  for (int v : {w, h})
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
  for (uint16_t s : samples) {
    b.push_back(static_cast<uint8_t>(s));
    b.push_back(static_cast<uint8_t>(s >> 8));
  }
  return b;
}

// Palette entry i is the grey (i, i, i), so an index is at the same time its own brightness: a
// height of 200 is shown as 200, 200, 200.
ByteVec greyPcx(const std::vector<uint8_t>& idx, int w, int h) {
  uint8_t palette[768];
  for (int i = 0; i < 256; ++i) palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = static_cast<uint8_t>(i);
  return pcx_Encode(idx.data(), palette, w, h);
}

// ---- sample missions ----

struct Placer {
  // Held by reference, so a Placer must not outlive its mission.
  Mission& m;
  // Positions are given in terrain columns and rows and converted to world units here. A negative
  // index from mission_AddNewItem is passed back before any field is touched; otherwise the result
  // is the item's index, through which callers set fields that have no parameter, such as the
  // team.
  int add(int32_t type, double col, double row, int32_t heading = 0, int32_t group = 0, int32_t layer = 0) {
    const int i = mission_AddNewItem(m, type, demo_WorldX(col), demo_WorldY(row), 0);
    if (i < 0) return i;
    m.items[i].heading = heading;
    m.items[i].group_id = group;
    m.items[i].layer = layer;
    return i;
  }
  // Markers of one path share waypoint_id, and wpnumber gives their place along it, counted from
  // 0. The layer is always 1, whatever that layer is called in the mission.
  int waypoint(int32_t path, int32_t number, double col, double row, int32_t name) {
    const int i = add(kWaypointMarkerType, col, row);
    m.items[i].waypoint_id = path;
    m.items[i].wpnumber = number;
    m.items[i].ttoolindex = name;
    m.items[i].layer = 1;
    return i;
  }
  // Here wpnumber carries the area trigger's number instead of a place in a path. The missions
  // call this twice per trigger, with opposite corners of the rectangle.
  int corner(int32_t trigger, double col, double row) {
    const int i = add(kAreaCornerType, col, row);
    m.items[i].wpnumber = trigger;
    return i;
  }
};

// A variable the row's type does not use holds -1, as the event editor stores it.
EventTrigger trig(int32_t flags, int32_t type, int32_t cond, int32_t v1, int32_t v2 = -1, int32_t v3 = -1) {
  // Callers set at most three variables; the fourth is always -1.
  return EventTrigger{{flags, type, cond, v1, v2, v3, -1, 0}};
}
EventAction act(int32_t type, int32_t sub, int32_t v1, int32_t v2 = -1) {
  return EventAction{{0, type, sub, v1, v2, -1, -1, 0}};
}

// Picks random spots in a square of 2 * radius a side and keeps those on the wanted ground code
// and out of the water. The fixed seed makes the choice of spots repeatable. Tries are capped at
// 40 per item, 2800 for a count of 70, so the loop ends even where the ground is rare, with fewer
// items than asked for.
void scatter(Placer& p, const DemoTerrain& t, double c0, double r0, double radius, int count, uint8_t ground,
             const std::vector<int32_t>& types, int32_t layer, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(-radius, radius);
  int placed = 0;
  for (int tries = 0; tries < count * 40 && placed < count; ++tries) {
    const double c = c0 + d(rng), r = r0 + d(rng);
    const uint8_t g = t.chars[static_cast<size_t>(demo_Texel(static_cast<int>(c), static_cast<int>(r)))];
    // The fractional position is cut to whole texels for the lookup, while the item itself keeps
    // the fraction.
    if (g != ground || t.water[static_cast<size_t>(demo_Texel(static_cast<int>(c), static_cast<int>(r)))]) continue;
    p.add(types[rng() % types.size()], c, r, static_cast<int32_t>(rng() % 360), 0, layer);
    ++placed;
  }
}

// Fills the mission from scratch: general information, names of layers, groups, paths and areas,
// then items, then events. Items refer to groups, paths and areas by index, so a change to a
// number in one part has to be carried into the others.
void valleyMission(Mission& m, const DemoTerrain& t) {
  mission_Clear(m);
  GeneralInfo& g = m.general;
  str_Copy(g.name, "Operation Ashfall");
  str_Copy(g.designer, "Korvane toolkit");
  str_Copy(g.terrain, "valley.trn");
  str_Copy(g.cnv_file, "ashfall.dbf");
  str_Copy(g.tt_file, "ashfall.rc");
  g.attrib = 0x1000000;  // cooperative
  g.sunset = 1;
  g.arty = 2;
  // the default equipment comes from the general information's lists
  g.primary = 9;     // M203
  g.secondary = 20;  // SMAW
  g.auxiliary = 31;  // kevlar vest
  g.sidearm = 6;     // SOCOM
  g.wind_speed = 12;
  g.wind_direction = 270;
  g.wp_names_blue[0] = 1;
  g.wp_names_red[0] = 4;
  m.subgoals_win[0] = 1;
  m.subgoals_win[1] = 0;
  // 0 is stored as an entry in its own right just above, so the remaining slots are set to -1 and
  // not left to look like it.
  m.subgoals_win[2] = m.subgoals_win[3] = -1;
  m.subgoals_lose[0] = 0;
  m.subgoals_lose[1] = m.subgoals_lose[2] = m.subgoals_lose[3] = -1;
  str_Copy(m.briefing,
           "An enemy patrol holds the river crossing in the valley.\n"
           "Move along the south road, take the bridge and hold it until the convoy arrives. "
           "The bunker on the east bank covers the approach.");
  str_Copy(m.layers[0], "Base");
  str_Copy(m.layers[1], "Patrols");
  str_Copy(m.layers[2], "Scenery");
  // Items below carry these indexes: group 3 is the patrol of three, group 4 the guards at the
  // bridge, path 1 the patrol's route, and area triggers 1 and 2 get their corners from p.corner.
  str_Copy(m.groups[3].description, "River patrol");
  m.groups[3].color = 3;
  m.groups[3].attrib = 1;
  str_Copy(m.groups[4].description, "Bridge guards");
  m.groups[4].commander = 2;
  str_Copy(m.paths[1].description, "River patrol route");
  m.paths[1].color = 3;
  m.paths[1].attrib = 0x4;
  str_Copy(m.paths[2].description, "Squad advance");
  m.paths[2].color = 5;
  m.paths[2].attrib = 0x1 | 0x2;
  str_Copy(m.area_triggers[1].description, "Bridge");
  m.area_triggers[1].color = 2;
  str_Copy(m.area_triggers[2].description, "Village");
  m.area_triggers[2].color = 4;
  str_Copy(m.wav_lists[1].description, "Radio chatter");
  str_Copy(m.wav_lists[1].file_name, "radio1.lst");

  Placer p{m};
  // Every position below is an offset from the point where the road row meets the river's centre,
  // so the scene moves along if the river or the road is shifted. Smaller columns lie west, on the
  // squad's side.
  const double bc = demo_RiverCentre(kValleyRoadRow), br = kValleyRoadRow;
  // the blue squad and its jeep, west of the river
  const int lead = p.add(2003, bc - 150, br + 18, 80, 1);
  m.items[lead].map_symbol = 5;
  m.items[lead].name_index = 4;
  // The three stand in a slanting line at columns bc - 156, bc - 162 and bc - 168, each 3 rows
  // further on; the last is of type 2002.
  for (int k = 0; k < 3; ++k) p.add(k == 2 ? 2002 : 2001, bc - 156 - 6 * k, br + 24 + 3 * k, 80, 1);
  p.add(3001, bc - 185, br + 6, 90, 1);
  p.add(6001, bc - 160, br + 22);
  // the red patrol on path 1, the guards at the bridge, vehicles on the east bank
  for (int k = 0; k < 3; ++k) {
    const int i = p.add(2101, bc + 60 + 5 * k, br - 50, 200, 3, 1);
    // This ties the soldier to path 1, whose four markers are placed below; the first marker
    // stands where the first soldier starts.
    m.items[i].waypoint_id = 1;
  }
  // The remainder of the type spreads the guards out: 2102 gives 2, 2103 gives 0 and 2101 gives 1,
  // so they stand at columns bc + 32, bc + 24 and bc + 28. Two types with the same remainder would
  // land on one spot.
  for (int32_t type : {2102, 2103, 2101}) {
    const int i = p.add(type, bc + 24 + 4 * (type % 3), br - 6 + 5 * (type % 3), 270, 4);
    m.items[i].alert_state = 1;
  }
  const int truck = p.add(3002, bc + 120, br + 40, 180);
  m.items[truck].team = 2;
  const int tank = p.add(3003, bc + 150, br + 10, 270);
  m.items[tank].team = 2;
  p.waypoint(1, 0, bc + 60, br - 50, 1);
  p.waypoint(1, 1, bc + 140, br - 80, 2);
  p.waypoint(1, 2, bc + 185, br, 3);
  p.waypoint(1, 3, bc + 95, br + 45, 4);
  p.waypoint(2, 0, bc - 150, br + 20, 5);
  p.waypoint(2, 1, bc - 60, br + 5, 6);
  p.waypoint(2, 2, bc + 30, br, 7);
  // The two corners span 44 columns by 28 rows, centred on the bridge.
  p.corner(1, bc - 22, br - 14);
  p.corner(1, bc + 22, br + 14);
  // This rectangle, 100 columns by 65 rows, takes in the three 5001 items placed below.
  p.corner(2, bc + 200, br - 95);
  p.corner(2, bc + 300, br - 30);
  // the village, the bunker and the towers
  p.add(5001, bc + 225, br - 70, 10, 0, 0);
  p.add(5001, bc + 262, br - 52, 100, 0, 0);
  p.add(5001, bc + 240, br - 40, 185, 0, 0);
  p.add(5002, bc + 300, br + 80, 30, 0, 0);
  p.add(5003, bc + 36, br - 16, 270);
  p.add(5004, bc + 46, br + 20, 0);
  p.add(5005, bc + 285, br - 85, 0);
  for (int k = 0; k < 4; ++k) p.add(1010, bc + 200 + 6 * k, br - 100, 90, 0, 2);
  p.add(1041, bc - 40, br - 6, 0, 0, 2);
  // supplies by the bunker
  p.add(4128, bc + 30, br - 24, 0);
  p.add(4035, bc + 40, br - 25);
  p.add(4036, bc + 42, br - 22);
  p.add(4043, bc + 44, br - 26);
  p.add(4137, bc + 130, br + 50);
  p.add(8001, bc + 160, br + 60);
  // objectives
  p.add(6003, bc, br);
  p.add(6004, bc - 260, br + 80);
  // The marker shares its position with the 5004 item above, so the two have to be moved together.
  const int range = p.add(kRangeMarkerType, bc + 46, br + 20);
  m.items[range].wpdistance = 40;
  p.add(6090, bc - 100, br - 40, 45);
  // scenery
  scatter(p, t, bc, br, 330, 70, 11, {1001, 1002}, 2, 7);
  // A different seed keeps this second pass from repeating the random sequence of the first; it
  // also looks for ground code 1 instead of 11.
  scatter(p, t, bc, br, 300, 25, 1, {1003, 1004, 1002}, 2, 8);

  // event_New returns the index of the new event, and the lines up to the next call all work on
  // it. The third argument of the insert calls is the position in the event's list, so triggers
  // and actions are added in order from 0.
  int e = event_New(m);
  str_Copy(m.events[e].name, "Patrol spots the squad");
  event_InsertTrigger(m, e, 0, trig(0, 1, 1, 3, 1));
  event_InsertAction(m, e, 0, act(3, 5, 3));
  event_InsertAction(m, e, 1, act(7, 0, 1));
  e = event_New(m);
  str_Copy(m.events[e].name, "Bridge taken");
  event_InsertTrigger(m, e, 0, trig(0, 1, 4, 4));
  event_InsertTrigger(m, e, 1, trig(0, 1, 10, 1, 1));
  event_InsertAction(m, e, 0, act(14, 0, 1));
  event_InsertAction(m, e, 1, act(8, 0, -1));
  e = event_New(m);
  str_Copy(m.events[e].name, "Reinforcements");
  // The delay is set on the event itself and not on its trigger or actions.
  m.events[e].delay_value = 20;
  event_InsertTrigger(m, e, 0, trig(0, 2, 0, 0));
  event_InsertAction(m, e, 0, act(1, 0, 4, 2));
  event_InsertAction(m, e, 1, act(11, 0, 4, 30));
  e = event_New(m);
  str_Copy(m.events[e].name, "Squad lost");
  m.events[e].attrib = 0x4;
  event_InsertTrigger(m, e, 0, trig(0, 1, 4, 1));
  event_InsertAction(m, e, 0, act(9, 0, -1));
  event_InsertAction(m, e, 1, act(15, 0, 1));
}

// Receives the Mission object that has just held the valley mission, so clearing it first keeps
// the valley's items and events out of this one. Positions are absolute columns and rows, not
// offsets from a landmark, and have to be checked against the coast terrain if that changes.
void coastMission(Mission& m, const DemoTerrain& t) {
  mission_Clear(m);
  GeneralInfo& g = m.general;
  str_Copy(g.name, "Coastal Watch");
  str_Copy(g.designer, "Korvane toolkit");
  str_Copy(g.terrain, "coast.trn");
  g.terrain_color = 1;
  g.attrib = 0x800000 | 0x8;  // attack and defend, weather override
  g.weather_type = 1;
  g.sunset = 2;
  g.primary = 23;    // M40A1
  g.secondary = 24;  // claymore
  g.auxiliary = 32;  // ghillie suit
  g.sidearm = 28;    // H&K P11
  m.subgoals_win[0] = 4;
  m.subgoals_win[1] = m.subgoals_win[2] = m.subgoals_win[3] = -1;
  m.subgoals_lose[0] = 4;
  m.subgoals_lose[1] = m.subgoals_lose[2] = m.subgoals_lose[3] = -1;
  str_Copy(m.briefing, "Land on the northern beach and clear the village before the storm.");
  str_Copy(m.layers[0], "Landing");
  str_Copy(m.layers[1], "Village");
  str_Copy(m.groups[3].description, "Village garrison");
  str_Copy(m.paths[1].description, "Beach patrol");
  m.paths[1].color = 9;
  str_Copy(m.area_triggers[1].description, "Village square");
  m.area_triggers[1].color = 13;
  Placer p{m};
  p.add(3004, 700, 380, 270, 1);
  // k % 3 cycles through the types 2001, 2002, 2003 and back to 2001, while the columns run from
  // 640 down to 628.
  for (int k = 0; k < 4; ++k) p.add(2001 + (k % 3), 640 - 4 * k, 385 + 3 * k, 270, 1);
  p.add(6092, 640, 390);
  for (int k = 0; k < 4; ++k) {
    const int i = p.add(2101 + (k % 3), 410 + 8 * k, 510 + 4 * (k % 2), 90, 3, 1);
    // Only the first of the four walks path 1; the others get 0 and share just the group with it.
    m.items[i].waypoint_id = k == 0 ? 1 : 0;
  }
  p.waypoint(1, 0, 520, 420, 2);
  p.waypoint(1, 1, 600, 470, 3);
  p.waypoint(1, 2, 560, 560, 4);
  p.corner(1, 395, 495);
  p.corner(1, 445, 545);
  // Odd and even k alternate between rows 480 and 550, which gives two facing rows with columns
  // from 395 to 451 and headings from 0 to 160.
  for (int k = 0; k < 5; ++k) p.add(5001, 395 + 14 * k, 480 + (k % 2) * 70, k * 40, 0, 1);
  p.add(5004, 455, 505);
  p.add(4036, 430, 522);
  p.add(4128, 440, 500);
  p.add(6094, 420, 520);
  // The square reaches 250 texels to each side of the village, but only dry ground of code 11
  // receives anything, up to 40 items.
  scatter(p, t, 420, 520, 250, 40, 11, {1001, 1002}, 1, 21);
  int e = event_New(m);
  str_Copy(m.events[e].name, "Landing spotted");
  event_InsertTrigger(m, e, 0, trig(0, 1, 1, 3, 1));
  event_InsertAction(m, e, 0, act(13, 16, 1, 1));
  e = event_New(m);
  str_Copy(m.events[e].name, "Village cleared");
  event_InsertTrigger(m, e, 0, trig(0, 1, 4, 3));
  event_InsertAction(m, e, 0, act(8, 0, -1));
}

}  // namespace

// The order matters: the archives and loose files must be on disk before gamedata_Load reads the
// folder, and the missions can be built only after that. An existing folder is reused and its
// files of the same names are overwritten.
bool demo_Build(const std::string& dir, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Made absolute while the working directory is still the caller's, so a relative dir keeps its
  // meaning after the change of directory further down.
  const fs::path root = fs::absolute(dir, ec);
  if (!fs::is_directory(root)) return fail("cannot create '" + dir + "'");

  // text tables
  const ByteVec text = textTable_Build(textSource_Parse(demo_Source("text.txt")));
  // No bad_line is passed, so a line the parser does not recognise is skipped and does not stop
  // the build.
  const ByteVec wpn = textTable_Build(textSource_Parse(demo_Source("da2wpn.txt")));
  const ByteVec names = textTable_Build(textSource_Parse(demo_Source("da2items.txt")));

  // terrains
  const DemoTerrain valley = demo_Valley(kValleyWater);
  // Both terrains are kept to the end, because the mission builders look up ground and water in
  // the same data that goes into the archive.
  const DemoTerrain coast = demo_Coast(kCoastWater);
  const std::vector<uint32_t> tiles = demo_Tiles();

  std::vector<PffEntrySpec> da2 = {
      {"text.bin", text, true},
      {"da2wpn.bin", wpn, false},
      {"items.def", scrambledItemsDef(), false},
      {"sunsets.def", bytesOf(crlf(demo_Source("sunsets.def"))), false},
  };
  // Only house and pine are stored scrambled, so the archive holds models in both forms and a
  // loader has to heed the flag of each entry.
  for (const std::string& n : demo_ModelNames())
    da2.push_back({n + ".3di", model_WriteV8(demo_ModelV8(n)), n == "house" || n == "pine"});
  // an older item name table without the sunsets: the loose da2items.bin comes first
  std::vector<TextSectionSpec> old_names = textSource_Parse(demo_Source("da2items.txt"));
  // Only the first section is kept. The full table is written as a loose file of the same name, so
  // which of the two was read can be told from the sections present.
  old_names.resize(1);
  da2.push_back({"da2items.bin", textTable_Build(old_names), false});
  // The two terrains take different forms: valley has a JPEG colour map and 16-bit heights, coast
  // a TGA and 8-bit heights in a grey PCX. The tile strip is 64 pixels wide and 64 * 256 = 16384
  // high, which still fits the 16-bit height field of a TGA.
  const std::vector<PffEntrySpec> terrains = {
      {"valley.trn", bytesOf(crlf(demo_Source("valley.trn"))), false},
      {"valley.jpg", jpegOf(valley.colour, 1024, 1024), true},
      {"valley.r16", r16Of(valley.height16, 1024, 1024), false},
      {"valleych.pcx", pcx_Encode(valley.chars.data(), valley.char_palette, 1024, 1024), false},
      {"tiles.tga", tga_Encode(tiles, 64, 64 * 256, true), false},
      {"coast.trn", bytesOf(crlf(demo_Source("coast.trn"))), false},
      {"coast.tga", tga_Encode(coast.colour, 1024, 1024, false), true},
      {"coastel.pcx", greyPcx(coast.height, 1024, 1024), false},
      {"coastch.pcx", pcx_Encode(coast.chars.data(), coast.char_palette, 1024, 1024), false},
      // an older sky table, shadowed by the one in da2.pff
      {"sunsets.def", bytesOf(crlf("begin Old_Sky\nid 0\nend\n")), false},
  };
  std::vector<PffEntrySpec> kvbase;
  // The same models as in da2.pff, under the same names but in the version 5 layout.
  for (const std::string& n : demo_ModelNames()) kvbase.push_back({n + ".3di", model_WriteV5(demo_ModelV5(n)), false});

  // The chain stops at the first write that fails, so later files are not attempted.
  bool ok = writeFile(root / "da2.pff", pff_Build(da2)) && writeFile(root / "terrains.pff", pff_Build(terrains)) &&
            writeFile(root / "kvbase.pff", pff_Build(kvbase)) &&
            // loose files come before the archives
            writeFile(root / "da2items.bin", names) &&
            writeFile(root / "modelview.def", bytesOf(crlf(demo_Source("modelview.def"))));
  if (!ok) return fail("cannot write into '" + root.string() + "'");

  // the expansion pack's installer kit, in a folder of its own
  const fs::path kit = root / kDemoKitFolder;
  // The error code is not examined here: if the folder is missing, the first writeFile into it
  // fails and reports the problem.
  fs::create_directories(kit, ec);
  std::vector<uint32_t> picture(294 * 268);
  // Every second texel is taken, from columns 300 to 886 and rows 380 to 914, which stays inside
  // the 1024 by 1024 terrain. A larger picture or offset has to keep within that.
  for (int y = 0; y < 268; ++y)
    for (int x = 0; x < 294; ++x) {
      // a dusk sky over the valley's hills, cut from the terrain itself
      const uint32_t ground = valley.colour[static_cast<size_t>(demo_Texel(x * 2 + 300, y * 2 + 380))];
      const int sky = 255 - y;
      // The skyline follows a sine of 20 rows around row 110; above it the colour depends on the
      // row alone. Row 0 gives red 255, green 187, blue 90, and row 100 gives 155, 137, 90.
      picture[static_cast<size_t>(y) * 294 + static_cast<size_t>(x)] =
          y < 110 + static_cast<int>(20 * std::sin(x / 30.0)) ? (static_cast<uint32_t>(sky) << 16 | static_cast<uint32_t>(sky / 2 + 60) << 8 | 90u) : ground;
    }
  // A small archive with one model, the radio tower under another name, and one text file.
  std::vector<PffEntrySpec> expansion(2);
  expansion[0].name = "halvard.3di";
  expansion[0].data = model_WriteV5(demo_ModelV5("radiotower"));
  expansion[1].name = "hxgui.txt";
  expansion[1].data = bytesOf("Halvard expansion interface\r\n");
  ok = writeFile(kit / "install.ini", bytesOf(crlf(demo_Source("install.ini")))) &&
       writeFile(kit / "hxgui.pff", pff_Build(expansion)) &&
       writeFile(kit / "halvard.bmp", bmp_Encode(picture, 294, 268)) &&
       writeFile(kit / "halvard_readme.txt", bytesOf(crlf("The Halvard expansion pack for Korvane.\n")));
  if (!ok) return fail("cannot write the installer kit");

  // load the folder the way the editor does, then build the sample missions in it
  const fs::path previous = fs::current_path(ec);
  // The loader gets no path and the missions are saved under bare names, so both depend on the
  // working directory. It belongs to the whole process, so no other thread should use relative
  // paths meanwhile.
  fs::current_path(root, ec);
  if (ec) return fail("cannot enter '" + root.string() + "'");
  std::string warning;
  const bool loaded = gamedata_Load(gamedata_Global(), &warning) == GameDataResult::kOk;
  if (loaded && items_Count() > 0) {
    // One mission object serves both samples in turn; each is written as text and as binary before
    // the next one replaces it, and the object is freed once at the end.
    Mission* m = mission_New();
    valleyMission(*m, valley);
    ok = mission_WriteText(*m, "ashfall.mis") && mission_ExportBinary(*m, sunsets_Table(), "ashfall.bms");
    coastMission(*m, coast);
    // Testing ok first keeps an earlier failure from being overwritten and skips the second pair
    // of files after one.
    ok = ok && mission_WriteText(*m, "coastal.mis") && mission_ExportBinary(*m, sunsets_Table(), "coastal.bms");
    mission_Delete(m);
  }
  // The caller's directory is restored before the results are looked at, so both failure returns
  // below leave it as it was.
  fs::current_path(previous, ec);
  // Checked before ok, which still holds true from the earlier writes when loading has failed.
  if (!loaded) return fail("the generated folder does not load: " + warning);
  if (!ok) return fail("cannot write the sample missions");
  return true;
}

// Copies the programs one by one from bin_dir and stops at the first failure. The target folders
// must exist already, the kit folder included, so this belongs after demo_Build.
bool demo_PlaceStandIns(const std::string& dir, const std::string& bin_dir, std::string* error) {
  struct Program {
    const char* name;
    const char* folder;  // under the demo folder
    bool required;
  };
  // the game's packer and the editor's companion library are not ours: the
  // Windows build makes stand-ins for them
  const Program programs[] = {
      {"pack.exe", "", true},       {"KV1MED.DLL", "", true},    {"kv1med.exe", "", false},
      {"KVMedLoader.exe", "", false}, {"modelview.exe", "", false}, {"KV1ZazEda.exe", "", false},
      {"HXGUI.exe", kDemoKitFolder, false},
  };
  for (const Program& p : programs) {
    const fs::path from = fs::path(bin_dir) / p.name;
    std::error_code ec;
    // An optional program that was not built is passed over. A required one goes on to the read
    // below, which fails and produces the message.
    if (!p.required && !fs::is_regular_file(from, ec)) continue;
    std::vector<uint8_t> bytes;
    // An empty folder adds only a separator, so "demo" / "" / "pack.exe" is still demo/pack.exe.
    const fs::path to = fs::path(dir) / p.folder / p.name;
    if (!file_ReadWholeLoose(from.string().c_str(), bytes) ||
        !file_ReplaceWith(to.string().c_str(), bytes.data(), bytes.size())) {
      if (error) *error = "cannot copy the stand-in '" + from.string() + "'";
      return false;
    }
  }
  return true;
}
