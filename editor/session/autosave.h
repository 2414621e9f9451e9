// Autosaved copies of a page: numbered files in a folder "autosave" beside the
// mission file (in the temporary folder for a page without a file), of which
// the newest five are kept. They are written through the file layer's
// replacing writer, never over the mission file itself.
#pragma once

#include <string>
#include <vector>

#include "core/mission/mission.h"

constexpr int kAutosaveKept = 5;
constexpr unsigned kAutosavePeriodMs = 120000;

// The folder of a page's copies.
std::string autosave_Folder(const std::string& mission_path, const std::string& temp_dir);
// The copies' common name: the mission file's name without its extension, or "page1" / "page2".
std::string autosave_BaseName(const std::string& mission_path, int page);
// The copy numbered n: "<base>.<n>.mis".
std::string autosave_CopyName(const std::string& base, int n);

struct AutosaveCopy {
  int number;
  std::string path;
};
// The copies present in folder, oldest (lowest number) first.
std::vector<AutosaveCopy> autosave_Copies(const std::string& folder, const std::string& base);

// Writes the next copy (creating the folder) and removes all but the newest
// five. False when it could not be written; *written names the copy tried.
bool autosave_Write(Mission& m, const std::string& folder, const std::string& base, const std::string& mission_path,
                    std::string* written);

// The newest copy of a mission file when it was written after the file; empty otherwise.
std::string autosave_NewerCopy(const std::string& mission_path);
