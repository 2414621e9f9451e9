// Texts about a mission that every program shows alike.
#pragma once

#include <string>

#include "core/mission/mission_reader.h"

// The warning for counts that the file does not fill: items or events that
// num_items or num_events counts but no block holds. Empty when there are none.
std::string gametext_MissingBlocks(const MissionReadNotes& notes, const std::string& path);
