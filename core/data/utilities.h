// Shared utilities: the wildcard test, file-name lists across the directory
// and the archives, and sorted directory listings (the PCX writer is in
// core/formats/pcx_writer.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "*" any run, "?" one character, "#" one digit, "@" one ASCII letter,
// "+" one or more characters; anything else matches itself case-insensitively.
int wild_Match(const char* text, const char* pattern);

enum DirAttr : uint8_t {
  kDirAttrCompressed = 0x02,
  kDirAttrDirectory = 0x04,
  kDirAttrHidden = 0x08,
  kDirAttrNormal = 0x10,
  kDirAttrReadOnly = 0x20,
  kDirAttrSystem = 0x40,
  kDirAttrTemporary = 0x80,
};

struct DirListing;
struct DirEntry {
  DirEntry* prev;
  DirEntry* next;
  DirListing* owner;
  uint32_t size;  // low 32 bits
  int32_t archive;
  uint8_t attributes;
  char name[1];  // the node is allocated with room for the whole name
};

struct DirListing {
  DirEntry* first;
  DirEntry* last;
  int32_t count;
};

constexpr int kDirFullPath = 0x100;
constexpr int kDirKeepDotDot = 0x200;
constexpr int kDirNoCase = 0x400;

DirListing* dir_List(const char* pattern, int flags);
void dir_Free(DirListing* listing);

// Matching names, lower-cased and each once, from the current directory (when
// loose files come first or no archive is registered) and every registered archive.
std::vector<std::string> strlist_Files(const char* pattern);

// One entry as the system's directory search reports it (os_directory_*.cpp).
struct OsFindEntry {
  const char* name;
  uint64_t size;
  bool archive;
  uint8_t attributes;
};
// Calls found for each entry matching pattern; false when nothing matched.
bool os_FindFilesImpl(const char* pattern, void (*found)(const OsFindEntry&, void*), void* user);
template <typename F>
bool os_FindFiles(const char* pattern, F&& found) {
  return os_FindFilesImpl(pattern, [](const OsFindEntry& e, void* u) { (*static_cast<F*>(u))(e); },
                          &found);
}
