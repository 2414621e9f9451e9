// Printing the group, area-trigger and waypoint lists as plain text files.
#pragma once

#include <ctime>
#include <string>

#include "core/mission/mission.h"

// A header names at most this many characters of the page's file name.
constexpr size_t kListFileNameChars = kNameSize - 1;

// The list texts; each begins with its header line from "File I/O", which
// names the file the mission was read from or saved to (file_name; "" for none).
std::string mission_GroupListText(const Mission& m, const char* file_name, const std::tm& local_time);
std::string mission_AreaTriggerListText(const Mission& m, const char* file_name, const std::tm& local_time);
std::string mission_WaypointListText(const Mission& m, const char* file_name, const std::tm& local_time);

// Write the lists to path; false when the file cannot be created. The marker
// data is computed from the items as they stand.
bool mission_PrintGroupList(const Mission& m, const char* file_name, const char* path);
bool mission_PrintAreaTriggerList(const Mission& m, const char* file_name, const char* path);
bool mission_PrintWaypointList(const Mission& m, const char* file_name, const char* path);

// Local time now, for headers and stamps.
std::tm mission_LocalTimeNow();
// Writes a list text as a text file (CR LF line ends on every platform).
bool mission_WriteListFile(const char* path, const std::string& text);
// The bytes of that file.
std::string mission_ListFileBytes(const std::string& text);
// A header line: the text of key in section, used as a format with the
// page's file name (at most its first 79 characters) and the local month,
// day, year, hour and minute; index, when not negative, comes first.
std::string mission_ListHeader(const char* section, const char* key, const char* file_name, const std::tm& t,
                               int index = -1);
