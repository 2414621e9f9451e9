#include "editor/mission/mission_writer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "editor/data/file_layer.h"
#include "editor/mission/mission_lists.h"
#include "editor/mission/mission_ops.h"

namespace {

class TextOut {
 public:
  // Appends one formatted line piece; "\n" becomes CR LF as in a text-mode file.
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  void
  put(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string piece(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(&piece[0], piece.size() + 1, format, ap);
    va_end(ap);
    for (char c : piece) {
      if (c == '\n') text_ += '\r';
      text_ += c;
    }
  }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

void writeGeneral(TextOut& o, const Mission& m) {
  const GeneralInfo& g = m.general;
  o.put("begin general_information\n");
  o.put("  name \"%s\"\n", g.name);
  o.put("  designer \"%s\"\n", g.designer);
  o.put("  terrain %s\n", g.terrain);
  o.put("  cnv_file %s\n", g.cnv_file);
  o.put("  tt_file %s\n", g.tt_file);
  o.put("  terrain_color %i\n", g.terrain_color);
  o.put("  attrib %i\n", g.attrib);
  o.put("  visible_if %i\n", g.visible_if);
  o.put("  notvisible_if %i\n", g.notvisible_if);
  o.put("  arty %i\n", g.arty);
  o.put("  water_level %i\n", g.water_level);
  o.put("  fog_level %i\n", g.fog_level);
  o.put("  fog_color %i\n", g.fog_color);
  o.put("  weather_type %i\n", g.weather_type);
  o.put("  lowest_elev %i\n", g.lowest_elev);
  o.put("  num_items %i\n", m.item_count);
  o.put("  num_events %i\n", m.event_count);
  o.put("  subgoals_win %i %i %i %i\n", m.subgoals_win[0], m.subgoals_win[1], m.subgoals_win[2],
        m.subgoals_win[3]);
  o.put("  subgoals_lose %i %i %i %i\n", m.subgoals_lose[0], m.subgoals_lose[1],
        m.subgoals_lose[2], m.subgoals_lose[3]);
  o.put("  sunset %i\n", g.sunset);
  o.put("  default_equipment %i %i %i %i\n", g.primary, g.secondary, g.auxiliary, g.sidearm);
  o.put("  wind %i %i\n", g.wind_speed, g.wind_direction);
  const int32_t* b = g.wp_names_blue;
  o.put("  wp_names_blue %i %i %i %i %i %i %i %i\n", b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
  const int32_t* r = g.wp_names_red;
  o.put("  wp_names_red %i %i %i %i %i %i %i %i\n", r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  o.put("end general_information\n\n");
}

void writeBriefing(TextOut& o, const Mission& m) {
  const size_t len = strnlen(m.briefing, kBriefingSize);
  if (len == 0) return;
  o.put("begin briefing\n\n");
  for (size_t at = 0; at < len; at += 100) {
    std::string piece(m.briefing + at, std::min<size_t>(100, len - at));
    for (char& c : piece)
      if (c == '\n') c = '|';
    o.put("  brief \"%.100s\"\n", piece.c_str());
  }
  o.put("endbriefing\n\n");
}

void writeRecords(TextOut& o, Mission& m) {
  mission_ComputeAreaTriggerExtents(m);
  for (int a = 1; a < kMaxAreaTriggers; ++a) {
    const AreaTrigger& t = m.area_triggers[a];
    if (t.number == 0 && !t.description[0]) continue;
    o.put("begin areatrig %i\n", a);
    o.put("  description \"%s\"\n", t.description);
    if (t.color) o.put("  color %i\n", t.color);
    if (t.attrib) o.put("  attrib %i\n", t.attrib);
    o.put("end areatrig\n\n");
  }
  mission_RebuildWaypointPaths(m);
  for (int p = 1; p < kMaxPaths; ++p) {
    const WaypointPath& w = m.paths[p];
    if (w.member_count == 0 && !w.description[0]) continue;
    o.put("begin waypoint %i\n", p);
    o.put("  description \"%s\"\n", w.description);
    if (w.color) o.put("  color %i\n", w.color);
    if (w.attrib) o.put("  attrib %i\n", w.attrib);
    o.put("end waypoint\n\n");
  }
  mission_CountGroupMembers(m);
  for (int g = 1; g < kMaxGroups; ++g) {
    const ItemGroup& gr = m.groups[g];
    if (gr.member_count == 0 && !gr.description[0]) continue;
    o.put("begin group %i\n", g);
    o.put("  description \"%s\"\n", gr.description);
    if (gr.attrib) o.put("  attrib %i\n", gr.attrib);
    if (gr.color) o.put("  color %i\n", gr.color);
    if (gr.commander) o.put("  commander %i\n", gr.commander);
    o.put("end group\n\n");
  }
  for (int w = 1; w < kMaxWavLists; ++w) {
    const WavList& wl = m.wav_lists[w];
    if (!wl.file_name[0] && !wl.description[0]) continue;
    o.put("begin wav_list %i\n", w);
    o.put("  description \"%s\"\n", wl.description);
    o.put("  file_name \"%s\"\n", wl.file_name);
    o.put("end wav_list\n\n");
  }
  for (int l = 0; l < kMaxLayers; ++l) {
    if (!m.layers[l][0]) continue;
    o.put("begin layer %i\n", l);
    o.put("  description \"%s\"\n", m.layers[l]);
    o.put("end layer\n\n");
  }
}

// The wind zones follow the layers as blocks numbered from 1; the reader
// starts a new list at zone 1 and appends every other number in file order.
void writeWindZones(TextOut& o, const Mission& m) {
  int number = 1;
  for (const WindZone* z = m.wind_zones; z; z = z->next, ++number) {
    o.put("begin wind %i\n", number);
    o.put("  name \"%.*s\"\n", static_cast<int>(strnlen(z->name, sizeof z->name)), z->name);
    o.put("  start %i\n", z->start);
    o.put("  stop %i\n", z->stop);
    o.put("  heading %i\n", z->heading);
    o.put("  speed %i\n", z->speed);
    o.put("end wind\n\n");
  }
}

void writeEvents(TextOut& o, const Mission& m) {
  for (int e = 0; e < m.event_count && e < kMaxEvents; ++e) {
    const MissionEvent& ev = m.events[e];
    o.put("begin event %i\n", e);
    o.put("  name \"%s\"\n", ev.name);
    if (ev.attrib) o.put("  attrib %i\n", ev.attrib);
    if (ev.reset_value) o.put("  reset_value %i\n", ev.reset_value);
    if (ev.delay_value) o.put("  delay_value %i\n", ev.delay_value);
    if (ev.trigger_count) {
      o.put("  begin triggers %i\n", ev.trigger_count);
      for (int t = 0; t < ev.trigger_count && t < kMaxEventRows; ++t) {
        const int32_t* f = ev.triggers[t].f;
        o.put("    %i %i %i %i %i %i %i %i\n", f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
      }
      o.put("  end triggers\n");
    }
    if (ev.action_count) {
      o.put("  begin actions %i\n", ev.action_count);
      for (int a = 0; a < ev.action_count && a < kMaxEventRows; ++a) {
        const int32_t* f = ev.actions[a].f;
        // the reader's order: fields 1, 2, 4, 5, 6, 7, 3, 8
        o.put("    %i %i %i %i %i %i %i %i\n", f[0], f[1], f[3], f[4], f[5], f[6], f[2], f[7]);
      }
      o.put("  end actions\n");
    }
    o.put("end event\n\n");
  }
}

void writeItems(TextOut& o, const Mission& m) {
  struct Opt {
    const char* format;
    int32_t MissionItem::*field;
  };
  static const Opt kOptional[] = {
      {"  team %i\n", &MissionItem::team},
      {"  map_symbol %i\n", &MissionItem::map_symbol},
      {"  name_index %i\n", &MissionItem::name_index},
      {"  bmsi_attributes %i\n", &MissionItem::bmsi_attributes},
      {"  nolessthan %i\n", &MissionItem::nolessthan},
      {"  nomorethan %i\n", &MissionItem::nomorethan},
      {"  weapon_type %i\n", &MissionItem::weapon_type},
      {"  sweapon_type %i\n", &MissionItem::sweapon_type},
      {"  group_id %i\n", &MissionItem::group_id},
      {"  group_rel %i\n", &MissionItem::group_rel},
      {"  waypoint_id %i\n", &MissionItem::waypoint_id},
      {"  wpnumber %i\n", &MissionItem::wpnumber},
      {"  wpdistance %i\n", &MissionItem::wpdistance},
      {"  ttoolindex %i\n", &MissionItem::ttoolindex},
      {"  fov %i\n", &MissionItem::fov},
      {"  alert_state %i\n", &MissionItem::alert_state},
      {"  obliqueness %i\n", &MissionItem::obliqueness},
      {"  waccuracy2 %i\n", &MissionItem::waccuracy},
      {"  perception2 %i\n", &MissionItem::perception},
      {"  perfectionist2 %i\n", &MissionItem::perfectionist},
      {"  movetimer %i\n", &MissionItem::movetimer},
      {"  crouchtimer %i\n", &MissionItem::crouchtimer},
      {"  shoottimer %i\n", &MissionItem::shoottimer},
      {"  attention %i\n", &MissionItem::attention},
      {"  advancetimer %i\n", &MissionItem::advancetimer},
  };
  for (int i = 0; i < m.item_count && i < kMaxItems; ++i) {
    const MissionItem& it = m.items[i];
    o.put("begin item %i\n", i);
    o.put("  id %i\n", it.id);
    o.put("  type_id %i\n", it.type_id);
    o.put("  position %i %i %i\n", it.x, it.y, it.z);
    if (it.heading || it.pitch) o.put("  facing %i %i\n", it.heading, it.pitch);
    for (const Opt& opt : kOptional) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
      if (it.*opt.field) o.put(opt.format, it.*opt.field);
#pragma GCC diagnostic pop
    }
    if (it.edistance_min || it.edistance_max)
      o.put("  edistances %i %i\n", it.edistance_min, it.edistance_max);
    if (it.attributes) o.put("  attributes %i\n", it.attributes);
    if (it.layer) o.put("  layer %i\n", it.layer);
    o.put("end item\n\n");
  }
}

}  // namespace

std::string mission_FormatText(Mission& m, const std::tm& t) {
  TextOut o;
  // the minute is padded with a blank, not a zero
  o.put("// mission metafile, saved on %i/%i/%i, %i:%2i\n", t.tm_mon + 1, t.tm_mday,
        t.tm_year + 1900, t.tm_hour, t.tm_min);
  o.put("\n\n");
  writeGeneral(o, m);
  writeBriefing(o, m);
  writeRecords(o, m);
  writeWindZones(o, m);
  writeEvents(o, m);
  writeItems(o, m);
  return std::move(o.text());
}

bool mission_WriteTextAt(Mission& m, const char* path, const std::tm& local_time) {
  const std::string text = mission_FormatText(m, local_time);
  return file_ReplaceWith(path, text.data(), text.size());
}

bool mission_WriteText(Mission& m, const char* path) {
  return mission_WriteTextAt(m, path, mission_LocalTimeNow());
}
