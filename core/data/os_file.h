// The system services of the replacing writer, one file per platform: files
// created only where no name exists yet, writes flushed to the disk, a rename
// over the target, and the system's reason when one of them fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

using OsFile = intptr_t;
constexpr OsFile kNoOsFile = -1;

// Why a file operation failed, in the kinds a user is told about.
enum class OsFault { kNone, kDiskFull, kReadOnlyDrive, kReadOnlyFile, kAccessDenied, kNoFolder, kIsDirectory, kInUse, kTooManyLinks, kExists, kOther };
struct OsError {
  OsFault fault = OsFault::kNone;
  std::string system;  // the system's own words, for kOther
};

struct OsFileInfo {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  bool read_only = false;  // marked read-only (no owner write permission)
  uint64_t device = 0, inode = 0;  // the same pair: the same file (0 where unknown)
  uint32_t mode = 0;  // the permission bits where the system has them
  uint32_t owner = 0, group = 0;
};

// What path names, following links; exists is false when nothing is there.
OsFileInfo os_FileInfo(const std::string& path);
// Creates path for writing, failing when any file or link of that name
// exists; it is never opened through a link. like (may be null) gives the
// mode and owner to take where the system allows.
OsFile os_CreateExclusive(const std::string& path, const OsFileInfo* like, OsError& error);
// Opens something that already exists for writing in place (a device, a pipe).
OsFile os_OpenExisting(const std::string& path, OsError& error);
bool os_WriteAll(OsFile file, const void* data, size_t size, OsError& error);
// Flushes the file's bytes to the disk.
bool os_FlushToDisk(OsFile file, OsError& error);
bool os_CloseFile(OsFile file, OsError& error);
// Renames from over to, flushing the folder's entry where the system allows.
bool os_ReplaceFile(const std::string& from, const std::string& to, OsError& error);
bool os_RemoveFile(const std::string& path);
// A regular file (not a link) that this user owns: one the writer may have made.
bool os_IsOwnRegularFile(const std::string& path);
long os_ProcessId();
bool os_ProcessAlive(long pid);
