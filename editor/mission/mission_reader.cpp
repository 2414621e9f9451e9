#include "editor/mission/mission_reader.h"

#include <cstring>

#include "editor/data/item_defs.h"
#include "editor/data/tokenizer.h"

namespace {

enum class Block {
  kNone,
  kGeneral,
  kItem,
  kWaypoint,
  kEvent,
  kTriggerRows,
  kActionRows,
  kGroup,
  kWavList,
  kLayer,
  kWind,
  kAreaTrig,
  kBriefing,
};

struct BlockName {
  const char* name;
  Block block;
  int limit;  // record numbers 0..limit-1; 0 = no number
};

const BlockName kBlocks[] = {
    {"general_information", Block::kGeneral, 0},
    {"item", Block::kItem, kMaxItems},
    {"waypoint", Block::kWaypoint, kMaxPaths},
    {"event", Block::kEvent, kMaxEvents},
    {"group", Block::kGroup, kMaxGroups},
    {"wav_list", Block::kWavList, kMaxWavLists},
    {"layer", Block::kLayer, kMaxLayers},
    {"areatrig", Block::kAreaTrig, kMaxAreaTriggers},
    {"wind", Block::kWind, 0},
    {"briefing", Block::kBriefing, 0},
};

// Item keywords that set one 32-bit field from one number.
struct IntField {
  const char* keyword;
  int32_t MissionItem::*field;
};

const IntField kItemInts[] = {
    {"type_id", &MissionItem::type_id},
    {"id", &MissionItem::id},
    {"team", &MissionItem::team},
    {"alignment", &MissionItem::team},
    {"map_symbol", &MissionItem::map_symbol},
    {"bmsi_attributes", &MissionItem::bmsi_attributes},
    {"nolessthan", &MissionItem::nolessthan},
    {"nomorethan", &MissionItem::nomorethan},
    {"name_index", &MissionItem::name_index},
    {"weapon_type", &MissionItem::weapon_type},
    {"sweapon_type", &MissionItem::sweapon_type},
    {"group_id", &MissionItem::group_id},
    {"group_rel", &MissionItem::group_rel},
    {"waypoint_id", &MissionItem::waypoint_id},
    {"wpnumber", &MissionItem::wpnumber},
    {"wpdistance", &MissionItem::wpdistance},
    {"ttoolindex", &MissionItem::ttoolindex},
    {"fov", &MissionItem::fov},
    {"alert_state", &MissionItem::alert_state},
    {"obliqueness", &MissionItem::obliqueness},
    {"waccuracy2", &MissionItem::waccuracy},
    {"perception2", &MissionItem::perception},
    {"perfectionist2", &MissionItem::perfectionist},
    {"movetimer", &MissionItem::movetimer},
    {"crouchtimer", &MissionItem::crouchtimer},
    {"shoottimer", &MissionItem::shoottimer},
    {"attention", &MissionItem::attention},
    {"advancetimer", &MissionItem::advancetimer},
    {"attributes", &MissionItem::attributes},
    {"layer", &MissionItem::layer},
    {"camo_type", &MissionItem::camo_type},
    {"speed", &MissionItem::speed},
    {"ai", &MissionItem::ai},
    {"advance", &MissionItem::advance},
    {"formation", &MissionItem::formation},
    {"icon_value", &MissionItem::icon_value},
    {"ammo_50_cal", &MissionItem::ammo_50_cal},
    {"ammo_tow", &MissionItem::ammo_tow},
    {"ammo_stinger", &MissionItem::ammo_stinger},
    {"ammo_grenade", &MissionItem::ammo_grenade},
    {"delay", &MissionItem::delay},
    {"smoke_time", &MissionItem::smoke_time},
};

// Item keywords whose real value is stored × 100, truncated.
const IntField kItemReals[] = {
    {"waccuracy", &MissionItem::waccuracy},
    {"perception", &MissionItem::perception},
    {"perfectionist", &MissionItem::perfectionist},
};

struct GeneralInt {
  const char* keyword;
  int32_t GeneralInfo::*field;
};

const GeneralInt kGeneralInts[] = {
    {"terrain_color", &GeneralInfo::terrain_color},
    {"attrib", &GeneralInfo::attrib},
    {"visible_if", &GeneralInfo::visible_if},
    {"notvisible_if", &GeneralInfo::notvisible_if},
    {"arty", &GeneralInfo::arty},
    {"water_level", &GeneralInfo::water_level},
    {"fog_level", &GeneralInfo::fog_level},
    {"fog_color", &GeneralInfo::fog_color},
    {"weather_type", &GeneralInfo::weather_type},
    {"sunset", &GeneralInfo::sunset},
    {"lowest_elev", &GeneralInfo::lowest_elev},
};

const char* const kGeneralIgnored[] = {"mapkey_circle", "mapkey_fcircle", "mapkey_diamond",
                                       "mapkey_cross",  "attribA",        "attribB",
                                       "attribN"};

bool is(const char* word, const char* keyword) { return str_EqualNoCase(word, keyword); }

void copyFour(char (&dst)[4], const char* src) {
  std::memset(dst, 0, 4);
  for (int i = 0; i < 4 && src[i]; ++i) dst[i] = src[i];
}

class MissionHandler {
 public:
  explicit MissionHandler(Mission& m) : m_(m) {}

