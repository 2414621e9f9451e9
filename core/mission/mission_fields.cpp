#include "core/mission/mission_fields.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/data/item_defs.h"
#include "core/data/strings.h"
#include "core/mission/mission.h"

namespace {

// ---- building rows ----

constexpr FieldDef row(const char* keyword, FieldKind kind, FieldWrite write, uint32_t at,
                       const char* show = "") {
  FieldDef f{};
  f.keyword = keyword;
  f.kind = kind;
  f.write = write;
  f.read = FieldRead::kAll;
  f.count = 1;
  f.at[0] = at;
  f.show = show;
  return f;
}

// Numbers side by side in the record, 4 bytes apart (1 for bytes).
constexpr FieldDef numbers(const char* keyword, uint32_t at, int count, FieldWrite write,
                           const char* show = "", FieldRead read = FieldRead::kAll,
                           FieldKind kind = FieldKind::kInts) {
  FieldDef f = row(keyword, kind, write, at, show);
  f.read = read;
  f.count = static_cast<uint8_t>(count);
  const uint32_t step = kind == FieldKind::kBytes ? 1 : kind == FieldKind::kShorts ? 2 : 4;
  for (int i = 0; i < count; ++i) f.at[i] = at + static_cast<uint32_t>(i) * step;
  return f;
}

constexpr FieldDef number(const char* keyword, uint32_t at, FieldWrite write, const char* show = "") {
  return row(keyword, FieldKind::kInts, write, at, show);
}

// A count that must lie in 0..limit.
constexpr FieldDef counted(const char* keyword, uint32_t at, int32_t limit) {
  FieldDef f = number(keyword, at, FieldWrite::kAlways);
  f.limit = limit;
  return f;
}

constexpr FieldDef text(const char* keyword, uint32_t at, size_t size, FieldKind kind = FieldKind::kText,
                        FieldWrite write = FieldWrite::kAlways) {
  FieldDef f = row(keyword, kind, write, at);
  f.size = static_cast<uint32_t>(size);
  return f;
}

// A second keyword for a field (read only, not shown).
constexpr FieldDef alias(const char* keyword, uint32_t at, FieldKind kind = FieldKind::kInts) {
  return row(keyword, kind, FieldWrite::kNever, at, nullptr);
}

constexpr FieldDef ignored(const char* keyword) {
  return row(keyword, FieldKind::kIgnored, FieldWrite::kNever, 0, nullptr);
}

// A value that no file holds but a dump shows.
constexpr FieldDef shown(const char* name, uint32_t at) { return row(nullptr, FieldKind::kInts, FieldWrite::kNever, at, name); }

#define KV_GENERAL(f) static_cast<uint32_t>(offsetof(Mission, general.f))
#define KV_MISSION(f) static_cast<uint32_t>(offsetof(Mission, f))
#define KV_ITEM(f) static_cast<uint32_t>(offsetof(MissionItem, f))

constexpr FieldWrite kAlways = FieldWrite::kAlways;
constexpr FieldWrite kWhenSet = FieldWrite::kWhenSet;
constexpr FieldWrite kNever = FieldWrite::kNever;

// The default equipment is written primary, secondary, auxiliary, sidearm.
constexpr FieldDef defaultEquipment() {
  FieldDef f = numbers("default_equipment", KV_GENERAL(primary), 4, kAlways);
  f.at[1] = KV_GENERAL(secondary);
  f.at[2] = KV_GENERAL(auxiliary);
  f.at[3] = KV_GENERAL(sidearm);
  return f;
}

// ---- the tables, each in the order the writer writes ----

constexpr FieldDef kGeneral[] = {
    text("name", KV_GENERAL(name), kNameSize),
    text("designer", KV_GENERAL(designer), kNameSize),
    text("terrain", KV_GENERAL(terrain), kShortNameSize, FieldKind::kName),
    text("cnv_file", KV_GENERAL(cnv_file), kShortNameSize, FieldKind::kName),
    text("tt_file", KV_GENERAL(tt_file), kShortNameSize, FieldKind::kName),
    number("terrain_color", KV_GENERAL(terrain_color), kAlways),
    number("attrib", KV_GENERAL(attrib), kAlways),
    number("visible_if", KV_GENERAL(visible_if), kAlways),
    number("notvisible_if", KV_GENERAL(notvisible_if), kAlways),
    number("arty", KV_GENERAL(arty), kAlways),
    number("water_level", KV_GENERAL(water_level), kAlways),
    number("fog_level", KV_GENERAL(fog_level), kAlways),
    number("fog_color", KV_GENERAL(fog_color), kAlways),
    number("weather_type", KV_GENERAL(weather_type), kAlways),
    number("lowest_elev", KV_GENERAL(lowest_elev), kAlways),
    counted("num_items", KV_MISSION(item_count), kMaxItems),
    counted("num_events", KV_MISSION(event_count), kMaxEvents),
    numbers("subgoals_win", KV_MISSION(subgoals_win), 4, kAlways, "", FieldRead::kAll, FieldKind::kBytes),
    numbers("subgoals_lose", KV_MISSION(subgoals_lose), 4, kAlways, "", FieldRead::kAll, FieldKind::kBytes),
    number("sunset", KV_GENERAL(sunset), kAlways),
    defaultEquipment(),
    numbers("wind", KV_GENERAL(wind_speed), 2, kAlways),
    numbers("wp_names_blue", KV_GENERAL(wp_names_blue), 8, kAlways, "", FieldRead::kOnlyGiven),
    numbers("wp_names_red", KV_GENERAL(wp_names_red), 8, kAlways, "", FieldRead::kOnlyGiven),
    // legacy values: kept, never written
    numbers("loadout", KV_MISSION(loadout), 6, kNever),
    number("time_limit", KV_MISSION(time_limit), kNever),
    number("tank_loadout", KV_MISSION(tank_loadout), kNever),
    ignored("mapkey_circle"),
    ignored("mapkey_fcircle"),
    ignored("mapkey_diamond"),
    ignored("mapkey_cross"),
    ignored("attribA"),
    ignored("attribB"),
    ignored("attribN"),
    shown("hidden_layers", KV_GENERAL(hidden_layers)),
    shown("default_layer", KV_GENERAL(default_layer)),
};

constexpr FieldDef kItem[] = {
    number("id", KV_ITEM(id), kAlways),
    number("type_id", KV_ITEM(type_id), kAlways),
    numbers("position", KV_ITEM(x), 3, kAlways),
    numbers("facing", KV_ITEM(heading), 2, kWhenSet, "", FieldRead::kAllOrNone),
    number("team", KV_ITEM(team), kWhenSet),
    number("map_symbol", KV_ITEM(map_symbol), kWhenSet),
    number("name_index", KV_ITEM(name_index), kWhenSet),
    number("bmsi_attributes", KV_ITEM(bmsi_attributes), kWhenSet),
    number("nolessthan", KV_ITEM(nolessthan), kWhenSet),
    number("nomorethan", KV_ITEM(nomorethan), kWhenSet),
    number("weapon_type", KV_ITEM(weapon_type), kWhenSet),
    number("sweapon_type", KV_ITEM(sweapon_type), kWhenSet),
    number("group_id", KV_ITEM(group_id), kWhenSet),
    number("group_rel", KV_ITEM(group_rel), kWhenSet),
    number("waypoint_id", KV_ITEM(waypoint_id), kWhenSet),
    number("wpnumber", KV_ITEM(wpnumber), kWhenSet),
    number("wpdistance", KV_ITEM(wpdistance), kWhenSet),
    number("ttoolindex", KV_ITEM(ttoolindex), kWhenSet),
    number("fov", KV_ITEM(fov), kWhenSet),
    number("alert_state", KV_ITEM(alert_state), kWhenSet),
    number("obliqueness", KV_ITEM(obliqueness), kWhenSet),
    number("waccuracy2", KV_ITEM(waccuracy), kWhenSet),
    number("perception2", KV_ITEM(perception), kWhenSet),
    number("perfectionist2", KV_ITEM(perfectionist), kWhenSet),
    number("movetimer", KV_ITEM(movetimer), kWhenSet),
    number("crouchtimer", KV_ITEM(crouchtimer), kWhenSet),
    number("shoottimer", KV_ITEM(shoottimer), kWhenSet),
    number("attention", KV_ITEM(attention), kWhenSet),
    number("advancetimer", KV_ITEM(advancetimer), kWhenSet),
    numbers("edistances", KV_ITEM(edistance_min), 2, kWhenSet),
    number("attributes", KV_ITEM(attributes), kWhenSet),
    number("layer", KV_ITEM(layer), kWhenSet),
    // read and kept, never written
    row("name", FieldKind::kTypeByName, kNever, KV_ITEM(type_id), nullptr),
    alias("alignment", KV_ITEM(team)),
    alias("waccuracy", KV_ITEM(waccuracy), FieldKind::kReal100),
    alias("perception", KV_ITEM(perception), FieldKind::kReal100),
    alias("perfectionist", KV_ITEM(perfectionist), FieldKind::kReal100),
    row("bumper", FieldKind::kChars4, kNever, KV_ITEM(bumper)),
    number("camo_type", KV_ITEM(camo_type), kNever),
    number("speed", KV_ITEM(speed), kNever),
    number("ai", KV_ITEM(ai), kNever),
    number("advance", KV_ITEM(advance), kNever),
    number("formation", KV_ITEM(formation), kNever),
    number("icon_value", KV_ITEM(icon_value), kNever),
    number("ammo_50_cal", KV_ITEM(ammo_50_cal), kNever),
    number("ammo_tow", KV_ITEM(ammo_tow), kNever),
    number("ammo_stinger", KV_ITEM(ammo_stinger), kNever),
    number("ammo_grenade", KV_ITEM(ammo_grenade), kNever),
    number("delay", KV_ITEM(delay), kNever),
    number("smoke_time", KV_ITEM(smoke_time), kNever),
    row("name_override", FieldKind::kChars4, kNever, KV_ITEM(name_override)),
    numbers("loadout", KV_ITEM(loadout), 5, kNever),
    ignored("ai_name"),
    ignored("value"),
    // run time only
    shown("class", KV_ITEM(item_class)),
    shown("def_index", KV_ITEM(def_index)),
};

#define KV_AT(record, f) static_cast<uint32_t>(offsetof(record, f))

constexpr FieldDef kWaypoint[] = {
    text("description", KV_AT(WaypointPath, description), kPathDescriptionSize),
    number("color", KV_AT(WaypointPath, color), kWhenSet),
    number("attrib", KV_AT(WaypointPath, attrib), kWhenSet),
    alias("noloop", KV_AT(WaypointPath, attrib)),  // the whole attrib, not one bit
    ignored("speed"),
};

constexpr FieldDef kGroup[] = {
    text("description", KV_AT(ItemGroup, description), kDescriptionSize),
    number("attrib", KV_AT(ItemGroup, attrib), kWhenSet),
    number("color", KV_AT(ItemGroup, color), kWhenSet),
    number("commander", KV_AT(ItemGroup, commander), kWhenSet),
};

constexpr FieldDef kWavList[] = {
    text("description", KV_AT(WavList, description), kDescriptionSize),
    text("file_name", KV_AT(WavList, file_name), kWavFileNameSize),
};

constexpr FieldDef kLayer[] = {
    text("description", 0, kLayerNameSize),
};

constexpr FieldDef kAreaTrigger[] = {
    text("description", KV_AT(AreaTrigger, description), kDescriptionSize),
    number("color", KV_AT(AreaTrigger, color), kWhenSet),
    number("attrib", KV_AT(AreaTrigger, attrib), kWhenSet),
};

constexpr FieldDef kEvent[] = {
    text("name", KV_AT(MissionEvent, name), kEventNameSize),
    number("attrib", KV_AT(MissionEvent, attrib), kWhenSet),
    number("reset_value", KV_AT(MissionEvent, reset_value), kWhenSet),
    number("delay_value", KV_AT(MissionEvent, delay_value), kWhenSet),
};

// Wind zones: every row written, in this order.
constexpr FieldDef kWind[] = {
    text("name", KV_AT(WindZone, name), kWindNameSize),
    number("start", KV_AT(WindZone, start), kAlways),
    number("stop", KV_AT(WindZone, stop), kAlways),
    numbers("heading", KV_AT(WindZone, heading), 1, kAlways, "", FieldRead::kAll, FieldKind::kShorts),
    numbers("speed", KV_AT(WindZone, speed), 1, kAlways, "", FieldRead::kAll, FieldKind::kShorts),
};

#undef KV_GENERAL
#undef KV_MISSION
#undef KV_ITEM
#undef KV_AT

template <size_t N>
constexpr FieldTable tableOf(const FieldDef (&rows)[N]) {
  return FieldTable{rows, N};
}

// ---- values in a record ----

int32_t intAt(const void* record, uint32_t at) {
  int32_t v;
  std::memcpy(&v, static_cast<const char*>(record) + at, sizeof v);
  return v;
}

void setInt(void* record, uint32_t at, int32_t v) { std::memcpy(static_cast<char*>(record) + at, &v, sizeof v); }

int32_t valueAt(const FieldDef& f, const void* record, int i) {
  if (f.kind == FieldKind::kBytes) return static_cast<const int8_t*>(record)[f.at[i]];
  if (f.kind == FieldKind::kShorts) {
    int16_t v;
    std::memcpy(&v, static_cast<const char*>(record) + f.at[i], sizeof v);
    return v;
  }
  return intAt(record, f.at[i]);
}

const char* textAt(const FieldDef& f, const void* record) { return static_cast<const char*>(record) + f.at[0]; }

// Value i of a number row, stored at its width.
void storeValue(const FieldDef& f, void* record, int i, int32_t v) {
  if (f.kind == FieldKind::kBytes) {
    static_cast<int8_t*>(record)[f.at[i]] = static_cast<int8_t>(v);
  } else if (f.kind == FieldKind::kShorts) {
    const int16_t h = static_cast<int16_t>(v);
    std::memcpy(static_cast<char*>(record) + f.at[i], &h, sizeof h);
  } else {
    setInt(record, f.at[i], v);
  }
}

int readNumbers(const FieldDef& f, void* record, const TokenLine& tl) {
  const int given = tl.count - 1;  // the words after the keyword
  if (f.read == FieldRead::kAllOrNone && given < f.count) return kParseOk;
  for (int i = 0; i < f.count; ++i) {
    if (f.read == FieldRead::kOnlyGiven && i >= given) break;
    const int32_t v = tok_Int(tok_Word(tl, i + 1));
    if (f.limit && (v < 0 || v > f.limit)) return kParseBadLine;
    storeValue(f, record, i, v);
  }
  return kParseOk;
}

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// Formats the row's line ("  keyword values", no line end) into line (room
// for kMaxWrittenLine characters): its length, or 0 when the row is not
// written for this record.
size_t formatLine(const FieldDef& f, size_t keyword_length, const void* record, char* line) {
  if (!f.keyword || f.write == FieldWrite::kNever) return 0;
  char* p = line;
  switch (f.kind) {
    case FieldKind::kText:
    case FieldKind::kName: {
      if (keyword_length + 5 > kMaxWrittenLine) return 0;  // no row of ours is as long
      // the text up to a line break (which the reader would take for the
      // line's end) and no longer than the room the line leaves
      const size_t room = kMaxWrittenLine - (keyword_length + 3) - 2;  // "  ", " " and two quotes
      const char* t = textAt(f, record);
      size_t n = strnlen(t, f.size);
      if (const void* lf = std::memchr(t, '\n', n)) n = static_cast<size_t>(static_cast<const char*>(lf) - t);
      if (n > room) n = room;
      bool quote = f.kind == FieldKind::kText;
      for (size_t i = 0; i < n && !quote; ++i) quote = isSeparator(t[i]);
      *p++ = ' ';
      *p++ = ' ';
      std::memcpy(p, f.keyword, keyword_length);
      p += keyword_length;
      *p++ = ' ';
      if (quote) *p++ = '"';
      std::memcpy(p, t, n);
      p += n;
      if (quote) *p++ = '"';
      break;
    }
    case FieldKind::kInts:
    case FieldKind::kBytes:
    case FieldKind::kShorts: {
      int32_t values[kMaxFieldValues];
      bool set = f.write == FieldWrite::kAlways;
      for (int i = 0; i < f.count; ++i) {
        values[i] = valueAt(f, record, i);
        set = set || values[i] != 0;
      }
      if (!set) return 0;
      if (keyword_length + 2 + f.count * 12u > kMaxWrittenLine) return 0;  // no row of ours is as long
      *p++ = ' ';
      *p++ = ' ';
      std::memcpy(p, f.keyword, keyword_length);
      p += keyword_length;
      for (int i = 0; i < f.count; ++i) {
        *p++ = ' ';
        p = str_FormatInt(p, values[i]);
      }
      break;
    }
    default: return 0;
  }
  return static_cast<size_t>(p - line);
}

}  // namespace

