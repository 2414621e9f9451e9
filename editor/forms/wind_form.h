// What the wind zone dialog shows and stores. The dialog edits a copy of the
// mission's zones; OK replaces the mission's list with it, Cancel drops it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mission/mission.h"

constexpr int kWindZoneNameChars = kWindNameSize - 1;
constexpr int32_t kWindZoneSpeedMax = 45;

struct WindZoneValues {
  std::string name;
  int32_t start = 0;
  int32_t stop = 0;
  int16_t heading = 0;
  int16_t speed = 0;
};

// The edits of one zone.
struct WindZoneFields {
  std::string name, start, stop, heading, speed;
};

std::vector<WindZoneValues> form_WindZonesOf(const Mission& m);
// Replaces the mission's zones by the given ones, in order.
void form_WindZonesStore(Mission& m, const std::vector<WindZoneValues>& zones);

// "%2i - %s" with the zone's place from 1 and its name.
std::string form_WindZoneEntry(size_t index, const WindZoneValues& z);

WindZoneFields form_WindZoneShow(const WindZoneValues& z);
// Reads the edits into z: the name cut to 23 characters, start and stop read
// leniently, the heading in whole degrees brought into 0 to 359. False, with z
// unchanged, when the speed is not a whole number from 0 to 45.
bool form_WindZoneRead(const WindZoneFields& f, WindZoneValues& z);
