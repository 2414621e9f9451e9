// The per-user settings file through the Windows profile functions: the main
// window's placement, the recent missions and the last view of each of them;
// and File's recent-mission entries.
#include <windows.h>

#include <shlobj.h>

#include <cstdlib>
#include <string>

#include "editor/app/comforts.h"
#include "editor/resources/resource.h"
#include "editor/session/recent_files.h"
#include "editor/session/settings.h"

namespace {

std::string readValue(const EditorApp& a, const char* section, const std::string& key) {
  if (a.settings_path.empty()) return std::string();
  char value[1024] = {};
  GetPrivateProfileStringA(section, key.c_str(), "", value, sizeof value, a.settings_path.c_str());
  return value;
}

void writeValue(const EditorApp& a, const char* section, const std::string& key, const char* value) {
  if (a.settings_path.empty()) return;
  WritePrivateProfileStringA(section, key.c_str(), value, a.settings_path.c_str());
}

std::string appDataFolder() {
  char path[MAX_PATH] = {};
  if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path))) return path;
  return std::string();
}

HMENU fileMenu(const EditorApp& a) { return a.menu ? GetSubMenu(a.menu, 0) : nullptr; }

constexpr UINT kRecentSeparator = CMD_RECENT_FIRST + kRecentMax;  // the separator above Exit's

}  // namespace

void settings_Load(EditorApp& a) {
  char env[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA(kSettingsEnv, env, sizeof env);
  a.settings_path = settings_Path(n > 0 && n < sizeof env ? env : nullptr, appDataFolder());
  if (a.settings_path.empty()) return;
  if (n == 0 || n >= sizeof env) {
    // the folder of the default file
    const std::string folder = a.settings_path.substr(0, a.settings_path.find_last_of('\\'));
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  a.recent.clear();
  for (int k = kRecentMax - 1; k >= 0; --k) {
    const std::string path = readValue(a, kSettingsRecent, settings_RecentKey(k));
    if (!path.empty()) recent_Add(a.recent, path);
  }
}

void settings_ShowMainWindow(EditorApp& a) {
  WindowPlace place;
  if (settings_ParsePlace(readValue(a, kSettingsWindow, "Placement"), place) && !place.maximised) {
    // the remembered size and place, kept on the screen
    const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    int w = place.right - place.left, h = place.bottom - place.top;
    if (screen_w > 0 && w > screen_w) w = screen_w;
    if (screen_h > 0 && h > screen_h) h = screen_h;
    int x = place.left, y = place.top;
    if (screen_w > 0 && (x < 0 || x + w > screen_w)) x = (screen_w - w) / 2;
    if (screen_h > 0 && (y < 0 || y + h > screen_h)) y = (screen_h - h) / 2;
    SetWindowPos(a.main, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(a.main, SW_SHOWNORMAL);
    return;
  }
  // The whole work area as the window's own size, not as a maximised state: a
  // display without a window manager (Wine on a bare X server) never carries
  // out a maximise, and the editor would lay out for a size that does not show.
  RECT work = {};
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) && work.right > work.left && work.bottom > work.top) {
    SetWindowPos(a.main, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(a.main, SW_SHOWNORMAL);
    return;
  }
  ShowWindow(a.main, SW_SHOWMAXIMIZED);
}

void settings_SaveWindow(EditorApp& a) {
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  if (!a.main || !GetWindowPlacement(a.main, &wp)) return;
  WindowPlace place;
  place.left = wp.rcNormalPosition.left;
  place.top = wp.rcNormalPosition.top;
  place.right = wp.rcNormalPosition.right;
  place.bottom = wp.rcNormalPosition.bottom;
  place.maximised = wp.showCmd == SW_SHOWMAXIMIZED || IsZoomed(a.main);
  writeValue(a, kSettingsWindow, "Placement", settings_FormatPlace(place).c_str());
}

void settings_SaveRecent(EditorApp& a) {
  for (int k = 0; k < kRecentMax; ++k)
    writeValue(a, kSettingsRecent, settings_RecentKey(k),
               k < static_cast<int>(a.recent.size()) ? a.recent[static_cast<size_t>(k)].c_str() : nullptr);
}

void settings_RememberView(EditorApp& a, const std::string& path) {
  if (path.empty()) return;
  writeValue(a, kSettingsViews, settings_ViewKey(path), settings_FormatView(a.session.view).c_str());
}

bool settings_RecallView(EditorApp& a, const std::string& path) {
  if (path.empty()) return false;
  return settings_ParseView(readValue(a, kSettingsViews, settings_ViewKey(path)), a.session.view);
}

void recent_UpdateMenu(EditorApp& a) {
  HMENU file = fileMenu(a);
  if (!file) return;
  for (int k = 0; k <= kRecentMax; ++k) DeleteMenu(file, CMD_RECENT_FIRST + k, MF_BYCOMMAND);
  if (a.recent.empty()) return;
  // between the separator above Exit and Exit, with a separator of their own
  int at = GetMenuItemCount(file) - 1;
  if (at < 0) at = 0;
  for (size_t k = 0; k < a.recent.size() && k < static_cast<size_t>(kRecentMax); ++k) {
    const std::string text = recent_MenuText(static_cast<int>(k), a.recent[k]);
    InsertMenuA(file, static_cast<UINT>(at++), MF_BYPOSITION | MF_STRING, CMD_RECENT_FIRST + k, text.c_str());
  }
  InsertMenuA(file, static_cast<UINT>(at), MF_BYPOSITION | MF_SEPARATOR, kRecentSeparator, nullptr);
  if (a.main) DrawMenuBar(a.main);
}

void recent_Note(EditorApp& a, const std::string& path) {
  if (path.empty()) return;
  recent_Add(a.recent, path);
  settings_SaveRecent(a);
  recent_UpdateMenu(a);
}
