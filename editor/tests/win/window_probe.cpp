// A probe the Windows drivers hook into a program under test: on the
// registered message "KvProbeDumpMenu" posted to a window, it writes that
// window's menu bar, or the menu of a popup menu window (texts, identifiers,
// check and grey states) to the file
// named by the environment variable KV_PROBE_OUT. Menus cannot be read from
// another process, so the probe reads them from inside.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void dumpMenu(std::FILE* f, HMENU menu, int depth) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    MENUITEMINFOA mi = {};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
    mi.dwTypeData = text;
    mi.cch = sizeof text;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &mi)) continue;
    const bool separator = (mi.fType & MFT_SEPARATOR) != 0;
    if (separator) {
      std::fprintf(f, "%*sseparator\n", depth * 2, "");
      continue;
    }
    std::fprintf(f, "%*s%s %u %s%s%s\n", depth * 2, "", mi.hSubMenu ? "popup" : "item", mi.hSubMenu ? 0u : mi.wID,
                 (mi.fState & MFS_CHECKED) ? "checked " : "", (mi.fState & MFS_GRAYED) ? "grayed " : "", text);
    if (mi.hSubMenu) dumpMenu(f, mi.hSubMenu, depth + 1);
  }
}

void dump(HWND w) {
  char path[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("KV_PROBE_OUT", path, sizeof path)) return;
  const std::string temp = std::string(path) + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  HMENU menu = GetMenu(w);
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (!menu && lstrcmpA(cls, "#32768") == 0)  // a popup menu shown: the menu it shows
    menu = reinterpret_cast<HMENU>(SendMessageA(w, MN_GETHMENU, 0, 0));
  if (menu) dumpMenu(f, menu, 0);
  std::fclose(f);
  MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK probe_GetMessage(int code, WPARAM wp, LPARAM lp) {
  static const UINT dump_message = RegisterWindowMessageA("KvProbeDumpMenu");
  if (code == HC_ACTION && wp == PM_REMOVE) {
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    if (m && m->message == dump_message) dump(m->hwnd);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}
