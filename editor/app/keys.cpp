/*
 * A pressed key is looked up in kKeys by its virtual key and the modifiers held, and its row
 * either sends a command to the main window or changes the session's view directly. The menu
 * suffixes, the tooltips and the help list read the same rows back by command or by action, so a
 * new row reaches them without further code. Zooming and scrolling write the view first and then
 * have the readouts and the map follow. keys_AddToMenu has to run after the menu texts are set,
 * since setting a text replaces all of it, and keys_AddTooltips needs the tool controls to exist.
 */
#include "editor/app/keys.h"

#include <commctrl.h>

#include "editor/app/comforts.h"
#include "editor/resources/resource.h"
#include "editor/session/key_help.h"
#include "editor/session/view_grid.h"
#include "editor/session/strip_view.h"
#include "editor/app/shell_windows.h"
#include "editor/session/view_zoom.h"

namespace {

// kCommand gets its meaning from KeyRow::command; the other values are complete in themselves. The
// switch in keys_Dispatch has no default, so a value without a case there would count as handled
// and do nothing.
enum class KeyDo {
  kCommand, kZoomIn, kZoomOut, kRedraw, kRepaint, kLeft, kRight, kUp, kDown, kStripKey,
  kNudgeLeft, kNudgeRight, kNudgeUp, kNudgeDown,
};

// These are compared for equality, not tested as bits. Shift alone has no value: keys_Dispatch
// turns it into 0, so Shift+Left acts as Left.
constexpr int kCtrl = 1, kCtrlShift = 3;

struct KeyRow {
  UINT key;
  int mods;  // 0, or only with Ctrl (kCtrl) or Ctrl and Shift (kCtrlShift) held; rows
             // without take the key with or without them
  KeyDo action;
  // Zero in the rows of other actions, so that sameAction can compare it for them too.
  int command;       // kCommand
  const char* name;  // as the keyboard names it
  // In a run of rows with one action, the help list takes this key and text from the first row
  // only.
  const char* help_key;
  const char* help;
};

// Rows of one action next to each other show as one line of the help.
const KeyRow kKeys[] = {
    {VK_PRIOR, 0, KeyDo::kZoomIn, 0, "PgUp", "KEY_ZOOM_IN", "Zoom in"},
    {VK_NUMPAD9, 0, KeyDo::kZoomIn, 0, "Num 9", "KEY_ZOOM_IN", "Zoom in"},
    {VK_ADD, 0, KeyDo::kZoomIn, 0, "Num +", "KEY_ZOOM_IN", "Zoom in"},
    {VK_NEXT, 0, KeyDo::kZoomOut, 0, "PgDn", "KEY_ZOOM_OUT", "Zoom out"},
    {VK_NUMPAD3, 0, KeyDo::kZoomOut, 0, "Num 3", "KEY_ZOOM_OUT", "Zoom out"},
    {VK_SUBTRACT, 0, KeyDo::kZoomOut, 0, "Num -", "KEY_ZOOM_OUT", "Zoom out"},
    {VK_LEFT, 0, KeyDo::kLeft, 0, "Left", "KEY_LEFT", "Move the view west by a tenth of the grid"},
    {VK_RIGHT, 0, KeyDo::kRight, 0, "Right", "KEY_RIGHT", "Move the view east by a tenth of the grid"},
    {VK_UP, 0, KeyDo::kUp, 0, "Up", "KEY_UP", "Move the view north by a tenth of the grid"},
    {VK_DOWN, 0, KeyDo::kDown, 0, "Down", "KEY_DOWN", "Move the view south by a tenth of the grid"},
    {VK_SPACE, 0, KeyDo::kRedraw, 0, "Space", "KEY_REDRAW", "Redraw the map"},
    {VK_NUMPAD2, 0, KeyDo::kRepaint, 0, "Num 2", "KEY_REPAINT", "Repaint the map"},
    {VK_NUMPAD4, 0, KeyDo::kRepaint, 0, "Num 4", "KEY_REPAINT", "Repaint the map"},
    {VK_NUMPAD6, 0, KeyDo::kRepaint, 0, "Num 6", "KEY_REPAINT", "Repaint the map"},
    {VK_NUMPAD8, 0, KeyDo::kRepaint, 0, "Num 8", "KEY_REPAINT", "Repaint the map"},
    {VK_INSERT, 0, KeyDo::kCommand, CMD_INSERT_MODE, "Ins", "KEY_INSERT_MODE", "Insert mode on or off"},
    {VK_DELETE, 0, KeyDo::kCommand, CMD_DELETE, "Del", "KEY_DELETE", "Delete the selected items"},
    {'U', 0, KeyDo::kCommand, CMD_UNSELECT_ALL, "U", "KEY_UNSELECT_ALL", "Unselect all"},
    {'Z', kCtrl, KeyDo::kCommand, CMD_UNDO, "Ctrl+Z", "KEY_UNDO", "Undo"},
    {'Y', kCtrl, KeyDo::kCommand, CMD_REDO, "Ctrl+Y", "KEY_REDO", "Redo"},
    {'Z', kCtrlShift, KeyDo::kCommand, CMD_REDO, "Ctrl+Shift+Z", "KEY_REDO", "Redo"},
    {VK_F1, 0, KeyDo::kCommand, CMD_COLOR_MAP, "F1", "KEY_COLOR_MAP", "Colour map"},
    {VK_F2, 0, KeyDo::kCommand, CMD_DEPTH_MAP, "F2", "KEY_DEPTH_MAP", "Depth map"},
    {VK_F3, 0, KeyDo::kCommand, CMD_FIRST_ORDER_MAP, "F3", "KEY_FIRST_ORDER_MAP", "Outline map"},
    {VK_TAB, 0, KeyDo::kStripKey, 0, "Tab", "KEY_STRIP_ALPHA", "Strip viewer: colour or alpha view"},
    {'O', kCtrl, KeyDo::kCommand, CMD_OPEN, "Ctrl+O", "KEY_OPEN", "Open a mission"},
    {'S', kCtrl, KeyDo::kCommand, CMD_SAVE_FILE, "Ctrl+S", "KEY_SAVE", "Save the mission to its file"},
    {'X', kCtrl, KeyDo::kCommand, CMD_CUT, "Ctrl+X", "KEY_CUT", "Cut the selected items"},
    {'C', kCtrl, KeyDo::kCommand, CMD_COPY, "Ctrl+C", "KEY_COPY", "Copy the selected items"},
    {'V', kCtrl, KeyDo::kCommand, CMD_PASTE, "Ctrl+V", "KEY_PASTE", "Paste"},
    {'F', kCtrl, KeyDo::kCommand, CMD_FIND_ITEM, "Ctrl+F", "KEY_FIND_ITEM", "Find an item by type, name, id or group"},
    {VK_HOME, 0, KeyDo::kCommand, CMD_ZOOM_FIT, "Home", "KEY_ZOOM_FIT", "Zoom to fit the whole mission"},
    {'0', kCtrl, KeyDo::kCommand, CMD_ZOOM_100, "Ctrl+0", "KEY_ZOOM_100", "Zoom back to 100 %"},
    {'M', 0, KeyDo::kCommand, CMD_MEASURE, "M", "KEY_MEASURE", "Measure: drag for distance and heading"},
    {VK_LEFT, kCtrl, KeyDo::kNudgeLeft, 0, "Ctrl+Left", "KEY_NUDGE_LEFT", "Move the selection west by 1 m (Ctrl+Shift: 10 m)"},
    {VK_LEFT, kCtrlShift, KeyDo::kNudgeLeft, 0, "Ctrl+Shift+Left", "KEY_NUDGE_LEFT", "Move the selection west by 1 m (Ctrl+Shift: 10 m)"},
    {VK_RIGHT, kCtrl, KeyDo::kNudgeRight, 0, "Ctrl+Right", "KEY_NUDGE_RIGHT", "Move the selection east by 1 m (Ctrl+Shift: 10 m)"},
    {VK_RIGHT, kCtrlShift, KeyDo::kNudgeRight, 0, "Ctrl+Shift+Right", "KEY_NUDGE_RIGHT", "Move the selection east by 1 m (Ctrl+Shift: 10 m)"},
    {VK_UP, kCtrl, KeyDo::kNudgeUp, 0, "Ctrl+Up", "KEY_NUDGE_UP", "Move the selection north by 1 m (Ctrl+Shift: 10 m)"},
    {VK_UP, kCtrlShift, KeyDo::kNudgeUp, 0, "Ctrl+Shift+Up", "KEY_NUDGE_UP", "Move the selection north by 1 m (Ctrl+Shift: 10 m)"},
    {VK_DOWN, kCtrl, KeyDo::kNudgeDown, 0, "Ctrl+Down", "KEY_NUDGE_DOWN", "Move the selection south by 1 m (Ctrl+Shift: 10 m)"},
    {VK_DOWN, kCtrlShift, KeyDo::kNudgeDown, 0, "Ctrl+Shift+Down", "KEY_NUDGE_DOWN", "Move the selection south by 1 m (Ctrl+Shift: 10 m)"},
};

// The command counts as well because many rows share kCommand; without it Ins and Del, which are
// neighbours, would merge into one help line.
bool sameAction(const KeyRow& x, const KeyRow& y) { return x.action == y.action && x.command == y.command; }

// The row for exactly the modifiers held comes first, then a row without any.
const KeyRow* findRow(UINT key, int mods) {
  // Ctrl+Left has a row of its own and nudges the selection. Ctrl+PgUp has none, so the second
  // loop finds the plain PgUp row and zooms.
  if (mods)
    for (const KeyRow& r : kKeys)
      if (r.mods == mods && r.key == key) return &r;
  // Rows that need Ctrl are not matched here, so a bare Z ends as null. So does Ctrl+Shift+O,
  // whose row asks for Ctrl alone.
  for (const KeyRow& r : kKeys)
    if (r.mods == 0 && r.key == key) return &r;
  return nullptr;
}

// Changes the zoom and leaves the centre alone, unlike the wheel, which zooms about a point. The
// readout is rewritten even when the step asks for no redraw.
void zoomTo(EditorApp& a, const ZoomStep& z) {
  a.session.view.zoom = z.zoom;
  app_UpdateZoomText(a);
  if (z.redraw) app_RedrawMap(a);
}

// dx and dy are directions of -1, 0 or 1, scaled by the arrow step for the current grid size. y
// grows to the north, so the Up key passes dy = 1.
void moveCentre(EditorApp& a, int dx, int dy) {
  ViewState& v = a.session.view;
  const int32_t step = view_ArrowStep(v.grid_size);
  v.centre_x += dx * step;
  v.centre_y += dy * step;
  app_InvalidateCenterInfo(a);
  app_RedrawMap(a);
}

// The key table's entries for the help: one per action, its keys joined.
std::vector<KeyHelpEntry> keyEntries() {
  std::vector<KeyHelpEntry> entries;
  const KeyRow* previous = nullptr;
  for (const KeyRow& r : kKeys) {
    // PgUp, Num 9 and Num + become one entry, "PgUp, Num 9, Num +". A previous row also means that
    // entries is not empty, which back() needs.
    if (previous && sameAction(*previous, r)) {
      entries.back().keys += ", ";
      entries.back().keys += r.name;
    } else {
      entries.push_back({r.name, keyhelp_Text(r.help_key, r.help)});
    }
    previous = &r;
  }
  return entries;
}

// Answers the first row in table order, which for CMD_REDO is Ctrl+Y, or null for a command
// without a key. It serves for the help text; the full list of keys comes from keys_ForCommand.
const KeyRow* rowOfCommand(int command) {
  for (const KeyRow& r : kKeys)
    if (r.action == KeyDo::kCommand && r.command == command) return &r;
  return nullptr;
}

INT_PTR CALLBACK keysHelpProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowTextA(dlg, keyhelp_Text("TITLE", "Keys and Mouse").c_str());
      HWND list = GetDlgItem(dlg, IDC_KEYS_LIST);
      INT tab = 110;  // dialog units: past the longest keys
      SendMessageA(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
      std::vector<KeyHelpEntry> entries = keyEntries();
      const std::vector<KeyHelpEntry> mouse = keyhelp_MouseEntries();
      // Keys and mouse actions go into one list, keys first, so that keyhelp_Lines lays them out
      // in a single call.
      entries.insert(entries.end(), mouse.begin(), mouse.end());
      for (const std::string& line : keyhelp_Lines(entries))
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      return TRUE;
    }
    case WM_COMMAND:
      // Esc and the window's close box arrive as IDCANCEL too, so they end the dialog by the same
      // path.
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, LOWORD(wp));
      return TRUE;
    default:
      return FALSE;
  }
}

