// The editor's program entry, start-up sequence, main window (class
// ZODoridiv) with its menus and tool controls, keys, backup timer and closing.
#include <windows.h>

#include <string>
#include <vector>

#include "core/data/text_table.h"
#include "core/mission/mission_writer.h"
#include "editor/resources/resource.h"
#include "editor/app/editor_app.h"
#include "core/game/game_data.h"
#include "editor/app/keys.h"
#include "editor/app/page_input.h"
#include "editor/session/shell_texts.h"
#include "editor/session/view_grid.h"
#include "editor/session/command_line.h"
#include "editor/session/page_backup.h"
#include "editor/app/shell_windows.h"
#include "core/map/terrain.h"
#include "editor/app/comforts.h"
#include "editor/session/file_checks.h"
#include "editor/session/autosave.h"
#include "editor/app/history_steps.h"
#include "editor/session/page_files.h"

namespace {

// Registration and CreateWindowEx in WinMain must use the same name.
constexpr char kMainClass[] = "ZODoridiv";
// Sections of the text table: menu entries are looked up in the first, the captions of the tool
// controls in the second.
constexpr char kMenuSection[] = "Menu Text";
constexpr char kControlSection[] = "Med Window Text";

// ---- menus

struct MenuKey {
  // A command id, except in kMainMenuPopups, where it is a position on the menu bar counted from
  // 0.
  UINT id;
  const char* key;
};

// The main menu's entries and their "Menu Text" keys; "&Metafile" keeps the resource's text.
const MenuKey kMainMenuKeys[] = {
    {CMD_CLEAR, "FILE_CLEAR"},
    {CMD_OPEN, "FILE_OPEN"},
    {CMD_SAVE, "FILE_SAVE"},
    {CMD_EXPORT, "FILE_EXPORT"},
    {CMD_PRINT, "FILE_PRINT"},
    {CMD_EXIT, "FILE_EXIT"},
    {CMD_CUT, "EDIT_CUT"},
    {CMD_COPY, "EDIT_COPY"},
    {CMD_PASTE, "EDIT_PASTE"},
    {CMD_DELETE, "EDIT_DELETE"},
    {CMD_INSERT_MODE, "EDIT_INSERTMODE"},
    {CMD_BRIEFING, "EDIT_BRIEFING"},
    {CMD_GENERAL_INFO, "EDIT_GENERALINFO"},
    {CMD_GROUPS, "EDIT_GROUPS"},
    {CMD_AREA_TRIGGERS, "EDIT_AREATRIGGERS"},
    {CMD_WAYPOINTS, "EDIT_WAYPOINTS"},
    {CMD_EVENTS, "EDIT_EVENTS"},
    {CMD_LAYER_NAMES, "EDIT_LAYERNAMES"},
    {CMD_PAGE_1, "PAGE_1"},
    {CMD_PAGE_2, "PAGE_2"},
    {CMD_ABOUT, "INFO_ABOUTKV2MED"},
};
// The top-level popups named by position, counted before the deletions.
const MenuKey kMainMenuPopups[] = {{0, "FILE"}, {1, "EDIT"}, {3, "PAGE"}, {4, "INFO"}};

// Entries the game's text table does not name: the resource's text stands
// unless the table has the key.
const MenuKey kAddedMenuKeys[] = {
    {CMD_UNDO, "EDIT_UNDO"},
    {CMD_REDO, "EDIT_REDO"},
    {CMD_WIND, "EDIT_WIND"},
    {CMD_CHECK_MISSION, "EDIT_CHECKMISSION"},
    {CMD_EXPORT_REPORT, "FILE_EXPORTREPORT"},
    {CMD_KEYS_HELP, "HELP_KEYSANDMOUSE"},
    {CMD_ITEM_ATTRIBUTES, "MOUSE_ITEMATTRIBUTES"},
    {CMD_SAVE_FILE, "FILE_SAVE_TO_FILE"},
    {CMD_FIND_ITEM, "EDIT_FINDITEM"},
    {CMD_ZOOM_FIT, "EDIT_ZOOMTOFIT"},
    {CMD_ZOOM_100, "EDIT_ZOOM100"},
    {CMD_MEASURE, "EDIT_MEASURE"},
};
constexpr UINT kHelpPopup = 5;  // by position, before the deletions

// Texts of the "MouseMenu" popup. Several commands also stand in the main menu and share its keys,
// so both places show the same wording.
const MenuKey kMouseMenuKeys[] = {
    {CMD_INSERT_MODE, "EDIT_INSERTMODE"},   {CMD_PASTE, "EDIT_PASTE"},
    {CMD_UNHIDE_ALL, "MOUSE_UNHIDEALL"},    {CMD_VIEW_BY_TYPE, "MOUSE_VIEWBYTYPE"},
    {CMD_VIEW_BY_SIDE, "MOUSE_VIEWBYSIDE"}, {CMD_EXIT, "MOUSE_EXITPROGRAM"},
};
// Texts of the "MouseMenuItem" popup, which WinMain loads separately and from which it then
// deletes CMD_NUMERIC_MOVE.
const MenuKey kMouseMenuItemKeys[] = {
    {CMD_CUT, "EDIT_CUT"},
    {CMD_COPY, "EDIT_COPY"},
    {CMD_PASTE, "EDIT_PASTE"},
    {CMD_MOVE, "MOUSE_MOVE"},
    {CMD_HIDE_SELECTED, "MOUSE_HIDESELECTED"},
    {CMD_HIDE_UNSELECTED, "MOUSE_HIDEUNSELECTED"},
    {CMD_UNHIDE_ALL, "MOUSE_UNHIDEALL"},
    {CMD_SELECT_TYPE, "MOUSE_SELECTTYPE"},
    {CMD_DELETE, "EDIT_DELETE"},
};

// A search by command id goes down into the submenus, so a call on the bar reaches an entry in any
// of its popups. By position, only the given menu's own entries count.
void setMenuText(HMENU menu, UINT item, BOOL by_position, const char* text) {
  MENUITEMINFOA mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_STRING;
  mi.dwTypeData = const_cast<char*>(text);
  SetMenuItemInfoA(menu, item, by_position, &mi);
}

// The array is taken by reference so that its length is known and the loop covers it whole.
template <size_t N>
void setMenuTexts(HMENU menu, const MenuKey (&keys)[N]) {
  for (const MenuKey& k : keys) setMenuText(menu, k.id, FALSE, text_Get(kMenuSection, k.key));
}

// The table's text when it has the key, else the entry's own.
void setMenuTextOr(HMENU menu, UINT item, BOOL by_position, const char* key) {
  char own[256] = {};
  // GetMenuString answers 0 when the menu has no such entry or the entry has no text, and the
  // entry is then left alone. This lets setAddedMenuTexts run one list over menus that hold only
  // some of its commands.
  if (!GetMenuStringA(menu, item, own, sizeof own, by_position ? MF_BYPOSITION : MF_BYCOMMAND)) return;
  setMenuText(menu, item, by_position, text_GetOr(kMenuSection, key, own));
}

void setAddedMenuTexts(HMENU menu) {
  for (const MenuKey& k : kAddedMenuKeys) setMenuTextOr(menu, k.id, FALSE, k.key);
}

// The positions used here hold only while the bar is as the resource has it, so the texts are set
// first and entries are deleted last. The result is null when the resource does not load.
HMENU loadMainMenu(HINSTANCE inst) {
  HMENU menu = LoadMenuA(inst, "MenuMainWindow");
  if (!menu) return nullptr;
  for (const MenuKey& k : kMainMenuPopups) setMenuText(menu, k.id, TRUE, text_Get(kMenuSection, k.key));
  setMenuTexts(menu, kMainMenuKeys);
  setMenuTextOr(menu, kHelpPopup, TRUE, "HELP");
  setAddedMenuTexts(menu);
  // Comes after the texts, because setting a text again would drop the key names.
  // CMD_CHECK_MISSION can still be set below, as kKeys has no row for it.
  keys_AddToMenu(menu);
  // the check entry is the editor's own: its text when the table has one, else the resource's
  if (const char* check = text_Find(text_Default(), kMenuSection, "EDIT_CHECKMISSION"); check && *check)
    setMenuText(menu, CMD_CHECK_MISSION, FALSE, check);
  DeleteMenu(menu, CMD_WRAP_OBJECTS, MF_BYCOMMAND);
  // Everything behind position 2 moves down by one: PAGE from 3 to 2, INFO from 4 to 3, the help
  // popup from 5 to 4.
  DeleteMenu(menu, 2, MF_BYPOSITION);  // Tools
  DeleteMenu(menu, CMD_WAYPOINT_NAMES, MF_BYCOMMAND);
  // The count is read after the deletion above, so it still finds the last entry: a bar of seven
  // would have six left, and position 5 goes.
  DeleteMenu(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), MF_BYPOSITION);  // Character Map
  return menu;
}

