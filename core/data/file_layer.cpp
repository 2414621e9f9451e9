/*
 * Finds files by name, either loose under a root directory or packed in an archive, and reads,
 * loads and writes them. The name lookup goes through locate, and opening makes the result the
 * current source in one shared LayerState, which the read, seek and write calls then act on. An
 * archive is opened once, its directory is copied into memory, and its single file handle serves
 * the reads of its entries. Saves through ReplacingFile stand apart from the current source: they
 * fill a temporary beside the target and rename it at commit. The layer state has no lock of its
 * own, while the scan for stale temporaries is guarded by a mutex.
 */
#include "core/data/file_layer.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "core/data/byte_reader.h"
#include "core/data/os_file.h"
#include "core/data/text_table.h"
#include "core/data/memory.h"
#include "core/data/strings.h"
#include "core/data/scramble.h"

// An opened archive: the record and its directory live in the memory
// manager's third arena ("PFF STRUCT", "PFF HEADERS") for the whole run.
struct PffArchive {
  std::FILE* handle;
  char path[kPffPathSize];
  PffHeader header;
  PffEntry* entries;
  // Points into entries, at the entry opened last; null until openEntry has found one.
  const PffEntry* current;
  // Counted from the start of the current entry, not of the archive. It may be negative or lie
  // past the entry's end, since file_Seek does not clamp it.
  int32_t position;
  bool open;
  int32_t last_size;
  // Outcome of the last pffmgr_FindEntry on this archive: true after a miss, false after a hit.
  bool failed;
  int64_t file_size;  // what the archive file holds
};