// The text needs to live only for the call, as the tooltip keeps its own copy. A control that does
// not exist is passed over.
void addTool(HWND tip, HWND owner, HWND control, const std::string& text) {
  if (!control) return;
  TOOLINFOA ti = {};
  ti.cbSize = sizeof ti;
  // TTF_IDISHWND says that uId holds a window handle and not a number. TTF_SUBCLASS lets the
  // tooltip watch the control's mouse messages itself, so the message loop need not relay them.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = owner;
  ti.uId = reinterpret_cast<UINT_PTR>(control);
  ti.lpszText = const_cast<char*>(text.c_str());
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

}  // namespace

bool keys_Dispatch(EditorApp& a, WPARAM key, LPARAM flags) {
  // GetKeyState sets the high bit while a key is held, which makes its SHORT result negative.
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  const KeyRow* r = findRow(static_cast<UINT>(key), ctrl ? (shift ? kCtrlShift : kCtrl) : 0);
  // Ctrl and Shift have no rows of their own, so pressing them leaves here and does not end a run
  // of moves.
  if (!r) return false;
  const bool nudge = r->action == KeyDo::kNudgeLeft || r->action == KeyDo::kNudgeRight ||
                     r->action == KeyDo::kNudgeUp || r->action == KeyDo::kNudgeDown;
  if (!nudge) app_EndNudge(a);  // another key ends a run of moves
  const ViewState& v = a.session.view;
  switch (r->action) {
    // The Ctrl and the Ctrl+Shift rows share one action, so the Shift state is passed along to
    // choose between the 1 m and the 10 m move.
    case KeyDo::kNudgeLeft: app_Nudge(a, -1, 0, shift); break;
    case KeyDo::kNudgeRight: app_Nudge(a, 1, 0, shift); break;
    case KeyDo::kNudgeUp: app_Nudge(a, 0, 1, shift); break;
    case KeyDo::kNudgeDown: app_Nudge(a, 0, -1, shift); break;
    // Goes out as WM_COMMAND, the same path that a click on the menu entry takes.
    case KeyDo::kCommand: app_Command(a, r->command); break;
    case KeyDo::kZoomIn: zoomTo(a, view_KeyZoomIn(v.zoom)); break;
    case KeyDo::kZoomOut: zoomTo(a, view_KeyZoomOut(v.zoom)); break;
    case KeyDo::kRedraw: app_RedrawMap(a); break;
    case KeyDo::kRepaint: app_InvalidateMap(a); break;
    case KeyDo::kLeft: moveCentre(a, -1, 0); break;
    case KeyDo::kRight: moveCentre(a, 1, 0); break;
    case KeyDo::kUp: moveCentre(a, 0, 1); break;
    case KeyDo::kDown: moveCentre(a, 0, -1); break;
    case KeyDo::kStripKey: strip_PassKey(a, key, flags); break;
  }
  return true;
}

