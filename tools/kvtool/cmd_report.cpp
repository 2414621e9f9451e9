// kvtool mission report: one HTML page that shows a mission in any browser.
#include <cstdio>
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
#include "tools/kvtool/commands.h"

namespace {

int cmdReport(const Args& in) {
  Args args = in;
  std::string out;
  if (!args_TakeOption(args, "-o", out) || out.empty()) return args_Usage("mission", "report");
  out = args_Absolute(out);
  // the mission's path, made absolute before entering the game folder
  std::string path;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data") {
      ++i;
      continue;
    }
    if (!path.empty()) return args_Usage("mission", "report");
    path = args_Absolute(args[i]);
    args[i] = path;
  }
  if (path.empty()) return args_Usage("mission", "report");
  bool with_data = false;
  if (const int r = args_UseGameFolder(args, &with_data)) return r;
  if (args.size() != 1) return args_Usage("mission", "report");
  if (const int r = args_CheckOutputs({out}, {path})) return r;

  std::unique_ptr<Mission, void (*)(Mission*)> owner(mission_New(), mission_Delete);
  Mission& m = *owner;
  if (const int r = args_LoadMission(path, m)) return r;

  // the map picture: the terrain in colour, as the map draws it
  auto maps = terrain_NewMaps();
  if (with_data) {
    ParseStatus status;
    terrain_Load(*maps, m.general.terrain, false, &status,
                 kTerrainElevation | kTerrainColour | kTerrainCharacters);
    tok_ReportParseError(status);  // the map is drawn with what was read
  }
  CheckGameData data;
  checkdata_Prepare(data, m, with_data);
  const std::vector<LintProblem> problems = lint_Check(m, data.lint);
  const std::string html =
      report_Make(m, maps.get(), problems, gamedata_Global().weapon_table.get(), with_data, png_Encode);
  return args_WriteOutput(out, html.data(), html.size());
}

}  // namespace

const std::vector<Command>& report_Commands() {
  static const std::vector<Command> commands = {
      {"mission", "report", "MISSION --data DIR -o REPORT.html",
       "write one self-contained HTML page of the mission: the map with every item, path and area "
       "trigger, the general information, briefing, groups and events, and the problems of mission lint",
       cmdReport},
  };
  return commands;
}