// The first submenu of a popup-menu resource, detached from its bar.
template <size_t N>
HMENU loadPopup(HINSTANCE inst, const char* name, const MenuKey (&keys)[N]) {
  HMENU bar = LoadMenuA(inst, name);
  if (!bar) return nullptr;
  HMENU popup = GetSubMenu(bar, 0);
  // DestroyMenu frees submenus along with the bar, so the popup has to be taken out first.
  // RemoveMenu detaches it without destroying it, and the caller then owns it.
  RemoveMenu(bar, 0, MF_BYPOSITION);
  DestroyMenu(bar);
  // Null when the bar's first entry opens no submenu; the bar has been freed in either case.
  if (popup) {
    setMenuTexts(popup, keys);
    setAddedMenuTexts(popup);
    keys_AddToMenu(popup);
  }
  return popup;
}

// ---- tool controls

enum class ControlKind { kRadio, kPush, kGroupBox, kCheck, kStatic };

// One row of the tool column or the top row. createToolControls builds windows from these, and
// controlCommand reads the same rows to turn a click into a command.
struct ToolControl {
  int id;
  // Null for the zoom readout, whose text app_UpdateZoomText sets after creation.
  const char* key;
  ControlKind kind;
  // Becomes WS_GROUP. Radio buttons exclude each other up to the next control that has it, which
  // keeps the three map buttons apart from the two page buttons.
  bool starts_group;
  // Pixels in the main window's client area.
  int x, y, w, h;
  int command;  // 0: the click only gives the main window the focus
};

