// kvtool bms ...: binary missions, shown and fixed as the fixer does.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/byte_reader.h"
#include "core/data/file_layer.h"
#include "core/mission/mission_export.h"
#include "core/formats/bms_file.h"
#include "tools/kvtool/commands.h"
#include "core/data/json_writer.h"

namespace {

std::string textAt(const std::vector<uint8_t>& b, size_t at, size_t n) {
  std::string s;
  for (size_t i = 0; i < n && at + i < b.size() && b[at + i]; ++i) s += static_cast<char>(b[at + i]);
  return s;
}

int cmdShow(const Args& args) {
  if (args.size() != 1) return args_Usage("bms", "show");
  std::vector<uint8_t> b;
  if (const int rc = args_ReadInput(args[0], b)) return rc;
  if (b.size() < 3 || textAt(b, 0, 3) != "BMS") {
    std::fprintf(stderr, "kvtool: '%s' is not a binary mission (no \"BMS\" signature)\n", args[0].c_str());
    return kExitFailed;
  }
  BmsInfo info;
  if (!bms_ReadInfo(b, info)) {
    std::fprintf(stderr, "kvtool: '%s' is too short for a binary mission header\n", args[0].c_str());
    return kExitFailed;
  }
  ByteReader r(b.data(), b.size());
  auto i32 = [&](size_t at) {
    r.seek(at);
    return r.i32();
  };
  JsonWriter j(stdout);
  j.beginObject();
  j.value("signature", textAt(b, 0, 3));
  j.value("version", info.version);
  j.value("name", textAt(b, kBmsOffsetMapName, kBmsMapNameSize));
  j.value("designer", textAt(b, 36, 32));
  j.value("terrain", textAt(b, 68, 16));
  j.value("cnv_file", textAt(b, 84, 16));
  j.value("tt_file", textAt(b, 100, 16));
  j.value("terrain_color", i32(kBmsOffsetTerrainColor));
  j.value("attrib", i32(120));
  j.value("visible_if", i32(124));
  j.value("notvisible_if", i32(128));
  j.value("arty", i32(132));
  j.value("water_level", i32(136));
  j.value("fog_level", i32(140));
  j.value("fog_color", i32(144));
  j.value("sidearm", b[148]);
  j.value("primary", b[149]);
  j.value("secondary", b[150]);
  j.value("auxiliary", b[151]);
  j.value("weather_type", i32(172));
  j.value("sky_clouds", textAt(b, 184, 16));
  j.value("sky_gradient", textAt(b, 200, 16));
  j.value("wind_speed", i32(232));
  j.value("wind_direction", i32(236));
  j.beginObject("counts");
  j.value("items", info.counts[0]);
  j.value("decorations", info.counts[1]);
  j.value("markers", info.counts[2]);
  j.value("organics", info.counts[3]);
  j.value("events", i32(kBmsOffsetEventCount));
  j.endObject();
  j.beginObject("patched");
  j.value("count_6003", info.patched[0]);
  j.value("count_6004", info.patched[1]);
  j.value("count_6002", info.patched[2]);
  j.endObject();
  j.value("items_offset", static_cast<int64_t>(info.items_offset));
  j.value("size", static_cast<int64_t>(b.size()));
  j.endObject();
  return kExitOk;
}

int cmdFix(const Args& in) {
  Args args = in;
  std::string map, camo_text;
  const bool has_map = args_TakeOption(args, "--map", map);
  const bool has_camo = args_TakeOption(args, "--camo", camo_text);
  long long camo_given = 0;
  // an option without its value, or a camo the fixer's list does not have
  for (const std::string& a : args)
    if (a == "--map" || a == "--camo") return args_Usage("bms", "fix");
  if (args.empty() || (has_camo && !args_ParseInt(camo_text, 0, 2, camo_given))) return args_Usage("bms", "fix");
  int rc = kExitOk;
  for (const std::string& path : args) {
    std::vector<uint8_t> b;
    BmsInfo info;
    BmsStatus opened = BmsStatus::kOk;
    const bool read = file_ReadWholeLoose(path.c_str(), b);
    if (!read) opened = BmsStatus::kCannotOpen;
    else if (!bms_ReadInfo(b, info)) opened = BmsStatus::kTooShort;
    if (opened != BmsStatus::kOk) {
      std::fprintf(stderr, "%s\n", bms_ErrorText(kBmsOpenError, path, opened).c_str());
      // a missing or unreadable file counts before a bad one
      rc = !read ? kExitCannotOpen : rc == kExitCannotOpen ? rc : kExitFailed;
      continue;
    }
    const int camo = has_camo ? static_cast<int>(camo_given) : info.camo;
    std::string name = has_map ? map : info.map_name;
    if (name.size() > static_cast<size_t>(kFixMapNameMax)) name.resize(kFixMapNameMax);
    const BmsStatus saved = bms_FixFile(path, name, static_cast<uint8_t>(camo));
    if (saved != BmsStatus::kOk) {
      std::fprintf(stderr, "%s\n", bms_ErrorText(kBmsSaveError, path, saved).c_str());
      if (rc != kExitCannotOpen) rc = kExitFailed;
    }
  }
  return rc;
}

}  // namespace

const std::vector<Command>& bms_Commands() {
  static const std::vector<Command> commands = {
      {"bms", "show", "FILE", "print a binary mission's header, section counts and patched counts as JSON",
       cmdShow},
      {"bms", "fix", "FILE... [--map NAME] [--camo 0|1|2]",
       "patch map name, camo and the counts of types 6003, 6004 and 6002, as the fixer does", cmdFix},
  };
  return commands;
}