namespace {
// in the order of FieldRecord
constexpr FieldTable kTables[] = {
    tableOf(kGeneral), tableOf(kItem),         tableOf(kWaypoint), tableOf(kGroup),
    tableOf(kWavList), tableOf(kLayer), tableOf(kAreaTrigger), tableOf(kEvent),
    tableOf(kWind),
};
constexpr size_t kTableCount = sizeof kTables / sizeof kTables[0];
}  // namespace

const FieldTable& fields_Table(FieldRecord record) { return kTables[static_cast<int>(record)]; }

namespace {

// The rows of a table by their keyword, in table order: a keyword named
// twice finds its first row.
class KeywordIndex {
 public:
  explicit KeywordIndex(const FieldTable& table) : rows_(table.rows) {
    for (size_t i = 0; i < table.count; ++i) {
      const FieldDef& f = table.rows[i];
      if (!f.keyword) continue;
      keywords_.add(f.keyword, static_cast<int>(i));
      if (f.write == FieldWrite::kNever) continue;
      Written w{&f, std::strlen(f.keyword), {}, 0};
      // "  keyword", ready to be copied whole in front of a row of 32-bit numbers
      if (f.kind == FieldKind::kInts && w.keyword_length + 2 <= sizeof w.prefix) {
        std::memcpy(w.prefix, "  ", 2);
        std::memcpy(w.prefix + 2, f.keyword, w.keyword_length);
        w.prefix_length = static_cast<uint8_t>(w.keyword_length + 2);
      }
      written_.push_back(w);
    }
    // each row's keyword as written (lower case), for the guess of the next line
    spelled_.resize(table.count);
    for (size_t i = 0; i < table.count; ++i) {
      const FieldDef& f = table.rows[i];
      const size_t n = f.keyword ? std::strlen(f.keyword) : 0;
      if (n == 0 || n > 16 || find(f.keyword, n) != &f) continue;  // only where the look-up finds this row
      char sixteen[16] = {};
      for (size_t k = 0; k < n; ++k) {
        const char c = f.keyword[k];
        sixteen[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
      }
      std::memcpy(&spelled_[i].head, sixteen, 8);
      std::memcpy(&spelled_[i].tail, sixteen + 8, 8);
      spelled_[i].length = n;
    }
    // "  keyword " of each number row the guess can find, as the writer spells it
    exact_.resize(table.count);
    for (size_t i = 0; i < table.count; ++i) {
      const FieldDef& f = table.rows[i];
      if (spelled_[i].length == 0 || f.write == FieldWrite::kNever ||
          (f.kind != FieldKind::kInts && f.kind != FieldKind::kBytes && f.kind != FieldKind::kShorts))
        continue;
      char text[24] = {}, mask[24] = {};
      const size_t length = spelled_[i].length + 3;  // at most 19
      text[0] = text[1] = ' ';
      std::memcpy(text + 2, f.keyword, spelled_[i].length);
      text[length - 1] = ' ';
      std::memset(mask, 0xff, length);
      Exact& e = exact_[i];
      std::memcpy(e.text, text, sizeof e.text);
      std::memcpy(e.mask, mask, sizeof e.mask);
      e.length = length;
    }
    // from each row, the first row at or after it that has a spelling
    next_exact_.assign(table.count + 1, table.count);
    for (size_t i = table.count; i-- > 0;) next_exact_[i] = exact_[i].length ? i : next_exact_[i + 1];
    exact_count_ = exact_.size();
  }
  // A row's keyword in lower case, in two pieces of eight zero-filled
  // letters; length 0 for a row no line finds by its letters alone.
  struct Spelled {
    uint64_t head = 0, tail = 0;
    size_t length = 0;
  };
  // The row of the n characters at word (word[0..n+15] readable): the rows
  // after the one read last (*last, -1 for none) are tried first, in table
  // order, as the writer writes them, then the look-up; *last becomes the row found.
  const FieldDef* findAfter(const char* word, size_t n, int* last) const {
    if (n <= 16) {
      uint64_t head, tail;
      std::memcpy(&head, word, 8);
      std::memcpy(&tail, word + 8, 8);
      head &= n >= 8 ? ~uint64_t(0) : (uint64_t(1) << (n * 8)) - 1;
      tail &= n >= 16 ? ~uint64_t(0) : n > 8 ? (uint64_t(1) << ((n - 8) * 8)) - 1 : 0;
      const size_t first = static_cast<size_t>(*last + 1);
      const size_t stop = std::min(first + kGuesses, spelled_.size());
      for (size_t r = first; r < stop; ++r) {
        const Spelled& k = spelled_[r];
        if (((k.head ^ head) | (k.tail ^ tail) | (k.length ^ n)) == 0) {
          *last = static_cast<int>(r);
          return &rows_[r];
        }
      }
    }
    const FieldDef* f = findPadded(word, n);
    if (f) *last = static_cast<int>(f - rows_);
    return f;
  }
  // The number row among the rows findAfter tries first whose line starts
  // with "  keyword " exactly as the writer writes it, followed by at least one
  // character (text[0..n+15] readable); *prefix is that beginning's length and
  // *last becomes the row. Null when none does: findAfter then decides.
  const FieldDef* exactAfter(const char* text, size_t n, int* last, size_t* prefix) const {
    uint64_t line[3];
    std::memcpy(line, text, 16);
    const size_t first = static_cast<size_t>(*last + 1);
    const size_t stop = std::min(first + kExactGuesses, exact_count_);
    for (size_t r = next_exact_[std::min(first, exact_count_)]; r < stop; r = next_exact_[r + 1]) {
      const Exact& e = exact_[r];
      if (n <= e.length) continue;
      if (((line[0] ^ e.text[0]) & e.mask[0]) | ((line[1] ^ e.text[1]) & e.mask[1])) continue;
      if (e.length > 16) {  // n > 16: the eight characters from 16 may be read
        std::memcpy(&line[2], text + 16, 8);
        if ((line[2] ^ e.text[2]) & e.mask[2]) continue;
      }
      *last = static_cast<int>(r);
      *prefix = e.length;
      return &rows_[r];
    }
    return nullptr;
  }
  // the rows the writer may write, in table order, with their keyword's length
  struct Written {
    const FieldDef* row;
    size_t keyword_length;
    char prefix[32];        // "  keyword" of a row of 32-bit numbers
    uint8_t prefix_length;  // 0: the row has no prefix
  };
  const std::vector<Written>& written() const { return written_; }
  const FieldDef* rows() const { return rows_; }
  const FieldDef* find(const char* keyword, size_t n) const {
    const int i = keywords_.find(keyword, n);
    return i < 0 ? nullptr : &rows_[i];
  }
  // the same where keyword[0..n+15] may be read
  const FieldDef* findPadded(const char* keyword, size_t n) const {
    const int i = keywords_.findPadded(keyword, n);
    return i < 0 ? nullptr : &rows_[i];
  }

 private:
  static constexpr size_t kGuesses = 8;  // rows tried after the last one before the look-up
  // rows tried by their spelling: a row matched this way is the one the look-up
  // finds, however far it is, so the window may be wider (unset rows are skipped)
  static constexpr size_t kExactGuesses = 24;
  const FieldDef* rows_;
  KeywordTable keywords_;
  std::vector<Written> written_;
  std::vector<Spelled> spelled_;
  // a number row's "  keyword " in 24 characters and the mask of its length; length 0 for other rows
  struct Exact {
    uint64_t text[3] = {}, mask[3] = {};
    size_t length = 0;
  };
  std::vector<Exact> exact_;
  size_t exact_count_ = 0;  // exact_.size(), kept for the look-up of every line
  std::vector<size_t> next_exact_;
};

const std::vector<KeywordIndex>& allIndexes() {
  static const std::vector<KeywordIndex> indexes = [] {
    std::vector<KeywordIndex> all;
    for (const FieldTable& t : kTables) all.emplace_back(t);
    return all;
  }();
  return indexes;
}

const KeywordIndex* indexOf(const FieldTable& table) {
  const std::vector<KeywordIndex>& indexes = allIndexes();
  // one of ours when it is one of the entries of kTables
  const uintptr_t at = reinterpret_cast<uintptr_t>(&table) - reinterpret_cast<uintptr_t>(&kTables[0]);
  if (at < sizeof kTables && at % sizeof(FieldTable) == 0) return &indexes[at / sizeof(FieldTable)];
  for (size_t i = 0; i < kTableCount; ++i)  // a copy of one of ours
    if (kTables[i].rows == table.rows && kTables[i].count == table.count) return &indexes[i];
  return nullptr;
}

}  // namespace

const FieldDef* fields_Find(const FieldTable& table, const char* keyword) {
  if (!keyword) return nullptr;
  if (const KeywordIndex* index = indexOf(table)) return index->find(keyword, std::strlen(keyword));
  for (const FieldDef& f : table)  // a table of its own
    if (f.keyword && str_EqualNoCase(keyword, f.keyword)) return &f;
  return nullptr;
}

int fields_Read(const FieldDef& f, void* record, const TokenLine& tl) {
  const char* word = tok_Word(tl, 1);
  char* base = static_cast<char*>(record);
  switch (f.kind) {
    case FieldKind::kInts:
    case FieldKind::kBytes:
    case FieldKind::kShorts: return readNumbers(f, record, tl);
    case FieldKind::kText:
    case FieldKind::kName: str_Copy(base + f.at[0], f.size, word); break;
    case FieldKind::kReal100: setInt(record, f.at[0], tok_RealScaled(word, 100.0)); break;
    case FieldKind::kChars4:
      std::memset(base + f.at[0], 0, 4);
      for (int i = 0; i < 4 && word[i]; ++i) base[f.at[0] + static_cast<uint32_t>(i)] = word[i];
      break;
    case FieldKind::kTypeByName:
      if (intAt(record, f.at[0]) == 0) {
        // a name without a definition gives the first definition's number
        const ItemDef* def = items_Get(items_FindByName(word));
        if (def) setInt(record, f.at[0], def->item_number);
      }
      break;
    case FieldKind::kIgnored: break;
  }
  return kParseOk;
}

int fields_ReadLine(const FieldTable& table, void* record, const TokenLine& tl) {
  const KeywordIndex* index = indexOf(table);
  const FieldDef* f = index && tl.count > 0 ? index->findPadded(tl.words[0], tl.first_length)
                                            : fields_Find(table, tok_Word(tl, 0));
  return f ? fields_Read(*f, record, tl) : kParseBadLine;
}

namespace {
constexpr size_t kPlainMax = 64;  // longer lines go the general way

// Bit i of sep is set where character i of the line is a separator (blank,
// tab, comma); bit i of odd where it is a quote or a NUL. Bits past n are clear.
void classify(const char* text, size_t n, uint64_t& sep, uint64_t& odd) {
  sep = odd = 0;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), comma = _mm_set1_epi8(',');
  const __m128i quote = _mm_set1_epi8('"'), zero = _mm_setzero_si128();
  for (size_t at = 0; at < n; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i s = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, tab)), _mm_cmpeq_epi8(v, comma));
    const __m128i o = _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, zero));
    sep |= uint64_t(static_cast<uint32_t>(_mm_movemask_epi8(s))) << at;
    odd |= uint64_t(static_cast<uint32_t>(_mm_movemask_epi8(o))) << at;
  }
