// The file layer: every data file is asked for by its bare name and found
// either loose (relative to the layer's root directory, set at start-up) or
// packed inside one of the registered PFF archives. One current file at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxArchives = 16;
constexpr uint32_t kPffHeaderSize = 20;
constexpr uint32_t kPffEntrySize = 32;
constexpr uint32_t kPffLongEntrySize = 36;  // accepted by the model viewer only
constexpr int kPffNameSize = 16;
constexpr int kPffPathSize = 128;

struct PffHeader {
  uint32_t header_size;
  uint32_t signature;
  uint32_t entry_count;
  uint32_t entry_size;
  uint32_t directory_offset;
};

struct PffEntry {
  uint8_t reserved0[2];
  uint8_t flags;  // bit 0: the packed bytes are scrambled
  uint8_t reserved3;
  uint32_t data_offset;
  uint32_t data_size;
  uint32_t reserved12;
  char name[kPffNameSize];
};
constexpr uint8_t kPffEntryScrambled = 0x01;

struct PffArchive;  // opened by pffmgr_Open, kept for the whole run

// ---- file layer ----
// Clears the layer's state, closes the registered archives and forgets the root.
void file_Reset();
// Sets the directory that relative loose names count from (archives, loose
// data files, files created): dir, or the current directory at the time of the
// call when dir is null or empty. Until it is set they count from the current
// directory of the moment. A file dialog that moves the current directory so
// moves nothing the layer finds.
void file_SetRoot(const char* dir);
const std::string& file_Root();
int file_SetLooseFirst(int on);
int file_ExistsEx(const char* name);
int file_OpenEx(const char* name);
int32_t file_Read(void* buffer, int32_t count);
int32_t file_Seek(int32_t offset, int origin);
int file_Close();
int32_t file_FileSizeEx(const char* name);
// The bytes of the file that are really there: its size, or less when a packed
// entry runs past the end of its archive; -1 when found nowhere. Readers check
// a size against it before they allocate.
int64_t file_PresentSizeEx(const char* name);
// Loads the whole file (descrambling a flagged packed entry) into a block of
// exactly its size from the memory manager, tagged "LOADED FILE" or "PFF
// LOADED FILE"; null when found nowhere or out of memory. The caller frees it
// with mem_FreeMem; the size comes from file_FileSizeEx.
void* file_LoadFileEx(const char* name);
// The same load into a vector; false when found nowhere.
bool file_LoadFileEx(const char* name, std::vector<uint8_t>& out);
int file_Create(const char* path);
int32_t file_Write(const void* buffer, int32_t count);

// Writes a file that replaces path only once every byte was written: the
// bytes go to a temporary file of a name of its own, created beside the
// target where no file or link of that name was, flushed to the disk and
// then renamed over the target. A save that cannot finish never destroys the
// previous file and leaves no temporary behind. Through a link the file it
// points to is replaced and the link kept; an existing file keeps its mode
// (and owner where allowed); what is not a regular file (a device, a pipe) is
// written directly. A file marked read-only is not replaced. Temporaries that
// an earlier, killed save of the same target left are removed.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();  // an uncommitted file is discarded
  bool open(const char* path);
  bool write(const void* data, size_t size);
  bool commit();
  // Why the last step failed, in words for the user ("the disk is full").
  const std::string& error() const { return error_; }

 private:
  void fail(const std::string& reason);
  void discard();
  std::string path_;  // the file finally written: the target of any link
  std::string temp_;  // empty when the target is written directly
  intptr_t file_ = -1;
  bool ok_ = false;
  std::string error_;
};
bool file_ReplaceWith(const char* path, const void* data, size_t size);
// The reason the last failed write of this thread gave (ReplacingFile,
// file_ReplaceWith), in words for the user; empty when the last write worked.
const std::string& file_LastWriteError();
// The temporaries that killed saves of path left beside it: their names end
// in kTempMark, a process number and a tag. Only regular files of this user
// whose process is gone are removed.
constexpr char kTempMark[] = ".kvtmp-";
void file_RemoveStaleTemporaries(const char* path);
// While one lives (a batch writing many files), a folder is looked through
// for stale temporaries once: the first save into it notes every target's,
// and each save there removes those of its own target. Temporaries that
// appear after that look wait for a later run.
class StaleTemporaryScan {
 public:
  StaleTemporaryScan();
  ~StaleTemporaryScan();
  StaleTemporaryScan(const StaleTemporaryScan&) = delete;
  StaleTemporaryScan& operator=(const StaleTemporaryScan&) = delete;
};
// From now on the temporaries' tags count up from first, so that a test can
// plant links at the names the writer will try.
void file_FixTemporaryTags(uint32_t first);

// Reads a loose file whole, outside the layer's search (mission text files).
// False, with out empty, when it cannot be opened or read (a directory too).
bool file_ReadWholeLoose(const char* path, std::vector<uint8_t>& out);

// The same file read from start to end a block at a time, so that a large
// file need not be held whole.
class LooseReader {
 public:
  LooseReader() = default;
  LooseReader(const LooseReader&) = delete;
  LooseReader& operator=(const LooseReader&) = delete;
  ~LooseReader();
  // False when it cannot be opened (a directory too).
  bool open(const char* path);
  // Up to n bytes; 0 at the end or after a read error.
  size_t read(void* to, size_t n);
  bool failed() const { return failed_; }

 private:
  void* file_ = nullptr;
  bool failed_ = false;
};

// ---- archive manager ----
PffArchive* pffmgr_Open(const char* path);
// Closes the archive's file and releases its record.
void pffmgr_Close(PffArchive* archive);
// Takes the archive into the first empty slot; with all 16 taken it is closed.
void pffmgr_Register(PffArchive* archive);
// Closes the registered archives, then opens and registers the given paths in order.
void pffmgr_SetArchives(const char* first, const char* second, const char* third);
const PffEntry* pffmgr_FindEntry(const char* name, PffArchive* archive);
int pffmgr_RegisteredCount();
PffArchive* pffmgr_Slot(int slot);
const char* pffmgr_Path(const PffArchive* archive);
const PffEntry* pffmgr_Entries(const PffArchive* archive);
uint32_t pffmgr_EntryCount(const PffArchive* archive);

// The editor's start-up archive set: the root becomes dir ("" = the current
// directory), then "da2.pff", "terrains.pff" and, when the file "da2.cd" there
// names an installation medium, its "\DI2RUVOR\terrains.pff"; then loose
// files first.
void file_SetUpGameArchives(const char* dir);
