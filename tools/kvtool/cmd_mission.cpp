// kvtool mission ...: check and dump mission text files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/data/ui_message.h"
#include "editor/data/item_defs.h"
#include "editor/events/event_catalogue.h"
#include "editor/events/event_table.h"
#include "editor/mission/mission.h"
#include "editor/mission/mission_export.h"
#include "editor/mission/mission_lists.h"
#include "editor/mission/mission_ops.h"
#include "editor/mission/mission_reader.h"
#include "editor/data/sunsets.h"
#include "editor/mission/mission_writer.h"
#include "editor/data/tokenizer.h"
#include "tools/kvtool/commands.h"
#include "tools/kvtool/json_writer.h"

namespace {

template <typename T>
bool isZero(const T& record) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&record);
  for (size_t i = 0; i < sizeof(T); ++i)
    if (p[i]) return false;
  return true;
}

struct MissionHolder {
  Mission* m = mission_New();
  ~MissionHolder() { mission_Delete(m); }
};

}  // namespace

// Reads the mission quietly; on failure prints the reason and returns the exit code.
int args_LoadMission(const std::string& path, Mission& m) {
  ParseStatus status;
  mission_LoadTextEx(m, path.c_str(), &status);
  if (status.ok()) return kExitOk;
  if (status.code == kParseCannotOpen) {
    std::fprintf(stderr, "kvtool: cannot open '%s'\n", path.c_str());
    return kExitCannotOpen;
  }
  if (status.code == kParseOpenBlock) {
    std::fprintf(stderr, "%s: a block is still open at the end of the file\n", path.c_str());
    return kExitFailed;
  }
  std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), status.line, status.text.c_str());
  return kExitFailed;
}