// Everything is measured in character cells of cw by ch. With 8 by 16 the buttons are 28 high,
// row3 is 60, row4 is 80 and show(7) is 120. The Show box then runs from 104 to 384, and its last
// check, at show(22) = 360, ends at 376. A further check needs a taller box, and the item window,
// which starts at 24 * ch = 384, would have to move down with it.
std::vector<ToolControl> toolControls(int cw, int ch) {
  const int button_h = (7 * ch) / 4;
  const int row3 = 3 * ch + ch / 2 + ch / 4;
  // ch / 2 is rounded down before it is doubled, so an odd height of 15 gives 60 + 14 = 74.
  const int row4 = 4 * ch + 2 * (ch / 2);
  const auto show = [&](int line) { return line * ch + ch / 2; };
  using K = ControlKind;
  // The order counts: controls are created in it, so it sets the tab order and where each radio
  // group ends.
  return {
      {IDC_COLOR_MAP_BUTTON, "COLOR_MAP_BUTTON", K::kRadio, true, cw, ch / 2, 4 * cw, button_h, CMD_COLOR_MAP},
      {IDC_DEPTH_MAP_BUTTON, "DEPTH_MAP_BUTTON", K::kRadio, false, 5 * cw, ch / 2, 4 * cw, button_h, CMD_DEPTH_MAP},
      {IDC_FIRST_ORDER_MAP_BUTTON, "FIRST_ORDER_MAP_BUTTON", K::kRadio, false, 9 * cw, ch / 2, 4 * cw, button_h,
       CMD_FIRST_ORDER_MAP},
      {IDC_PAGE_1_BUTTON, "PAGE_1_BUTTON", K::kRadio, true, 18 * cw, ch / 2, 4 * cw, button_h, CMD_PAGE_1},
      {IDC_PAGE_2_BUTTON, "PAGE_2_BUTTON", K::kRadio, false, 22 * cw, ch / 2, 4 * cw, button_h, CMD_PAGE_2},
      {IDC_LAYER_BUTTON, "LAYER_BUTTON", K::kPush, true, 62 * cw, ch / 2, 20 * cw, button_h, CMD_VISIBLE_LAYERS},
      {IDC_UNSELECT_ALL_BUTTON, "UNSELECT_ALL_BUTTON", K::kPush, true, 84 * cw, ch / 2, 20 * cw, button_h,
       CMD_UNSELECT_ALL},
      // the zoom readout, after the buttons of the top row
      {IDC_ZOOM_LABEL, nullptr, K::kStatic, true, 106 * cw, ch / 2 + ch / 4, 18 * cw, ch, 0},
      {IDC_GRID_GROUP, "GRID", K::kGroupBox, true, cw, 2 * ch + ch / 2, 25 * cw, 4 * ch, 0},
      {IDC_GRID_VIEW, "VIEW", K::kCheck, false, 2 * cw, row3, 14 * cw, ch, CMD_GRID_VIEW},
      {IDC_GRID_MINUS, "GRID-", K::kPush, false, 17 * cw, row3, 3 * cw, ch, CMD_GRID_MINUS},
      {IDC_GRID_PLUS, "GRID+", K::kPush, false, 21 * cw, row3, 3 * cw, ch, CMD_GRID_PLUS},
      {IDC_SNAP_TO_GRID, "SNAP_TO_GRID", K::kCheck, false, 2 * cw, row4, 14 * cw, ch, CMD_SNAP_TO_GRID},
      // at least this wide; widened at creation to its longest text (fitGridLabel)
      {IDC_GRID_SIZE_LABEL, "DEFAULT_GRID_SIZE", K::kStatic, false, 17 * cw, row4, 8 * cw, ch, 0},
      {IDC_SHOW_GROUP, "SHOW", K::kGroupBox, true, cw, 6 * ch + ch / 2, 25 * cw, 17 * ch + ch / 2, 0},
      {IDC_VEHICLES, "VEHICLES", K::kCheck, false, 2 * cw, show(7), 17 * cw, ch, CMD_SHOW_VEHICLES},
      {IDC_PEOPLE, "PEOPLE", K::kCheck, false, 2 * cw, show(8), 17 * cw, ch, CMD_SHOW_PEOPLE},
      {IDC_BUILDINGS, "BUILDINGS", K::kCheck, false, 2 * cw, show(9), 17 * cw, ch, CMD_SHOW_BUILDINGS},
      {IDC_OBJECTS, "OBJECTS", K::kCheck, false, 2 * cw, show(10), 17 * cw, ch, CMD_SHOW_OBJECTS},
      {IDC_DECORATIONS, "DECORATIONS", K::kCheck, false, 2 * cw, show(11), 17 * cw, ch, CMD_SHOW_DECORATIONS},
      {IDC_MARKERS, "MARKERS", K::kCheck, false, 2 * cw, show(12), 17 * cw, ch, CMD_SHOW_MARKERS},
      {IDC_FOV_CONES, "FOV_CONES", K::kCheck, false, 2 * cw, show(13), 17 * cw, ch, CMD_SHOW_FOV_CONES},
      {IDC_AREA_TRIGGERS, "AREA_TRIGGERS", K::kCheck, false, 2 * cw, show(14), 17 * cw, ch, CMD_SHOW_AREA_TRIGGERS},
      {IDC_WATER, "WATER", K::kCheck, false, 2 * cw, show(15), 17 * cw, ch, CMD_SHOW_WATER},
      {IDC_TEAM_BLUE, "TEAM_BLUE", K::kCheck, false, 2 * cw, show(16), 17 * cw, ch, CMD_SHOW_TEAM_BLUE},
      {IDC_TEAM_RED, "TEAM_RED", K::kCheck, false, 2 * cw, show(17), 17 * cw, ch, CMD_SHOW_TEAM_RED},
      {IDC_TEAM_GREEN, "TEAM_GREEN", K::kCheck, false, 2 * cw, show(18), 17 * cw, ch, CMD_SHOW_TEAM_GREEN},
      {IDC_TEAM_YELLOW, "TEAM_YELLOW", K::kCheck, false, 2 * cw, show(19), 17 * cw, ch, CMD_SHOW_TEAM_YELLOW},
      {IDC_TEAM_VIOLET, "TEAM_VIOLET", K::kCheck, false, 2 * cw, show(20), 17 * cw, ch, CMD_SHOW_TEAM_VIOLET},
      {IDC_CHARACTERS, "CHARACTERS", K::kCheck, false, 2 * cw, show(21), 17 * cw, ch, CMD_SHOW_CHARACTERS},
      // the editor's own, under the specified boxes
      {IDC_MARKER_LABELS, "MARKER_LABELS", K::kCheck, false, 2 * cw, show(22), 17 * cw, ch, CMD_SHOW_MARKER_LABELS},
  };
}

