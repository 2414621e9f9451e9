// Writer of mission text files, the editor's own document format.
#pragma once

#include <ctime>
#include <string>

#include "core/mission/mission.h"

// The whole file as written (CR LF line ends), stamped with the given local time.
// Rebuilds the derived data (area-trigger extents, path members, group sizes).
std::string mission_FormatText(Mission& m, const std::tm& local_time);

// Writes the mission to path. The text goes to a temporary file beside the
// target first, which then replaces the target, so a save that cannot finish
// never destroys the previous file. Returns false when nothing could be
// written (the editor treats the save as done either way).
bool mission_WriteText(Mission& m, const char* path);
bool mission_WriteTextAt(Mission& m, const char* path, const std::tm& local_time);