namespace {

enum class Source { kNone, kLoose, kPacked };

struct LayerState {
  std::FILE* loose = nullptr;  // current loose file
  Source source = Source::kNone;
  // Index into slots, with meaning only while source is kPacked.
  int slot = -1;
  bool last_error = false;
  bool loose_first = false;
  PffArchive* slots[kMaxArchives] = {};
  // Number of filled slots, counted afresh by pffmgr_Register. Zero is what lets locate try loose
  // files when loose_first is off.
  int count = 0;
  std::string root;  // loose files are found relative to it; empty: the current directory
};

LayerState& layer() {
  static LayerState s;
  return s;
}

// Every archive that is open, with its file: the record lives in an arena
// that may be set up anew, so its file is kept here to be closed whatever
// became of the record.
struct OpenArchive {
  // Serves as a search key. It may be dereferenced only while generation still matches the
  // arena's, because the memory behind it is otherwise gone.
  PffArchive* record;
  std::FILE* handle;
  uint32_t generation;  // of the third arena when the record was made
};

std::vector<OpenArchive>& openArchives() {
  static std::vector<OpenArchive> open;
  return open;
}

// Closes the files of archives whose records went with an earlier arena.
void closeLostArchives() {
  auto& open = openArchives();
  const uint32_t now = mem_Generation(kArenaThird);
  // Runs from the back so that erasing an element does not shift one that is still to be checked.
  for (size_t i = open.size(); i-- > 0;) {
    if (open[i].generation == now) continue;
    std::fclose(open[i].handle);
    open.erase(open.begin() + static_cast<long>(i));
  }
}

// A loose file's name as the system finds it: relative names count from the root.
std::string loosePath(const char* name) {
  const std::string& root = layer().root;
  // With no root the name goes to the system as it is, and a null name becomes an empty string.
  if (root.empty() || !name) return name ? name : "";
  const std::filesystem::path p(name);
  // A name with a root of its own, such as "/x/a.txt", or "C:a.txt" on Windows, is not put under
  // the layer's root.
  if (p.has_root_directory() || p.has_root_name()) return name;
  return (std::filesystem::path(root) / p).string();
}

std::FILE* openLoose(const char* name, const char* mode) {
  return name ? std::fopen(loosePath(name).c_str(), mode) : nullptr;
}

// Leaves source alone, so callers set it themselves. file_Read and file_Seek test both source and
// the handle, and so never use the closed file.
void closeLoose() {
  LayerState& L = layer();
  if (L.loose) std::fclose(L.loose);
  L.loose = nullptr;
}

// Tests by opening for reading, so a file that exists but cannot be opened counts as absent.
bool looseExists(const char* name) {
  std::FILE* f = openLoose(name, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

int64_t looseSize(const char* name) {
  std::FILE* f = openLoose(name, "rb");
  if (!f) return -1;
  int64_t size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  return size;
}

// Where a name is found: -2 loose, a slot index, or -1 nowhere.
constexpr int kFoundLoose = -2;
constexpr int kFoundNowhere = -1;

// With loose_first on, a loose file hides a packed one of the same name. With it off, loose files
// are tried only while no archive is registered; as soon as one is, a name missing from the
// archives is found nowhere. Among archives the lowest slot wins, so the order of registration
// decides between duplicates.
int locate(const char* name) {
  LayerState& L = layer();
  if (!name) return kFoundNowhere;
  bool tried_loose = false;
  if (L.loose_first) {
    if (looseExists(name)) return kFoundLoose;
    tried_loose = true;
  }
  if (L.count == 0) {
    if (!tried_loose && looseExists(name)) return kFoundLoose;
    return kFoundNowhere;
  }
  for (int k = 0; k < kMaxArchives; ++k) {
    if (L.slots[k] && pffmgr_FindEntry(name, L.slots[k])) return k;
  }
  return kFoundNowhere;
}

// A name of exactly 16 characters fills its field and has no terminator, so it is copied into 17
// bytes and ended there before it is compared as a string.
bool namesEqual(const char* entry_name, const char* name) {
  char cut[kPffNameSize + 1];
  std::memcpy(cut, entry_name, kPffNameSize);
  cut[kPffNameSize] = '\0';
  return str_EqualNoCase(cut, name);
}

// The bytes of an entry that the archive really holds.
int64_t entryPresent(const PffArchive* a, const PffEntry& e) {
  // Signed 64-bit, so an offset past the end gives a negative number instead of wrapping. In a
  // file of 1200 bytes, an entry at 1000 with size 500 has 200 bytes present, and an entry at 1300
  // has 0.
  const int64_t after = a->file_size - static_cast<int64_t>(e.data_offset);
  if (after <= 0) return 0;
  return after < static_cast<int64_t>(e.data_size) ? after : static_cast<int64_t>(e.data_size);
}

bool archiveSeek(PffArchive* a, int64_t target) {
  if (target < 0) return false;
  return std::fseek(a->handle, static_cast<long>(target), SEEK_SET) == 0;
}

// Makes the entry current and rewinds it. When the name is missing, the archive's previous current
// entry and position stay as they were.
bool openEntry(const char* name, PffArchive* a) {
  const PffEntry* e = pffmgr_FindEntry(name, a);
  if (!e) return false;
  a->current = e;
  a->position = 0;
  archiveSeek(a, e->data_offset);
  return true;
}

}  // namespace

// ---- archive manager ----

PffArchive* pffmgr_Open(const char* path) {
  if (!path) return nullptr;
  PffArchive* a = static_cast<PffArchive*>(mem_GetMemThird(sizeof(PffArchive), "PFF STRUCT"));
  if (!a) return nullptr;
  // Zeroing leaves entries null, which pffmgr_Close relies on when the open fails before the
  // directory is allocated.
  std::memset(static_cast<void*>(a), 0, sizeof *a);
  str_Copy(a->path, path);
  // The new record may get the address that a lost one had. pffmgr_Close searches by address and
  // takes the first match, so the lost entries must go before the new one is added.
  closeLostArchives();
  a->handle = openLoose(path, "rb");
  // Noted before anything is read, because fail() releases through pffmgr_Close, which acts only
  // on archives in this list.
  if (a->handle) openArchives().push_back({a, a->handle, mem_Generation(kArenaThird)});
  // a failed open releases the record again
  auto fail = [a]() -> PffArchive* {
    pffmgr_Close(a);
    return nullptr;
  };
  // Without a handle nothing was added to the list and pffmgr_Close would find nothing to do, so
  // the record is freed directly.
  if (!a->handle) {
    mem_FreeMemThird(a);
    return nullptr;
  }
  uint8_t raw[kPffHeaderSize];
  if (std::fread(raw, 1, sizeof raw, a->handle) != sizeof raw) return fail();
  ByteReader hr(raw, sizeof raw);
  a->header.header_size = hr.u32();
  a->header.signature = hr.u32();
  a->header.entry_count = hr.u32();
  a->header.entry_size = hr.u32();
  a->header.directory_offset = hr.u32();
  // A header that claims to be longer than the 20 bytes read here is accepted; its further bytes
  // are not looked at, since the directory is found by its own offset.
  if (a->header.header_size < kPffHeaderSize) return fail();
  // The directory must lie inside the file; the editor always steps by 32 bytes.
  std::fseek(a->handle, 0, SEEK_END);
  const int64_t file_size = std::ftell(a->handle);
  a->file_size = file_size;
  // Multiplied in 64 bits because the count comes from the file: 0x08000000 entries of 32 bytes
  // make 0x100000000, which would be 0 in 32 bits and pass the test below.
  const uint64_t dir_bytes = static_cast<uint64_t>(a->header.entry_count) * kPffEntrySize;
  if (static_cast<uint64_t>(a->header.directory_offset) + dir_bytes > static_cast<uint64_t>(file_size)) return fail();
  std::vector<uint8_t> dir(static_cast<size_t>(dir_bytes));
  if (!archiveSeek(a, a->header.directory_offset) ||
      (dir_bytes && std::fread(dir.data(), 1, dir.size(), a->handle) != dir.size()))
    return fail();
  // An archive without entries is valid: entries stays null and the loops over entry_count do not
  // run.
  if (a->header.entry_count) {
    a->entries = static_cast<PffEntry*>(
        mem_GetMemThird(a->header.entry_count * static_cast<uint32_t>(sizeof(PffEntry)), "PFF HEADERS"));
    if (!a->entries) return fail();
  }
  ByteReader dr(dir.data(), dir.size());
  // Each round takes 2 + 1 + 1 + 4 + 4 + 4 + 16 = 32 bytes, the step by which dir was sized, so
  // the reader ends exactly at its end. Adding or dropping a field here must keep that sum.
  for (uint32_t i = 0; i < a->header.entry_count; ++i) {
    PffEntry& e = a->entries[i];
    dr.bytes(e.reserved0, 2);
    e.flags = dr.u8();
    e.reserved3 = dr.u8();
    e.data_offset = dr.u32();
    e.data_size = dr.u32();
    e.reserved12 = dr.u32();
    dr.bytes(e.name, kPffNameSize);
  }
  a->open = true;
  return a;
}

// Acts only on a pointer found in the open list, so null or an archive already closed does
// nothing. The layer's slots are not touched; closeRegistered clears those itself.
void pffmgr_Close(PffArchive* archive) {
  auto& open = openArchives();
  for (size_t i = 0; i < open.size(); ++i) {
    if (open[i].record != archive) continue;
    std::fclose(open[i].handle);
    // the record is freed only while the arena it came from still stands
    if (open[i].generation == mem_Generation(kArenaThird)) {
      // Freed before the record, since the pointer to the entries is stored in the record.
      if (archive->entries) mem_FreeMemThird(archive->entries);
      mem_FreeMemThird(archive);
    }
    open.erase(open.begin() + static_cast<long>(i));
    return;
  }
}

// Takes ownership: the archive is afterwards closed by closeRegistered, or right here when no slot
// is free. Null is ignored, so the result of a failed pffmgr_Open can be passed straight in.
void pffmgr_Register(PffArchive* archive) {
  LayerState& L = layer();
  if (!archive) return;
  bool placed = false;
  for (int k = 0; k < kMaxArchives && !placed; ++k) {
    if (!L.slots[k]) {
      L.slots[k] = archive;
      placed = true;
    }
  }
  if (!placed) pffmgr_Close(archive);  // all 16 slots taken: not registered
  L.count = 0;
  for (PffArchive* s : L.slots) L.count += s ? 1 : 0;
}

namespace {
// Empties the registry, closing the archives it held.
void closeRegistered() {
  LayerState& L = layer();
  for (PffArchive*& s : L.slots) {
    if (s) pffmgr_Close(s);
    s = nullptr;
  }
  L.count = 0;
  // The slot that a packed source refers to is now empty. A current loose file is not affected.
  if (L.source == Source::kPacked) L.source = Source::kNone;
}
}  // namespace

void pffmgr_SetArchives(const char* first, const char* second, const char* third) {
  closeRegistered();
  // A path that cannot be opened takes no slot, so the later ones move up: if second fails, third
  // lands in slot 1. Earlier paths get lower slots and win over later ones for a name held by
  // both.
  for (const char* p : {first, second, third})
    if (p) pffmgr_Register(pffmgr_Open(p));
}

// Walks the directory in order, so the first of several equal names is the one found. The result
// points into the archive's own entries and must not be used after pffmgr_Close.
const PffEntry* pffmgr_FindEntry(const char* name, PffArchive* archive) {
  if (!archive || !name) return nullptr;
  for (uint32_t i = 0; i < archive->header.entry_count; ++i) {
    const PffEntry& e = archive->entries[i];
    if (namesEqual(e.name, name)) {
      archive->failed = false;
      return &e;
    }
  }
  archive->failed = true;
  return nullptr;
}

int pffmgr_RegisteredCount() { return layer().count; }
PffArchive* pffmgr_Slot(int slot) {
  return (slot >= 0 && slot < kMaxArchives) ? layer().slots[slot] : nullptr;
}
const char* pffmgr_Path(const PffArchive* a) { return a ? a->path : ""; }
const PffEntry* pffmgr_Entries(const PffArchive* a) { return a ? a->entries : nullptr; }
uint32_t pffmgr_EntryCount(const PffArchive* a) { return a ? a->header.entry_count : 0; }

// ---- file layer ----

void file_Reset() {
  // Both closes must come before the assignment, which overwrites the handle and the slots they
  // need. The assignment also turns loose_first off.
  closeLoose();
  closeRegistered();
  layer() = LayerState();
}

void file_SetRoot(const char* dir) {
  std::error_code ec;
  std::filesystem::path root = dir && *dir ? std::filesystem::path(dir) : std::filesystem::current_path(ec);
  const std::filesystem::path absolute = std::filesystem::absolute(root, ec);
  // If the path cannot be made absolute, the directory is kept as it was given.
  layer().root = ec ? root.string() : absolute.string();
}

const std::string& file_Root() { return layer().root; }

// Returns the earlier setting as 0 or 1, so that a caller can change it for a while and put it
// back.
int file_SetLooseFirst(int on) {
  const int previous = layer().loose_first ? 1 : 0;
  layer().loose_first = on != 0;
  return previous;
}

int file_ExistsEx(const char* name) { return locate(name) != kFoundNowhere ? 1 : 0; }

// Returns 0 for a loose file, the slot number plus one for a packed one (slot 2 gives 3), and -1
// when the name is not found or cannot be opened. Success is therefore any value of 0 or more.
int file_OpenEx(const char* name) {
  LayerState& L = layer();
  const int where = locate(name);
  if (where == kFoundNowhere) return -1;
  if (where == kFoundLoose) {
    closeLoose();
    L.loose = openLoose(name, "rb");
    L.last_error = L.loose == nullptr;
    if (!L.loose) {
      L.source = Source::kNone;
      return -1;
    }
    L.source = Source::kLoose;
    return 0;
  }
  PffArchive* a = L.slots[where];
  if (!openEntry(name, a)) return -1;
  L.source = Source::kPacked;
  L.slot = where;
  return where + 1;
}

int32_t file_Read(void* buffer, int32_t count) {
  LayerState& L = layer();
  if (!buffer || count <= 0) return 0;
  if (L.source == Source::kLoose && L.loose)
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), L.loose));
  // The archive's handle is shared with whole-file loads, so where it stands means nothing between
  // calls. Each read seeks anew from the entry's offset plus position: an entry at 1000 with
  // position 40 reads from 1040. Position then grows by the bytes really read.
  if (L.source == Source::kPacked) {
    PffArchive* a = L.slots[L.slot];
    if (!a || !a->current) return 0;
    // Reads are not limited to the entry: past its end come the archive's next bytes.
    // a position sought before the archive's start reads nothing
    if (!archiveSeek(a, static_cast<int64_t>(a->current->data_offset) + a->position)) return 0;
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), a->handle);
    a->position += static_cast<int32_t>(got);
    return static_cast<int32_t>(got);
  }
  return 0;
}

