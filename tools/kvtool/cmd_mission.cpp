// kvtool mission ...: check and dump mission text files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "core/data/ui_message.h"
#include "core/data/item_defs.h"
#include "core/events/event_catalogue.h"
#include "core/events/event_table.h"
#include "core/mission/mission.h"
#include "core/mission/export_warnings.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_fields.h"
#include "core/mission/mission_lists.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "core/data/sunsets.h"
#include "core/mission/mission_writer.h"
#include "core/data/tokenizer.h"
#include "core/game/game_texts.h"
#include "core/data/strings.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "tools/kvtool/batch.h"
#include "tools/kvtool/commands.h"
#include "core/report/mission_json.h"

namespace {

// Runs the mission commands: check, dump, save and export work on batches, lists on a single
// mission. A batch command gets its inputs from missionInputs, settles outputs and game folder,
// then gives batch_Run two functions: one reads and works on input i, the other reports it in
// input order. The work runs side by side, so each input has its own slot in a results vector, and
// the game data must be loaded before the batch starts. Save, export and a dump into a folder
// write nothing until every input has read. MissionHolder owns the mission that lists works on and
// deletes it on every way out.
struct MissionHolder {
  Mission* m = mission_New();
  ~MissionHolder() { mission_Delete(m); }
};

}  // namespace

// Reads one mission into the caller's m, prints what the reader had to say and returns its exit
// code. The notes are handed over only after a successful read; otherwise the caller's are left as
// they were. Pass null if they are not wanted.
int args_LoadMission(const std::string& path, Mission& m, MissionReadNotes* notes) {
  LoadedMission loaded;
  // The mission goes into the caller's m, so whatever loaded holds itself is not needed and is let
  // go.
  loaded.m.reset();
  batch_LoadMissionInto({path, args_Absolute(path)}, m, loaded);
  if (!loaded.message.empty()) std::fprintf(stderr, "%s\n", loaded.message.c_str());
  if (!loaded.warning.empty()) std::fprintf(stderr, "%s\n", loaded.warning.c_str());
  if (loaded.rc == kExitOk && notes) *notes = std::move(loaded.notes);
  return loaded.rc;
}

// Takes the name to show and the path to open separately, for a caller that has already resolved
// the path: cmdLists passes the argument as typed along with its absolute form.
int args_LoadMissionAs(const std::string& given, const std::string& path, Mission& m) {
  LoadedMission loaded;
  loaded.m.reset();
  batch_LoadMissionInto({given, path}, m, loaded);
  if (!loaded.message.empty()) std::fprintf(stderr, "%s\n", loaded.message.c_str());
  if (!loaded.warning.empty()) std::fprintf(stderr, "%s\n", loaded.warning.c_str());
  return loaded.rc;
}

