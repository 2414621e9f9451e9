// kvtool mission lint and mission diff: the designer's check of a mission and
// what changed between two missions.
#include <cstdio>
#include <string>

#include "core/game/check_data.h"
#include "core/mission/mission.h"
#include "core/mission/mission_diff.h"
#include "core/mission/mission_lint.h"
#include "tools/kvtool/commands.h"
#include "core/data/json_writer.h"

namespace {

struct MissionHolder {
  Mission* m = mission_New();
  ~MissionHolder() { mission_Delete(m); }
  MissionHolder() = default;
  MissionHolder(const MissionHolder&) = delete;
  MissionHolder& operator=(const MissionHolder&) = delete;
};

// The positional arguments (those that are no option or an option's value),
// made absolute so that they survive the change into the game folder.
bool takePaths(Args& args, size_t count, std::vector<std::string>& given, std::vector<std::string>& absolute) {
  Args rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--data") {
      rest.push_back(a);
      if (i + 1 < args.size()) rest.push_back(args[++i]);
    } else if (a.rfind("--", 0) == 0) {
      rest.push_back(a);
    } else {
      given.push_back(a);
      absolute.push_back(args_Absolute(a));
    }
  }
  args = rest;
  return given.size() == count;
}

int cmdLint(const Args& in) {
  Args args = in;
  std::vector<std::string> given, paths;
  if (!takePaths(args, 1, given, paths)) return args_Usage("mission", "lint");
  const bool json = args_TakeFlag(args, "--json");
  const bool strict = args_TakeFlag(args, "--strict");
  bool with_data = false;
  if (const int r = args_UseGameFolder(args, &with_data)) return r;
  if (!args.empty()) return args_Usage("mission", "lint");
  MissionHolder h;
  if (const int r = args_LoadMission(paths[0], *h.m)) return r;
  CheckGameData data;
  checkdata_Prepare(data, *h.m, with_data);
  const std::vector<LintProblem> problems = lint_Check(*h.m, data.lint);
  if (json) {
    JsonWriter j(stdout);
    j.beginObject();
    j.beginArray("problems");
    for (const LintProblem& p : problems) {
      j.beginObject();
      j.value("code", p.code);
      j.value("severity", p.error ? "error" : "warning");
      j.value("message", p.message);
      const char* key = lint_SubjectKey(p.subject);
      if (p.subject == LintSubject::kField || p.subject == LintSubject::kGroup)
        j.value(key, p.name);
      else
        j.value(key, p.number);
      j.endObject();
    }
    j.endArray();
    j.endObject();
  } else {
    for (const LintProblem& p : problems)
      std::printf("%s: %s\n", given[0].c_str(), lint_Line(*h.m, p).c_str());
  }
  std::fflush(stdout);
  return lint_Fails(problems, strict) ? kExitFailed : kExitOk;
}

void jsonValue(JsonWriter& j, const char* key, const DiffValue& v) {
  switch (v.kind) {
    case DiffValue::Kind::kNumber: j.value(key, v.number); return;
    case DiffValue::Kind::kText: j.value(key, v.text); return;
    case DiffValue::Kind::kNumbers:
      j.beginArray(key);
      for (int32_t x : v.numbers) j.number(x);
      j.endArray();
      return;
    case DiffValue::Kind::kRows:
      j.beginArray(key);
      for (const std::vector<int32_t>& row : v.rows) {
        j.beginArray();
        for (int32_t x : row) j.number(x);
        j.endArray();
      }
      j.endArray();
      return;
    case DiffValue::Kind::kNone: break;
  }
  j.value(key, "");
}

int cmdDiff(const Args& in) {
  Args args = in;
  std::vector<std::string> given, paths;
  if (!takePaths(args, 2, given, paths)) return args_Usage("mission", "diff");
  const bool json = args_TakeFlag(args, "--json");
  if (const int r = args_UseGameFolder(args)) return r;
  if (!args.empty()) return args_Usage("mission", "diff");
  MissionHolder a, b;
  if (const int r = args_LoadMission(paths[0], *a.m)) return r;
  if (const int r = args_LoadMission(paths[1], *b.m)) return r;
  const std::vector<DiffChange> changes = diff_Missions(*a.m, *b.m);
  if (json) {
    JsonWriter j(stdout);
    j.beginObject();
    j.beginArray("changes");
    for (const DiffChange& c : changes) {
      j.beginObject();
      j.value("record", c.record);
      if (c.key) j.value(c.key, c.which);
      if (c.kind == DiffKind::kChanged) {
        j.value("field", c.field);
        jsonValue(j, "old", c.before);
        jsonValue(j, "new", c.after);
      } else {
        j.value("change", c.kind == DiffKind::kAdded ? "added" : "removed");
      }
      j.endObject();
    }
    j.endArray();
    j.endObject();
  } else {
    for (const DiffChange& c : changes) std::printf("%s\n", diff_Line(c).c_str());
  }
  std::fflush(stdout);
  return changes.empty() ? kExitOk : kExitFailed;
}

}  // namespace

const std::vector<Command>& missionCheck_Commands() {
  static const std::vector<Command> commands = {
      {"mission", "lint", "FILE --data DIR [--json] [--strict]",
       "check a mission for problems the game would show: one line per problem "
       "(FILE: <what>: <code>: <message>), or {\"problems\": [...]} with --json; exit 1 on an error "
       "(on any problem with --strict). Codes: unknown-type, duplicate-id, empty-path, lonely-waypoint, "
       "event-ref, export-cut, text-cut, equipment, missing-terrain, and lonely-corner (an area trigger "
       "with one corner marker), outside-map (an item more than 1024 m east, west, north or south of the centre), "
       "group-ref, path-ref, area-ref, wav-ref (an event row names a group, path, area trigger or wav "
       "list that is not there), black-colour-map (the terrain's colour map does not load and shows "
       "black). Without --data the checks that need the game data are left out; the README tables every code",
       cmdLint},
      {"mission", "diff", "A B [--json] [--data DIR]",
       "what changed from mission A to B: items matched by id, the other records field by field under "
       "the text file's keywords; one line per change, or {\"changes\": [...]} with --json; exit 0 when "
       "they are the same, 1 when they differ",
       cmdDiff},
  };
  return commands;
}
