// kvtool mission ...: check and dump mission text files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "tools/kvtool/commands.h"
#include "tools/kvtool/json_writer.h"

namespace {

template <typename T>
bool isZero(const T& record) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&record);
  for (size_t i = 0; i < sizeof(T); ++i)
    if (p[i]) return false;
  return true;
}

struct MissionHolder {
  Mission* m = mission_New();
  ~MissionHolder() { mission_Delete(m); }
};

}  // namespace

// Reads the mission quietly; on failure prints the reason and returns the exit code.
int args_LoadMission(const std::string& path, Mission& m) {
  ParseStatus status;
  MissionReadNotes notes;
  mission_LoadTextEx(m, path.c_str(), &status, &notes);
  if (status.ok()) {
    // counted records without a block are read as empty ones: a warning, not a failure
    const std::string warning = gametext_MissingBlocks(notes, path);
    if (!warning.empty()) std::fprintf(stderr, "warning: %s\n", warning.c_str());
    return kExitOk;
  }
  if (status.code == kParseCannotOpen) return args_CannotRead(path);
  if (status.code == kParseOpenBlock) {
    std::fprintf(stderr, "%s: a block is still open at the end of the file\n", path.c_str());
    return kExitFailed;
  }
  std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), status.line, status.text.c_str());
  return kExitFailed;
}

namespace {

// Makes the path arguments absolute and enters the game folder of --data.
int prepare(Args& args, size_t paths, const char* name, bool* with_data = nullptr) {
  // the positional arguments are the first ones that are not options
  size_t seen = 0;
  for (size_t i = 0; i < args.size() && seen < paths; ++i) {
    if (args[i].rfind("--", 0) == 0) {
      ++i;  // skip the option's value
      continue;
    }
    args[i] = args_Absolute(args[i]);
    ++seen;
  }
  if (seen < paths) return args_Usage("mission", name);
  return args_UseGameFolder(args, with_data);
}

int cmdCheck(const Args& in) {
  Args args = in;
  bool with_data = false;
  if (const int r = prepare(args, 1, "check", &with_data)) return r;
  if (args.size() != 1) return args_Usage("mission", "check");
  MissionHolder h;
  const int r = args_LoadMission(args[0], *h.m);
  if (r != kExitOk || !with_data) return r;
  // the integrity check: items whose type has no definition (they still load and save)
  for (int i = 0; i < h.m->item_count; ++i) {
    const MissionItem& it = h.m->items[i];
    const ItemDef* def = items_Get(it.def_index);
    if (!def || def->item_number != it.type_id)
      std::printf("item %d (id %d): type %d has no item definition\n", i, it.id, it.type_id);
  }
  return kExitOk;
}

// The dump shows a record as its field table lists it.
class JsonFields : public FieldSink {
 public:
  explicit JsonFields(JsonWriter& j) : j_(j) {}
  void number(const char* name, int32_t value) override { j_.value(name, value); }
  void array(const char* name, const int32_t* values, int count) override {
    j_.beginArray(name);
    for (int i = 0; i < count; ++i) j_.number(values[i]);
    j_.endArray();
  }
  void text(const char* name, const char* text, size_t size) override { j_.fixedText(name, text, size); }