// The checks after creation: the first radio of each group, every show box but CHARACTERS, VIEW.
const int kCheckedAtStart[] = {IDC_COLOR_MAP_BUTTON, IDC_PAGE_1_BUTTON, IDC_VEHICLES,    IDC_PEOPLE,
                               IDC_BUILDINGS,        IDC_OBJECTS,       IDC_DECORATIONS, IDC_MARKERS,
                               IDC_FOV_CONES,        IDC_AREA_TRIGGERS, IDC_WATER,       IDC_TEAM_BLUE,
                               IDC_TEAM_RED,         IDC_TEAM_GREEN,    IDC_TEAM_YELLOW, IDC_TEAM_VIOLET,
                               IDC_GRID_VIEW,        IDC_MARKER_LABELS};

// The parts common to all kinds come first; each kind then adds its own button or label style.
DWORD styleOf(const ToolControl& c) {
  DWORD s = WS_CHILD | WS_VISIBLE | (c.starts_group ? WS_GROUP : 0);
  switch (c.kind) {
    // BS_AUTORADIOBUTTON makes Windows release the other buttons of the group, and BS_PUSHLIKE
    // draws the chosen one as a button that stays down.
    case ControlKind::kRadio: return s | BS_AUTORADIOBUTTON | BS_PUSHLIKE;
    case ControlKind::kPush: return s | BS_PUSHBUTTON;
    case ControlKind::kGroupBox: return s | BS_GROUPBOX;
    case ControlKind::kCheck: return s | BS_AUTOCHECKBOX;
    // Without SS_NOTIFY a label lets the mouse through to its parent, and the zoom readout's
    // tooltip would not appear. It also reports clicks, as STN_CLICKED, which equals BN_CLICKED,
    // so onCommand accepts them.
    case ControlKind::kStatic: return s | SS_LEFT | SS_NOTIFY;
  }
  return s;
}

// Sets the cell size that the tool controls and child windows are laid out in. When no metrics can
// be had, a.cw and a.ch keep their values.
void measureFixedFont(EditorApp& a, HWND w) {
  WindowDc dc(w);
  if (!dc.get()) return;
  // This font gives only the unit of the layout. The controls show their text in DEFAULT_GUI_FONT,
  // so a width in cells does not promise that a caption fits.
  SelectInDc font(dc.get(), GetStockObject(SYSTEM_FIXED_FONT));
  TEXTMETRICA tm;
  if (GetTextMetricsA(dc.get(), &tm)) {
    a.cw = tm.tmAveCharWidth;
    a.ch = tm.tmHeight + tm.tmExternalLeading;
  }
}