  int line(const TokenLine* tl, int) {
    if (!tl) return block_ == Block::kNone ? kParseOk : kParseOpenBlock;
    const char* kw = tok_Word(*tl, 0);
    switch (block_) {
      case Block::kNone: return beginBlock(*tl);
      case Block::kBriefing:
        if (is(kw, "endbriefing")) return endBriefing();
        appendBriefing(tok_Word(*tl, 1));
        return kParseOk;
      case Block::kTriggerRows:
      case Block::kActionRows:
        if (is(kw, "end")) {
          block_ = Block::kEvent;
          return kParseOk;
        }
        return eventRow(*tl);
      default:
        if (is(kw, "end")) {
          block_ = Block::kNone;
          return kParseOk;
        }
        return blockLine(*tl);
    }
  }

 private:
  int beginBlock(const TokenLine& tl) {
    if (!is(tok_Word(tl, 0), "begin")) return kParseBadLine;
    const char* name = tok_Word(tl, 1);
    for (const BlockName& b : kBlocks) {
      if (!is(name, b.name)) continue;
      const int32_t n = tok_Int(tok_Word(tl, 2));
      if (b.limit && (n < 0 || n >= b.limit)) return kParseBadLine;
      number_ = n;
      block_ = b.block;
      if (b.block == Block::kWind) startWindZone(n);
      return kParseOk;
    }
    return kParseBadLine;
  }

  void startWindZone(int32_t n) {
    // zone 1 starts a new list; any other number follows the zone read last
    wind_ = mission_AddWindZone(m_, n == 1 ? nullptr : wind_);
  }

  int blockLine(const TokenLine& tl) {
    switch (block_) {
      case Block::kGeneral: return generalLine(tl);
      case Block::kItem: return itemLine(tl);
      case Block::kWaypoint: return waypointLine(tl);
      case Block::kEvent: return eventLine(tl);
      case Block::kGroup: return groupLine(tl);
      case Block::kWavList: return wavLine(tl);
      case Block::kLayer: return layerLine(tl);
      case Block::kAreaTrig: return areaLine(tl);
      case Block::kWind: return windLine(tl);
      default: return kParseBadLine;
    }
  }