namespace {

// Makes the path arguments absolute and enters the game folder of --data.
int prepare(Args& args, size_t paths, const char* name, bool* with_data = nullptr) {
  // the positional arguments are the first ones that are not options
  size_t seen = 0;
  for (size_t i = 0; i < args.size() && seen < paths; ++i) {
    if (args[i].rfind("--", 0) == 0) {
      ++i;  // skip the option's value
      continue;
    }
    args[i] = args_Absolute(args[i]);
    ++seen;
  }
  if (seen < paths) return args_Usage("mission", name);
  return args_UseGameFolder(args, with_data);
}

int cmdCheck(const Args& in) {
  Args args = in;
  bool with_data = false;
  if (const int r = prepare(args, 1, "check", &with_data)) return r;
  if (args.size() != 1) return args_Usage("mission", "check");
  MissionHolder h;
  const int r = args_LoadMission(args[0], *h.m);
  if (r != kExitOk || !with_data) return r;
  // the integrity check: items whose type has no definition (they still load and save)
  for (int i = 0; i < h.m->item_count; ++i) {
    const MissionItem& it = h.m->items[i];
    const ItemDef* def = items_Get(it.def_index);
    if (!def || def->item_number != it.type_id)
      std::printf("item %d (id %d): type %d has no item definition\n", i, it.id, it.type_id);
  }
  return kExitOk;
}

void dumpGeneral(JsonWriter& j, const Mission& m) {
  const GeneralInfo& g = m.general;
  j.beginObject("general");
  j.value("name", g.name);
  j.value("designer", g.designer);
  j.value("terrain", g.terrain);
  j.value("cnv_file", g.cnv_file);
  j.value("tt_file", g.tt_file);
  j.value("terrain_color", g.terrain_color);
  j.value("attrib", g.attrib);
  j.value("visible_if", g.visible_if);
  j.value("notvisible_if", g.notvisible_if);
  j.value("arty", g.arty);
  j.value("water_level", g.water_level);
  j.value("fog_level", g.fog_level);
  j.value("fog_color", g.fog_color);
  j.value("weather_type", g.weather_type);
  j.value("sunset", g.sunset);
  j.value("sidearm", g.sidearm);
  j.value("primary", g.primary);
  j.value("secondary", g.secondary);
  j.value("auxiliary", g.auxiliary);
  j.value("wind_speed", g.wind_speed);
  j.value("wind_direction", g.wind_direction);
  j.value("hidden_layers", g.hidden_layers);
  j.value("default_layer", g.default_layer);
  j.value("lowest_elev", g.lowest_elev);
  j.beginArray("wp_names_blue");
  for (int32_t v : g.wp_names_blue) j.number(v);
  j.endArray();
  j.beginArray("wp_names_red");
  for (int32_t v : g.wp_names_red) j.number(v);
  j.endArray();
  j.value("num_items", m.item_count);
  j.value("num_events", m.event_count);
  j.endObject();
}

void dumpItem(JsonWriter& j, const MissionItem& it, int index) {
  j.beginObject();
  j.value("index", index);
  j.value("type_id", it.type_id);
  j.value("id", it.id);
  j.value("class", it.item_class);
  j.value("x", it.x);
  j.value("y", it.y);
  j.value("z", it.z);
  j.value("heading", it.heading);
  j.value("pitch", it.pitch);
  j.value("team", it.team);
  j.value("map_symbol", it.map_symbol);
  j.value("bmsi_attributes", it.bmsi_attributes);
  j.value("nolessthan", it.nolessthan);
  j.value("nomorethan", it.nomorethan);
  j.value("name_index", it.name_index);
  j.value("weapon_type", it.weapon_type);
  j.value("sweapon_type", it.sweapon_type);
  j.value("group_id", it.group_id);
  j.value("waypoint_id", it.waypoint_id);
  j.value("wpnumber", it.wpnumber);
  j.value("wpdistance", it.wpdistance);
  j.value("fov", it.fov);
  j.value("alert_state", it.alert_state);
  j.value("obliqueness", it.obliqueness);
  j.value("movetimer", it.movetimer);
  j.value("crouchtimer", it.crouchtimer);
  j.value("shoottimer", it.shoottimer);
  j.value("attention", it.attention);
  j.value("advancetimer", it.advancetimer);
  j.value("waccuracy", it.waccuracy);
  j.value("perception", it.perception);
  j.value("perfectionist", it.perfectionist);
  j.value("edistance_min", it.edistance_min);
  j.value("edistance_max", it.edistance_max);
  j.fixedText("bumper", it.bumper, 4);
  j.value("camo_type", it.camo_type);
  j.value("speed", it.speed);
  j.value("ai", it.ai);
  j.value("advance", it.advance);
  j.value("formation", it.formation);
  j.value("icon_value", it.icon_value);
  j.value("ammo_50_cal", it.ammo_50_cal);
  j.value("ammo_tow", it.ammo_tow);
  j.value("ammo_stinger", it.ammo_stinger);
  j.value("ammo_grenade", it.ammo_grenade);
  j.value("delay", it.delay);
  j.value("smoke_time", it.smoke_time);
  j.fixedText("name_override", it.name_override, 4);
  j.value("attributes", it.attributes);
  j.value("def_index", it.def_index);
  j.value("layer", it.layer);
  j.beginArray("loadout");
  for (int32_t v : it.loadout) j.number(v);
  j.endArray();
  j.value("group_rel", it.group_rel);
  j.value("ttoolindex", it.ttoolindex);
  j.endObject();
}

}  // namespace

// Describes trigger and action rows when a game folder is given (events module).
void mission_DumpEvents(JsonWriter& j, const Mission& m, bool describe);

void mission_DumpEvents(JsonWriter& j, const Mission& m, bool describe) {
  j.beginArray("events");
  for (int e = 0; e < m.event_count; ++e) {
    const MissionEvent& ev = m.events[e];
    j.beginObject();
    j.value("index", e);
    j.value("name", ev.name);
    j.value("attrib", ev.attrib);
    j.value("reset_value", ev.reset_value);
    j.value("delay_value", ev.delay_value);
    j.beginArray("triggers");
    for (int t = 0; t < ev.trigger_count; ++t) {
      j.beginObject();
      j.beginArray("fields");
      for (int i = 0; i < kEventRowFields; ++i) j.number(ev.triggers[t].f[i]);
      j.endArray();
      if (describe)
        j.value("description", event_DescribeTrigger(ev.triggers[t], t == ev.trigger_count - 1));
      j.endObject();
    }
    j.endArray();
    j.beginArray("actions");
    for (int a = 0; a < ev.action_count; ++a) {
      j.beginObject();
      j.beginArray("fields");
      for (int i = 0; i < kEventRowFields; ++i) j.number(ev.actions[a].f[i]);
      j.endArray();
      if (describe) j.value("description", event_DescribeAction(ev.actions[a]));
      j.endObject();
    }
    j.endArray();
    j.endObject();
  }
  j.endArray();
}

