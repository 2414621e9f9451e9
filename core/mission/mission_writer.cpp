#include "core/mission/mission_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/data/file_layer.h"
#include "core/data/strings.h"
#include "core/mission/mission_fields.h"
#include "core/mission/mission_lists.h"
#include "core/mission/mission_derived.h"

namespace {

// The file's text, formatted straight into one buffer with CR LF line ends
// (every "\r\n" below) and sent to the file a block at a time; without a
// file the buffer grows to hold the whole text.
class TextOut {
 public:
  TextOut() = default;
  explicit TextOut(ReplacingFile* sink) : sink_(sink) { grow(kBlock + kSlack); }
  // Appends one formatted piece.
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  void
  put(const char* format, ...) {
    char buffer[512];
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
      append(buffer, static_cast<size_t>(n));
    } else if (n > 0) {  // longer than the buffer: formatted again at its size
      std::string piece(static_cast<size_t>(n), '\0');
      std::vsnprintf(&piece[0], piece.size() + 1, format, ap);
      append(piece.data(), piece.size());
    }
    va_end(ap);
  }
  void append(const char* p, size_t n) {
    std::memcpy(room(n), p, n);
    wrote(used_ + n);
  }
  template <size_t N>
  void literal(const char (&text)[N]) {
    append(text, N - 1);
  }
  void number(int32_t v) {
    char* const at = room(16);
    wrote(static_cast<size_t>(str_FormatInt(at, v) - text_.get()));
  }
  void reserve(size_t n) {
    if (n > capacity_) grow(n);
  }
  // Where the next n characters go: the text so far sent to the file, or the buffer grown.
  char* room(size_t n) {
    if (used_ + n > capacity_ && sink_) flush();
    if (used_ + n > capacity_) grow(std::max(capacity_ * 2, used_ + n));
    return text_.get() + used_;
  }
  // The text now ends at the given length.
  void wrote(size_t length) {
    used_ = length;
    if (sink_ && used_ >= kBlock) flush();
  }
  void wrote(const char* end) { wrote(static_cast<size_t>(end - text_.get())); }
  void flush() {
    if (!sink_) return;
    sink_->write(text_.get(), used_);
    used_ = 0;
  }
  std::string text() const { return std::string(text_.get(), used_); }

 private:
  void grow(size_t capacity) {
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (used_) std::memcpy(bigger.get(), text_.get(), used_);
    text_ = std::move(bigger);
    capacity_ = capacity;
  }
  static constexpr size_t kBlock = 65536;
  static constexpr size_t kSlack = 65536;  // room for a record's lines after a block, without growing
  ReplacingFile* sink_ = nullptr;
  std::unique_ptr<char[]> text_;
  size_t capacity_ = 0, used_ = 0;
};

// The record's lines, written where the text goes next.
void recordLines(TextOut& o, FieldRecord kind, const void* record) {
  const FieldTable& table = fields_Table(kind);
  o.wrote(fields_Lines(table, record, o.room(fields_LinesRoom(table)), "\r\n"));
}

// "begin NAME [NUMBER]", the record's lines from its field table, "end NAME".
void writeBlock(TextOut& o, const char* name, int number, FieldRecord kind, const void* record) {
  const size_t name_length = std::strlen(name);
  o.literal("begin ");
  o.append(name, name_length);
  if (number >= 0) {
    o.literal(" ");
    o.number(number);
  }
  o.literal("\r\n");
  recordLines(o, kind, record);
  o.literal("end ");
  o.append(name, name_length);
  o.literal("\r\n\r\n");
}

void writeGeneral(TextOut& o, const Mission& m) {
  writeBlock(o, "general_information", -1, FieldRecord::kGeneral, &m);
}

void writeBriefing(TextOut& o, const Mission& m) {
  const size_t len = strnlen(m.briefing, kBriefingSize);
  if (len == 0) return;
  o.put("begin briefing\r\n\r\n");
  for (size_t at = 0; at < len; at += 100) {
    std::string piece(m.briefing + at, std::min<size_t>(100, len - at));
    for (char& c : piece)
      if (c == '\n') c = '|';
    o.put("  brief \"%.100s\"\r\n", piece.c_str());
  }
  o.put("endbriefing\r\n\r\n");
}

void writeAreaTriggers(TextOut& o, const Mission& m) {
  AreaExtents areas;
  mission_AreaExtents(m, areas);
  for (int a = 1; a < kMaxAreaTriggers; ++a) {
    const AreaTrigger& t = m.area_triggers[a];
    if (areas[static_cast<size_t>(a)].number == 0 && !t.description[0]) continue;
    writeBlock(o, "areatrig", a, FieldRecord::kAreaTrigger, &t);
  }
}

void writeWaypoints(TextOut& o, const Mission& m) {
  const auto paths = std::make_unique<PathTable>();
  mission_PathMembers(m, *paths);
  for (int p = 1; p < kMaxPaths; ++p) {
    const WaypointPath& w = m.paths[p];
    if ((*paths)[static_cast<size_t>(p)].count == 0 && !w.description[0]) continue;
    writeBlock(o, "waypoint", p, FieldRecord::kWaypoint, &w);
  }
}

void writeGroups(TextOut& o, const Mission& m) {
  const GroupSizes sizes = mission_GroupSizes(m);
  for (int g = 1; g < kMaxGroups; ++g) {
    const ItemGroup& gr = m.groups[g];
    // groups 1 and 2 always: left out, they would read back with the default
    // player names instead of the text they have
    if (g > 2 && sizes[static_cast<size_t>(g)] == 0 && !gr.description[0]) continue;
    writeBlock(o, "group", g, FieldRecord::kGroup, &gr);
  }
}