// Walks the whole table, so a command's rows need not be neighbours here: CMD_REDO gives "Ctrl+Y,
// Ctrl+Shift+Z".
std::string keys_ForCommand(int command) {
  std::string keys;
  for (const KeyRow& r : kKeys) {
    if (r.action != KeyDo::kCommand || r.command != command) continue;
    if (!keys.empty()) keys += ", ";
    keys += r.name;
  }
  return keys;
}

void keys_AddToMenu(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    // Made anew for each entry because GetMenuItemInfo overwrites cch, which goes in as the
    // buffer's size and comes back as the text's length.
    MENUITEMINFOA mi = {};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    mi.dwTypeData = text;
    mi.cch = sizeof text;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &mi)) continue;
    // An entry that opens a submenu runs no command, so its own text stays and only the entries
    // below it are visited.
    if (mi.hSubMenu) {
      keys_AddToMenu(mi.hSubMenu);
      continue;
    }
    const std::string keys = keys_ForCommand(static_cast<int>(mi.wID));
    // Separators have no text and leave here, as do commands without a key.
    if (keys.empty() || !text[0]) continue;
    const std::string shown = keyhelp_MenuText(text, keys);
    MENUITEMINFOA set = {};
    set.cbSize = sizeof set;
    set.fMask = MIIM_STRING;
    set.dwTypeData = const_cast<char*>(shown.c_str());
    SetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &set);
  }
}

