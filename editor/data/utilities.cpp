/*
 * Collects helpers for matching names against wildcards, listing files and writing 8-bit images as
 * PCX. dir_List builds a sorted linked list from the file system, and strlist_Files merges such a
 * listing with the names in the registered archives into one list without duplicates. The image
 * half encodes in memory first and touches the file only when that worked.
 */
#include "editor/data/utilities.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "editor/data/byte_writer.h"
#include "editor/data/file_layer.h"
#include "editor/data/memory.h"
#include "editor/data/strings.h"

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Matches the whole rest of the text, not a prefix. A star or plus tries each possible length
// through recursion, so many of them in one pattern can be slow. Star accepts an empty run and
// plus needs one character: "a*c" matches "ac", "a+c" does not. The question mark takes any one
// character, # a digit and @ a letter, while other characters compare without regard to ASCII
// case.
bool matchAt(const char* t, const char* p) {
  for (; *p; ++p) {
    switch (*p) {
      case '*':
        for (const char* s = t;; ++s) {  // shortest first
          if (matchAt(s, p + 1)) return true;
          if (!*s) return false;
        }
      case '+':
        if (!*t) return false;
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

// Returns null when nothing is found as well as on failure, so a non-null listing has at least one
// entry. The caller owns it and releases it with dir_Free.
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
    // The callback has no way to end the search, so after a failed allocation the remaining
    // entries are passed over and the partial list is freed below.
    if (failed) return;
    if (std::strcmp(e.name, ".") == 0) return;
    if (std::strcmp(e.name, "..") == 0 && !(flags & kDirKeepDotDot)) return;
    std::string name = ((flags & kDirFullPath) && !dir.empty()) ? dir + sep + e.name : e.name;
    auto* n = static_cast<DirEntry*>(
        gmem_Alloc("_EDIRLIST_ENTRY", static_cast<int32_t>(sizeof(DirEntry) + name.size())));
    if (!n) {
      failed = true;
      return;
    }
    std::memcpy(n->name, name.c_str(), name.size() + 1);
    n->owner = listing;
    n->size = static_cast<uint32_t>(e.size);
    n->created = e.created;
    n->accessed = e.accessed;
    n->written = e.written;
    n->archive = e.archive ? 1 : 0;
    n->attributes = e.attributes;
    // before the first entry that compares greater or equal: equal names, later found first
    DirEntry* at = listing->first;
    while (at && compareNames(at->name, n->name, flags & kDirNoCase) < 0) at = at->next;
    n->next = at;
    // With no entry to insert before, the new one goes after the current last; the four links must
    // all be set for both directions to agree.
    n->prev = at ? at->prev : listing->last;
    if (n->prev) n->prev->next = n;
    else listing->first = n;
    if (at) at->prev = n;
    else listing->last = n;
    ++listing->count;
  });
  if (!any || failed || listing->count == 0) {
    dir_Free(listing);
    return nullptr;
  }
  return listing;
}

void dir_Free(DirListing* listing) {
  if (!listing) return;
  for (DirEntry* e = listing->first; e;) {
    // Read before the entry is freed, as the link is gone afterwards.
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

std::vector<std::string> strlist_Files(const char* pattern) {
  std::vector<std::string> names;
  if (!pattern) return names;
  // The first call is made for the previous setting it returns; the second puts that setting back.
  const int loose_first = file_SetLooseFirst(0);
  file_SetLooseFirst(loose_first);
  // Loose files are listed only when they take precedence or when there are no archives to search.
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
      char name[kPffNameSize + 1];
      std::memcpy(name, e.name, kPffNameSize);
      // A name that fills its whole field has no terminator of its own.
      name[kPffNameSize] = '\0';
      if (wild_Match(name, pattern)) appendLowerOnce(names, name);
    }
  }
  return names;
}

namespace {
constexpr size_t kPcxHeaderSize = 128;
constexpr int kPcxMaxRun = 63;
}  // namespace

std::vector<uint8_t> pcx_Encode(const uint8_t* pixels, const uint8_t* palette768, int width, int height) {
  if (!pixels || !palette768 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return {};
  ByteWriter out;
  out.u8(10);  // manufacturer
  out.u8(5);   // version
  out.u8(1);   // run-length encoding
  out.u8(8);   // bits per pixel
  out.zero(4);  // xmin, ymin
  out.u16(static_cast<uint32_t>(width - 1));
  out.u16(static_cast<uint32_t>(height - 1));
  // Twelve bytes are written so far, so 53 zeros bring the plane count to offset 65. The later
  // padding fills from 70 to 128 in the same way.
  out.zero(65 - out.size());
  out.u8(1);  // planes
  out.u16(static_cast<uint32_t>(width));
  out.u16(1);  // palette type
  out.zero(kPcxHeaderSize - out.size());
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < kPcxMaxRun && row[x + run] == row[x]) ++run;
      const bool last = x + run == width;  // the row's last run always gets a count byte
      // A byte of 0xC0 or more would be read as a count, so it needs a count even when single. The
      // row 5, 5, 5, 200, 7 becomes C3 05, C1 C8, C1 07. Runs stop at 63, which gives 0xFF, and
      // never cross into the next row.
      if (run > 1 || row[x] >= 0xC0 || last) out.u8(static_cast<uint32_t>(0xC0 + run));
      out.u8(row[x]);
      x += run;
    }
  }
  // This marker byte tells a reader that the 256-colour palette follows.
  out.u8(12);
  out.bytes(palette768, 768);
  return out.take();
}

int pcx_Write(const uint8_t* pixels, const uint8_t* palette768, const char* file_name, int width,
              int height) {
  const std::vector<uint8_t> out = pcx_Encode(pixels, palette768, width, height);
  // Refused input leaves an existing file as it was.
  if (out.empty()) return 0;
  return file_ReplaceWith(file_name, out.data(), out.size()) ? 1 : 0;
}
