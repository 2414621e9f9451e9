// kvtool mission lint and mission diff: the designer's check of a mission and
// what changed between two missions.
#include <cstdio>
#include <algorithm>
#include <memory>
#include <string>

#include "core/game/check_data.h"
#include "core/mission/mission.h"
#include "core/mission/mission_diff.h"
#include "core/mission/mission_lint.h"
#include "core/mission/mission_reader.h"
#include "tools/kvtool/batch.h"
#include "tools/kvtool/commands.h"
#include "core/data/json_writer.h"

namespace {

// Owns one mission for the length of a scope: mission_New makes it and the destructor hands it to
// mission_Delete. Copying is deleted because two holders of the same pointer would delete it
// twice.
struct MissionHolder {
  Mission* m = mission_New();
  ~MissionHolder() { mission_Delete(m); }
  MissionHolder() = default;
  MissionHolder(const MissionHolder&) = delete;
  MissionHolder& operator=(const MissionHolder&) = delete;
};

// The line of the record a problem concerns.
int problemLine(const MissionReadNotes& notes, const LintProblem& p) {
  // Items, paths and events are looked up by a kind letter and the problem's own number. The other
  // subjects, such as a field or an export group, are reported at the line of the 'g' record.
  switch (p.subject) {
    case LintSubject::kItem: return batch_RecordLine(notes, 'i', p.number);
    case LintSubject::kPath: return batch_RecordLine(notes, 'p', p.number);
    case LintSubject::kEvent: return batch_RecordLine(notes, 'e', p.number);
    default: return batch_RecordLine(notes, 'g', 0);
  }
}

// One mission's check: read side by side, checked and printed in order.
struct LintJob {
  LoadedMission loaded;
  // Filled only for a mission that loaded; it stays empty after a parse error or a file that could
  // not be opened.
  std::vector<LintProblem> problems;
};

// Adds the "problems" array to an object the caller has already opened, a parse error first. Item
// ids are read from the loaded mission, so this has to run before cmdLint resets job.loaded.m.
void problemsJson(JsonWriter& j, const std::string& file, const LintJob& job) {
  j.beginArray("problems");
  if (job.loaded.parse_error) {
    j.beginObject();
    j.value("code", "parse-error");
    j.value("severity", "error");
    j.value("message", job.loaded.problem_text);
    j.value("file", file);
    j.value("line", job.loaded.line);
    j.endObject();
  }
  for (const LintProblem& p : job.problems) {
    j.beginObject();
    j.value("code", p.code);
    j.value("severity", p.error ? "error" : "warning");
    j.value("message", p.message);
    // the keys mission dump and mission diff use for the same things: an item
    // as its index and id, a waypoint path by number, an event by index, a
    // general-information keyword, an export class group by name
    const char* key = lint_SubjectKey(p.subject);
    switch (p.subject) {
      case LintSubject::kItem:
        j.beginObject(key);
        j.value("index", p.number);
        j.value("id", lint_ItemId(*job.loaded.m, p));
        j.endObject();
        break;
      case LintSubject::kField: {
        // The -1 means no slot: the key is left out unless lint_FieldKeyword sets a number, and
        // slot 0 counts as one.
        int slot = -1;
        j.value(key, lint_FieldKeyword(p, slot));
        if (slot >= 0) j.value("slot", slot);
        break;
      }
      case LintSubject::kGroup: j.value(key, p.name); break;
      case LintSubject::kPath:
      case LintSubject::kEvent: j.value(key, p.number); break;
    }
    j.value("file", file);
    j.value("line", problemLine(job.loaded.notes, p));
    j.endObject();
  }
  j.endArray();
}

void problemsText(const std::string& file, const LintJob& job) {
  const std::string shown = args_Printable(file);
  if (job.loaded.parse_error)
    std::printf("%s:%d: error: parse-error: %s\n", shown.c_str(), job.loaded.line, job.loaded.problem.c_str());
  for (const LintProblem& p : job.problems)
    std::printf("%s:%d: %s: %s: %s: %s\n", shown.c_str(), problemLine(job.loaded.notes, p),
                p.error ? "error" : "warning", p.code, args_Printable(lint_SubjectText(*job.loaded.m, p)).c_str(),
                args_Printable(p.message).c_str());
}

// Loading and checking are split between the two callbacks given to batch_Run: the first only
// loads into results[i], the second checks, prints and frees that mission. The exit code is the
// highest that a mission gave.
int cmdLint(const Call& call) {
  const bool json = call.has("--json");
  const bool strict = call.has("--strict");
  int jobs = 1;
  if (const int r = batch_Jobs(call, jobs)) return r;
  std::vector<BatchInput> inputs;
  if (const int r = batch_Inputs(call.args, "mis", call.has("--recursive"), inputs)) return r;
  bool with_data = false;
  // The first input stands for all of them when the game folder is looked for, so batch_Inputs
  // must have delivered at least one.
  if (const int r = args_UseGameFolder(call, inputs[0].path, GameNeed::kOptional, &with_data)) return r;
  if (!with_data)
    std::fprintf(stderr, "kvtool: no game data found (give --data DIR): the checks that need it are left out\n");
  // Sized before loading starts and not resized afterwards, so loads running side by side each
  // write their own element and no element moves under them.
  std::vector<LintJob> results(inputs.size());
  int rc = kExitOk;
  const bool several = inputs.size() > 1;
  std::unique_ptr<JsonWriter> j;
  // Opens the document on the first call and does nothing on later ones. For a single input it is
  // called only when there is a result to print, so a file that cannot be opened leaves standard
  // output empty.
  auto begin = [&] {
    if (j) return;
    j.reset(new JsonWriter(stdout));
    j->beginObject();
    j->value("schema_version", 1);
    if (several) j->beginArray("files");
  };
  if (json && several) begin();
  batch_Run(
      inputs.size(), jobs, [&](size_t i) { batch_LoadMission(inputs[i], results[i].loaded); },
      [&](size_t i) {
        // the data checks go through the file layer: one mission at a time, in order
        LintJob& job = results[i];
        // A parse error is not repeated here, since it is printed below as a problem with its
        // line.
        if (!job.loaded.parse_error && !job.loaded.message.empty())
          std::fprintf(stderr, "%s\n", job.loaded.message.c_str());
        if (!job.loaded.warning.empty()) std::fprintf(stderr, "%s\n", job.loaded.warning.c_str());
        if (job.loaded.rc == kExitOk) {
          CheckGameData data;
          checkdata_Prepare(data, *job.loaded.m, with_data);
          job.problems = lint_Check(*job.loaded.m, data.lint);
          // Taking the maximum keeps an earlier mission's worse code when a later one has no
          // findings.
          if (lint_Fails(job.problems, strict)) rc = std::max(rc, kExitFindings);
        } else if (job.loaded.parse_error) {
          rc = std::max(rc, kExitFindings);
        } else {
          rc = std::max(rc, kExitCannotOpen);
          // A single input that cannot be opened ends here without a document; among several, it
          // still gets its entry, with an empty problem list.
          if (!several) return;
        }
        if (json) {
          begin();
          if (several) {
            j->beginObject();
            j->value("file", inputs[i].given);
          }
          problemsJson(*j, inputs[i].given, job);
          if (several) j->endObject();
        } else {
          problemsText(inputs[i].given, job);
        }
        // The results live until the command ends, so without this every mission already printed
        // would stay in memory.
        job.loaded.m.reset();
      });
  // The writer is null for text output, and also when the single input could not be opened; then
  // there is nothing to close.
  if (j) {
    if (several) j->endArray();
    j->endObject();
    j.reset();
  }
  return rc;
}

// Writes the value in the JSON form that fits its kind; rows become nested arrays, so rows 1,2 and
// 3,4 give [[1,2],[3,4]].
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
  // Reached for kNone: the key is still written, with an empty string, so a changed field has both
  // "old" and "new".
  j.value(key, "");
}

