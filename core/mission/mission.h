// The in-memory mission: fixed-capacity tables inside one record, one per
// editor page, plus the clipboard and the scratch mission of numeric copy.
// It holds what the mission files hold and nothing derived from it: path
// members, group sizes and area-trigger extents are computed on demand
// (mission_derived.h); the page's file name belongs to the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/data/item_defs.h"
#include "core/data/strings.h"

constexpr int kMaxItems = 5000;
constexpr int kMaxPaths = 128;          // path numbers 1..127
constexpr int kMaxPathMembers = 64;
constexpr int kMaxGroups = 64;          // group numbers 1..63
constexpr int kMaxEvents = 256;
constexpr int kMaxEventRows = 10;       // triggers or actions per event
constexpr int kMaxWavLists = 32;
constexpr int kMaxLayers = 16;
constexpr int kMaxAreaTriggers = 100;   // area-trigger numbers 1..99
constexpr int kEventRowFields = 8;

constexpr int kNameSize = 80;
constexpr int kPathDescriptionSize = 1280;
constexpr int kDescriptionSize = 256;
constexpr int kEventNameSize = 64;
constexpr int kWavFileNameSize = 40;
constexpr int kLayerNameSize = 296;
constexpr int kBriefingSize = 256;
constexpr int kWindNameSize = 24;

// World positions and distances are in 1/256 m.
constexpr int32_t kWorldUnitsPerMetre = 256;

constexpr int32_t kWaypointMarkerType = 6005;
constexpr int32_t kRangeMarkerType = 6006;  // drawn as a circle of its wpdistance in metres
constexpr int32_t kAreaCornerType = 6013;

// GeneralInfo attrib bits.
constexpr uint32_t kAttribWaterOverride = 0x1;
constexpr uint32_t kAttribFogLevelOverride = 0x2;
constexpr uint32_t kAttribFogColourOverride = 0x4;
constexpr uint32_t kAttribWeather = 0x8;
constexpr uint32_t kAttribNight = 0x100000;
constexpr uint32_t kAttribAttackAndDefend = 0x800000;
constexpr uint32_t kAttribCooperative = 0x1000000;
constexpr uint32_t kAttribDeathmatch = 0x2000000;
constexpr uint32_t kAttribKingOfTheHill = 0x4000000;
constexpr uint32_t kAttribFlagball = 0x8000000;
constexpr uint32_t kAttribCaptureTheFlag = 0x10000000;
constexpr uint32_t kAttribTeamDeathmatch = 0x20000000;
constexpr uint32_t kAttribTeamKingOfTheHill = 0x40000000;
constexpr uint32_t kAttribSearchAndDestroy = 0x80000000;

// WaypointPath attrib bits.
constexpr int32_t kPathNoLoop = 0x1;
constexpr int32_t kPathTeamBlue = 0x2;
constexpr int32_t kPathTeamRed = 0x4;

// ItemGroup attrib: the bits a binary mission carries.
constexpr int32_t kGroupExportedAttrib = 0x3;

// MissionEvent attrib bits.
constexpr int32_t kEventReset = 0x1;  // reset after the reset time
constexpr int32_t kEventPreMission = 0x2;
constexpr int32_t kEventPostMission = 0x4;

constexpr int32_t kItemStateSelected = 0x2;

struct GeneralInfo {
  char name[kNameSize];
  char designer[kNameSize];
  char terrain[kShortNameSize];
  char cnv_file[kShortNameSize];
  char tt_file[kShortNameSize];
  int32_t terrain_color;
  int32_t attrib;
  int32_t visible_if;
  int32_t notvisible_if;
  int32_t arty;
  int32_t water_level;
  int32_t fog_level;
  int32_t fog_color;
  int32_t weather_type;
  int32_t sunset;
  int32_t sidearm;
  int32_t primary;
  int32_t secondary;
  int32_t auxiliary;
  int32_t wind_speed;
  int32_t wind_direction;
  int32_t hidden_layers;
  int32_t default_layer;
  int32_t lowest_elev;
  int32_t wp_names_blue[8];
  int32_t wp_names_red[8];
};