// Origin 1 counts from the current position, 2 from the end, and anything else from the start. For
// a packed entry the result is relative to the entry: at offset 1000 with size 500, a seek of -100
// from the end targets 1400 in the archive and returns 400.
int32_t file_Seek(int32_t offset, int origin) {
  LayerState& L = layer();
  if (L.source == Source::kLoose && L.loose) {
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    if (std::fseek(L.loose, offset, whence) != 0) return -1;
    return static_cast<int32_t>(std::ftell(L.loose));
  }
  if (L.source == Source::kPacked) {
    PffArchive* a = L.slots[L.slot];
    if (!a || !a->current) return -1;
    const int64_t base = a->current->data_offset;
    int64_t target = base + offset;
    if (origin == 1) target = base + a->position + offset;
    if (origin == 2) target = base + a->current->data_size + offset;
    a->position = static_cast<int32_t>(target - base);
    archiveSeek(a, target);
    return a->position;
  }
  return -1;
}

// Closes a loose file only. A packed entry's handle belongs to its archive, which stays open for
// other entries, so the packed source remains current.
int file_Close() {
  LayerState& L = layer();
  if (L.source == Source::kLoose) {
    closeLoose();
    L.source = Source::kNone;
  }
  return 0;
}

int32_t file_FileSizeEx(const char* name) {
  LayerState& L = layer();
  const int where = locate(name);
  if (where == kFoundNowhere) return -1;
  if (where == kFoundLoose) {
    const int64_t size = looseSize(name);
    // Sizes that do not fit the return type are reported as INT32_MAX; the -1 of a file that could
    // not be measured passes through.
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
  }
  PffArchive* a = L.slots[where];
  const PffEntry* e = pffmgr_FindEntry(name, a);
  // measuring moves the archive's position to the end of the entry
  if (a->current == e) a->position = static_cast<int32_t>(e->data_size);
  // This is the size the directory states, whether or not the archive holds that many bytes;
  // file_PresentSizeEx gives the latter.
  return static_cast<int32_t>(e->data_size);
}

