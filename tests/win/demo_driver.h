// Helpers of the drivers that build the demo game folder in their own process
// and run the editor's dialogs there from its templates and procedures.
#pragma once

#include <windows.h>

#include <string>

#include "core/data/text_table.h"
#include "tests/win/win_driver.h"
#include "tools/demo/demo_data.h"

namespace windriver {

// Builds the demo game folder in a fresh temporary folder and makes it the
// current one; building it loads its texts and definitions into this process
// as the editor loads them. The folder, or empty when it could not be built
// (reported).
inline std::string enterDemoFolder(const std::string& name) {
  const std::string dir = tempDir(name);
  std::string error;
  if (!demo_Build(dir, &error)) {
    check(false, "demo folder: " + error);
    return std::string();
  }
  SetCurrentDirectoryA(dir.c_str());
  return dir;
}

// No caption, control, combo entry or list entry shows the text of a missing key.
inline void checkTexts(HWND dlg, const std::string& what) {
  check(textsContaining(dlg, "Bad Texttool").empty(), what + ": every text found");
}

// A dialog as it opens: its title from the text table, and every text found.
inline void checkOpened(HWND dlg, const char* section, const char* key, const std::string& what) {
  check(windowText(dlg) == text_Get(section, key), what + ": its title from the text table");
  checkTexts(dlg, what);
}

}  // namespace windriver
