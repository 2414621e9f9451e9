// The editor's per-user settings file: an INI file ("kv1med.ini" in the
// user's application data folder, or the file KV1MED_SETTINGS names) with the
// window placement, the recent missions and the last view of each of them.
// These functions make and read its values; the Windows profile functions
// write and read the file.
#pragma once

#include <cstdint>
#include <string>

#include "core/map/view_state.h"

constexpr char kSettingsFileName[] = "kv1med.ini";
constexpr char kSettingsEnv[] = "KV1MED_SETTINGS";
constexpr char kSettingsWindow[] = "Window";    // section: placement
constexpr char kSettingsRecent[] = "Recent";    // section: File1 .. File8
constexpr char kSettingsViews[] = "Views";      // section: one key per mission file

// The file: the variable's value when it is set and not empty, else
// app_data\Korvane\kv1med.ini; empty when neither is known.
std::string settings_Path(const char* env_value, const std::string& app_data);

// Recent entry n (0 newest): "File1" ...
std::string settings_RecentKey(int n);

// The key of a mission's view: its path in lower case with the characters an
// INI key cannot hold ('=', '[', ']', ';') replaced.
std::string settings_ViewKey(const std::string& mission_path);
// A view as "centre_x,centre_y,zoom" (zoom with nine significant digits, so
// that it reads back the same).
std::string settings_FormatView(const ViewState& v);
// Reads it back into v's centre and zoom; false (v unchanged) for text that is
// not three numbers or a zoom outside the view's limits.
bool settings_ParseView(const std::string& text, ViewState& v);

// The window placement: "left,top,right,bottom,maximised".
struct WindowPlace {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool maximised = false;
};
std::string settings_FormatPlace(const WindowPlace& p);
// False for text that is not five numbers or a rectangle smaller than 200 × 150.
bool settings_ParsePlace(const std::string& text, WindowPlace& p);