LooseReader::~LooseReader() {
  if (file_) std::fclose(static_cast<std::FILE*>(file_));
}

// The path is used as given, without the layer's root, so a relative one counts from the current
// directory. Opening again closes the previous file and clears its failure.
bool LooseReader::open(const char* path) {
  if (file_) std::fclose(static_cast<std::FILE*>(file_));
  file_ = nullptr;
  failed_ = false;
  std::error_code ec;
  if (!path || std::filesystem::is_directory(path, ec)) return false;  // a directory reads as nothing
  file_ = std::fopen(path, "rb");
  return file_ != nullptr;
}

size_t LooseReader::read(void* to, size_t n) {
  if (!file_ || failed_ || n == 0) return 0;
  const size_t got = std::fread(to, 1, n, static_cast<std::FILE*>(file_));
  // A short read alone may just be the end of the file; ferror tells the two apart.
  if (got < n && std::ferror(static_cast<std::FILE*>(file_))) failed_ = true;
  return got;
}

bool file_ReadWholeLoose(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  LooseReader in;
  if (!in.open(path)) return false;
  try {
    // a sized read where the size is known, then whatever the file may have grown by
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // A size that is unknown, zero or 2 GB and more skips the sized read, and the block loop below
    // collects the whole file instead.
    if (!ec && size > 0 && size < (uintmax_t(1) << 31)) {
      out.resize(static_cast<size_t>(size));
      // The second resize cuts the buffer to what was read, in case the file shrank after it was
      // measured.
      out.resize(in.read(out.data(), out.size()));
    }
    uint8_t buf[65536];
    size_t n;
    while ((n = in.read(buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  // What was read before an error is dropped, so a caller never gets part of a file.
  if (in.failed()) out.clear();
  return !in.failed();
}

int64_t file_PresentSizeEx(const char* name) {
  const int where = locate(name);
  if (where == kFoundNowhere) return -1;
  if (where == kFoundLoose) return looseSize(name);
  const PffEntry* e = pffmgr_FindEntry(name, layer().slots[where]);
  // The entry cannot be null here: locate has just found the same name in the same slot.
  return entryPresent(layer().slots[where], *e);
}

namespace {
// One whole-file load; alloc gives a buffer for the size and the tag.
template <typename Alloc>
uint8_t* loadWhole(const char* name, Alloc alloc) {
  LayerState& L = layer();
  const int where = locate(name);
  if (where == kFoundNowhere) return nullptr;
  // A loose load uses a handle of its own and leaves the current source alone. A packed load,
  // further down, makes its entry current.
  if (where == kFoundLoose) {
    std::FILE* f = openLoose(name, "rb");
    if (!f) return nullptr;
    int64_t size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    uint8_t* buf = (size >= 0 && size <= INT32_MAX)
                       ? alloc(static_cast<uint32_t>(size), "LOADED FILE")
                       : nullptr;
    const bool ok = buf && (size == 0 || std::fread(buf, 1, static_cast<size_t>(size), f) ==
                                             static_cast<size_t>(size));
    std::fclose(f);
    return ok ? buf : nullptr;
  }
  PffArchive* a = L.slots[where];
  if (!openEntry(name, a)) return nullptr;
  const PffEntry* e = a->current;
  a->last_size = static_cast<int32_t>(e->data_size);
  L.source = Source::kPacked;
  L.slot = where;
  // an entry that runs past the end of the archive is refused before anything is allocated
  if (entryPresent(a, *e) < e->data_size) return nullptr;
  uint8_t* buf = alloc(e->data_size, "PFF LOADED FILE");
  if (!buf) return nullptr;
  size_t got = 0;
  if (e->data_size && archiveSeek(a, e->data_offset))
    got = std::fread(buf, 1, e->data_size, a->handle);
  // As the entry is now current, a following file_Read continues after the loaded bytes.
  a->position = static_cast<int32_t>(got);
  if (got < e->data_size) return nullptr;  // the entry runs past the end of the archive
  // Done last, on the complete entry, because the flag concerns the stored bytes; file_Read hands
  // those out as they are.
  if (e->flags & kPffEntryScrambled) pffmgr_Descramble(buf, e->data_size);
  return buf;
}
}  // namespace

void* file_LoadFileEx(const char* name) {
  void* block = nullptr;
  uint8_t* r = loadWhole(name, [&](uint32_t size, const char* tag) {
    // a zero-byte file still gets a block of its own
    block = mem_GetMemEx(size ? size : 1, 16, tag);
    return static_cast<uint8_t*>(block);
  });
  // loadWhole returns null without freeing when a read falls short, so the block is caught in the
  // lambda and released here.
  if (!r && block) mem_FreeMem(block);
  return r;
}

bool file_LoadFileEx(const char* name, std::vector<uint8_t>& out) {
  // An empty vector's data() may be null, which would look like a failure. The address of this
  // byte stands for success with zero bytes and is not written to.
  static uint8_t empty;
  return loadWhole(name, [&](uint32_t size, const char*) -> uint8_t* {
           try {
             out.assign(size, 0);
           } catch (const std::bad_alloc&) {
             return nullptr;
           }
           return size ? out.data() : &empty;
         }) != nullptr;
}

// Empties an existing file at once, unlike ReplacingFile. The new file becomes the current source,
// so file_Write, file_Seek and file_Close act on it.
int file_Create(const char* path) {
  LayerState& L = layer();
  closeLoose();
  L.loose = openLoose(path, "wb");
  L.last_error = L.loose == nullptr;
  L.source = L.loose ? Source::kLoose : Source::kNone;
  return L.loose ? 0 : -1;
}

// Writes nothing and returns 0 while a packed entry is current. A result below count means the
// write fell short.
int32_t file_Write(const void* buffer, int32_t count) {
  LayerState& L = layer();
  if (L.source != Source::kLoose || !L.loose || !buffer || count <= 0) return 0;
  return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), L.loose));
}

void file_SetUpGameArchives(const char* dir) {
  // Has to come first, since it forgets the root and the loose-first setting that are made below.
  // The root in turn must be set before "da2.cd" and the archives are looked for.
  file_Reset();
  file_SetRoot(dir);
  const char* da2 = "da2.pff";
  const char* terrains = "terrains.pff";
  std::FILE* f = openLoose("da2.cd", "rb");
  if (!f) {
    pffmgr_SetArchives(da2, terrains, nullptr);
  } else {
    char medium[kPffPathSize] = {};
    // Takes the first two characters at most, so a file starting with "D:" gives
    // "D:\DI2RUVOR\terrains.pff". The third byte of medium is room for the terminator.
    const size_t got = std::fread(medium, 1, 2, f);
    std::fclose(f);
    medium[got] = '\0';
    std::string third = std::string(medium) + "\\DI2RUVOR\\terrains.pff";
    pffmgr_SetArchives(da2, terrains, third.c_str());
  }
  file_SetLooseFirst(1);
}

namespace {
// One per thread, so that a save on one thread does not change the reason another is about to
// show. ReplacingFile::open clears it.
thread_local std::string t_last_write_error;

// The words for a system failure; each can be set in the text table.
std::string faultWords(const OsError& e) {
  switch (e.fault) {
    case OsFault::kNone: return "";
    case OsFault::kDiskFull: return text_GetOr("File I/O", "WRITE_DISK_FULL", "the disk is full");
    case OsFault::kReadOnlyDrive: return text_GetOr("File I/O", "WRITE_READ_ONLY_DRIVE", "the drive is read-only");
    case OsFault::kReadOnlyFile: return text_GetOr("File I/O", "WRITE_READ_ONLY_FILE", "the file is read-only");
    case OsFault::kAccessDenied: return text_GetOr("File I/O", "WRITE_ACCESS_DENIED", "access is denied");
    case OsFault::kNoFolder: return text_GetOr("File I/O", "WRITE_NO_FOLDER", "the folder does not exist");
    case OsFault::kIsDirectory: return text_GetOr("File I/O", "WRITE_IS_FOLDER", "it is a directory");
    case OsFault::kInUse: return text_GetOr("File I/O", "WRITE_IN_USE", "the file is in use");
    case OsFault::kTooManyLinks: return text_GetOr("File I/O", "WRITE_LINKS", "too many links");
    case OsFault::kExists: return text_GetOr("File I/O", "WRITE_EXISTS", "a file of that name exists");
    case OsFault::kOther: break;
  }
  // Reached by kOther, which has no entry in the text table: the text that came with the error is
  // used.
  return e.system;
}

std::string faultWords(OsFault fault) {
  OsError e;
  e.fault = fault;
  return faultWords(e);
}

// The file a path finally names: links followed one by one (a relative
// link counts from its own folder).
bool followLinks(std::string& path) {
  namespace fs = std::filesystem;
  fs::path p(path);
  // The limit ends a circle of links, which would otherwise be followed forever. A name that does
  // not exist is no link and ends the walk with success, so a new file can be saved. The caller's
  // path is changed only on success.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    if (ec || !fs::is_symlink(st)) {
      path = p.string();
      return true;
    }
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return false;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return false;
}

std::atomic<uint32_t> g_tag_counter{0};
std::atomic<bool> g_tags_fixed{false};

// A name beside the target that no save uses now: the process and a tag.
std::string temporaryName(const std::string& target) {
  const uint32_t count = g_tag_counter.fetch_add(1);
  const uint64_t tick = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The count is added last, so two saves of this process in the same clock tick still get
  // different tags.
  const uint32_t tag = g_tags_fixed ? count : static_cast<uint32_t>(tick ^ (tick >> 32)) * 2654435761u + count;
  char tail[48];
  // temporaryProcess reads this form back and insists on exactly eight hex digits, so the two must
  // change together. For process 123 and tag 10 the tail is "123-0000000a".
  std::snprintf(tail, sizeof tail, "%ld-%08x", os_ProcessId(), static_cast<unsigned>(tag));
  return target + kTempMark + tail;
}

// The process number of a temporary's name (name + kTempMark + pid-tag), or -1.
long temporaryProcess(const std::string& name, const std::string& base) {
  const std::string lead = base + kTempMark;
  if (name.size() <= lead.size() || name.compare(0, lead.size(), lead) != 0) return -1;
  size_t i = lead.size();
  long pid = 0;
  const size_t digits = i;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - digits < 10) pid = pid * 10 + (name[i++] - '0');
  // At least one digit and then the dash are required. Other files whose names merely begin like a
  // temporary give -1 and are left alone.
  if (i == digits || i >= name.size() || name[i] != '-') return -1;
  const size_t hex = ++i;
  while (i < name.size() && std::isxdigit(static_cast<unsigned char>(name[i]))) ++i;
  return i == name.size() && i - hex == 8 ? pid : -1;
}
}  // namespace

