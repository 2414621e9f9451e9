/*
 * Searches the item table for a text and builds one list line per hit. The query is trimmed, tried
 * as a whole number and lower-cased; each item is then compared by number with its id and group,
 * and by substring with its type, person and group texts. The helpers that look up those texts
 * return an empty string when an item has none, and empty texts are skipped.
 */
#include "editor/forms/find_form.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/data/item_defs.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"

namespace {

std::string lower(std::string s) {
  // The cast matters because tolower is undefined for negative char values other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

bool wholeNumber(const std::string& s, long long& value) {
  // At most ten characters, sign included, so atoll cannot overflow; a longer run of digits is
  // searched as text only.
  if (s.empty() || s.size() > 10) return false;
  size_t k = s[0] == '-' ? 1 : 0;
  if (k == s.size()) return false;
  for (size_t i = k; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  value = std::atoll(s.c_str());
  return true;
}

std::string typeName(const MissionItem& it) {
  // def_index is used only while its definition carries the item's type_id. Otherwise the type is
  // looked up by number and checked the same way, so a definition of another type never lends its
  // name.
  const ItemDef* d = items_Get(it.def_index);
  if (d && d->item_number == it.type_id) return d->name;
  const int k = items_FindByNumber(it.type_id);
  d = items_Get(k);
  return d && d->item_number == it.type_id ? std::string(d->name) : std::string();
}

std::string personName(const MissionItem& it, const std::vector<std::string>& names) {
  if (it.item_class != kClassPerson || it.name_index <= 0) return std::string();
  const size_t k = static_cast<size_t>(it.name_index);
  return k < names.size() ? names[k] : std::string();
}

std::string groupName(const Mission& m, const MissionItem& it) {
  if (it.group_id <= 0 || it.group_id >= kMaxGroups) return std::string();
  const char* d = m.groups[it.group_id].description;
  // strnlen stops at the end of the array, so a description that fills it without a terminator is
  // still read correctly.
  return std::string(d, strnlen(d, sizeof m.groups[it.group_id].description));
}

}  // namespace

std::vector<FindMatch> find_Matches(const Mission& m, const std::vector<std::string>& people_names,
                                    const std::string& text) {
  std::vector<FindMatch> out;
  const std::string query = trimmed(text);
  if (query.empty()) return out;
  long long number = 0;
  const bool numeric = wholeNumber(query, number);
  const std::string needle = lower(query);
  for (int i = 0; i < m.item_count; ++i) {
    const MissionItem& it = m.items[i];
    const std::string type = typeName(it), person = personName(it, people_names), group = groupName(m, it);
    bool hit = false;
    if (numeric) hit = it.id == number || it.group_id == number;
    // A numeric query is tried on the texts as well: 16 finds id 16, group 16 and a type whose
    // name contains 16.
    for (const std::string* s : {&type, &person, &group})
      hit = hit || (!s->empty() && lower(*s).find(needle) != std::string::npos);
    if (!hit) continue;
    // The list counts from 1 while FindMatch::index counts from 0: index 4 is shown as 5.
    std::string line = text_Format(text_GetOr("Find Item", "LINE", "%i  %s  id %i"), {i + 1, type, it.id});
    if (it.group_id > 0) line += text_Format(text_GetOr("Find Item", "LINE_GROUP", "  group %i"), {it.group_id});
    if (!person.empty()) line += "  " + person;
    out.push_back({i, line});
  }
  return out;
}
