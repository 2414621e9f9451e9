/*
 * Turns the item list text into one list of entries per type and looks entries up by display name.
 * Parsing steps through three states, one line each for name, type word and model; an unknown type
 * word drops the entry only once its model line is consumed, which keeps the states in step with
 * the lines.
 */
#include "viewer/item_list.h"

#include "core/data/strings.h"

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(const std::string& a, const std::string& b) { return str_EqualNoCase(a.c_str(), b.c_str()); }

// The list a type word names; the words are case-sensitive.
int typeOf(const std::string& word) {
  // The order must follow ItemType, as the position found here picks the list that ItemLists::of
  // reads by enum value.
  static const char* const kWords[kItemTypes] = {"decoration", "building", "vehicle", "object"};
  for (int t = 0; t < kItemTypes; ++t)
    if (word == kWords[t]) return t;
  return -1;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      // Text that ends in a line break yields a last empty line, and empty text yields a single
      // one.
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

}  // namespace

bool itemlist_Parse(const std::string& text, ItemLists& lists, ViewerError* error) {
  for (auto& l : lists.lists) l.clear();
  enum { kWaitName, kTypeWord, kModelName } state = kWaitName;
  std::string name, type_word;
  for (const std::string& line : splitLines(text)) {
    switch (state) {
      case kWaitName:
        // Blank and foreign lines are passed over only in this state; inside an entry the next
        // line is taken as it stands.
        if (!line.empty() && line[0] == '"') {
          name = line.substr(1);
          if (!name.empty() && name.back() == '"') name.pop_back();
          state = kTypeWord;
        }
        break;
      case kTypeWord:
        type_word = line;
        state = kModelName;
        break;
      case kModelName: {
        state = kWaitName;
        const int t = typeOf(type_word);
        if (t < 0) break;
        std::vector<ItemEntry>& list = lists.lists[static_cast<size_t>(t)];
        for (const ItemEntry& e : list) {
          if (sameName(e.name, name)) {
            if (error) *error = {kErrDuplicateKey, kErrDuplicateKeyText};
            return false;
          }
        }
        list.push_back({name, line});
        break;
      }
    }
  }
  // Text that ends inside an entry loses that entry and still counts as read.
  return true;
}

const ItemEntry* itemlist_Find(const ItemLists& lists, ItemType type, const std::string& name) {
  for (const ItemEntry& e : lists.of(type))
    if (sameName(e.name, name)) return &e;
  return nullptr;
}

std::string itemlist_ModelFile(const ItemEntry& entry) {
  std::string file = entry.model + ".3di";
  for (char& c : file) c = lower(c);
  return file;
}
