// Reader of mission text files ("mission metafile").
#pragma once

#include "editor/mission/mission.h"

// Result codes besides those of the line readers.
constexpr int kMissionBadLine = 3;        // a line the grammar does not allow
constexpr int kMissionOpenBlock = 4;      // a block still open at the end of the file

// Clears the mission and reads the file into it. Returns kParseOk (0) or the
// reader's result code; on failure what was read stays in the mission.
int mission_LoadTextEx(Mission& m, const char* path);
inline bool mission_LoadText(Mission& m, const char* path) {
  return mission_LoadTextEx(m, path) == 0;
}
