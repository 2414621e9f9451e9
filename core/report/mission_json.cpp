// The mission as JSON: every record as its field table lists it. kvtool's
// mission dump prints it, and the report embeds the same text.
#include "core/report/mission_json.h"

#include <cstddef>
#include <vector>

#include "core/events/event_catalogue.h"
#include "core/mission/mission_fields.h"

namespace {

template <typename T>
bool isZero(const T& record) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&record);
  for (size_t i = 0; i < sizeof(T); ++i)
    if (p[i]) return false;
  return true;
}

// Every row's name quoted once, per table, in the order of FieldRecord.
const std::vector<JsonKey>& keysOf(FieldRecord kind) {
  static const std::vector<std::vector<JsonKey>> all = [] {
    std::vector<std::vector<JsonKey>> tables;
    for (int k = 0; k <= static_cast<int>(FieldRecord::kWind); ++k) {
      std::vector<JsonKey> keys;
      for (const FieldDef& f : fields_Table(static_cast<FieldRecord>(k))) keys.emplace_back(fields_ShownName(f));
      tables.push_back(std::move(keys));
    }
    return tables;
  }();
  return all[static_cast<size_t>(kind)];
}

// The dump shows a record as its field table lists it.
class JsonFields : public FieldSink {
 public:
  JsonFields(JsonWriter& j, const std::vector<JsonKey>& keys) : j_(j), keys_(keys) {}
  void number(size_t row, const char*, int32_t value) override { j_.value(keys_[row], value); }
  void array(size_t row, const char*, const int32_t* values, int count) override {
    j_.beginArray(keys_[row]);
    for (int i = 0; i < count; ++i) j_.number(values[i]);
    j_.endArray();
  }
  void text(size_t row, const char*, const char* text, size_t size) override { j_.fixedText(keys_[row], text, size); }

 private:
  JsonWriter& j_;
  const std::vector<JsonKey>& keys_;
};

void dumpFields(JsonWriter& j, FieldRecord kind, const void* record) {
  JsonFields sink(j, keysOf(kind));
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

// Items carry their place in the table ("index") beside their fields, "id" first among them.
void dumpItems(JsonWriter& j, const Mission& m) {
  j.beginArray("item");
  for (int i = 0; i < m.item_count && i < kMaxItems; ++i) {
    j.beginObject();
    j.value("index", i);
    dumpFields(j, FieldRecord::kItem, &m.items[i]);
    j.endObject();
  }
  j.endArray();
}

// Wind zones in their order, under the keywords of their blocks.
void dumpWindZones(JsonWriter& j, const Mission& m) {
  j.beginArray("wind");
  for (size_t n = 0; n < m.wind_zones.size(); ++n) {
    const WindZone& z = m.wind_zones[n];
    j.beginObject();
    j.value("index", static_cast<int64_t>(n));
    j.fixedText("name", z.name, sizeof z.name);
    j.value("start", z.start);
    j.value("stop", z.stop);
    j.value("heading", z.heading);
    j.value("speed", z.speed);
    j.endObject();
  }
  j.endArray();
}

// Trigger or action rows as the numbers of their lines; with a game folder,
// what each row means beside them.
template <typename Row, typename Describe>
void dumpEventRows(JsonWriter& j, const char* name, const char* described, const Row (&rows)[kMaxEventRows],
                   int count, bool describe, Describe description) {
  const int n = count < 0 ? 0 : count > kMaxEventRows ? kMaxEventRows : count;
  j.beginArray(name);
  for (int r = 0; r < n; ++r) {
    j.beginArray();
    for (int32_t v : rows[r].f) j.number(v);
    j.endArray();
  }
  j.endArray();
  if (!describe) return;
  j.beginArray(described);
  for (int r = 0; r < n; ++r) j.string(description(r));
  j.endArray();
}

void dumpEvents(JsonWriter& j, const Mission& m, bool describe) {
  j.beginArray("event");
  for (int e = 0; e < m.event_count && e < kMaxEvents; ++e) {
    const MissionEvent& ev = m.events[e];
    j.beginObject();
    j.value("index", e);
    dumpFields(j, FieldRecord::kEvent, &ev);
    dumpEventRows(j, "triggers", "trigger_descriptions", ev.triggers, ev.trigger_count, describe,
                  [&](int t) { return event_DescribeTrigger(ev.triggers[t], t == ev.trigger_count - 1); });
    dumpEventRows(j, "actions", "action_descriptions", ev.actions, ev.action_count, describe,
                  [&](int a) { return event_DescribeAction(ev.actions[a]); });
    j.endObject();
  }
  j.endArray();
}

}  // namespace

// The collections are named by the words of the text file's blocks and the
// fields by their keywords, as mission diff and mission lint name them.
void report_MissionJson(JsonWriter& j, const Mission& m, bool describe_events) {
  j.beginObject();
  j.value("schema_version", 1);
  j.beginObject("general");
  dumpFields(j, FieldRecord::kGeneral, &m);
  j.endObject();
  j.fixedText("briefing", m.briefing, sizeof m.briefing);
  dumpItems(j, m);
  dumpNumbered(j, "waypoint", m.paths, FieldRecord::kWaypoint);
  dumpNumbered(j, "group", m.groups, FieldRecord::kGroup);
  dumpNumbered(j, "areatrig", m.area_triggers, FieldRecord::kAreaTrigger);
  dumpNumbered(j, "wav_list", m.wav_lists, FieldRecord::kWavList);
  dumpEvents(j, m, describe_events);
  dumpNumbered(j, "layer", m.layers, FieldRecord::kLayer);
  dumpWindZones(j, m);
  j.endObject();
}
