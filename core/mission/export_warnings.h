// What the binary mission cannot hold as the page has it: texts longer than
// their fixed fields, waypoint paths with more waypoints than their record's
// slots, event times beyond their 16-bit fields. The export writes the file as
// it is; these lines tell the designer what the file lost.
#pragma once

#include <string>
#include <vector>

#include "core/mission/mission.h"

struct SunsetTable;

// One line for each thing the binary form cuts, in the order of the file.
std::vector<std::string> exportwarn_Lines(const Mission& m, const SunsetTable& sunsets);

// The warning's text: a heading line, then the lines.
std::string exportwarn_Text(const std::vector<std::string>& lines);

// Shows one warning (caption "Dialog Message"/"WARNING") listing every cut;
// nothing when nothing is cut. The editor shows it in a box, kvtool on stderr.
void exportwarn_Report(const Mission& m, const SunsetTable& sunsets);