// The grid label as wide as its longest text in its font ("Grid 4096 m",
// "Grid 0.4 cm"), so that no unit is cut off; its place stays.
void fitGridLabel(HWND w, HFONT font) {
  HWND label = GetDlgItem(w, IDC_GRID_SIZE_LABEL);
  WindowDc dc(label);
  if (!label || !dc.get()) return;
  // A fresh device context holds the system font, whose widths would not be those of the label.
  SelectInDc use_font(dc.get(), font);
  int widest = 0;
  // Every size is measured, since the largest number need not give the widest text. Doubling needs
  // a kGridSizeMin above zero, or the loop would not end.
  for (int32_t g = kGridSizeMin; g <= kGridSizeMax; g *= 2) {
    const std::string text = view_GridLabelText(g);
    SIZE size = {};
    if (GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size) && size.cx > widest)
      widest = size.cx;
  }
  RECT rc;
  GetWindowRect(label, &rc);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&rc), 2);
  // Two pixels are kept spare, and the label is widened but not narrowed: a text of 70 in a label
  // of 64 makes it 72. SWP_NOMOVE has the zero position ignored.
  if (widest + 2 > rc.right - rc.left)
    SetWindowPos(label, nullptr, 0, 0, widest + 2, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER);
}

// The controls have to exist before anything else here, because the checks, the grid and zoom
// texts and the tooltips all find them by id.
void createToolControls(EditorApp& a, HWND w) {
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const ToolControl& c : toolControls(a.cw, a.ch)) {
    const char* cls = c.kind == ControlKind::kStatic ? "STATIC" : "BUTTON";
    const char* label = c.id == IDC_MARKER_LABELS ? text_GetOr(kControlSection, c.key, "Marker labels")
                        : c.key                    ? text_Get(kControlSection, c.key)
                                                   : "";
    // For a child window the menu argument carries the control id, by which GetDlgItem finds it
    // and WM_COMMAND names it.
    HWND control = CreateWindowExA(0, cls, label, styleOf(c), c.x, c.y, c.w, c.h, w,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), a.instance, nullptr);
    if (control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // CheckDlgButton changes only the look and sends no click, so the view's own flags have to agree
  // with this list by themselves, as WinMain does for marker_labels.
  for (int id : kCheckedAtStart) CheckDlgButton(w, id, BST_CHECKED);
  fitGridLabel(w, font);
  app_UpdateGridText(a);
  app_UpdateZoomText(a);
  std::vector<std::pair<int, int>> commands;
  // Labels and group boxes have command 0 and are left out; commands without a key are dropped by
  // keys_AddTooltips.
  for (const ToolControl& c : toolControls(a.cw, a.ch))
    if (c.command > 0) commands.emplace_back(c.id, c.command);
  keys_AddTooltips(a, commands);
}

// The command a tool control's click sends; 0 for the focus-only controls, -1 for no control.
int controlCommand(int control_id) {
  // Only ids and commands are read here, so the cell size given has no effect on the answer.
  for (const ToolControl& c : toolControls(8, 16))
    if (c.id == control_id) return c.command;
  return -1;
}

// ---- the main window's messages

LRESULT onCreate(EditorApp& a, HWND w) {
  // Set here because CreateWindowEx has not yet returned to WinMain, while the grid text, zoom
  // text and tooltips below already use a.main.
  a.main = w;
  // Must come before the controls, whose places are computed from a.cw and a.ch.
  measureFixedFont(a, w);
  createToolControls(a, w);
  return 0;
}

LRESULT onCommand(EditorApp& a, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // Commands from menus and keys end here. A control's click carries the control's id instead; it
  // is translated below and comes back through this line as the command.
  if (cmd_Dispatch(a, wp)) return 0;
  const int command = controlCommand(LOWORD(wp));
  if (command < 0 || HIWORD(wp) != BN_CLICKED) return DefWindowProcA(w, msg, wp, lp);
  // Sent, not posted, so the command has finished before the focus moves.
  if (command > 0) SendMessageA(w, WM_COMMAND, static_cast<WPARAM>(command), 0);
  // A clicked button takes the focus, and key messages would then go to it and no longer reach
  // onKeyDown.
  SetFocus(w);
  return 0;
}

LRESULT onKeyUp(EditorApp& a, WPARAM key) {
  if (key == VK_CONTROL) app_EndNudge(a);  // a run of Ctrl+arrow keys is one step
  return 0;
}

LRESULT onKeyDown(EditorApp& a, WPARAM key, LPARAM flags) {
  // The answer is not needed: a key without a row does nothing, and no key is handed on to
  // DefWindowProc.
  keys_Dispatch(a, key, flags);
  return 0;
}

LRESULT onPaint(EditorApp& a, HWND w) {
  // validates the window's own area only: the tool controls paint themselves
  PAINTSTRUCT ps;
  // BeginPaint clears the update region. Without this pair Windows would send WM_PAINT again and
  // again.
  BeginPaint(w, &ps);
  EndPaint(w, &ps);
  app_InvalidateMap(a);
  return 0;
}

