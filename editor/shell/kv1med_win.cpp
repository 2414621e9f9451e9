// The editor's program entry and the shell functions (being built).
#include <windows.h>

#include "editor/shell/editor_app.h"

EditorApp& app_Get() {
  // Built on the first call; each later call returns the same object.
  static EditorApp app;
  return app;
}

void app_RedrawMap(EditorApp&) {}
void app_InvalidateMap(EditorApp& a) {
  // InvalidateRect on a null handle would repaint every window, so nothing is done until the map
  // window exists.
  if (a.page_window) InvalidateRect(a.page_window, nullptr, FALSE);
}
void app_RefreshInfo(EditorApp& a) {
  if (a.item_info) InvalidateRect(a.item_info, nullptr, TRUE);
}
void app_UpdateTitle(EditorApp&) {}
void app_UpdateMenuChecks(EditorApp&) {}
void app_LoadModels(EditorApp&, const Mission&) {}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