namespace {

// The page's file name, which the list headers show.
// The name the list headers show for a mission: its file's name.
std::string listedName(const std::string& given) {
  // The folder part is dropped, so "missions/ashfall.mis" is listed as "ashfall.mis". Standard
  // input has no file name and keeps its "-".
  return given == "-" ? "-" : std::filesystem::path(given).filename().string();
}

// One mission of a batch: read side by side, then printed in order.
struct MissionJob {
  LoadedMission loaded;
  std::string out, err;  // what its one-file call prints
  // May differ from loaded.rc: cmdCheck turns a parse error into kExitFindings here.
  int rc = kExitOk;
};

// The inputs and jobs of a mission batch command: kExitOk or the exit code.
int missionInputs(const Call& call, size_t fixed_outputs, std::vector<BatchInput>& inputs, int& jobs) {
  // fixed_outputs is how many of the last arguments are outputs when no --out-dir is given. With
  // one, "old.mis new.mis" leaves old.mis as the input, while with --out-dir both are inputs.
  Args files = call.args;
  // The smaller of the two is taken off because the sizes are unsigned: fewer arguments than
  // outputs must end in an empty list and the usage error below, not in a wrapped, huge size.
  if (!call.has("--out-dir") && fixed_outputs) files.resize(files.size() - std::min(files.size(), fixed_outputs));
  if (files.empty()) return args_UsageError(call, fixed_outputs ? "an argument is missing (IN OUT, or inputs and -o DIR)" : "an argument is missing");
  if (const int r = batch_Jobs(call, jobs)) return r;
  return batch_Inputs(files, "mis", call.has("--recursive"), inputs);
}

// Called while results are delivered, not while they are worked out, so the lines of two missions
// do not mix.
void printJob(const MissionJob& job) {
  if (!job.err.empty()) std::fputs(job.err.c_str(), stderr);
  if (!job.out.empty()) std::fputs(job.out.c_str(), stdout);
}

// Exit 1 means a mission has lines that do not read, while one that cannot be read at all keeps
// the reader's own code. Unknown item types are printed as warnings and leave the exit code alone.
int cmdCheck(const Call& call) {
  std::vector<BatchInput> inputs;
  int jobs = 1;
  if (const int r = missionInputs(call, 0, inputs, jobs)) return r;
  bool with_data = false;
  // One game folder serves the whole batch and is looked for from the first input. It is optional
  // here, and with_data tells whether the item check can be made.
  if (const int r = args_UseGameFolder(call, inputs[0].path, GameNeed::kOptional, &with_data)) return r;
  // Given its full size before the batch starts: workers hold references to their own elements,
  // which a growing vector would move.
  std::vector<MissionJob> results(inputs.size());
  int rc = kExitOk;
  batch_Run(
      inputs.size(), jobs,
      [&](size_t i) {
        MissionJob& job = results[i];
        batch_LoadMission(inputs[i], job.loaded);
        // Text is collected in the job instead of printed, because other missions are being read
        // at the same time.
        if (!job.loaded.message.empty()) job.err += job.loaded.message + "\n";
        if (!job.loaded.warning.empty()) job.err += job.loaded.warning + "\n";
        // a parse error is what the check finds: exit 1; a missing file is trouble
        job.rc = job.loaded.parse_error ? kExitFindings : job.loaded.rc;
        // Without the game data no item could be matched to a definition and every one would be
        // reported, so the check is left out.
        if (job.loaded.rc != kExitOk || !with_data) return;
        // the integrity check: items whose type has no definition (they still load and save)
        const Mission& m = *job.loaded.m;
        const std::string file = args_Printable(inputs[i].given);
        for (int k = 0; k < m.item_count; ++k) {
          const MissionItem& it = m.items[k];
          const ItemDef* def = items_Get(it.def_index);
          // The index alone is not enough, as it may lead to a definition of another type: an item
          // of type 9 whose index gives a definition numbered 5 is reported, just like one with no
          // definition.
          if (!def || def->item_number != it.type_id)
            job.out += file + ":" + std::to_string(batch_RecordLine(job.loaded.notes, 'i', k)) +
                       ": warning: unknown-type: item " + std::to_string(k) + " (id " + std::to_string(it.id) +
                       "): type " + std::to_string(it.type_id) + " has no item definition\n";
        }
      },
      [&](size_t i) {
        printJob(results[i]);
        // The highest code wins: with one mission at exit 1 for its findings and another at 2 for
        // trouble, the command returns 2.
        rc = std::max(rc, results[i].rc);
        // Each mission is freed once its result is printed, so a long batch does not hold them all
        // to the end.
        results[i].loaded.m.reset();
      });
  return rc;
}

}  // namespace

// The collections are named by the words of the text file's blocks and the
// fields by their keywords, as mission diff and mission lint name them.
void mission_DumpJson(std::FILE* out, const Mission& m, bool describe_events) {
  // The stream stays the caller's and is not closed here: cmdDump passes stdout, writeDump a file
  // it closes itself.
  JsonWriter j(out);
  report_MissionJson(j, m, describe_events);
}

