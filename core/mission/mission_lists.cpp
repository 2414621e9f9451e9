/*
 * Builds the three list texts and writes them to disk. Each text function starts with a dated
 * header from the text table and appends a line for each record in use; the print functions stamp
 * the current local time and pass the text on. Texts use bare LF inside the program and get CR LF
 * only when the file's bytes are made.
 */
#include "core/mission/mission_lists.h"

#include <memory>

#include "core/data/file_layer.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/mission/mission_derived.h"

std::tm mission_LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

std::string mission_ListHeader(const char* section, const char* key, const char* file_name, const std::tm& t,
                               int index) {
  // the name as the page's 80-byte file-name buffer held it
  const std::string name = std::string(file_name ? file_name : "").substr(0, kListFileNameChars);
  const char* format = text_Get(section, key);
  // tm counts months from 0 and years from 1900, so tm_mon 0 and tm_year 125 print as 1 and 2025.
  // With an index the format must expect one more number at the front.
  if (index >= 0)
    return text_Format(format, {index, name.c_str(), t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min});
  return text_Format(format, {name.c_str(), t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min});
}

std::string mission_GroupListText(const Mission& m, const char* file_name, const std::tm& t) {
  std::string s = mission_ListHeader("File I/O", "GROUP_LIST_HEADER", file_name, t);
  // Number 0 means no group, so the list starts at 1.
  for (int g = 1; g < kMaxGroups; ++g)
    if (m.groups[g].description[0])
      s += text_Format("%2i - %s\n", {g, m.groups[g].description});
  return s;
}

std::string mission_AreaTriggerListText(const Mission& m, const char* file_name, const std::tm& t) {
  std::string s = mission_ListHeader("File I/O", "AREATRIGGER_LIST_HEADER", file_name, t);
  AreaExtents areas;
  mission_AreaExtents(m, areas);
  for (int a = 1; a < kMaxAreaTriggers; ++a) {
    const AreaTrigger& at = m.area_triggers[a];
    // A trigger is listed when it has corner markers or a description, so an undescribed area
    // still shows up with its number.
    if (areas[static_cast<size_t>(a)].number || at.description[0]) s += text_Format("%3i - %s\n", {a, at.description});
  }
  return s;
}

std::string mission_WaypointListText(const Mission& m, const char* file_name, const std::tm& t) {
  std::string s = mission_ListHeader("File I/O", "WAYPOINT_LIST_HEADER", file_name, t);
  // The path table is kept on the heap, off the stack.
  const auto paths = std::make_unique<PathTable>();
  mission_PathMembers(m, *paths);
  for (int p = 1; p < kMaxPaths; ++p) {
    const WaypointPath& w = m.paths[p];
    const int32_t members = (*paths)[static_cast<size_t>(p)].count;
    if (members || w.description[0]) s += text_Format("%3i - %s (%i)\n", {p, w.description, members});
  }
  return s;
}

// Expects bare LF line ends: "a\nb" becomes "a\r\nb". The extra sixteenth is only a first guess at
// the room for the added CRs; the string grows if needed.
std::string mission_ListFileBytes(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool mission_WriteListFile(const char* path, const std::string& text) {
  const std::string out = mission_ListFileBytes(text);
  return file_ReplaceWith(path, out.data(), out.size());
}

bool mission_PrintGroupList(const Mission& m, const char* file_name, const char* path) {
  return mission_WriteListFile(path, mission_GroupListText(m, file_name, mission_LocalTimeNow()));
}
bool mission_PrintAreaTriggerList(const Mission& m, const char* file_name, const char* path) {
  return mission_WriteListFile(path, mission_AreaTriggerListText(m, file_name, mission_LocalTimeNow()));
}
bool mission_PrintWaypointList(const Mission& m, const char* file_name, const char* path) {
  return mission_WriteListFile(path, mission_WaypointListText(m, file_name, mission_LocalTimeNow()));
}
