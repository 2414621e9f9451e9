#include "core/mission/mission_lists.h"

#include "core/data/file_layer.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"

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

std::string mission_ListHeader(const char* key, const Mission& m, const std::tm& t) {
  return text_Format(text_Get("File I/O", key), {m.general.file_name, t.tm_mon + 1, t.tm_mday,
                                                 t.tm_year + 1900, t.tm_hour, t.tm_min});
}

std::string mission_GroupListText(const Mission& m, const std::tm& t) {
  std::string s = mission_ListHeader("GROUP_LIST_HEADER", m, t);
  for (int g = 1; g < kMaxGroups; ++g)
    if (m.groups[g].description[0])
      s += text_Format("%2i - %s\n", {g, m.groups[g].description});
  return s;
}

std::string mission_AreaTriggerListText(const Mission& m, const std::tm& t) {
  std::string s = mission_ListHeader("AREATRIGGER_LIST_HEADER", m, t);
  for (int a = 1; a < kMaxAreaTriggers; ++a) {
    const AreaTrigger& at = m.area_triggers[a];
    if (at.number || at.description[0]) s += text_Format("%3i - %s\n", {a, at.description});
  }
  return s;
}

std::string mission_WaypointListText(const Mission& m, const std::tm& t) {
  std::string s = mission_ListHeader("WAYPOINT_LIST_HEADER", m, t);
  for (int p = 1; p < kMaxPaths; ++p) {
    const WaypointPath& w = m.paths[p];
    if (w.member_count || w.description[0])
      s += text_Format("%3i - %s (%i)\n", {p, w.description, w.member_count});
  }
  return s;
}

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

bool mission_PrintGroupList(const Mission& m, const char* path) {
  return mission_WriteListFile(path, mission_GroupListText(m, mission_LocalTimeNow()));
}
bool mission_PrintAreaTriggerList(const Mission& m, const char* path) {
  return mission_WriteListFile(path, mission_AreaTriggerListText(m, mission_LocalTimeNow()));
}
bool mission_PrintWaypointList(const Mission& m, const char* path) {
  return mission_WriteListFile(path, mission_WaypointListText(m, mission_LocalTimeNow()));
}