namespace {

// Reads every input side by side; deliver(i, mission) runs in input order for
// the ones that read. A file that does not read is trouble (exit 2) for these
// commands; the others are still done.
int forEachMission(const std::vector<BatchInput>& inputs, int jobs, const std::function<int(size_t, Mission&)>& deliver) {
  // One slot for each input; the read fills it, and the delivery prints its messages, uses the
  // mission and empties it.
  std::vector<MissionJob> results(inputs.size());
  int rc = kExitOk;
  batch_Run(
      inputs.size(), jobs, [&](size_t i) { batch_LoadMission(inputs[i], results[i].loaded); },
      [&](size_t i) {
        LoadedMission& l = results[i].loaded;
        if (!l.message.empty()) std::fprintf(stderr, "%s\n", l.message.c_str());
        if (!l.warning.empty()) std::fprintf(stderr, "%s\n", l.warning.c_str());
        if (l.rc == kExitOk) {
          // deliver gets the mission for the length of this call only, since it is freed just
          // below, so it must not keep a reference.
          rc = std::max(rc, deliver(i, *l.m));
        } else {
          rc = std::max(rc, kExitFailed);
        }
        l.m.reset();
      });
  return rc;
}

// Every input read before anything is written: kExitOk, or kExitFailed after
// saying which did not read.
int readAllFirst(const std::vector<BatchInput>& inputs, int jobs) {
  // A trial read: the missions are thrown away again and only the exit code is kept. cmdDump reads
  // them a second time through forEachMission, trading time for not having to hold every mission
  // at once.
  std::vector<LoadedMission> results(inputs.size());
  int rc = kExitOk;
  batch_Run(
      inputs.size(), jobs, [&](size_t i) { batch_LoadMission(inputs[i], results[i]); },
      [&](size_t i) {
        const LoadedMission& l = results[i];
        // Warnings are not printed in this pass, since the second read prints them and they would
        // otherwise show twice.
        if (!l.message.empty()) std::fprintf(stderr, "%s\n", l.message.c_str());
        if (l.rc != kExitOk) rc = kExitFailed;
        results[i].m.reset();
      });
  return rc;
}

// Gives the paths that are opened, not the names as typed, for args_CheckOutputs to set against
// the outputs.
std::vector<std::string> pathsOf(const std::vector<BatchInput>& inputs) {
  std::vector<std::string> paths;
  for (const BatchInput& in : inputs) paths.push_back(in.path);
  return paths;
}

// Callback for args_WriteThrough: context must point to a pair of the mission and whether to
// describe its events.
bool writeDump(const std::string& path, const void* context) {
  const auto* args = static_cast<const std::pair<const Mission*, bool>*>(context);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  mission_DumpJson(f, *args->first, args->second);
  // The error state has to be asked before fclose, after which the stream may not be used.
  const bool ok = !std::ferror(f);
  // fclose stands first so that it runs even after a failed write, and its own result counts
  // because the last buffered bytes are written there.
  return std::fclose(f) == 0 && ok;
}

// Two ways through: without --out-dir the one JSON document goes to standard output, with it each
// mission gets its own file.
int cmdDump(const Call& call) {
  std::vector<BatchInput> inputs;
  int jobs = 1;
  if (const int r = missionInputs(call, 0, inputs, jobs)) return r;
  // Several inputs on standard output would give several JSON documents in a row, so a folder is
  // asked for. The test counts the inputs found, so one folder argument holding two missions is
  // refused too.
  if (inputs.size() > 1 && !call.has("--out-dir"))
    return args_UsageError(call, "several missions are dumped into a folder: give -o DIR");
  std::vector<std::string> outputs;
  if (call.has("--out-dir")) {
    if (const int r = batch_Outputs(call, inputs, "", "json", outputs)) return r;
    if (const int r = args_CheckOutputs(outputs, pathsOf(inputs))) return r;
  }
  bool with_data = false;
  if (const int r = args_UseGameFolder(call, inputs[0].path, GameNeed::kOptional, &with_data)) return r;
  // No outputs means standard output, and the first check has made sure there is a single mission.
  if (outputs.empty())
    return forEachMission(inputs, jobs, [&](size_t, Mission& m) {
      mission_DumpJson(stdout, m, with_data);
      return kExitOk;
    });
  // A mission that does not read stops the command here, before the first file of the folder is
  // written.
  if (const int r = readAllFirst(inputs, jobs)) return r;
  // the dump writes through a FILE: one mission at a time
  return forEachMission(inputs, 1, [&](size_t i, Mission& m) {
    // Only borrows the mission and lives in this call, which is enough because the file is written
    // before args_WriteThrough returns.
    const std::pair<const Mission*, bool> context(&m, with_data);
    return args_WriteThrough(outputs[i], writeDump, &context);
  });
}

// A single mission bound for a named file is formatted directly into it. Several missions, or one
// for standard output, are formatted into strings first and written afterwards.
int cmdSave(const Call& call) {
  std::vector<BatchInput> inputs;
  int jobs = 1;
  if (const int r = missionInputs(call, 1, inputs, jobs)) return r;
  std::vector<std::string> outputs;
  // Without --out-dir the last argument is the output, the same one missionInputs took off the
  // inputs; the two must agree on that.
  if (const int r = batch_Outputs(call, inputs, call.has("--out-dir") ? "" : call.args.back(), "mis", outputs)) return r;
  if (const int r = args_CheckOutputs(outputs, pathsOf(inputs))) return r;
  // the items get their definitions as in the editor when the game data is there
  if (const int r = args_UseGameFolder(call, inputs[0].path, GameNeed::kOptional)) return r;
  // Taken once, so every mission of the batch is written with the same time.
  const std::tm now = mission_LocalTimeNow();
  // "-" is kept out of this branch, because mission_WriteTextAt is given a file path, whereas
  // args_WriteOutput below is what serves standard output.
  if (inputs.size() == 1 && outputs[0] != "-") {
    // one mission: formatted straight into its file, a block at a time
    LoadedMission l;
    batch_LoadMission(inputs[0], l);
    if (!l.message.empty()) std::fprintf(stderr, "%s\n", l.message.c_str());
    if (!l.warning.empty()) std::fprintf(stderr, "%s\n", l.warning.c_str());
    if (l.rc != kExitOk) return kExitFailed;
    return mission_WriteTextAt(*l.m, outputs[0].c_str(), now) ? kExitOk : args_CannotWrite(outputs[0]);
  }
  // read and formatted side by side; nothing is written before every input has read
  std::vector<LoadedMission> results(inputs.size());
  std::vector<std::string> texts(inputs.size());
  int rc = kExitOk;
  batch_Run(
      inputs.size(), jobs,
      [&](size_t i) {
        LoadedMission& l = results[i];
        batch_LoadMission(inputs[i], l);
        // The text is made in the worker so that the mission can be freed right after it. Until
        // the writes begin only the texts are held, and one that did not read leaves an empty
        // string.
        if (l.rc == kExitOk) texts[i] = mission_FormatText(*l.m, now);
        l.m.reset();
      },
      [&](size_t i) {
        const LoadedMission& l = results[i];
        if (!l.message.empty()) std::fprintf(stderr, "%s\n", l.message.c_str());
        if (!l.warning.empty()) std::fprintf(stderr, "%s\n", l.warning.c_str());
        if (l.rc != kExitOk) rc = kExitFailed;
      });
  if (rc) return rc;
  // A write that fails does not stop the ones after it; the highest code is returned at the end.
  for (size_t i = 0; i < inputs.size(); ++i)
    rc = std::max(rc, args_WriteOutput(outputs[i], texts[i].data(), texts[i].size()));
  return rc;
}

// Follows the same plan as cmdSave but needs the game data, because building uses the sunset table
// and the warnings are worded with the text table.
int cmdExport(const Call& call) {
  std::vector<BatchInput> inputs;
  int jobs = 1;
  if (const int r = missionInputs(call, 1, inputs, jobs)) return r;
  std::vector<std::string> outputs;
  if (const int r = batch_Outputs(call, inputs, call.has("--out-dir") ? "" : call.args.back(), "bms", outputs)) return r;
  if (const int r = args_CheckOutputs(outputs, pathsOf(inputs))) return r;
  if (const int r = args_UseGameFolder(call, inputs[0].path, GameNeed::kRequired)) return r;
  // read and built side by side; nothing is written before every input has read
  struct Built {
    // Kept apart from the job's messages, because the warnings are held back until the mission's
    // own file has been written.
    std::vector<uint8_t> bytes;
    std::string warnings;
  };
  std::vector<MissionJob> results(inputs.size());
  std::vector<Built> built(inputs.size());
  int rc = kExitOk;
  batch_Run(
      inputs.size(), jobs,
      [&](size_t i) {
        LoadedMission& l = results[i].loaded;
        batch_LoadMission(inputs[i], l);
        if (l.rc != kExitOk) return;
        ExportStatus status;
        // status comes back with the cuts that were made, and each one becomes a warning line of
        // its own with the number found and the limit filled into its text.
        built[i].bytes = mission_BuildBinary(*l.m, sunsets_Table(), &status);
        // the warnings of sections cut to their limits and of the texts the file cuts
        for (const ExportCut& cut : status.cuts)
          built[i].warnings += std::string(text_Get("Dialog Message", "WARNING")) + ": " +
                               args_Printable(text_Format(text_Get("Dialog Message", cut.key), {cut.found, cut.limit})) +
                               "\n";
        // A second source of warnings beside the cuts. These lines are joined into one warning,
        // and none is printed if the list is empty.
        const std::vector<std::string> lines = exportwarn_Lines(*l.m, sunsets_Table());
        if (!lines.empty())
          built[i].warnings += std::string(text_Get("Dialog Message", "WARNING")) + ": " +
                               args_Printable(exportwarn_Text(lines)) + "\n";
        l.m.reset();
      },
      [&](size_t i) {
        const LoadedMission& l = results[i].loaded;
        if (!l.message.empty()) std::fprintf(stderr, "%s\n", l.message.c_str());
        if (!l.warning.empty()) std::fprintf(stderr, "%s\n", l.warning.c_str());
        if (l.rc != kExitOk) rc = kExitFailed;
      });
  // Reached after the whole batch has been read, so one bad input means that no output is written,
  // not even for the good ones.
  if (rc) return rc;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const int w = args_WriteOutput(outputs[i], built[i].bytes.data(), built[i].bytes.size());
    // Said only once the file is written, so that no warning speaks of an export that failed.
    if (w == kExitOk) std::fputs(built[i].warnings.c_str(), stderr);
    rc = std::max(rc, w);
  }
  return rc;
}

