// Where the save and export dialogs start: in the folder of the page's file,
// with its file name (the export's with the extension ".bms").
#pragma once

#include <string>

struct FileStart {
  std::string directory;  // empty: the current directory
  std::string name;       // empty: no name offered
};

// The start of a dialog for a page whose file is page_path (empty for a page
// never opened or saved). With an extension (".bms"), the name's own
// extension is replaced by it, or it is added.
FileStart filestart_Of(const std::string& page_path, const char* extension = nullptr);
