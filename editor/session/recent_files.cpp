/*
 * Keeps the recent list free of repeats and converts between list places, menu texts and command
 * numbers. Adding first removes an older entry of the same path, then inserts at the front and
 * trims the end.
 */
#include "editor/session/recent_files.h"

#include <algorithm>
#include <cctype>

namespace {
// Compares byte by byte, ignoring case and treating both slashes alike, so C:/Maps/a.mis equals
// c:\maps\A.MIS. The cast to unsigned char is needed because tolower is undefined for most
// negative values.
bool samePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
    char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
    if (x == '/') x = '\\';
    if (y == '/') y = '\\';
    if (x != y) return false;
  }
  return true;
}
}  // namespace

void recent_Remove(std::vector<std::string>& list, const std::string& path) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& p) { return samePath(p, path); }),
             list.end());
}

void recent_Add(std::vector<std::string>& list, const std::string& path) {
  if (path.empty()) return;
  recent_Remove(list, path);
  list.insert(list.begin(), path);
  if (list.size() > static_cast<size_t>(kRecentMax)) list.resize(kRecentMax);
}

std::string recent_MenuText(int n, const std::string& path) {
  std::string shown;  // an ampersand in a path is shown as itself
  for (char c : path) {
    if (c == '&') shown += '&';
    shown += c;
  }
  return "&" + std::to_string(n + 1) + " " + shown;
}

int recent_IndexOf(int command) {
  // 40020 gives 0 and 40027 gives 7; 40028 is already outside.
  return command >= kRecentFirst && command < kRecentFirst + kRecentMax ? command - kRecentFirst : -1;
}
