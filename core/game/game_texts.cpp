/*
 * Builds the warning from two counters of the read notes, with one sentence for each counter above
 * zero, so a result without text means both were zero or less.
 */
#include "core/game/game_texts.h"

#include "core/data/text_format.h"
#include "core/data/text_table.h"

std::string gametext_MissingBlocks(const MissionReadNotes& notes, const std::string& path) {
  std::string text;
  if (notes.items_without_block > 0)
    text += text_Format(text_GetOr("Dialog Message", "ITEMS_WITHOUT_BLOCK",
                                     "%s: %i items counted by num_items have no block in the file and are empty."),
                        {path, notes.items_without_block});
  if (notes.events_without_block > 0) {
    // The line break goes in only when the items sentence is already there, so the events sentence
    // alone starts without an empty line.
    if (!text.empty()) text += "\n";
    text += text_Format(text_GetOr("Dialog Message", "EVENTS_WITHOUT_BLOCK",
                                     "%s: %i events counted by num_events have no block in the file and are empty."),
                        {path, notes.events_without_block});
  }
  return text;
}