#else
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == ',') sep |= uint64_t(1) << i;
    if (c == '"' || c == '\0') odd |= uint64_t(1) << i;
  }
#endif
  const uint64_t valid = n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
  sep &= valid;
  odd &= valid;
}

// A line the way the writer ends a record's block ("end ..."): never a row.
bool endsBlock(const char* line, size_t n) {
  return n >= 3 && line[0] == 'e' && line[1] == 'n' && line[2] == 'd' && (n == 3 || line[3] == ' ');
}

// The rest of a plain line's reading, the same for both ways of finding its
// words: given words after the keyword, the first of them read into values.
[[gnu::always_inline]] inline int storePlainRow(const FieldDef& f, void* record, const int32_t* values, int given) {
  if (f.read == FieldRead::kAllOrNone && given < f.count) return kParseOk;
  const int count = f.read == FieldRead::kOnlyGiven && given < f.count ? given : f.count;
  for (int i = 0; i < count; ++i)
    if (f.limit && (values[i] < 0 || values[i] > f.limit)) return kQuickLineDeclined;
  for (int i = 0; i < count; ++i) storeValue(f, record, i, values[i]);
  return kParseOk;
}

// A line just as the writer writes a number row: "  keyword" and numbers of
// at most nine digits, each after one blank. The words are then where the
// blanks say, so the numbers are read as they are found; false for any other line.
[[gnu::always_inline]] inline bool readWrittenNumbers(const char* p, const char* end, int count, int32_t* values, int& given) {
  given = 0;
  for (;;) {
    const bool negative = *p == '-';
    p += negative;
    if (p == end) return false;
    uint32_t d = static_cast<unsigned char>(*p) - 0u - '0';
    if (d > 9) return false;
    const char* const digits = p;
    uint32_t v = d;
    while (++p < end && (d = static_cast<unsigned char>(*p) - 0u - '0') <= 9) v = v * 10 + d;
    if (p - digits > 9) return false;
    if (given < count) values[given] = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
    if (++given + 1 >= kMaxTokens) return false;  // the thirtieth word would run to the end
    if (p == end) return true;
    if (*p != ' ' || ++p == end) return false;
  }
}

}  // namespace