// Positions are in 1/256 m; headings and pitch in whole degrees.
struct MissionItem {
  int32_t type_id;
  int32_t id;
  int32_t item_class;  // "class"
  int32_t x, y, z;
  int32_t heading;
  int32_t pitch;
  int32_t team;
  int32_t map_symbol;
  int32_t bmsi_attributes;
  int32_t nolessthan;
  int32_t nomorethan;
  int32_t name_index;
  int32_t weapon_type;
  int32_t sweapon_type;
  int32_t group_id;
  int32_t waypoint_id;
  int32_t wpnumber;
  int32_t wpdistance;
  int32_t fov;
  int32_t alert_state;
  int32_t obliqueness;
  int32_t movetimer;
  int32_t crouchtimer;
  int32_t shoottimer;
  int32_t attention;
  int32_t advancetimer;
  int32_t waccuracy;
  int32_t perception;
  int32_t perfectionist;
  int32_t edistance_min;
  int32_t edistance_max;
  char bumper[4];  // four characters, not terminated
  int32_t camo_type;
  int32_t speed;
  int32_t ai;
  int32_t advance;
  int32_t formation;
  int32_t icon_value;
  int32_t ammo_50_cal;
  int32_t ammo_tow;
  int32_t ammo_stinger;
  int32_t ammo_grenade;
  int32_t delay;
  int32_t smoke_time;
  char name_override[4];  // four characters, not terminated
  int32_t attributes;
  int32_t def_index;  // run time only
  int32_t hidden;     // run time only
  int32_t layer;
  int32_t state;      // run time only
  int32_t loadout[5];
  int32_t group_rel;
  int32_t ttoolindex;
};

struct WaypointPath {
  char description[kPathDescriptionSize];
  int32_t attrib;  // kPath bits
  int32_t color;
};

struct ItemGroup {
  char description[kDescriptionSize];
  int32_t attrib;
  int32_t color;
  int32_t commander;
};

struct EventTrigger {
  int32_t f[kEventRowFields];
};

struct EventAction {
  int32_t f[kEventRowFields];
};

struct MissionEvent {
  char name[kEventNameSize];
  int32_t attrib;  // kEvent bits
  int32_t reset_value;
  int32_t delay_value;
  int32_t trigger_count;
  int32_t action_count;
  EventTrigger triggers[kMaxEventRows];
  EventAction actions[kMaxEventRows];
};

struct WavList {
  char description[kDescriptionSize];
  char file_name[kWavFileNameSize];
};

struct AreaTrigger {
  char description[kDescriptionSize];
  int32_t attrib;
  int32_t color;
};

struct WindZone {
  char name[kWindNameSize];
  int32_t start;
  int32_t stop;
  int16_t heading;
  int16_t speed;
};

struct Mission {
  GeneralInfo general;
  int32_t item_count;
  MissionItem items[kMaxItems];
  int32_t selected_count;
  int32_t selected[kMaxItems];
  WaypointPath paths[kMaxPaths];
  ItemGroup groups[kMaxGroups];
  int32_t event_count;
  MissionEvent events[kMaxEvents];
  WavList wav_lists[kMaxWavLists];
  char layers[kMaxLayers][kLayerNameSize];
  AreaTrigger area_triggers[kMaxAreaTriggers];
  std::vector<WindZone> wind_zones;  // in file order
  int32_t loadout[6];    // legacy values, kept but never written
  int32_t time_limit;
  int32_t tank_loadout;
  char briefing[kBriefingSize];
  int8_t subgoals_win[4];
  int8_t subgoals_lose[4];

  // A mission is one large record: it is never copied by accident, only
  // through mission_CopyInto.
  Mission() = default;
  Mission(const Mission&) = delete;

 private:
  Mission& operator=(const Mission&) = default;
  friend void mission_CopyInto(Mission& to, const Mission& from);
};

// Allocates a cleared mission (the record is too large for the stack);
// mission_Delete destroys it, wind zones included.
Mission* mission_New();
void mission_Delete(Mission* m);

// An owner of a mission made by mission_New.
struct MissionDeleter {
  void operator()(Mission* m) const { mission_Delete(m); }
};
using MissionPtr = std::unique_ptr<Mission, MissionDeleter>;

// Makes to an exact copy of from, wind zones included.
void mission_CopyInto(Mission& to, const Mission& from);

// Zeroes the whole record, wind zones gone, and names groups 1 and 2 for the
// blue and red players.
void mission_Clear(Mission& m);

// Definition index and class of every counted item; ids for items without one.
void mission_FixUpAfterLoad(Mission& m);
