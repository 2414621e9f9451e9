// Reader of mission text files ("mission metafile").
#pragma once

#include <vector>

#include "core/data/tokenizer.h"
#include "core/mission/mission.h"

// Clears the mission and reads the file into it. Returns kParseOk (0) or the
// reader's result code: kParseCannotOpen, kParseBadLine (a line the grammar
// does not allow; status->line and status->text name it) or kParseOpenBlock
// (a block still open at the end of the file). On failure what was read stays
// in the mission. Nothing is shown: the editor reports a bad line with
// tok_ReportParseError(*status).
//
// What a read noticed besides its result: the line where the block still open
// at the end began, and (after a read that succeeded) how many of the items
// and events the counts announce have no block in the file and stay empty.
//
// The reader also keeps the line of each record's "begin" (0 for a record
// without a block), for messages that point into the file.
struct MissionReadNotes {
  int open_block_line = 0;
  int general_line = 0;
  std::vector<int> item_lines, path_lines, event_lines;
  int items_without_block = 0;
  int events_without_block = 0;
};
int mission_LoadTextEx(Mission& m, const char* path, ParseStatus* status = nullptr,
                       MissionReadNotes* notes = nullptr);
// The same for a file's text held in memory.
int mission_ReadText(Mission& m, const char* data, size_t size, ParseStatus* status = nullptr,
                     MissionReadNotes* notes = nullptr);
inline bool mission_LoadText(Mission& m, const char* path) {
  return mission_LoadTextEx(m, path) == 0;
}
