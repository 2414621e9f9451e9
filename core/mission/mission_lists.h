// Printing the group, area-trigger and waypoint lists as plain text files.
#pragma once

#include <ctime>
#include <string>

#include "core/mission/mission.h"

// The list texts; each begins with its header line from "File I/O".
std::string mission_GroupListText(const Mission& m, const std::tm& local_time);
std::string mission_AreaTriggerListText(const Mission& m, const std::tm& local_time);
std::string mission_WaypointListText(const Mission& m, const std::tm& local_time);

// Write the lists to path; false when the file cannot be created (the editor
// skips that silently). The marker data is the derived data as last rebuilt.
bool mission_PrintGroupList(const Mission& m, const char* path);
bool mission_PrintAreaTriggerList(const Mission& m, const char* path);
bool mission_PrintWaypointList(const Mission& m, const char* path);

// Local time now, for headers and stamps.
std::tm mission_LocalTimeNow();
// Writes a list text as a text file (CR LF line ends on every platform).
bool mission_WriteListFile(const char* path, const std::string& text);
// The bytes of that file.
std::string mission_ListFileBytes(const std::string& text);
// A header line: the "File I/O" key's text as a format with the page's file
// name and the local month, day, year, hour and minute.
std::string mission_ListHeader(const char* key, const Mission& m, const std::tm& t);