const std::string& file_LastWriteError() { return t_last_write_error; }

void file_FixTemporaryTags(uint32_t first) {
  g_tag_counter = first;
  g_tags_fixed = true;
}

namespace {
// The scans that last while a StaleTemporaryScan lives: for each folder
// looked through, its temporaries by the name of their target.
std::mutex g_scan_lock;
// Scopes may overlap; the noted folders are dropped when the last one ends. Guarded by
// g_scan_lock, as is g_scanned.
int g_scan_scopes = 0;
std::map<std::string, std::multimap<std::string, std::string>> g_scanned;

void removeIfStale(const std::filesystem::path& folder, const std::string& name, long pid) {
  // A living process may still be writing its temporary, so only those of ended processes go on to
  // removal.
  if (pid < 0 || os_ProcessAlive(pid)) return;
  const std::string full = (folder / name).string();
  if (os_IsOwnRegularFile(full)) os_RemoveFile(full);
}
}  // namespace

StaleTemporaryScan::StaleTemporaryScan() {
  const std::lock_guard<std::mutex> hold(g_scan_lock);
  ++g_scan_scopes;
}

StaleTemporaryScan::~StaleTemporaryScan() {
  const std::lock_guard<std::mutex> hold(g_scan_lock);
  if (--g_scan_scopes == 0) g_scanned.clear();
}