// One list file asked for: which list, and where it goes.
struct ListRequest {
  // An empty path means the list was not asked for. The text functions share one signature so that
  // cmdLists can call them in a loop; event matters to eventText alone and the others leave it
  // unnamed.
  const char* option;
  std::string path;
  std::string (*text)(const Mission& m, const char* name, const std::tm& t, int event);
};

// the headers name the mission's file, as the editor's do its page's
std::string groupsText(const Mission& m, const char* name, const std::tm& t, int) {
  return mission_GroupListText(m, name, t);
}
std::string areasText(const Mission& m, const char* name, const std::tm& t, int) {
  return mission_AreaTriggerListText(m, name, t);
}
std::string waypointsText(const Mission& m, const char* name, const std::tm& t, int) {
  return mission_WaypointListText(m, name, t);
}
std::string eventsText(const Mission& m, const char* name, const std::tm& t, int) {
  return event_PrintAllText(m, name, t);
}
std::string eventText(const Mission& m, const char* name, const std::tm& t, int event) {
  // Unlike the other list functions, event_PrintText takes the event's number ahead of the name.
  return event_PrintText(m, event, name, t);
}

// Options, output paths and the event's number are all checked before the first list is written,
// so a wrong request leaves no half set of files.
int cmdLists(const Call& call) {
  // The --event row has to stay last, because the code below reaches it through lists.back(). The
  // two spellings of the area-trigger option are separate rows, so giving both writes two files.
  std::vector<ListRequest> lists = {{"--groups", "", groupsText},
                                    {"--area-triggers", "", areasText},
                                    {"--areatriggers", "", areasText},
                                    {"--waypoints", "", waypointsText},
                                    {"--events", "", eventsText},
                                    {"--event", "", eventText}};
  long long event_number = -1;
  if (call.has("--event")) {
    // The option takes two values, and the last pair counts: from 3, a.txt, 5, b.txt, event 5 goes
    // to b.txt. The size is tested first, since the number is read two places from the end.
    const Args ev = call.values("--event");
    if (ev.size() < 2 || !args_ParseInt(ev[ev.size() - 2], 0, kMaxEvents - 1, event_number))
      return args_UsageError(call, "--event wants an event number from 0 to 255 and a file");
    lists.back().path = ev.back();
  }
  std::vector<std::string> outputs;
  for (ListRequest& l : lists) {
    // The --event row has its path by now and is passed over; asking for a single value would not
    // give its file.
    if (l.path.empty()) l.path = call.value(l.option);
    if (l.path.empty()) continue;
    // Resolved before the game folder is used, as the input is below, so that all the paths
    // compared and opened are absolute.
    l.path = args_Absolute(l.path);
    outputs.push_back(l.path);
  }
  if (outputs.empty()) return args_UsageError(call, "no list asked for");
  const std::string input = args_Absolute(call.args[0]);
  // every request is checked before any file is written
  if (const int r = args_CheckOutputs(outputs, {input})) return r;
  if (const int r = args_UseGameFolder(call, input, GameNeed::kRequired)) return r;
  MissionHolder h;
  if (const int r = args_LoadMissionAs(call.args[0], input, *h.m)) return r;
  const std::string name = listedName(call.args[0]);
  // The range check on the option only keeps the number below kMaxEvents; whether the event exists
  // is known once the mission is loaded. With 10 events the numbers are 0 to 9, so 10 is refused
  // here.
  if (!lists.back().path.empty() && event_number >= h.m->event_count) {
    std::fprintf(stderr, "kvtool: the mission has no event %lld\n", event_number);
    return kExitFailed;
  }
  // One time for all the lists, so files from one call carry the same stamp.
  const std::tm now = mission_LocalTimeNow();
  int rc = kExitOk;
  for (const ListRequest& l : lists) {
    if (l.path.empty()) continue;
    // event_number is still -1 if --event was not given, but then its row has no path and was
    // skipped above, so eventText does not see that value.
    const std::string text = mission_ListFileBytes(l.text(*h.m, name.c_str(), now, static_cast<int>(event_number)));
    rc = std::max(rc, args_WriteOutput(l.path, text.data(), text.size()));
  }
  return rc;
}
}  // namespace

