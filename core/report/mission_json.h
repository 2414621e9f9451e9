// The mission as JSON, as kvtool's mission dump prints it: the general
// information, the items, the numbered records that hold anything, the events
// (with each row's description when describe_events), the layers, the
// briefing and the wind zones.
#pragma once

#include "core/data/json_writer.h"
#include "core/mission/mission.h"

void report_MissionJson(JsonWriter& j, const Mission& m, bool describe_events);