 private:
  JsonWriter& j_;
};

void dumpFields(JsonWriter& j, FieldRecord kind, const void* record) {
  JsonFields sink(j);
  fields_Show(fields_Table(kind), record, sink);
}

// The numbered records of one kind that hold anything, each with its number.
template <typename Record, size_t N>
void dumpNumbered(JsonWriter& j, const char* name, const Record (&records)[N], FieldRecord kind) {
  j.beginArray(name);
  for (size_t n = 0; n < N; ++n) {
    if (isZero(records[n])) continue;
    j.beginObject();
    j.value("number", static_cast<int64_t>(n));
    dumpFields(j, kind, &records[n]);
    j.endObject();
  }
  j.endArray();
}

void dumpItems(JsonWriter& j, const Mission& m) {
  j.beginArray("items");
  for (int i = 0; i < m.item_count; ++i) {
    j.beginObject();
    j.value("index", i);
    dumpFields(j, FieldRecord::kItem, &m.items[i]);
    j.endObject();
  }
  j.endArray();
}

void dumpWindZones(JsonWriter& j, const Mission& m) {
  j.beginArray("wind_zones");
  for (const WindZone& z : m.wind_zones) {
    j.beginObject();
    j.value("name", z.name);
    j.value("start", z.start);
    j.value("stop", z.stop);
    j.value("heading", z.heading);
    j.value("speed", z.speed);
    j.endObject();
  }
  j.endArray();
}

// Trigger or action rows: their fields and, with a game folder, what they mean.
template <typename Row, typename Describe>
void dumpEventRows(JsonWriter& j, const char* name, const Row (&rows)[kMaxEventRows], int count, bool describe,
                   Describe description) {
  j.beginArray(name);
  for (int r = 0; r < count && r < kMaxEventRows; ++r) {
    j.beginObject();
    j.beginArray("fields");
    for (int32_t v : rows[r].f) j.number(v);
    j.endArray();
    if (describe) j.value("description", description(r));
    j.endObject();
  }
  j.endArray();
}

}  // namespace

// Describes trigger and action rows when a game folder is given (events module).
void mission_DumpEvents(JsonWriter& j, const Mission& m, bool describe);

void mission_DumpEvents(JsonWriter& j, const Mission& m, bool describe) {
  j.beginArray("events");
  for (int e = 0; e < m.event_count; ++e) {
    const MissionEvent& ev = m.events[e];
    j.beginObject();
    j.value("index", e);
    dumpFields(j, FieldRecord::kEvent, &ev);
    dumpEventRows(j, "triggers", ev.triggers, ev.trigger_count, describe,
                  [&](int t) { return event_DescribeTrigger(ev.triggers[t], t == ev.trigger_count - 1); });
    dumpEventRows(j, "actions", ev.actions, ev.action_count, describe,
                  [&](int a) { return event_DescribeAction(ev.actions[a]); });
    j.endObject();
  }
  j.endArray();
}

void mission_DumpJson(std::FILE* out, const Mission& m, bool describe_events) {
  JsonWriter j(out);
  j.beginObject();
  j.beginObject("general");
  dumpFields(j, FieldRecord::kGeneral, &m);
  j.endObject();
  dumpItems(j, m);
  dumpNumbered(j, "waypoints", m.paths, FieldRecord::kWaypoint);
  dumpNumbered(j, "groups", m.groups, FieldRecord::kGroup);
  dumpNumbered(j, "area_triggers", m.area_triggers, FieldRecord::kAreaTrigger);
  dumpNumbered(j, "wav_lists", m.wav_lists, FieldRecord::kWavList);
  mission_DumpEvents(j, m, describe_events);
  dumpNumbered(j, "layers", m.layers, FieldRecord::kLayer);
  j.value("briefing", m.briefing);
  dumpWindZones(j, m);
  j.endObject();
}