void keys_ShowHelp(EditorApp& a) {
  DialogBoxParamA(a.instance, "KEYSHELP", a.main, keysHelpProc, 0);
}

void keys_AddTooltips(EditorApp& a, const std::vector<std::pair<int, int>>& control_commands) {
  // Registers the tooltip window class, which CreateWindowEx needs on the next step.
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  // One tooltip window serves all the controls. The main window owns it and takes it along when
  // destroyed, so its handle is not kept.
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, a.main, nullptr, a.instance, nullptr);
  if (!tip) return;
  // A maximum width also lets the tooltip break its text into several lines.
  SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 400);
  for (const auto& [control, command] : control_commands) {
    const KeyRow* r = rowOfCommand(command);
    if (!r) continue;
    addTool(tip, a.main, GetDlgItem(a.main, control),
            keyhelp_Tooltip(keyhelp_Text(r->help_key, r->help), keys_ForCommand(command)));
  }
  // the zoom readout names the wheel and the zoom keys
  std::string zoom_keys = keyhelp_Text("MOUSE_WHEEL_NAME", "wheel");
  // With the default name of the wheel this gives "wheel, PgUp, Num 9, Num +, PgDn, Num 3, Num -".
  for (const KeyRow& r : kKeys)
    if (r.action == KeyDo::kZoomIn || r.action == KeyDo::kZoomOut) zoom_keys += std::string(", ") + r.name;
  addTool(tip, a.main, GetDlgItem(a.main, IDC_ZOOM_LABEL),
          keyhelp_Tooltip(keyhelp_Text("ZOOM_TIP", "Zoom in and out"), zoom_keys));
}