void mission_DumpJson(std::FILE* out, const Mission& m, bool describe_events) {
  JsonWriter j(out);
  j.beginObject();
  dumpGeneral(j, m);
  j.beginArray("items");
  for (int i = 0; i < m.item_count; ++i) dumpItem(j, m.items[i], i);
  j.endArray();
  j.beginArray("waypoints");
  for (int p = 0; p < kMaxPaths; ++p) {
    const WaypointPath& w = m.paths[p];
    if (!w.description[0] && !w.attrib && !w.color) continue;
    j.beginObject();
    j.value("number", p);
    j.value("description", w.description);
    j.value("attrib", w.attrib);
    j.value("color", w.color);
    j.endObject();
  }
  j.endArray();
  j.beginArray("groups");
  for (int g = 0; g < kMaxGroups; ++g) {
    const ItemGroup& gr = m.groups[g];
    if (!gr.description[0] && !gr.attrib && !gr.color && !gr.commander) continue;
    j.beginObject();
    j.value("number", g);
    j.value("description", gr.description);
    j.value("attrib", gr.attrib);
    j.value("color", gr.color);
    j.value("commander", gr.commander);
    j.endObject();
  }
  j.endArray();
  j.beginArray("area_triggers");
  for (int a = 0; a < kMaxAreaTriggers; ++a) {
    const AreaTrigger& at = m.area_triggers[a];
    if (!at.description[0] && !at.attrib && !at.color) continue;
    j.beginObject();
    j.value("number", a);
    j.value("description", at.description);
    j.value("attrib", at.attrib);
    j.value("color", at.color);
    j.endObject();
  }
  j.endArray();
  j.beginArray("wav_lists");
  for (int w = 0; w < kMaxWavLists; ++w) {
    const WavList& wl = m.wav_lists[w];
    if (isZero(wl)) continue;
    j.beginObject();
    j.value("number", w);
    j.value("description", wl.description);
    j.value("file_name", wl.file_name);
    j.endObject();
  }
  j.endArray();
  mission_DumpEvents(j, m, describe_events);
  j.beginArray("layers");
  for (int l = 0; l < kMaxLayers; ++l) {
    if (!m.layers[l][0]) continue;
    j.beginObject();
    j.value("number", l);
    j.value("description", m.layers[l]);
    j.endObject();
  }
  j.endArray();
  j.value("briefing", m.briefing);
  j.beginArray("subgoals_win");
  for (int8_t v : m.subgoals_win) j.number(v);
  j.endArray();
  j.beginArray("subgoals_lose");
  for (int8_t v : m.subgoals_lose) j.number(v);
  j.endArray();
  j.beginArray("wind_zones");
  for (const WindZone* z = m.wind_zones; z; z = z->next) {
    j.beginObject();
    j.value("name", z->name);
    j.value("start", z->start);
    j.value("stop", z->stop);
    j.value("heading", z->heading);
    j.value("speed", z->speed);
    j.endObject();
  }
  j.endArray();
  j.beginObject("legacy");
  j.beginArray("loadout");
  for (int32_t v : m.loadout) j.number(v);
  j.endArray();
  j.value("time_limit", m.time_limit);
  j.value("tank_loadout", m.tank_loadout);
  j.endObject();
  j.endObject();
}