namespace {
int cmdDump(const Args& in) {
  Args args = in;
  bool with_data = false;
  if (const int r = prepare(args, 1, "dump", &with_data)) return r;
  if (args.size() != 1) return args_Usage("mission", "dump");
  MissionHolder h;
  const int r = args_LoadMission(args[0], *h.m);
  if (r != kExitOk) return r;
  mission_DumpJson(stdout, *h.m, with_data);
  return kExitOk;
}
int cmdSave(const Args& in) {
  Args args = in;
  if (const int r = prepare(args, 2, "save")) return r;
  if (args.size() != 2) return args_Usage("mission", "save");
  if (const int r = args_CheckOutputs({args[1]}, {args[0]})) return r;
  MissionHolder h;
  if (const int r = args_LoadMission(args[0], *h.m)) return r;
  return mission_WriteText(*h.m, args[1].c_str()) ? kExitOk : args_CannotWrite(args[1]);
}

int cmdExport(const Args& in) {
  Args args = in;
  if (const int r = prepare(args, 2, "export")) return r;
  if (args.size() != 2) return args_Usage("mission", "export");
  if (const int r = args_CheckOutputs({args[1]}, {args[0]})) return r;
  MissionHolder h;
  if (const int r = args_LoadMission(args[0], *h.m)) return r;
  ExportStatus status;
  const bool written = mission_ExportBinary(*h.m, sunsets_Table(), args[1].c_str(), &status);
  mission_ReportExport(status);  // the warnings of sections cut to their limits, on stderr
  if (!written) return args_CannotWrite(args[1]);
  exportwarn_Report(*h.m, sunsets_Table());  // the texts the file cuts, on stderr
  return kExitOk;
}

// One list file asked for: which list, and where it goes.
struct ListRequest {
  const char* option;
  std::string path;
  bool (*print)(Mission& m, const char* path, int event);
};

// the headers name no page file, as in a page that was never opened or saved
bool printGroups(Mission& m, const char* path, int) { return mission_PrintGroupList(m, "", path); }
bool printAreas(Mission& m, const char* path, int) { return mission_PrintAreaTriggerList(m, "", path); }
bool printWaypoints(Mission& m, const char* path, int) { return mission_PrintWaypointList(m, "", path); }
bool printEvents(Mission& m, const char* path, int) { return event_PrintAll(m, "", path); }
bool printEvent(Mission& m, const char* path, int event) { return event_Print(m, event, "", path); }

// Takes "--event N OUT" out of args: false when it is there but incomplete or N is no number.
bool takeEvent(Args& args, long long& number, std::string& path) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--event") continue;
    if (i + 2 >= args.size() || !args_ParseInt(args[i + 1], 0, kMaxEvents - 1, number)) return false;
    path = args[i + 2];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 3);
    return true;
  }
  return true;
}

int cmdLists(const Args& in) {
  Args args = in;
  std::vector<ListRequest> lists = {{"--groups", "", printGroups},
                                    {"--area-triggers", "", printAreas},
                                    {"--areatriggers", "", printAreas},
                                    {"--waypoints", "", printWaypoints},
                                    {"--events", "", printEvents},
                                    {"--event", "", printEvent}};
  long long event_number = -1;
  if (!takeEvent(args, event_number, lists.back().path)) return args_Usage("mission", "lists");
  for (ListRequest& l : lists)
    if (l.path.empty()) args_TakeOption(args, l.option, l.path);
  std::vector<std::string> outputs;
  for (ListRequest& l : lists) {
    if (l.path.empty()) continue;
    l.path = args_Absolute(l.path);
    outputs.push_back(l.path);
  }
  if (const int r = prepare(args, 1, "lists")) return r;
  if (args.size() != 1 || outputs.empty()) return args_Usage("mission", "lists");
  // every request is checked before any file is written
  if (const int r = args_CheckOutputs(outputs, {args[0]})) return r;
  MissionHolder h;
  if (const int r = args_LoadMission(args[0], *h.m)) return r;
  if (!lists.back().path.empty() && event_number >= h.m->event_count) {
    std::fprintf(stderr, "kvtool: the mission has no event %lld\n", event_number);
    return kExitFailed;
  }
  int rc = kExitOk;
  for (const ListRequest& l : lists) {
    if (l.path.empty()) continue;
    if (!l.print(*h.m, l.path.c_str(), static_cast<int>(event_number))) rc = args_CannotWrite(l.path);
  }
  return rc;
}
}  // namespace

const std::vector<Command>& mission_Commands() {
  static const std::vector<Command> commands = {
      {"mission", "check", "FILE [--data DIR]",
       "read a mission text file; on a parse error print FILE:LINE: <line> and exit 1; with --data "
       "also list the items whose type has no definition",
       cmdCheck},
      {"mission", "dump", "FILE [--data DIR]", "print the loaded mission as JSON", cmdDump},
      {"mission", "save", "IN OUT [--data DIR]", "read a mission text file and write it again with the writer",
       cmdSave},
      {"mission", "export", "IN OUT.bms [--data DIR]",
       "export a mission text file as a binary mission (warnings on stderr)", cmdExport},
      {"mission", "lists",
       "IN [--data DIR] [--groups OUT] [--area-triggers OUT] [--waypoints OUT] [--events OUT] "
       "[--event N OUT]",
       "print the group, area-trigger, waypoint and event lists to text files", cmdLists},
  };
  return commands;
}