void keys_OnMouseWheel(EditorApp& a, WPARAM wp, LPARAM lp) {
  // Kept between messages, since finely graded wheels send less than a full notch at a time.
  static int rest = 0;
  // The high word is signed; without the cast to short, a turn toward the user would read as a
  // large positive number.
  const int steps = view_WheelSteps(rest, static_cast<short>(HIWORD(wp)));
  if (steps == 0 || !a.page_window) return;
  // the cursor in the map's pixels (a wheel message carries screen coordinates)
  POINT pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  ScreenToClient(a.page_window, &pt);
  const Surface& s = a.surface;
  RECT rc;
  GetClientRect(a.page_window, &rc);
  // right and bottom lie just outside the client area, hence >=. With the cursor elsewhere, an 800
  // by 600 surface is zoomed about (400, 300).
  if (pt.x < 0 || pt.y < 0 || pt.x >= rc.right || pt.y >= rc.bottom) {
    pt.x = s.width / 2;
    pt.y = s.height / 2;
  }
  ViewState& v = a.session.view;
  bool redraw = false;
  for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
    const ZoomStep z = steps > 0 ? view_WheelZoomIn(v.zoom) : view_WheelZoomOut(v.zoom);
    // The zoom did not change, so the remaining steps would bring nothing either.
    if (z.zoom == v.zoom) break;
    view_ZoomAbout(v, s.width, s.height, pt.x, pt.y, z.zoom);
    redraw = true;
  }
  // The steps of one message share one redraw, and none is made when the zoom stayed the same.
  if (!redraw) return;
  app_UpdateZoomText(a);
  app_InvalidateCenterInfo(a);
  app_RedrawMap(a);
}

// The first call comes while WM_CREATE is handled, before WinMain reaches status_Create, so
// status_Update must bear being called without a status display.
void app_UpdateZoomText(EditorApp& a) {
  if (a.main) SetDlgItemTextA(a.main, IDC_ZOOM_LABEL, view_ZoomText(a.session.view.zoom).c_str());
  status_Update(a);
}
