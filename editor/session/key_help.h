// The mouse gestures of the map as one table that the map interaction
// decides with, and the texts that tell the keys and the mouse to the user:
// the Keys and Mouse window's lines, the keys shown in menu entries and the
// tool controls' tooltips. The keys' own table is the main window's.
#pragma once

#include <string>
#include <vector>

enum class MouseButton { kLeft, kRight, kMiddle, kWheel };
// A held Shift decides before a held Ctrl.
enum class Modifier { kNone, kShift, kCtrl };

enum class Gesture {
  kPick,             // left: select or unselect the nearest item (insert or paint in those modes)
  kAddRectangle,     // Shift + left drag
  kRemoveRectangle,  // Ctrl + left drag
  kZoomDrag,         // Shift + right drag
  kCentre,           // Ctrl + right, or the middle button
  kMenuOrCancel,     // right: the mouse menu, or the running tool cancelled
  kWheelZoom,        // the wheel: zoom about the cursor
};

struct MouseRow {
  MouseButton button;
  Modifier modifier;
  Gesture gesture;
  const char* help_key;  // "Keys and Mouse"/key overrides the built-in help
  const char* help;
};

const std::vector<MouseRow>& keyhelp_MouseRows();
Modifier keyhelp_Modifier(bool shift, bool ctrl);
// The gesture of a button with the keys held; false when the table has none.
bool keyhelp_GestureOf(MouseButton button, bool shift, bool ctrl, Gesture& gesture);

// A line of the Keys and Mouse window: the keys or mouse action, a tab, what it does.
struct KeyHelpEntry {
  std::string keys;
  std::string what;
};

// The help text of a row: "Keys and Mouse"/key from the text table, else the built-in text.
std::string keyhelp_Text(const char* key, const char* fallback);
// "Shift + left drag" and so on.
std::string keyhelp_MouseName(const MouseRow& row);
// The mouse table's entries, in its order.
std::vector<KeyHelpEntry> keyhelp_MouseEntries();
// The window's lines: each entry as keys, tab, what.
std::vector<std::string> keyhelp_Lines(const std::vector<KeyHelpEntry>& entries);
// A menu entry's text with its keys after a tab; a text that already shows
// keys (has a tab) or an empty keys string leaves the text as it is.
std::string keyhelp_MenuText(const std::string& text, const std::string& keys);
// A tooltip: what the control does and, when it has keys, "(keys)".
std::string keyhelp_Tooltip(const std::string& what, const std::string& keys);