// The batch commands take any number of arguments from one up, so a missing output is found by
// missionInputs and not by these counts. The 2 at the end of the --event option is its number of
// values, which must match the pair cmdLists reads.
const std::vector<Command>& mission_Commands() {
  static const std::vector<Command> commands = {
      {"mission", "check", "FILE|DIR... [options]", "read mission text files and report the lines that do not read",
       cmdCheck, 1, -1,
       "Reads each mission as the editor does. A line the reader does not take is printed as FILE:LINE: <line> on "
       "standard error and the exit code is 1. With the game data (--data, or found beside the mission) the items "
       "whose type has no definition are listed as FILE:LINE: warning: unknown-type: ... A folder stands for its "
       "*.mis files; - reads standard input.",
       {kOptData, kOptRecursive, kOptJobs},
       {"mission check ashfall.mis", "mission check -r missions/ --jobs 2"}},
      {"mission", "dump", "FILE|DIR... [-o DIR] [options]", "print a loaded mission as JSON", cmdDump, 1, -1,
       "Prints the mission as the reader loaded it, as JSON on standard output; with the game data each event row "
       "carries its description. Several missions are written into -o DIR as NAME.json.",
       {kOptData, kOptOutDir, kOptRecursive, kOptJobs},
       {"mission dump ashfall.mis", "mission dump -o json/ missions/"}},
      {"mission", "save", "IN OUT | IN|DIR... -o DIR [options]", "read a mission text file and write it again",
       cmdSave, 1, -1,
       "Reads each mission and writes it with the editor's writer (OUT may be - for standard output). Every input "
       "is read before anything is written.",
       {kOptData, kOptOutDir, kOptRecursive, kOptJobs},
       {"mission save old.mis new.mis", "mission save -o clean/ missions/"}},
      {"mission", "export", "IN OUT.bms | IN|DIR... -o DIR [options]", "export mission text files as binary missions",
       cmdExport, 1, -1,
       "Writes the binary mission the game loads (OUT may be - for standard output); what the binary form cuts is "
       "said on standard error. Needs the game data: --data DIR, or the game folder the mission lies in, or "
       "$KVTOOL_DATA. Every input is read before anything is written.",
       {kOptData, kOptOutDir, kOptRecursive, kOptJobs},
       {"mission export ashfall.mis ashfall.bms", "mission export -o bms/ --data game/ missions/"}},
      {"mission", "lists", "IN [--groups OUT] [--area-triggers OUT] [--waypoints OUT] [--events OUT] [--event N OUT]",
       "print the group, area-trigger, waypoint and event lists to text files", cmdLists, 1, 1,
       "Writes the lists the editor's File menu prints, each into its file. Needs the game data for the texts.",
       {kOptData,
        {"--groups", "OUT", "Write the group list to OUT."},
        {"--area-triggers", "OUT", "Write the area-trigger list to OUT."},
        {"--areatriggers", "OUT", "The same as --area-triggers."},
        {"--waypoints", "OUT", "Write the waypoint list to OUT."},
        {"--events", "OUT", "Write every event to OUT."},
        {"--event", "N OUT", "Write event N to OUT.", 2}},
       {"mission lists ashfall.mis --events events.txt --groups groups.txt"}},
  };
  return commands;
}