LRESULT onTimer(EditorApp& a, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (wp == kAutosaveTimer) {
    app_Autosave(a);
    return 0;
  }
  if (wp != kBackupTimer) return DefWindowProcA(w, msg, wp, lp);
  app_WriteBackups(a);
  return 0;
}

int ask(EditorApp& a, const char* question) {
  return MessageBoxA(a.main, question, text_Get("Dialog Message", "EXIT"), MB_YESNOCANCEL | MB_ICONQUESTION);
}

// The closing questions, for the pages with unsaved changes; true when the editor may close.
bool mayClose(EditorApp& a) {
  const Page* pages = a.session.pages;
  if (pagefiles_Unsaved(pages[0])) {
    const int answer = ask(a, text_Get("Dialog Message", "SAVE_PAGE_1?"));
    if (answer == IDCANCEL) return false;
    // A save that did not succeed counts like Cancel, so the changes are not lost by closing.
    if (answer == IDYES && !app_SavePage(a, 0)) return false;
    // No gives the changes up, so the autosaved copies of that page go with them.
    if (answer == IDNO) app_DiscardAutosaves(a, 0);
  }
  // page 2's work is offered too, so closing never drops it unasked
  if (pagefiles_Unsaved(pages[1])) {
    const int answer = ask(a, shell_SavePage2Question());
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && !app_SavePage(a, 1)) return false;
    if (answer == IDNO) app_DiscardAutosaves(a, 1);
  }
  Page& current = session_Current(a.session);
  // Asked for the current page only, and a page may have no terrain.
  if (current.terrain && current.terrain->character_map_changed) {
    const int answer = ask(a, text_Get("Dialog Message", "SAVE_CHARACTER_MAP?"));
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) terrain_WriteCharacterMap(*current.terrain);
  }
  return true;
}

LRESULT onClose(EditorApp& a, HWND w) {
  // Returning without DestroyWindow is what keeps the window open.
  if (!mayClose(a)) return 0;
  // Done while the window still exists, since its placement cannot be read once it is destroyed.
  settings_SaveWindow(a);
  // Views are remembered by file path, so a page without one has nothing to be stored under.
  for (const Page& p : a.session.pages)
    if (!p.path.empty()) settings_RememberView(a, p.path);
  // Sends WM_DESTROY before it returns, so onDestroy has then stopped the timers and asked the
  // message loop to end.
  DestroyWindow(w);
  return 0;
}

LRESULT onDestroy(HWND w) {
  KillTimer(w, kBackupTimer);
  KillTimer(w, kAutosaveTimer);
  PostQuitMessage(0);
  return 0;
}

// The tool controls' labels on the window's own light grey.
LRESULT onControlColour(HDC dc) {
  // This colour lies behind the letters and the returned brush fills the rest, so the two must be
  // the same grey. A stock brush needs no deleting.
  SetBkColor(dc, RGB(192, 192, 192));
  return reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
}

// Messages arrive while CreateWindowEx is still running, so the state comes from app_Get and not
// from a pointer stored with the window.
LRESULT CALLBACK mainWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  EditorApp& a = app_Get();
  switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return onControlColour(reinterpret_cast<HDC>(wp));
    case WM_CREATE: return onCreate(a, w);
    case WM_COMMAND: return onCommand(a, w, msg, wp, lp);
    case WM_KEYDOWN: return onKeyDown(a, wp, lp);
    case WM_KEYUP: return onKeyUp(a, wp);
    case kFocusFieldMessage:
      app_FocusDialogControl(a, static_cast<int>(wp));
      return 0;
    case WM_SIZE:
      // The first WM_SIZE comes from showing the window, before createChildWindows has run, so
      // layout_Apply has to allow for child windows that are still null.
      layout_Apply(a);  // the map follows the window; the view's centre stays at its centre
      return 0;
    case WM_MOUSEWHEEL: keys_OnMouseWheel(a, wp, lp); return 0;
    case WM_PAINT: return onPaint(a, w);
    case WM_TIMER: return onTimer(a, w, msg, wp, lp);
    case WM_INITMENUPOPUP:
      // Brought up to date just before a popup opens, so its entries match the present state.
      app_UpdateEditMenu(a);
      return DefWindowProcA(w, msg, wp, lp);
    case WM_CLOSE: return onClose(a, w);
    case WM_QUERYENDSESSION: return mayClose(a) ? TRUE : FALSE;
    case WM_DESTROY: return onDestroy(w);
    default: return DefWindowProcA(w, msg, wp, lp);
  }
}

// ---- start-up

bool registerMainClass(HINSTANCE inst) {
  return win_RegisterClass(inst, kMainClass, mainWindowProc, CS_HREDRAW | CS_VREDRAW, IDC_ARROW,
                           static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), IDI_KVMED);
}