void file_RemoveStaleTemporaries(const char* path) {
  namespace fs = std::filesystem;
  if (!path || !*path) return;
  std::string target = loosePath(path);
  // Temporaries lie beside the file a link points to, not beside the link, so the folder to search
  // is known only after following it.
  if (!followLinks(target)) return;
  const fs::path p(target);
  const std::string base = p.filename().string();
  const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  std::error_code ec;
  std::unique_lock<std::mutex> hold(g_scan_lock);
  if (g_scan_scopes == 0) {
    hold.unlock();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      removeIfStale(folder, name, temporaryProcess(name, base));
    }
    return;
  }
  // in a scan's scope: the folder looked through once, every target's temporaries noted
  const std::string key = folder.string();
  auto found = g_scanned.find(key);
  if (found == g_scanned.end()) {
    found = g_scanned.emplace(key, std::multimap<std::string, std::string>()).first;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Takes the last mark, because the target's own name may contain one: everything before it
      // is the target.
      const size_t mark = name.rfind(kTempMark);
      if (mark != std::string::npos && mark > 0 && temporaryProcess(name, name.substr(0, mark)) >= 0)
        found->second.emplace(name.substr(0, mark), name);
    }
  }
  std::vector<std::string> mine;
  const auto range = found->second.equal_range(base);
  for (auto it = range.first; it != range.second; ++it) mine.push_back(it->second);
  // The names were copied out first, since erasing destroys them. A second save of the same target
  // in this scope then finds none left to remove.
  found->second.erase(range.first, range.second);
  // The lock covers only the shared notes; the slower file removals run without it.
  hold.unlock();
  for (const std::string& name : mine) removeIfStale(folder, name, temporaryProcess(name, base));
}

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::fail(const std::string& reason) {
  ok_ = false;
  // The first reason is kept. When a write fails on a full disk and the close then fails too, the
  // user is told of the full disk.
  if (error_.empty()) error_ = reason;
  t_last_write_error = error_;
}