int cmdDiff(const Call& call) {
  // Made absolute before a game folder is opened, so that a new root cannot change which files are
  // meant. The names as given are still passed along to the loader.
  const std::vector<std::string> paths = {args_Absolute(call.args[0]), args_Absolute(call.args[1])};
  const bool json = call.has("--json");
  // Unlike lint, the comparison looks for game data only when asked to.
  if (call.has("--data"))
    if (const int r = args_UseGameFolder(call, paths[0], GameNeed::kOptional)) return r;
  MissionHolder a, b;
  if (const int r = args_LoadMissionAs(call.args[0], paths[0], *a.m)) return r;
  if (const int r = args_LoadMissionAs(call.args[1], paths[1], *b.m)) return r;
  const std::vector<DiffChange> changes = diff_Missions(*a.m, *b.m);
  if (json) {
    JsonWriter j(stdout);
    j.beginObject();
    j.value("schema_version", 1);
    j.beginArray("changes");
    for (const DiffChange& c : changes) {
      j.beginObject();
      j.value("record", c.record);
      // A record without a key name has no identifying entry, and a negative index means there is
      // no table position to give.
      if (c.key) j.value(c.key, c.which);
      if (c.index >= 0) j.value("index", c.index);  // an item's place in the table
      j.value("change", c.kind == DiffKind::kChanged ? "changed" : c.kind == DiffKind::kAdded ? "added" : "removed");
      // Added and removed records carry no field or values; only a change within a record does.
      if (c.kind == DiffKind::kChanged) {
        j.value("field", c.field);
        jsonValue(j, "old", c.before);
        jsonValue(j, "new", c.after);
      }
      j.endObject();
    }
    j.endArray();
    j.endObject();
  } else {
    for (const DiffChange& c : changes) std::printf("%s\n", diff_Line(c).c_str());
  }
  std::fflush(stdout);
  return changes.empty() ? kExitOk : kExitFindings;
}

}  // namespace