namespace {
// A line as the writer writes a number row, its row among the rows after
// *last_row: true when it is one, with *result what reading it gave (kParseOk,
// or kQuickLineDeclined for a value out of its limits) and *last_row its row
// when read; false for any other line, with nothing set.
[[gnu::always_inline]] inline bool readWrittenRow(const KeywordIndex& index, void* record, const char* text, size_t n,
                                                  int* last_row, int* result) {
  int row = *last_row;
  size_t prefix = 0;
  const FieldDef* f = index.exactAfter(text, n, &row, &prefix);
  if (!f) return false;
  if (f->count == 1) {
    // the most rows: one number and the line's end (what the loops below do for it)
    const char* p = text + prefix;
    const char* const end = text + n;
    const bool negative = *p == '-';
    p += negative;
    const char* const digits = p;
    uint32_t v = 0, d;
    while (p < end && (d = static_cast<unsigned char>(*p) - 0u - '0') <= 9) {
      v = v * 10 + d;
      ++p;
    }
    if (p == end && p != digits && p - digits <= 9) {
      const int32_t value = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
      if (f->limit && (value < 0 || value > f->limit)) {
        *result = kQuickLineDeclined;
      } else {
        storeValue(*f, record, 0, value);
        *result = kParseOk;
        *last_row = row;
      }
      return true;
    }
  }
  int32_t values[kMaxFieldValues] = {};
  int given = 0;
  if (!readWrittenNumbers(text + prefix, text + n, f->count, values, given)) return false;
  *result = storePlainRow(*f, record, values, given);
  if (*result == kParseOk) *last_row = row;
  return true;
}

// Any plain line (1 to kPlainMax characters), its words found from bit masks.
int readMaskedLine(const KeywordIndex& index, void* record, const char* text, size_t n, int* last_row) {
  uint64_t sep, odd;
  classify(text, n, sep, odd);
  if (odd) return kQuickLineDeclined;
  const uint64_t valid = n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
  // words start after a separator (or at the line's start) and end at the next one (or the line's end)
  uint64_t starts = ~sep & ((sep << 1) | 1) & valid;
  if (!starts) return kQuickLineDeclined;  // separators only
  auto endOf = [&](unsigned start) {
    const uint64_t after = start + 1 >= 64 ? 0 : sep & ~((uint64_t(2) << start) - 1);
    return after ? static_cast<size_t>(__builtin_ctzll(after)) : n;
  };
  const unsigned first = static_cast<unsigned>(__builtin_ctzll(starts));
  const size_t keyword_end = endOf(first);
  const FieldDef* f = last_row ? index.findAfter(text + first, keyword_end - first, last_row)
                               : index.findPadded(text + first, keyword_end - first);
  if (!f || (f->kind != FieldKind::kInts && f->kind != FieldKind::kBytes && f->kind != FieldKind::kShorts))
    return kQuickLineDeclined;
  starts &= starts - 1;
  // the words after the keyword: their numbers, as many as the row has
  int32_t values[kMaxFieldValues] = {};
  int given = 0;
  for (; starts; starts &= starts - 1) {
    const unsigned start = static_cast<unsigned>(__builtin_ctzll(starts));
    if (given < f->count) values[given] = tok_IntOf(text + start, text + endOf(start));
    if (++given + 1 >= kMaxTokens) return kQuickLineDeclined;  // the thirtieth word would run to the end
  }
  if (sep >> (n - 1) & 1) ++given;  // a line that ends in a separator has an empty last word
  return storePlainRow(*f, record, values, given);
}
}  // namespace

