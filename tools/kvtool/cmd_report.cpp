// kvtool mission report: one HTML page that shows a mission in any browser.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data/tokenizer.h"
#include "core/game/check_data.h"
#include "core/game/game_data.h"
#include "core/map/terrain.h"
#include "core/mission/mission.h"
#include "core/mission/mission_lint.h"
#include "core/report/report.h"
#include "tools/common/png_encode.h"
#include "tools/kvtool/batch.h"
#include "tools/kvtool/commands.h"

namespace {

// One report: the mission read, checked and drawn, the page written.
int writeReport(const BatchInput& in, const std::string& out) {
  std::unique_ptr<Mission, void (*)(Mission*)> owner(mission_New(), mission_Delete);
  Mission& m = *owner;
  if (const int r = args_LoadMissionAs(in.given, in.path, m)) return r;
  // the map picture: the terrain in colour, as the map draws it
  auto maps = terrain_NewMaps();
  ParseStatus status;
  terrain_Load(*maps, m.general.terrain, false, &status, kTerrainElevation | kTerrainColour | kTerrainCharacters);
  tok_ReportParseError(status);  // the map is drawn with what was read
  CheckGameData data;
  checkdata_Prepare(data, m, true);
  const std::vector<LintProblem> problems = lint_Check(m, data.lint);
  const std::string html = report_Make(m, maps.get(), problems, gamedata_Global().weapon_table.get(), true, png_Encode);
  return args_WriteOutput(out, html.data(), html.size());
}

int cmdReport(const Call& call) {
  if (!call.has("--out")) return args_UsageError(call, "-o REPORT.html is needed (-o DIR for several missions)");
  const std::string out = call.value("--out");
  std::vector<BatchInput> inputs;
  if (const int r = batch_Inputs(call.args, "mis", call.has("--recursive"), inputs)) return r;
  // one mission into the file named, several (or one into a folder) as DIR/NAME.html
  std::error_code ec;
  const bool to_folder = inputs.size() > 1 || std::filesystem::is_directory(out, ec);
  std::vector<std::string> outputs, paths;
  for (const BatchInput& in : inputs) {
    paths.push_back(in.path);
    if (!to_folder) {
      outputs.push_back(args_Absolute(out));
    } else {
      const std::string stem = std::filesystem::path(in.given).stem().string();
      outputs.push_back(args_Absolute((std::filesystem::path(out) / (stem + ".html")).string()));
    }
  }
  if (const int r = args_CheckOutputs(outputs, paths)) return r;
  // the map and the item names come from the game data: it is needed
  if (const int r = args_UseGameFolder(call, inputs[0].path, GameNeed::kRequired)) return r;
  int rc = kExitOk;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const int r = writeReport(inputs[i], outputs[i]);
    if (r != kExitOk && !to_folder) return r;
    rc = std::max(rc, r);
  }
  return rc;
}

}  // namespace

const std::vector<Command>& report_Commands() {
  static const std::vector<Command> commands = {
      {"mission", "report", "MISSION -o REPORT.html | MISSION|DIR... -o DIR [options]",
       "write a mission as one HTML page for any browser", cmdReport, 1, -1,
       "Writes one self-contained HTML page of the mission: the map with every item, waypoint path and area "
       "trigger (hover for a card, click for all attributes, toggles for classes and teams, wheel zoom and drag), "
       "the general information, briefing, groups and events as the event editor prints them, and the problems "
       "of mission lint. The page loads nothing from any network. Needs the game data. Several missions (or -o "
       "naming a folder) give DIR/NAME.html.",
       {kOptData,
        {"-o,--out", "FILE|DIR", "The page to write, or the folder of the pages of several missions."},
        kOptRecursive},
       {"mission report ashfall.mis -o ashfall.html", "mission report missions -o reports  # every mission of a folder"}},
  };
  return commands;
}