const std::vector<Command>& missionCheck_Commands() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. The
  // counts 2, 2 for diff matter: cmdDiff uses args[0] and args[1] without checking.
  static const std::vector<Command> commands = {
      {"mission", "lint", "FILE|DIR... [--json] [--strict] [options]",
       "check missions for the problems the game would show", cmdLint, 1, -1,
       "One line per problem, FILE:LINE: severity: code: what: message, with the line of the record's begin; "
       "with --json one document {\"problems\": [...]} whose entries carry file and line (several files: "
       "{\"schema_version\": 1, \"files\": [{\"file\": ..., \"problems\": [...]}]}). A mission that does not "
       "read is the problem parse-error. Exit 1 on an error (on any problem with --strict). Without game data "
       "(--data, or found beside the mission, or $KVTOOL_DATA) the checks that need it are left out. The codes "
       "are listed in the kvtool reference (docs/kvtool.md).",
       {kOptData,
        {"--json", nullptr, "Print the problems as one JSON document."},
        {"--strict", nullptr, "Exit 1 on warnings too."},
        kOptRecursive,
        kOptJobs},
       {"mission lint ashfall.mis", "mission lint --json -r missions/ --data game/"}},
      {"mission", "diff", "A B [--json]", "show what changed from mission A to mission B", cmdDiff, 2, 2,
       "Items are matched by id, the other records compared field by field under the text file's keywords; one "
       "line per change, or {\"changes\": [...]} with --json. Exit 0 when they are the same, 1 when they differ, 2 "
       "when either cannot be read.",
       {kOptData, {"--json", nullptr, "Print the changes as one JSON document."}},
       {"mission diff old.mis new.mis", "mission diff --json old.mis new.mis"}},
  };
  return commands;
}
