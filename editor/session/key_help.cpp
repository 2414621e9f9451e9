/*
 * Holds the map's mouse gestures in one table and answers two kinds of question from it: which
 * gesture a button with held keys means, and what text tells the user about it. Lookup and help
 * read the same rows, so a row changed here changes both together. Display strings pass through
 * the text table with built-in fallbacks and are then joined into help lines, menu entries and
 * tooltips.
 */
#include "editor/session/key_help.h"

#include "core/data/text_table.h"


namespace {
constexpr char kSection[] = "Keys and Mouse";
}  // namespace

// Built on the first call and kept for the program's life, so callers may hold the reference. Each
// button and modifier pair appears once; a second row with the same pair would never be reached by
// the lookup, though it would still show in the help.
const std::vector<MouseRow>& keyhelp_MouseRows() {
  static const std::vector<MouseRow> rows = {
      {MouseButton::kLeft, Modifier::kNone, Gesture::kPick, "MOUSE_PICK",
       "Select or unselect the nearest item (insert mode: insert an item; strip viewer: paint)"},
      {MouseButton::kLeft, Modifier::kShift, Gesture::kAddRectangle, "MOUSE_ADD_AREA", "Select the items in an area"},
      {MouseButton::kLeft, Modifier::kCtrl, Gesture::kRemoveRectangle, "MOUSE_REMOVE_AREA",
       "Unselect the items in an area"},
      {MouseButton::kRight, Modifier::kNone, Gesture::kMenuOrCancel, "MOUSE_MENU",
       "Mouse menu (with a selection: the item menu); cancels a move or paste"},
      {MouseButton::kRight, Modifier::kShift, Gesture::kZoomDrag, "MOUSE_ZOOM_DRAG", "Zoom by dragging sideways"},
      {MouseButton::kRight, Modifier::kCtrl, Gesture::kCentre, "MOUSE_CENTRE_CTRL", "Centre the view here"},
      {MouseButton::kMiddle, Modifier::kNone, Gesture::kCentre, "MOUSE_CENTRE", "Centre the view here"},
      {MouseButton::kWheel, Modifier::kNone, Gesture::kWheelZoom, "MOUSE_WHEEL",
       "Zoom in and out about the point under the cursor"},
  };
  return rows;
}

Modifier keyhelp_Modifier(bool shift, bool ctrl) {
  return shift ? Modifier::kShift : ctrl ? Modifier::kCtrl : Modifier::kNone;
}

// Needs an exact match of button and modifier: the middle button with Shift held has no row, so
// the result is false and gesture keeps its old value.
bool keyhelp_GestureOf(MouseButton button, bool shift, bool ctrl, Gesture& gesture) {
  // the wheel zooms whatever keys are held
  const Modifier modifier = button == MouseButton::kWheel ? Modifier::kNone : keyhelp_Modifier(shift, ctrl);
  for (const MouseRow& row : keyhelp_MouseRows()) {
    if (row.button != button || row.modifier != modifier) continue;
    gesture = row.gesture;
    return true;
  }
  return false;
}

std::string keyhelp_Text(const char* key, const char* fallback) { return text_GetOr(kSection, key, fallback); }

std::string keyhelp_MouseName(const MouseRow& row) {
  std::string name;
  if (row.modifier == Modifier::kShift) name = keyhelp_Text("KEY_SHIFT", "Shift") + " + ";
  if (row.modifier == Modifier::kCtrl) name = keyhelp_Text("KEY_CTRL", "Ctrl") + " + ";
  // Affects the wording alone: these three gestures read "left drag" or "right drag" instead of
  // "click".
  const bool drag = row.gesture == Gesture::kAddRectangle || row.gesture == Gesture::kRemoveRectangle ||
                    row.gesture == Gesture::kZoomDrag;
  switch (row.button) {
    case MouseButton::kLeft:
      name += drag ? keyhelp_Text("MOUSE_LEFT_DRAG", "left drag") : keyhelp_Text("MOUSE_LEFT", "left click");
      break;
    case MouseButton::kRight:
      name += drag ? keyhelp_Text("MOUSE_RIGHT_DRAG", "right drag") : keyhelp_Text("MOUSE_RIGHT", "right click");
      break;
    case MouseButton::kMiddle: name += keyhelp_Text("MOUSE_MIDDLE", "middle click"); break;
    case MouseButton::kWheel: name += keyhelp_Text("MOUSE_WHEEL_NAME", "wheel"); break;
  }
  // Only a plain a to z is raised, so "left click" becomes "Left click", while "Shift + left drag"
  // or a translated name starting with another byte stays as it is.
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

std::vector<KeyHelpEntry> keyhelp_MouseEntries() {
  std::vector<KeyHelpEntry> entries;
  for (const MouseRow& row : keyhelp_MouseRows()) entries.push_back({keyhelp_MouseName(row), keyhelp_Text(row.help_key, row.help)});
  return entries;
}

std::vector<std::string> keyhelp_Lines(const std::vector<KeyHelpEntry>& entries) {
  std::vector<std::string> lines;
  lines.reserve(entries.size());
  for (const KeyHelpEntry& e : entries) lines.push_back(e.keys + "\t" + e.what);
  return lines;
}

std::string keyhelp_MenuText(const std::string& text, const std::string& keys) {
  if (keys.empty() || text.find('\t') != std::string::npos) return text;
  return text + "\t" + keys;
}

std::string keyhelp_Tooltip(const std::string& what, const std::string& keys) {
  return keys.empty() ? what : what + " (" + keys + ")";
}