int fields_ReadPlainLine(FieldRecord kind, void* record, const char* text, size_t n, int* last_row) {
  if (n == 0 || n > kPlainMax) return kQuickLineDeclined;
  static const KeywordIndex* const indexes = allIndexes().data();  // the look-up of every line skips the call
  const KeywordIndex& index = indexes[static_cast<size_t>(kind)];
  if (endsBlock(text, n)) return kQuickLineDeclined;
  // first as the writer writes it: the next rows spelled out, the numbers read as met
  int result = kQuickLineDeclined;
  if (last_row && readWrittenRow(index, record, text, n, last_row, &result)) return result;
  return readMaskedLine(index, record, text, n, last_row);
}

namespace {
// The LF ending the line at text among its first avail characters when the
// line has at most kPlainMax characters before it (and a CR); SIZE_MAX
// otherwise. text[0..avail+63] may be read.
size_t plainLineEnd(const char* text, size_t avail) {
  constexpr size_t kLongest = kPlainMax + 1;  // a CR may come before the LF
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  for (size_t at = 0; at <= kLongest && at < avail; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    if (const uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, newline)))) {
      const size_t lf = at + static_cast<size_t>(__builtin_ctz(bits));
      return lf < avail && lf <= kLongest ? lf : SIZE_MAX;
    }
  }
  return SIZE_MAX;
