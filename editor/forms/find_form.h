// Find Item: the items of a page that a search text names, by type name,
// person name, id or group, as the lines of the dialog's list.
#pragma once

#include <string>
#include <vector>

#include "core/mission/mission.h"

struct FindMatch {
  int index;         // the item's place in the item table
  std::string line;  // what the list shows
};

// Every item the text matches, in table order. Letters match any part of the
// item's type name, person name or group description, in any case; a whole
// number matches the item's id or group number. An empty text matches nothing.
std::vector<FindMatch> find_Matches(const Mission& m, const std::vector<std::string>& people_names,
                                    const std::string& text);