// The tool column takes the cells up to 26 * cw and the map begins at 27 * cw, below the top row.
// With cells of 8 by 16 the map's corner is at (216, 48). The centre window ends at 60 * cw, just
// before the layer button at 62 * cw.
void createChildWindows(EditorApp& a) {
  RECT rc;
  GetClientRect(a.main, &rc);
  const int cw = a.cw, ch = a.ch, right = rc.right, bottom = rc.bottom;
  a.page_window = app_CreateMapWindow(a, 27 * cw, 3 * ch, right - cw, bottom - ch / 2);
  a.item_info = info_CreateItemWindow(a, cw, 24 * ch, 26 * cw, bottom - ch / 2);
  a.center_info = info_CreateCenterWindow(a, 27 * cw, ch / 2, 60 * cw, ch / 8 + 2 * ch);
}

// The back buffer is the map window's size (and follows it), so that the view's
// centre is the window's centre at any size.
bool createBackBuffer(EditorApp& a) {
  if (!a.page_window) return false;
  layout_Apply(a);
  // Success is judged by what layout_Apply left behind: a bitmap and a surface with some width.
  return a.back_buffer.bitmap && a.surface.width > 0;
}

// With a null caption, Windows titles the box "Error".
void messageBox(EditorApp& a, const char* text) { MessageBoxA(a.main, text, nullptr, MB_OK); }

// Ctrl+A in any edit field selects its whole text.
bool comfort_PreTranslate(MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != 'A' || GetKeyState(VK_CONTROL) >= 0) return false;
  char cls[16] = {};
  // A longer class name is cut to 15 characters and still cannot equal "Edit".
  if (!GetClassNameA(msg->hwnd, cls, sizeof cls) || lstrcmpiA(cls, "Edit") != 0) return false;
  SendMessageA(msg->hwnd, EM_SETSEL, 0, -1);
  return true;
}

int messageLoop() {
  MSG msg;
  // GetMessage waits while there is nothing to do
  BOOL got;
  // GetMessage answers 0 for WM_QUIT and -1 for an error, so a plain truth test would keep looping
  // on errors.
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) break;
    // A message taken here or by comfort_PreTranslate is finished and must not be dispatched
    // again.
    if (app_CheckWindowMessage(&msg)) continue;
    if (comfort_PreTranslate(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // WM_QUIT carries the value given to PostQuitMessage, which is 0 in onDestroy.
  return static_cast<int>(msg.wParam);
}

}  // namespace

// right and bottom are the last pixels inside the window, hence the + 1: from 216 to 783 is a
// width of 568.
HWND app_CreateChildWindow(EditorApp& a, const char* cls, int left, int top, int right, int bottom) {
  return CreateWindowExA(WS_EX_CLIENTEDGE, cls, "", WS_CHILD | WS_VISIBLE, left, top, right - left + 1,
                         bottom - top + 1, a.main, nullptr, a.instance, nullptr);
}

EditorApp& app_Get() {
  // Made at the first call and kept until the program ends, so WinMain and the window procedure
  // share one object.
  static EditorApp app;
  return app;
}

