// kvtool bms ...: binary missions, shown and fixed as the fixer does.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/byte_reader.h"
#include "core/data/file_layer.h"
#include "core/mission/mission_export.h"
#include "core/formats/bms_file.h"
#include "tools/kvtool/batch.h"
#include "tools/kvtool/commands.h"
#include "core/data/json_writer.h"

namespace {

// Reads a text field of at most n bytes, ending early at a zero byte or the end of the data. A
// field filled to its last byte needs no terminator, and an offset past the end gives an empty
// string.
std::string textAt(const std::vector<uint8_t>& b, size_t at, size_t n) {
  std::string s;
  for (size_t i = 0; i < n && at + i < b.size() && b[at + i]; ++i) s += static_cast<char>(b[at + i]);
  return s;
}

int cmdShow(const Call& call) {
  const Args& args = call.args;
  std::vector<uint8_t> b;
  if (const int rc = args_ReadInput(args[0], b)) return rc;
  if (b.size() < 3 || textAt(b, 0, 3) != "BMS") {
    std::fprintf(stderr, "kvtool: '%s' is not a binary mission (no \"BMS\" signature)\n", args_Printable(args[0]).c_str());
    return kExitFailed;
  }
  BmsInfo info;
  // Has to pass before the fields are read, because the equipment bytes below are taken straight
  // from b by index.
  if (!bms_ReadInfo(b, info)) {
    std::fprintf(stderr, "kvtool: '%s' is too short for a binary mission header\n", args_Printable(args[0]).c_str());
    return kExitFailed;
  }
  ByteReader r(b.data(), b.size());
  // Seeks to an absolute offset on each call, so the fields can be printed in any order.
  auto i32 = [&](size_t at) {
    r.seek(at);
    return r.i32();
  };
  // the header's fields under the general information's keywords; the
  // section counts under the class group names mission lint uses
  JsonWriter j(stdout);
  // Writing starts only after the checks above, so a refused file leaves no half-finished JSON on
  // standard output.
  j.beginObject();
  j.value("schema_version", 1);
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
  j.beginArray("default_equipment");  // the text file's order; the header holds sidearm first
  j.number(b[149]);
  j.number(b[150]);
  j.number(b[151]);
  j.number(b[148]);
  j.endArray();
  j.value("weather_type", i32(172));
  j.value("sky_clouds", textAt(b, 184, 16));
  j.value("sky_gradient", textAt(b, 200, 16));
  j.beginArray("wind");  // speed, direction
  j.number(i32(232));
  j.number(i32(236));
  j.endArray();
  j.beginObject("counts");
  // The four section counts follow the index order of info.counts; the event count is not among
  // them and is read from its own header offset.
  j.value("items", info.counts[0]);
  j.value("decorations", info.counts[1]);
  j.value("markers", info.counts[2]);
  j.value("people", info.counts[3]);
  j.value("events", i32(kBmsOffsetEventCount));
  j.endObject();
  j.beginObject("patched");
  // The patched counts are stored in the order 6003, 6004, 6002, not by rising type number.
  j.value("count_6003", info.patched[0]);
  j.value("count_6004", info.patched[1]);
  j.value("count_6002", info.patched[2]);
  j.endObject();
  j.value("items_offset", static_cast<int64_t>(info.items_offset));
  j.value("size", static_cast<int64_t>(b.size()));
  j.endObject();
  return kExitOk;
}

// Works in two passes over the inputs. The first goes on after a bad file so that one run reports
// them all, and the second starts only when the first had no failure.
int cmdFix(const Call& call) {
  const bool has_map = call.has("--map"), has_camo = call.has("--camo");
  const std::string map = call.value("--map");
  long long camo_given = 0;
  // a camo the fixer's list does not have
  if (has_camo && !args_ParseInt(call.value("--camo"), 0, 2, camo_given))
    return args_UsageError(call, "--camo wants 0, 1 or 2");
  std::vector<BatchInput> inputs;
  if (const int r = batch_Inputs(call.args, "bms", call.has("--recursive"), inputs)) return r;
  // every file is read and patched in memory before the first one is written
  struct Fixed {
    std::vector<uint8_t> bytes;
  };
  // Sized up front so that fixed[i] belongs to inputs[i] in both passes.
  std::vector<Fixed> fixed(inputs.size());
  int rc = kExitOk;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string& path = inputs[i].given;
    std::vector<uint8_t>& b = fixed[i].bytes;
    BmsInfo info;
    BmsStatus status = BmsStatus::kOk;
    // The result is written back to where it was read, which standard input does not allow, so a
    // dash is reported as a file that cannot be opened.
    if (inputs[i].path == "-" || !file_ReadWholeLoose(inputs[i].path.c_str(), b)) status = BmsStatus::kCannotOpen;
    else if (!bms_ReadInfo(b, info)) status = BmsStatus::kTooShort;
    if (status != BmsStatus::kOk) {
      std::fprintf(stderr, "%s\n", args_Printable(bms_ErrorText(kBmsOpenError, path, status)).c_str());
      rc = kExitFailed;
      continue;
    }
    // What the command line leaves out comes from the file itself, so fixing without options keeps
    // its camo and map name and renews the counts.
    const int camo = has_camo ? static_cast<int>(camo_given) : info.camo;
    std::string name = has_map ? map : info.map_name;
    // The cut is in bytes and applies to the file's own name as well. With the limit of 15 that
    // the help gives, a name of 20 loses its last 5.
    if (name.size() > static_cast<size_t>(kFixMapNameMax)) name.resize(kFixMapNameMax);
    // Changes the bytes in memory only; the file on disk is still untouched.
    status = bms_Patch(b, name, static_cast<uint8_t>(camo));
    if (status != BmsStatus::kOk) {
      std::fprintf(stderr, "%s\n", args_Printable(bms_ErrorText(kBmsSaveError, path, status)).c_str());
      rc = kExitFailed;
    }
  }
  if (rc != kExitOk) return rc;  // nothing patched
  // A failed write does not stop the ones after it; the highest exit code is returned. Files
  // already written stay patched.
  for (size_t i = 0; i < inputs.size(); ++i)
    rc = std::max(rc, args_WriteOutput(inputs[i].path, fixed[i].bytes.data(), fixed[i].bytes.size()));
  return rc;
}

}  // namespace

const std::vector<Command>& bms_Commands() {
  // Built on the first call, which cli_Main makes, so the shared kOptRecursive from another source
  // file is initialised before it is copied. Being static, the entries keep their addresses for
  // the pointers cli_Commands hands out. The numbers after each handler are the least and the most
  // arguments, with -1 for no limit.
  static const std::vector<Command> commands = {
      {"bms", "show", "FILE", "print a binary mission's header and counts as JSON", cmdShow, 1, 1,
       "Prints the header of a binary mission, its section counts and the counts the fixer patches, as JSON.", {},
       {"bms show ashfall.bms"}},
      {"bms", "fix", "FILE|DIR... [--map NAME] [--camo 0|1|2] [-r]", "patch binary missions as the fixer does",
       cmdFix, 1, -1,
       "Patches the map name, the camo and the counts of types 6003, 6004 and 6002 in place, as the fixer does. "
       "A folder stands for its *.bms files. Every file is read and checked before the first one is written: "
       "when one fails, none is changed.",
       {{"--map", "NAME", "The map name to write (cut to the fixer's 15 characters); default: the file's own."},
        {"--camo", "0|1|2", "The camo to write; default: the file's own."},
        kOptRecursive},
       {"bms fix ashfall.bms --map Fixed --camo 1", "bms fix -r bms/"}},
  };
  return commands;
}
