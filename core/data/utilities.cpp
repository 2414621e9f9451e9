/*
 * Matches names against wildcard patterns, lists a directory as a sorted linked list, and gathers
 * one list of names from loose files and archives. strlist_Files joins the two parts: loose names
 * come through dir_List, archived ones are tested with wild_Match, and both pass through
 * appendLowerOnce, which drops repeats. A listing belongs to the caller, who gives it back to
 * dir_Free in one piece.
 */
#include "core/data/utilities.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/data/byte_writer.h"
#include "core/data/file_layer.h"
#include "core/data/memory.h"
#include "core/data/strings.h"

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Walks text and pattern together and recurses at each run. The whole text must be used up: "a*c"
// on "abcc" first tries the c before the last one, finds text left over, and goes on to the final
// c.
bool matchAt(const char* t, const char* p) {
  for (; *p; ++p) {
    switch (*p) {
      case '*':
        // The run may be empty, and the end of the text is tried too before giving up.
        for (const char* s = t;; ++s) {  // shortest first
          if (matchAt(s, p + 1)) return true;
          if (!*s) return false;
        }
      case '+':
        if (!*t) return false;
        // Starts one character later than "*", so "a+" accepts "ab" but not "a".
        for (const char* s = t + 1;; ++s) {
          if (matchAt(s, p + 1)) return true;
          if (!*s) return false;
        }
      case '?':
        if (!*t) return false;
        ++t;
        break;
      case '#':
        if (!(*t >= '0' && *t <= '9')) return false;
        ++t;
        break;
      case '@':
        if (!((*t >= 'a' && *t <= 'z') || (*t >= 'A' && *t <= 'Z'))) return false;
        ++t;
        break;
      default:
        if (!*t || lower(*t) != lower(*p)) return false;
        ++t;
        break;
    }
  }
  return *t == '\0';
}

int compareNames(const char* a, const char* b, bool no_case) {
  return no_case ? str_CompareNoCase(a, b) : std::strcmp(a, b);
}

}  // namespace

int wild_Match(const char* text, const char* pattern) {
  if (!text || !pattern) return 0;
  return matchAt(text, pattern) ? 1 : 0;
}

DirListing* dir_List(const char* pattern, int flags) {
  if (!pattern) return nullptr;
  std::string dir(pattern);
  const size_t slash = dir.find_last_of("\\/");
  const char sep = slash == std::string::npos ? '\\' : dir[slash];
  dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);

  auto* listing = static_cast<DirListing*>(gmem_Alloc("_EDIRLIST", sizeof(DirListing)));
  if (!listing) return nullptr;
  bool failed = false;
  const bool any = os_FindFiles(pattern, [&](const OsFindEntry& e) {
    // The callback has no way to end the search, so after a failed allocation it ignores the
    // remaining entries.
    if (failed) return;
    if (std::strcmp(e.name, ".") == 0) return;
    if (std::strcmp(e.name, "..") == 0 && !(flags & kDirKeepDotDot)) return;
    std::string name = ((flags & kDirFullPath) && !dir.empty()) ? dir + sep + e.name : e.name;
    // DirEntry already holds one name character, which leaves room for the terminator.
    auto* n = static_cast<DirEntry*>(
        gmem_Alloc("_EDIRLIST_ENTRY", static_cast<int32_t>(sizeof(DirEntry) + name.size())));
    if (!n) {
      failed = true;
      return;
    }
    std::memcpy(n->name, name.c_str(), name.size() + 1);
    n->owner = listing;
    n->size = static_cast<uint32_t>(e.size);
    n->archive = e.archive ? 1 : 0;
    n->attributes = e.attributes;
    // before the first entry that compares greater or equal: equal names, later found first
    DirEntry* at = listing->first;
    while (at && compareNames(at->name, n->name, flags & kDirNoCase) < 0) at = at->next;
    // A null at means the new name sorts last, so the node goes behind listing->last.
    n->next = at;
    n->prev = at ? at->prev : listing->last;
    if (n->prev) n->prev->next = n;
    else listing->first = n;
    if (at) at->prev = n;
    else listing->last = n;
    ++listing->count;
  });
  // No match gives null, not an empty listing; after a failure this also releases the entries
  // already linked.
  if (!any || failed || listing->count == 0) {
    dir_Free(listing);
    return nullptr;
  }
  return listing;
}

void dir_Free(DirListing* listing) {
  if (!listing) return;
  for (DirEntry* e = listing->first; e;) {
    DirEntry* next = e->next;
    gmem_Free(e);
    e = next;
  }
  gmem_Free(listing);
}

namespace {
// Appends the name lower-cased unless the list holds it already (letter case ignored).
void appendLowerOnce(std::vector<std::string>& names, const char* name) {
  std::string low(name);
  for (char& c : low) c = lower(c);
  for (const std::string& n : names)
    if (str_EqualNoCase(n.c_str(), low.c_str())) return;
  names.push_back(std::move(low));
}
}  // namespace

// Loose names come first in sorted order, then archived names in slot order; the whole is not
// sorted again.
std::vector<std::string> strlist_Files(const char* pattern) {
  std::vector<std::string> names;
  if (!pattern) return names;
  // The setter hands back the previous setting, so setting 0 and restoring at once reads it.
  const int loose_first = file_SetLooseFirst(0);
  file_SetLooseFirst(loose_first);
  if (loose_first || pffmgr_RegisteredCount() == 0) {
    if (DirListing* d = dir_List(pattern, kDirNoCase)) {
      for (DirEntry* e = d->first; e; e = e->next) appendLowerOnce(names, e->name);
      dir_Free(d);
    }
  }
  for (int k = 0; k < kMaxArchives; ++k) {
    PffArchive* a = pffmgr_Slot(k);
    if (!a) continue;
    const PffEntry* entries = pffmgr_Entries(a);
    for (uint32_t i = 0; i < pffmgr_EntryCount(a); ++i) {
      const PffEntry& e = entries[i];
      // The extra byte ends a name that fills its whole field.
      char name[kPffNameSize + 1];
      std::memcpy(name, e.name, kPffNameSize);
      name[kPffNameSize] = '\0';
      if (wild_Match(name, pattern)) appendLowerOnce(names, name);
    }
  }
  return names;
}