void app_Command(EditorApp& a, int command) {
  // Returns only when the command has been carried out; before the main window exists it does
  // nothing.
  if (a.main) SendMessageA(a.main, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// what is a set of bits. The status is refreshed whatever they are, and the map comes last, after
// the texts.
void app_Repaint(EditorApp& a, Repaint what) {
  status_Update(a);
  if (what & kRepaintTitle) app_UpdateTitle(a);
  if (what & kRepaintInfo) app_RefreshInfo(a);
  if (what & kRepaintCentre) app_InvalidateCenterInfo(a);
  // Drawing at once takes the place of marking the map for repaint, so when both bits are set only
  // the first is done.
  if (what & kRepaintMapNow) {
    app_RedrawMap(a);
  } else if (what & kRepaintMap) {
    app_InvalidateMap(a);
  }
}

void app_UpdateTitle(EditorApp& a) {
  const Page& p = session_Current(a.session);
  std::string title = shell_TitleTextMarked(p.path.c_str(), pagefiles_Unsaved(p));
  // The flag is kept per page, and a page without a file gets no mark.
  if (a.read_only[session_CurrentIndex(a.session)] && !p.path.empty()) title += filecheck_ReadOnlyMark();
  if (a.main) SetWindowTextA(a.main, title.c_str());
  app_UpdateEditMenu(a);
}

void app_UpdateGridText(EditorApp& a) {
  if (a.main) SetDlgItemTextA(a.main, IDC_GRID_SIZE_LABEL, view_GridLabelText(a.session.view.grid_size).c_str());
}

void app_UpdateMenuChecks(EditorApp& a) {
  const ViewState& v = a.session.view;
  const UINT insert = a.session.tool.insert_mode ? MF_CHECKED : MF_UNCHECKED;
  // view_by is 0 for type and 1 for side, so these two entries are not both checked.
  const UINT by_type = v.view_by == 0 ? MF_CHECKED : MF_UNCHECKED;
  const UINT by_side = v.view_by == 1 ? MF_CHECKED : MF_UNCHECKED;
  for (HMENU m : {a.menu, a.mouse_menu, a.mouse_menu_item}) {
    // The popups are null until WinMain loads them, and stay so when their resource does not load.
    if (!m) continue;
    CheckMenuItem(m, CMD_INSERT_MODE, MF_BYCOMMAND | insert);
    CheckMenuItem(m, CMD_VIEW_BY_TYPE, MF_BYCOMMAND | by_type);
    CheckMenuItem(m, CMD_VIEW_BY_SIDE, MF_BYCOMMAND | by_side);
  }
}

void app_WriteBackups(EditorApp& a) {
  for (int p = 0; p < kPageCount; ++p) {
    // The mission is used without a test, so every page must hold one by the time the backup timer
    // runs.
    Mission& m = *a.session.pages[p].mission;
    if (!shell_PageNeedsBackup(m)) continue;
    const std::string name = shell_BackupFileName(p);
    // A written backup ends the work for this page; only a failed write goes on to the temporary
    // folder.
    if (mission_WriteText(m, ("C:\\" + name).c_str())) continue;
    // where the root of drive C: cannot be written, the user's temporary folder takes the backup
    char temp[MAX_PATH] = {};
    const DWORD n = GetTempPathA(sizeof temp, temp);
    // GetTempPath answers 0 on failure, and the size it needs when the buffer is too small. On
    // success the path ends in a backslash, so the name can follow directly.
    if (n == 0 || n >= sizeof temp) continue;
    mission_WriteText(m, (std::string(temp) + name).c_str());
  }
}

// The order of the steps matters: texts before menus and controls, the main window before its
// children, and the map window before the back buffer.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  EditorApp& a = app_Get();
  a.instance = instance;
  // GetCommandLine includes the program's name, which command_line, used below for the mission,
  // leaves out.
  a.session.options = session_ParseOptions(GetCommandLineA());
  // Takes the address because the main window does not exist yet; the handle is filled in later by
  // onCreate.
  win_InstallMessageSink(&a.main);

  GameData& data = gamedata_Global();
  std::string warning;
  // The menus and captions come from these texts, so the program ends without them. Items that
  // fail to load further down only bring a message.
  if (gamedata_LoadTexts(data, &warning) != GameDataResult::kOk) {
    MessageBoxA(nullptr, warning.c_str(), nullptr, MB_OK);
    return 1;
  }
  if (!session_Init(a.session)) return 1;
  a.session.view.marker_labels = 1;  // the Show box's "Marker labels", on at start
  settings_Load(a);

  if (!registerMainClass(instance)) return 1;
  a.menu = loadMainMenu(instance);
  // WM_CREATE is handled inside this call, so a.main and the tool controls are ready when it
  // returns.
  HWND main = CreateWindowExA(0, kMainClass, "Mission Editor", WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, a.menu, instance,
                              nullptr);
  if (!main) return 1;
  app_UpdateTitle(a);
  settings_ShowMainWindow(a);  // maximised, unless the settings remember a placement
  UpdateWindow(main);
  // Follows the showing of the window, because the children are sized from the client area, which
  // maximising changes.
  createChildWindows(a);
  status_Create(a);
  recent_UpdateMenu(a);
  // Without a callback, each tick arrives as WM_TIMER with this id in wParam, by which onTimer
  // tells the two timers apart.
  SetTimer(main, kBackupTimer, kBackupPeriodMs, nullptr);
  SetTimer(main, kAutosaveTimer, kAutosavePeriodMs, nullptr);
  a.mouse_menu = loadPopup(instance, "MouseMenu", kMouseMenuKeys);
  a.mouse_menu_item = loadPopup(instance, "MouseMenuItem", kMouseMenuItemKeys);
  if (a.mouse_menu_item) DeleteMenu(a.mouse_menu_item, CMD_NUMERIC_MOVE, MF_BYCOMMAND);
  app_UpdateMenuChecks(a);
  // Needs the map window made above. A failure is reported and the editor still starts.
  if (!createBackBuffer(a)) messageBox(a, text_Get("Dialog Message", "CANT_CREATE_DIB"));
  if (gamedata_LoadItems(data, &warning) != GameDataResult::kOk) messageBox(a, warning.c_str());

  const std::string mission = shell_CommandLineMission(command_line);
  if (!mission.empty()) {
    char full[MAX_PATH] = {};
    // An absolute path keeps its meaning when the current folder changes later. An answer of 0 or
    // one not below the buffer's size means that full is unusable, and the path is then opened as
    // it was given.
    const DWORD n = GetFullPathNameA(mission.c_str(), sizeof full, full, nullptr);
    app_OpenMissionFile(a, 0, n > 0 && n < sizeof full ? std::string(full) : mission);
  }
  app_OfferUntitledCopies(a);
  app_InvalidateMap(a);

  const int code = messageLoop();
  // Emptied before the back buffer is destroyed, so that a.surface does not outlive the buffer's
  // pixels.
  a.surface = Surface();
  win_DestroyDibSurface(a.back_buffer);
  return code;
}