void writeWavLists(TextOut& o, const Mission& m) {
  for (int w = 1; w < kMaxWavLists; ++w) {  // list 0 is never written
    const WavList& wl = m.wav_lists[w];
    if (!wl.file_name[0] && !wl.description[0]) continue;
    writeBlock(o, "wav_list", w, FieldRecord::kWavList, &wl);
  }
}

void writeLayers(TextOut& o, const Mission& m) {
  for (int l = 0; l < kMaxLayers; ++l) {
    if (!m.layers[l][0]) continue;
    writeBlock(o, "layer", l, FieldRecord::kLayer, m.layers[l]);
  }
}

void writeEventRows(TextOut& o, const MissionEvent& ev) {
  if (ev.trigger_count) {
    o.put("  begin triggers %i\r\n", ev.trigger_count);
    for (int t = 0; t < ev.trigger_count && t < kMaxEventRows; ++t) {
      const int32_t* f = ev.triggers[t].f;
      o.put("    %i %i %i %i %i %i %i %i\r\n", f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
    }
    o.put("  end triggers\r\n");
  }
  if (ev.action_count) {
    o.put("  begin actions %i\r\n", ev.action_count);
    for (int a = 0; a < ev.action_count && a < kMaxEventRows; ++a) {
      const int32_t* f = ev.actions[a].f;
      // the reader's order: fields 1, 2, 4, 5, 6, 7, 3, 8
      o.put("    %i %i %i %i %i %i %i %i\r\n", f[0], f[1], f[3], f[4], f[5], f[6], f[2], f[7]);
    }
    o.put("  end actions\r\n");
  }
}

// The wind zones follow the layers as blocks numbered from 1; the reader
// starts a new list at zone 1 and appends every other number in file order.
void writeWindZones(TextOut& o, const Mission& m) {
  int number = 1;
  // wind zones are written by hand: a line break in a name is written as a
  // line end, as every line break of the text is
  for (const WindZone& z : m.wind_zones) {
    o.put("begin wind %i\r\n", number++);
    o.literal("  name \"");
    const size_t n = strnlen(z.name, sizeof z.name);
    for (size_t at = 0; at < n;) {
      const void* lf = std::memchr(z.name + at, '\n', n - at);
      const size_t run = lf ? static_cast<size_t>(static_cast<const char*>(lf) - (z.name + at)) : n - at;
      o.append(z.name + at, run);
      if (lf) o.literal("\r\n");
      at += run + (lf ? 1 : 0);
    }
    o.literal("\"\r\n");
    o.put("  start %i\r\n", z.start);
    o.put("  stop %i\r\n", z.stop);
    o.put("  heading %i\r\n", z.heading);
    o.put("  speed %i\r\n", z.speed);
    o.put("end wind\r\n\r\n");
  }
}

void writeEvents(TextOut& o, const Mission& m) {
  for (int e = 0; e < m.event_count && e < kMaxEvents; ++e) {
    const MissionEvent& ev = m.events[e];
    o.put("begin event %i\r\n", e);
    recordLines(o, FieldRecord::kEvent, &ev);
    writeEventRows(o, ev);
    o.put("end event\r\n\r\n");
  }
}

// A waypoint marker outside the paths is written with path number 0.
void writeItems(TextOut& o, const Mission& m) {
  const int waypoint_def = mission_WaypointDef();
  for (int i = 0; i < m.item_count && i < kMaxItems; ++i) {
    if (!mission_StrayPathMarker(m.items[i], waypoint_def)) {
      writeBlock(o, "item", i, FieldRecord::kItem, &m.items[i]);
      continue;
    }
    MissionItem written = m.items[i];
    written.waypoint_id = 0;
    writeBlock(o, "item", i, FieldRecord::kItem, &written);
  }
}

}  // namespace

namespace {
void format(TextOut& o, const Mission& m, const std::tm& t) {
  // the minute is padded with a blank, not a zero
  o.put("// mission metafile, saved on %i/%i/%i, %i:%2i\r\n", t.tm_mon + 1, t.tm_mday,
        t.tm_year + 1900, t.tm_hour, t.tm_min);
  o.put("\r\n\r\n");
  writeGeneral(o, m);
  writeBriefing(o, m);
  writeAreaTriggers(o, m);
  writeWaypoints(o, m);
  writeGroups(o, m);
  writeWavLists(o, m);
  writeLayers(o, m);
  writeWindZones(o, m);
  writeEvents(o, m);
  writeItems(o, m);
}
}  // namespace

std::string mission_FormatText(const Mission& m, const std::tm& t) {
  TextOut o;
  o.reserve(65536 + static_cast<size_t>(m.item_count > 0 ? m.item_count : 0) * 512);
  format(o, m, t);
  return o.text();
}

bool mission_WriteTextAt(const Mission& m, const char* path, const std::tm& local_time) {
  // written as it is formatted
  ReplacingFile file;
  const bool opened = file.open(path);
  TextOut o(opened ? &file : nullptr);
  format(o, m, local_time);
  if (!opened) return false;
  o.flush();
  return file.commit();
}

bool mission_WriteText(const Mission& m, const char* path) {
  return mission_WriteTextAt(m, path, mission_LocalTimeNow());
}
