#include "core/mission/export_warnings.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/data/sunsets.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/data/ui_message.h"
#include "core/mission/mission_derived.h"
#include "core/mission/mission_export.h"

namespace {

constexpr char kSection[] = "Dialog Message";
constexpr int kTimeScale = 50;  // event times are stored in 1/50 s

// The table's text, or the built-in one when the table lacks the key.
const char* textOr(const char* key, const char* fallback) {
  const char* t = text_Find(text_Default(), kSection, key);
  return t && *t ? t : fallback;
}

// A text field of the file: its width, and what it is called in the warning.
struct TextField {
  const char* label_key;  // null: the label is given whole
  const char* label;
  const char* text;
  size_t capacity;  // of the text in memory, for a field that may lack its NUL
  int width;        // of the field in the file
};

// A text fills its field of width N without a terminating NUL from N
// characters on, so the game keeps N - 1 of them.
void checkText(std::vector<std::string>& lines, const TextField& f) {
  const size_t length = strnlen(f.text, f.capacity);
  const int kept = f.width - 1;
  if (length <= static_cast<size_t>(kept)) return;
  const std::string label = f.label_key ? textOr(f.label_key, f.label) : f.label;
  const std::string start(f.text, static_cast<size_t>(kept));
  lines.push_back(text_Format(textOr("EXPORT_CUT_TEXT", "%s: %i characters cut to %i (\"%s\")"),
                              {label, static_cast<int>(length), kept, start}));
}

bool fitsTime(int32_t seconds) {
  const int64_t v = static_cast<int64_t>(seconds) * kTimeScale;
  return v >= INT16_MIN && v <= INT16_MAX;
}

}  // namespace

std::vector<std::string> exportwarn_Lines(const Mission& m, const SunsetTable& sunsets) {
  std::vector<std::string> lines;
  const GeneralInfo& g = m.general;
  const TextField header[] = {
      {"EXPORT_FIELD_NAME", "Mission name", g.name, sizeof g.name, 32},
      {"EXPORT_FIELD_DESIGNER", "Designer", g.designer, sizeof g.designer, 32},
      {"EXPORT_FIELD_TERRAIN", "Terrain", g.terrain, sizeof g.terrain, 16},
      {"EXPORT_FIELD_CNV", "CNV file", g.cnv_file, sizeof g.cnv_file, 16},
      {"EXPORT_FIELD_TT", "TT file", g.tt_file, sizeof g.tt_file, 16},
  };
  for (const TextField& f : header) checkText(lines, f);
  if (const SunsetDef* s = sunsets_ForMission(sunsets, g.sunset)) {
    checkText(lines, {"EXPORT_FIELD_CLOUDS", "Sky clouds", s->clouds, sizeof s->clouds, 16});
    checkText(lines, {"EXPORT_FIELD_SKYGRAD", "Sky gradient", s->skygrad, sizeof s->skygrad, 16});
  }
  checkText(lines, {"EXPORT_FIELD_BRIEFING", "Briefing", m.briefing, sizeof m.briefing, 256});

  const auto paths = std::make_unique<PathTable>();
  mission_PathMembers(m, *paths);
  for (int p = 0; p < kMaxPaths; ++p) {
    const int count = (*paths)[static_cast<size_t>(p)].count;
    if (count <= kBmsPathSlots) continue;
    lines.push_back(text_Format(textOr("EXPORT_CUT_PATH", "Waypoint path %i: %i waypoints, the file keeps the first %i"),
                                {p, count, kBmsPathSlots}));
  }
  for (int w = 0; w < kMaxWavLists; ++w) {
    const WavList& list = m.wav_lists[w];
    const std::string label = text_Format(textOr("EXPORT_FIELD_WAV_LIST", "Wav list %i file"), {w});
    checkText(lines, {nullptr, label.c_str(), list.file_name, sizeof list.file_name, 16});
  }
  const int events = m.event_count < 0 ? 0 : m.event_count < kMaxEvents ? m.event_count : kMaxEvents;
  for (int e = 0; e < events; ++e) {
    const MissionEvent& ev = m.events[e];
    const struct {
      const char* key;
      const char* fallback;
      int32_t seconds;
    } times[] = {{"EXPORT_FIELD_RESET", "reset time", ev.reset_value}, {"EXPORT_FIELD_DELAY", "delay", ev.delay_value}};
    for (const auto& t : times) {
      if (fitsTime(t.seconds)) continue;
      lines.push_back(text_Format(textOr("EXPORT_CUT_TIME", "Event %i: %s of %i s does not fit (at most %i s)"),
                                  {e, textOr(t.key, t.fallback), t.seconds, INT16_MAX / kTimeScale}));
    }
  }
  return lines;
}

std::string exportwarn_Text(const std::vector<std::string>& lines) {
  std::string text = textOr("EXPORT_CUTS", "The binary mission cuts:");
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

void exportwarn_Report(const Mission& m, const SunsetTable& sunsets) {
  const std::vector<std::string> lines = exportwarn_Lines(m, sunsets);
  if (lines.empty()) return;
  ui_ShowMessage(MessageKind::kWarning, text_Get(kSection, "WARNING"), exportwarn_Text(lines).c_str());
}