namespace {
int cmdDump(const Args& in) {
  Args args = in;
  bool with_data = false;
  if (const int r = prepare(args, 1, "dump", &with_data)) return r;
  if (args.size() != 1) return args_Usage("mission", "dump");
  MissionHolder h;
  const int r = args_LoadMission(args[0], *h.m);
  if (r != kExitOk) return r;
  mission_DumpJson(stdout, *h.m, with_data);
  return kExitOk;
}
int cmdSave(const Args& in) {
  Args args = in;
  if (const int r = prepare(args, 2, "save")) return r;
  if (args.size() != 2) return args_Usage("mission", "save");
  MissionHolder h;
  const int r = args_LoadMission(args[0], *h.m);
  if (r != kExitOk) return r;
  if (!mission_WriteText(*h.m, args[1].c_str())) {
    std::fprintf(stderr, "kvtool: cannot write '%s'\n", args[1].c_str());
    return kExitFailed;
  }
  return kExitOk;
}
int cmdExport(const Args& in) {
  Args args = in;
  if (const int r = prepare(args, 2, "export")) return r;
  if (args.size() != 2) return args_Usage("mission", "export");
  MissionHolder h;
  const int r = args_LoadMission(args[0], *h.m);
  if (r != kExitOk) return r;
  ExportStatus status;
  const bool written = mission_ExportBinary(*h.m, sunsets_Table(), args[1].c_str(), &status);
  mission_ReportExport(status);  // the warnings of sections cut to their limits, on stderr
  if (!written) {
    std::fprintf(stderr, "kvtool: cannot write '%s'\n", args[1].c_str());
    return kExitFailed;
  }
  return kExitOk;
}

int cmdLists(const Args& in) {
  Args args = in;
  std::string groups, areas, waypoints, events, one_event;
  const bool g = args_TakeOption(args, "--groups", groups);
  const bool a = args_TakeOption(args, "--area-triggers", areas) || args_TakeOption(args, "--areatriggers", areas);
  const bool w = args_TakeOption(args, "--waypoints", waypoints);
  const bool e = args_TakeOption(args, "--events", events);
  int event_number = -1;
  for (size_t i = 0; i + 2 < args.size(); ++i) {
    if (args[i] != "--event") continue;
    event_number = std::atoi(args[i + 1].c_str());
    one_event = args[i + 2];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 3);
    break;
  }
  const bool one = !one_event.empty();
  for (std::string* p : {&groups, &areas, &waypoints, &events, &one_event})
    if (!p->empty()) *p = args_Absolute(*p);
  if (const int r = prepare(args, 1, "lists")) return r;
  if (args.size() != 1 || !(g || a || w || e || one)) return args_Usage("mission", "lists");
  MissionHolder h;
  const int r = args_LoadMission(args[0], *h.m);
  if (r != kExitOk) return r;
  // the lists show the derived data as the dialogs rebuild it
  mission_ComputeAreaTriggerExtents(*h.m);
  mission_RebuildWaypointPaths(*h.m);
  mission_CountGroupMembers(*h.m);
  int rc = kExitOk;
  auto check = [&](bool ok, const std::string& path) {
    if (!ok) {
      std::fprintf(stderr, "kvtool: cannot write '%s'\n", path.c_str());
      rc = kExitFailed;
    }
  };
  if (g) check(mission_PrintGroupList(*h.m, groups.c_str()), groups);
  if (a) check(mission_PrintAreaTriggerList(*h.m, areas.c_str()), areas);
  if (w) check(mission_PrintWaypointList(*h.m, waypoints.c_str()), waypoints);
  if (e) check(event_PrintAll(*h.m, events.c_str()), events);
  if (one) {
    if (event_number < 0 || event_number >= h.m->event_count) {
      std::fprintf(stderr, "kvtool: the mission has no event %d\n", event_number);
      rc = kExitFailed;
    } else {
      check(event_Print(*h.m, event_number, one_event.c_str()), one_event);
    }
  }
  return rc;
}
}  // namespace

const std::vector<Command>& mission_Commands() {
  static const std::vector<Command> commands = {
      {"mission", "check", "FILE [--data DIR]",
       "read a mission text file; on a parse error print FILE:LINE: <line> and exit 1; with --data "
       "also list the items whose type has no definition",
       cmdCheck},
      {"mission", "dump", "FILE [--data DIR]", "print the loaded mission as JSON", cmdDump},
      {"mission", "save", "IN OUT [--data DIR]", "read a mission text file and write it again with the writer",
       cmdSave},
      {"mission", "export", "IN OUT.bms [--data DIR]",
       "export a mission text file as a binary mission (warnings on stderr)", cmdExport},
      {"mission", "lists",
       "IN [--data DIR] [--groups OUT] [--area-triggers OUT] [--waypoints OUT] [--events OUT] "
       "[--event N OUT]",
       "print the group, area-trigger, waypoint and event lists to text files", cmdLists},
  };
  return commands;
}
