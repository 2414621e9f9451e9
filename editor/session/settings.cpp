/*
 * Turns window placements and map views into comma-separated text and back, and builds the file
 * path and key names they are stored under. Both parsers split their text with the same number
 * reader and check every field before assigning the first, so rejected text leaves the caller's
 * struct untouched. Each format function and its parser must agree on the order and count of
 * fields.
 */
#include "editor/session/settings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/session/interaction.h"

namespace {

// Comma-separated numbers; false when any is not a whole number (or, when
// decimals are allowed, a decimal number).
bool numbers(const std::string& text, size_t count, std::vector<double>& out, bool decimals) {
  out.clear();
  size_t start = 0;
  // The <= lets a trailing comma yield one more, empty part, so "1,2," is rejected instead of
  // being read as two numbers.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    // An empty part has to fail here: the conversion would stop at its terminator at once and pass
    // the check below as 0.
    if (part.empty() || part.size() > 40) return false;
    char* stop = nullptr;
    const double v = decimals ? std::strtod(part.c_str(), &stop) : static_cast<double>(std::strtoll(part.c_str(), &stop, 10));
    if (!stop || *stop != '\0' || !std::isfinite(v)) return false;
    out.push_back(v);
    start = end + 1;
  }
  return out.size() == count;
}

// To be asked before casting to int32_t, since converting a double outside that range is
// undefined.
bool inInt32(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

}  // namespace

std::string settings_Path(const char* env_value, const std::string& app_data) {
  if (env_value && *env_value) return env_value;
  if (app_data.empty()) return std::string();
  return app_data + "\\Korvane\\" + kSettingsFileName;
}

std::string settings_RecentKey(int n) { return "File" + std::to_string(n + 1); }

std::string settings_ViewKey(const std::string& mission_path) {
  std::string key;
  for (char c : mission_path) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be.
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l == '=' || l == '[' || l == ']' || l == ';') l = '_';
    // Both slash styles give the same key, so "C:/Maps/A" and "c:\maps\a" share one view.
    if (l == '/') l = '\\';
    key += l;
  }
  return key;
}

std::string settings_FormatView(const ViewState& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%ld,%ld,%.9g", static_cast<long>(v.centre_x), static_cast<long>(v.centre_y),
                static_cast<double>(v.zoom));
  return buffer;
}

bool settings_ParseView(const std::string& text, ViewState& v) {
  std::vector<double> n;
  if (!numbers(text, 3, n, true)) return false;
  if (!inInt32(n[0]) || !inInt32(n[1]) || n[0] != std::floor(n[0]) || n[1] != std::floor(n[1])) return false;
  const float zoom = static_cast<float>(n[2]);
  // Tested after narrowing to float, so that a zoom saved exactly at the lower limit still passes
  // when read back.
  if (!(zoom >= kMinZoom && zoom <= 1000.0f)) return false;
  v.centre_x = static_cast<int32_t>(n[0]);
  v.centre_y = static_cast<int32_t>(n[1]);
  v.zoom = zoom;
  return true;
}

std::string settings_FormatPlace(const WindowPlace& p) {
  return std::to_string(p.left) + "," + std::to_string(p.top) + "," + std::to_string(p.right) + "," +
         std::to_string(p.bottom) + "," + (p.maximised ? "1" : "0");
}

bool settings_ParsePlace(const std::string& text, WindowPlace& p) {
  std::vector<double> n;
  if (!numbers(text, 5, n, false)) return false;
  for (double v : n)
    if (!inInt32(v) || v < -100000 || v > 100000) return false;
  // The differences also reject a rectangle with its edges swapped: "0,0,200,150,1" passes,
  // "200,0,0,150,1" gives a width of -200 and fails.
  if (n[2] - n[0] < 200 || n[3] - n[1] < 150 || (n[4] != 0 && n[4] != 1)) return false;
  p.left = static_cast<int32_t>(n[0]);
  p.top = static_cast<int32_t>(n[1]);
  p.right = static_cast<int32_t>(n[2]);
  p.bottom = static_cast<int32_t>(n[3]);
  p.maximised = n[4] != 0;
  return true;
}
