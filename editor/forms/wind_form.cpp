#include "editor/forms/wind_form.h"

#include <cstring>
#include <utility>

#include "core/data/strings.h"
#include "core/data/tokenizer.h"
#include "editor/forms/form_common.h"
#include "editor/forms/general_info_form.h"

std::vector<WindZoneValues> form_WindZonesOf(const Mission& m) {
  std::vector<WindZoneValues> out;
  for (const WindZone& z : m.wind_zones) {
    WindZoneValues v;
    v.name.assign(z.name, strnlen(z.name, sizeof z.name));
    v.start = z.start;
    v.stop = z.stop;
    v.heading = z.heading;
    v.speed = z.speed;
    out.push_back(v);
  }
  return out;
}

void form_WindZonesStore(Mission& m, const std::vector<WindZoneValues>& zones) {
  std::vector<WindZone> stored(zones.size(), WindZone());
  for (size_t i = 0; i < zones.size(); ++i) {
    WindZone& z = stored[i];
    str_Copy(z.name, zones[i].name.c_str());
    z.start = zones[i].start;
    z.stop = zones[i].stop;
    z.heading = zones[i].heading;
    z.speed = zones[i].speed;
  }
  m.wind_zones = std::move(stored);
}

std::string form_WindZoneEntry(size_t index, const WindZoneValues& z) {
  return form_RecordEntry(static_cast<int>(index) + 1, z.name.c_str());
}

WindZoneFields form_WindZoneShow(const WindZoneValues& z) {
  return {z.name, std::to_string(z.start), std::to_string(z.stop), std::to_string(z.heading),
          std::to_string(z.speed)};
}

bool form_WindZoneRead(const WindZoneFields& f, WindZoneValues& z) {
  uint32_t speed = 0;
  if (!form_ParseUnsigned(f.speed, speed) || speed > static_cast<uint32_t>(kWindZoneSpeedMax)) return false;
  z.name = form_Cut(f.name, kWindZoneNameChars);
  z.start = tok_Int(f.start.c_str());
  z.stop = tok_Int(f.stop.c_str());
  int32_t heading = tok_Int(f.heading.c_str()) % 360;
  if (heading < 0) heading += 360;
  z.heading = static_cast<int16_t>(heading);
  z.speed = static_cast<int16_t>(speed);
  return true;
}