#else
  for (size_t i = 0; i < avail && i <= kLongest; ++i)
    if (text[i] == '\n') return i;
  return SIZE_MAX;
#endif
}
}  // namespace

size_t fields_PlainLineEnd(const char* text, size_t avail) { return plainLineEnd(text, avail); }

size_t fields_ReadPlainLines(FieldRecord kind, void* record, const char* text, size_t avail, int* last_row, int* lines) {
  static const KeywordIndex* const indexes = allIndexes().data();
  const KeywordIndex* index = &indexes[static_cast<size_t>(kind)];
  size_t at = 0;
  int count = 0;
  int last = *last_row;
  for (;;) {
    const char* const line = text + at;
    const size_t lf = plainLineEnd(line, avail - at);
    if (lf == SIZE_MAX) break;
    const size_t n = lf > 0 && line[lf - 1] == '\r' ? lf - 1 : lf;
    if (n == 0 || n > kPlainMax) break;
    // as fields_ReadPlainLine reads it; a declined line leaves last as it was
    int row = last, result = kQuickLineDeclined;
    if (readWrittenRow(*index, record, line, n, &row, &result)) {
      if (result != kParseOk) break;
    } else if (endsBlock(line, n) || readMaskedLine(*index, record, line, n, &row) != kParseOk) {
      break;
    }
    last = row;
    at += lf + 1;
    ++count;
  }
  *last_row = last;
  *lines = count;
  return at;
}