  int generalLine(const TokenLine& tl) {
    GeneralInfo& g = m_.general;
    const char* kw = tok_Word(tl, 0);
    auto arg = [&](int i) { return tok_Int(tok_Word(tl, i)); };
    if (is(kw, "name")) return str_Copy(g.name, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "designer")) return str_Copy(g.designer, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "terrain")) return str_Copy(g.terrain, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "cnv_file")) return str_Copy(g.cnv_file, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "tt_file")) return str_Copy(g.tt_file, tok_Word(tl, 1)), kParseOk;
    for (const GeneralInt& f : kGeneralInts)
      if (is(kw, f.keyword)) return g.*f.field = arg(1), kParseOk;
    if (is(kw, "num_items")) {
      const int32_t n = arg(1);
      if (n < 0 || n > kMaxItems) return kParseBadLine;
      m_.item_count = n;
      return kParseOk;
    }
    if (is(kw, "num_events")) {
      const int32_t n = arg(1);
      if (n < 0 || n > kMaxEvents) return kParseBadLine;
      m_.event_count = n;
      return kParseOk;
    }
    if (is(kw, "subgoals_win") || is(kw, "subgoals_lose")) {
      int8_t* goals = is(kw, "subgoals_win") ? m_.subgoals_win : m_.subgoals_lose;
      for (int i = 0; i < 4; ++i) goals[i] = static_cast<int8_t>(arg(i + 1));
      return kParseOk;
    }
    if (is(kw, "default_equipment")) {
      g.primary = arg(1);
      g.secondary = arg(2);
      g.auxiliary = arg(3);
      g.sidearm = arg(4);
      return kParseOk;
    }
    if (is(kw, "wind")) {
      g.wind_speed = arg(1);
      g.wind_direction = arg(2);
      return kParseOk;
    }
    if (is(kw, "wp_names_blue") || is(kw, "wp_names_red")) {
      int32_t* names = is(kw, "wp_names_blue") ? g.wp_names_blue : g.wp_names_red;
      for (int i = 1; i < tl.count && i <= 8; ++i) names[i - 1] = arg(i);
      return kParseOk;
    }
    if (is(kw, "loadout")) {
      for (int i = 0; i < 6; ++i) m_.loadout[i] = arg(i + 1);
      return kParseOk;
    }
    if (is(kw, "time_limit")) return m_.time_limit = arg(1), kParseOk;
    if (is(kw, "tank_loadout")) return m_.tank_loadout = arg(1), kParseOk;
    for (const char* ignored : kGeneralIgnored)
      if (is(kw, ignored)) return kParseOk;
    return kParseBadLine;
  }

  int itemLine(const TokenLine& tl) {
    MissionItem& it = m_.items[number_];
    const char* kw = tok_Word(tl, 0);
    auto arg = [&](int i) { return tok_Int(tok_Word(tl, i)); };
    for (const IntField& f : kItemInts)
      if (is(kw, f.keyword)) return it.*f.field = arg(1), kParseOk;
    for (const IntField& f : kItemReals)
      if (is(kw, f.keyword)) return it.*f.field = tok_RealScaled(tok_Word(tl, 1), 100.0), kParseOk;
    if (is(kw, "name")) {
      if (it.type_id == 0) {
        const ItemDef* def = items_Get(items_FindByName(tok_Word(tl, 1)));
        if (def) it.type_id = def->item_number;
      }
      return kParseOk;
    }
    if (is(kw, "position")) {
      it.x = arg(1);
      it.y = arg(2);
      it.z = arg(3);
      return kParseOk;
    }
    if (is(kw, "facing")) {
      if (tl.count >= 3) {
        it.heading = arg(1);
        it.pitch = arg(2);
      }
      return kParseOk;
    }
    if (is(kw, "edistances")) {
      it.edistance_min = arg(1);
      it.edistance_max = arg(2);
      return kParseOk;
    }
    if (is(kw, "loadout")) {
      for (int i = 0; i < 5; ++i) it.loadout[i] = arg(i + 1);
      return kParseOk;
    }
    if (is(kw, "bumper")) return copyFour(it.bumper, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "name_override")) return copyFour(it.name_override, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "ai_name") || is(kw, "value")) return kParseOk;
    return kParseBadLine;
  }

  int waypointLine(const TokenLine& tl) {
    WaypointPath& p = m_.paths[number_];
    const char* kw = tok_Word(tl, 0);
    if (is(kw, "description")) return str_Copy(p.description, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "color")) return p.color = tok_Int(tok_Word(tl, 1)), kParseOk;
    if (is(kw, "attrib") || is(kw, "noloop")) return p.attrib = tok_Int(tok_Word(tl, 1)), kParseOk;
    if (is(kw, "speed")) return kParseOk;
    return kParseBadLine;
  }

  int groupLine(const TokenLine& tl) {
    ItemGroup& g = m_.groups[number_];
    const char* kw = tok_Word(tl, 0);
    if (is(kw, "description")) return str_Copy(g.description, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "attrib")) return g.attrib = tok_Int(tok_Word(tl, 1)), kParseOk;
    if (is(kw, "color")) return g.color = tok_Int(tok_Word(tl, 1)), kParseOk;
    if (is(kw, "commander")) return g.commander = tok_Int(tok_Word(tl, 1)), kParseOk;
    return kParseBadLine;
  }

  int wavLine(const TokenLine& tl) {
    WavList& w = m_.wav_lists[number_];
    const char* kw = tok_Word(tl, 0);
    if (is(kw, "description")) return str_Copy(w.description, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "file_name")) return str_Copy(w.file_name, tok_Word(tl, 1)), kParseOk;
    return kParseBadLine;
  }

  int layerLine(const TokenLine& tl) {
    if (is(tok_Word(tl, 0), "description"))
      return str_Copy(m_.layers[number_], kLayerNameSize, tok_Word(tl, 1)), kParseOk;
    return kParseBadLine;
  }

  int areaLine(const TokenLine& tl) {
    AreaTrigger& a = m_.area_triggers[number_];
    const char* kw = tok_Word(tl, 0);
    if (is(kw, "description")) return str_Copy(a.description, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "color")) return a.color = tok_Int(tok_Word(tl, 1)), kParseOk;
    if (is(kw, "attrib")) return a.attrib = tok_Int(tok_Word(tl, 1)), kParseOk;
    return kParseBadLine;
  }

  int windLine(const TokenLine& tl) {
    if (!wind_) return kParseOk;
    const char* kw = tok_Word(tl, 0);
    const int32_t v = tok_Int(tok_Word(tl, 1));
    if (is(kw, "name")) str_Copy(wind_->name, tok_Word(tl, 1));
    else if (is(kw, "start")) wind_->start = v;
    else if (is(kw, "stop")) wind_->stop = v;
    else if (is(kw, "heading")) wind_->heading = static_cast<int16_t>(v);
    else if (is(kw, "speed")) wind_->speed = static_cast<int16_t>(v);
    return kParseOk;  // other keywords of a wind block are ignored
  }

  int eventLine(const TokenLine& tl) {
    MissionEvent& e = m_.events[number_];
    const char* kw = tok_Word(tl, 0);
    const int32_t v = tok_Int(tok_Word(tl, 1));
    if (is(kw, "name")) return str_Copy(e.name, tok_Word(tl, 1)), kParseOk;
    if (is(kw, "attrib")) return e.attrib = v, kParseOk;
    if (is(kw, "reset_value")) return e.reset_value = v, kParseOk;
    if (is(kw, "delay_value")) return e.delay_value = v, kParseOk;
    if (is(kw, "begin")) {
      const char* which = tok_Word(tl, 1);
      const int32_t count = tok_Int(tok_Word(tl, 2));
      if (count < 0 || count > kMaxEventRows) return kParseBadLine;
      if (is(which, "triggers")) {
        e.trigger_count = count;
        block_ = Block::kTriggerRows;
      } else if (is(which, "actions")) {
        e.action_count = count;
        block_ = Block::kActionRows;
      } else {
        return kParseBadLine;
      }
      row_ = 0;
      return kParseOk;
    }
    return kParseBadLine;
  }

  int eventRow(const TokenLine& tl) {
    if (row_ >= kMaxEventRows) return kParseBadLine;
    MissionEvent& e = m_.events[number_];
    auto w = [&](int i) { return tok_Int(tok_Word(tl, i)); };
    if (block_ == Block::kTriggerRows) {
      int32_t* f = e.triggers[row_].f;
      for (int i = 0; i < 7; ++i) f[i] = w(i);
      if (tl.count >= 8) f[7] = w(7);
    } else {
      // rows are written as fields 1, 2, 4, 5, 6, 7, 3, 8
      int32_t* f = e.actions[row_].f;
      f[0] = w(0);
      f[1] = w(1);
      f[3] = w(2);
      f[4] = w(3);
      f[5] = w(4);
      f[6] = w(5);
      if (tl.count >= 7) {
        f[2] = w(6);
        f[7] = w(7);
      }
    }
    ++row_;
    return kParseOk;
  }

  void appendBriefing(const char* text) {
    const size_t have = std::strlen(m_.briefing);
    str_Copy(m_.briefing + have, kBriefingSize - have, text);
  }

  int endBriefing() {
    for (char* p = m_.briefing; *p; ++p)
      if (*p == '|') *p = '\n';
    block_ = Block::kNone;
    return kParseOk;
  }

  Mission& m_;
  Block block_ = Block::kNone;
  int32_t number_ = 0;
  int row_ = 0;
  WindZone* wind_ = nullptr;
};

}  // namespace

int mission_LoadTextEx(Mission& m, const char* path, ParseStatus* status) {
  mission_Clear(m);
  MissionHandler handler(m);
  const ParseStatus read = ParseTextFile(path, [&](const TokenLine* tl, int n) { return handler.line(tl, n); });
  if (status) *status = read;
  if (!read.ok()) return read.code;
  mission_FixUpAfterLoad(m);
  return kParseOk;
}
