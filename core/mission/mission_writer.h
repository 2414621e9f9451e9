// Writer of mission text files, the editor's own document format.
#pragma once

#include <ctime>
#include <string>

#include "core/mission/mission.h"

// The whole file as written (CR LF line ends), stamped with the given local
// time. The path members, group sizes and area-trigger extents that decide
// which records are written are computed from the items as they stand.
std::string mission_FormatText(const Mission& m, const std::tm& local_time);

// Writes the mission to path. The text goes to a temporary file beside the
// target first, which then replaces the target, so a save that cannot finish
// never destroys the previous file. Returns false when the file could not be
// created or written; the editor reports the failure and keeps the page's
// file name and unsaved state as they were.
bool mission_WriteText(const Mission& m, const char* path);
bool mission_WriteTextAt(const Mission& m, const char* path, const std::tm& local_time);