bool fields_Line(const FieldDef& f, const void* record, std::string& line) {
  char text[kMaxWrittenLine];
  const size_t n = f.keyword ? formatLine(f, std::strlen(f.keyword), record, text) : 0;
  line.assign(text, n);
  return n > 0;
}

bool fields_Same(const FieldTable& table, const void* a, const void* b) {
  for (const FieldDef& f : table) {
    if (!f.keyword || f.write == FieldWrite::kNever) continue;
    switch (f.kind) {
      case FieldKind::kText:
      case FieldKind::kName: {
        const char* ta = textAt(f, a);
        const char* tb = textAt(f, b);
        const size_t n = strnlen(ta, f.size);
        if (n != strnlen(tb, f.size) || std::memcmp(ta, tb, n) != 0) return false;
        break;
      }
      case FieldKind::kInts:
      case FieldKind::kBytes:
      case FieldKind::kShorts:
        for (int i = 0; i < f.count; ++i)
          if (valueAt(f, a, i) != valueAt(f, b, i)) return false;
        break;
      default: break;
    }
  }
  return true;
}

size_t fields_LinesRoom(const FieldTable& table) { return table.count * (kMaxWrittenLine + 8); }

char* fields_Lines(const FieldTable& table, const void* record, char* out, const char* line_end) {
  const size_t end_length = std::strlen(line_end);
  if (end_length > 8) return out;
  char* p = out;
  const auto add = [&](const FieldDef& f, size_t keyword_length) {
    const size_t n = formatLine(f, keyword_length, record, p);
    if (n == 0) return;
    std::memcpy(p + n, line_end, end_length);
    p += n + end_length;
  };
  if (const KeywordIndex* index = indexOf(table)) {
    char end_text[8] = {};
    std::memcpy(end_text, line_end, end_length);
    for (const KeywordIndex::Written& w : index->written()) {
      const FieldDef& f = *w.row;
      if (!w.prefix_length) {
        add(f, w.keyword_length);
        continue;
      }
      // a row of 32-bit numbers: what formatLine writes, without its general
      // steps (the prefix and line end copied whole, well inside the row's room)
      int32_t values[kMaxFieldValues];
      bool set = f.write == FieldWrite::kAlways;
      for (int i = 0; i < f.count; ++i) {
        values[i] = intAt(record, f.at[i]);
        set = set || values[i] != 0;
      }
      if (!set) continue;
      std::memcpy(p, w.prefix, sizeof w.prefix);
      p += w.prefix_length;
      for (int i = 0; i < f.count; ++i) {
        *p++ = ' ';
        p = str_FormatInt(p, values[i]);
      }
      std::memcpy(p, end_text, sizeof end_text);
      p += end_length;
    }
  } else {  // a table of its own
    for (const FieldDef& f : table)
      if (f.keyword) add(f, std::strlen(f.keyword));
  }
  return p;
}

const char* fields_ShownName(const FieldDef& f) { return f.keyword ? f.keyword : f.show; }

void fields_Show(const FieldTable& table, const void* record, FieldSink& sink) {
  for (size_t r = 0; r < table.count; ++r) {
    const FieldDef& f = table.rows[r];
    if (!f.show || f.kind == FieldKind::kIgnored || f.kind == FieldKind::kTypeByName) continue;
    const char* name = fields_ShownName(f);
    switch (f.kind) {
      case FieldKind::kText:
      case FieldKind::kName: sink.text(r, name, textAt(f, record), f.size); break;
      case FieldKind::kChars4: sink.text(r, name, textAt(f, record), 4); break;
      default: {
        int32_t values[kMaxFieldValues];
        for (int i = 0; i < f.count; ++i) values[i] = valueAt(f, record, i);
        if (f.count == 1)
          sink.number(r, name, values[0]);
        else
          sink.array(r, name, values, f.count);
      }
    }
  }
}
