// The mission as JSON: every record as its field table lists it. kvtool's
// mission dump prints it, and the report embeds the same text.
#include "core/report/mission_json.h"

#include <cstddef>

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

void dumpEvents(JsonWriter& j, const Mission& m, bool describe) {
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

}  // namespace

void report_MissionJson(JsonWriter& j, const Mission& m, bool describe_events) {
  j.beginObject();
  j.beginObject("general");
  dumpFields(j, FieldRecord::kGeneral, &m);
  j.endObject();
  dumpItems(j, m);
  dumpNumbered(j, "waypoints", m.paths, FieldRecord::kWaypoint);
  dumpNumbered(j, "groups", m.groups, FieldRecord::kGroup);
  dumpNumbered(j, "area_triggers", m.area_triggers, FieldRecord::kAreaTrigger);
  dumpNumbered(j, "wav_lists", m.wav_lists, FieldRecord::kWavList);
  dumpEvents(j, m, describe_events);
  dumpNumbered(j, "layers", m.layers, FieldRecord::kLayer);
  j.value("briefing", m.briefing);
  dumpWindZones(j, m);
  j.endObject();
}