bool ReplacingFile::open(const char* path) {
  discard();
  error_.clear();
  t_last_write_error.clear();
  if (!path || !*path) {
    fail(faultWords(OsFault::kNoFolder));
    return false;
  }
  path_ = loosePath(path);
  OsError e;
  const OsFileInfo named = os_FileInfo(path_);
  if (named.exists && named.directory) {
    fail(faultWords(OsFault::kIsDirectory));
    return false;
  }
  std::string target = path_;
  const bool followed = followLinks(target);
  const OsFileInfo at = followed ? os_FileInfo(target) : OsFileInfo();
  // a device, a pipe, or a name whose links cannot be followed to the same
  // file (the system's own links to open files) is written where it is
  const bool direct = named.exists && (!named.regular || !followed || !at.exists || at.device != named.device ||
                                       at.inode != named.inode);
  // Here temp_ stays empty, and that is how commit knows to skip the flush and the rename.
  if (direct) {
    file_ = os_OpenExisting(path_, e);
    if (file_ == kNoOsFile) {
      fail(faultWords(e));
      return false;
    }
    ok_ = true;
    return true;
  }
  if (!followed) {
    fail(faultWords(OsFault::kTooManyLinks));
    return false;
  }
  // renaming over a file ignores its read-only mark: a protected file is refused
  if (at.exists && at.read_only) {
    fail(faultWords(OsFault::kReadOnlyFile));
    return false;
  }
  // From here on the path is the link's target, so the rename in commit replaces that file and not
  // the link.
  path_ = target;
  file_RemoveStaleTemporaries(path_.c_str());
  for (unsigned attempt = 0; attempt < 64 && file_ == kNoOsFile; ++attempt) {
    temp_ = temporaryName(path_);
    e = OsError();
    file_ = os_CreateExclusive(temp_, at.exists ? &at : nullptr, e);
    if (file_ == kNoOsFile && e.fault != OsFault::kExists) break;  // a name taken: another one
  }
  if (file_ == kNoOsFile) {
    // The name tried last may belong to someone else's file. With temp_ empty, no later step can
    // delete it.
    temp_.clear();
    fail(faultWords(e));
    return false;
  }
  ok_ = true;
  return true;
}

