// The viewer's item list file "modelview.def": per item a line with a double
// quote and the display name, a line with the type word and a line with the
// model's base name. Four lists, one per item type, keyed by display name.
#pragma once

#include <array>
#include <string>
#include <vector>

enum class ItemType { kDecoration, kBuilding, kVehicle, kObject };
constexpr int kItemTypes = 4;

struct ItemEntry {
  std::string name;   // display name, the key (compared case-insensitively)
  std::string model;  // base name of the model file, without ".3di"
};

struct ItemLists {
  std::array<std::vector<ItemEntry>, kItemTypes> lists;  // in file order
  const std::vector<ItemEntry>& of(ItemType t) const { return lists[static_cast<size_t>(t)]; }
};

// A run-time error as the viewer reports it: number and description.
struct ViewerError {
  int number = 0;
  std::string description;
};

// The error of a name that a list already holds.
constexpr int kErrDuplicateKey = 457;
constexpr char kErrDuplicateKeyText[] = "This key is already associated with an element of this collection";

// Reads the item list text into lists (which it empties first). Lines end at
// carriage return plus line feed. An entry with a type word other than exactly
// "decoration", "building", "vehicle" or "object" is dropped. A name that its
// list already holds stops the read with an error; the entries before it stay.
// Returns true when the whole text was read.
bool itemlist_Parse(const std::string& text, ItemLists& lists, ViewerError* error);

// The entry of the given name (case-insensitive) in one list, or null.
const ItemEntry* itemlist_Find(const ItemLists& lists, ItemType type, const std::string& name);

// The model file name of an entry: the base name with ".3di", in lower case.
std::string itemlist_ModelFile(const ItemEntry& entry);