// After one failure ok_ stays false, so later writes are refused and commit cannot put an
// incomplete file in place.
bool ReplacingFile::write(const void* data, size_t size) {
  if (!ok_ || file_ == kNoOsFile) return false;
  OsError e;
  if (size && !os_WriteAll(file_, data, size, e)) fail(faultWords(e));
  return ok_;
}

// The order matters: the data is flushed and the file closed, each with its errors checked, before
// the rename makes it visible under the final name. A failure at any step leaves a replaced target
// as it was and removes the temporary. Afterwards the object holds no file, so a second commit
// returns false and the destructor has nothing to discard.
bool ReplacingFile::commit() {
  if (file_ == kNoOsFile) return false;
  OsError e;
  // a device or a pipe takes no flush to a disk
  if (ok_ && !temp_.empty() && !os_FlushToDisk(file_, e)) fail(faultWords(e));
  e = OsError();
  if (!os_CloseFile(file_, e)) fail(faultWords(e));
  file_ = kNoOsFile;
  e = OsError();
  if (ok_ && !temp_.empty() && !os_ReplaceFile(temp_, path_, e)) fail(faultWords(e));
  const bool done = ok_;
  if (!done && !temp_.empty()) os_RemoveFile(temp_);
  temp_.clear();
  ok_ = false;
  return done;
}

void ReplacingFile::discard() {
  if (file_ != kNoOsFile) {
    OsError e;
    os_CloseFile(file_, e);
    file_ = kNoOsFile;
    if (!temp_.empty()) os_RemoveFile(temp_);
  }
  temp_.clear();
  ok_ = false;
}

bool file_ReplaceWith(const char* path, const void* data, size_t size) {
  ReplacingFile f;
  // The chain stops at the first failure, and the destructor of f then removes the temporary.
  return f.open(path) && f.write(data, size) && f.commit();
}
