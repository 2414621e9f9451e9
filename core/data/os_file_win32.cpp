// The replacing writer's system services on Windows.
#include <windows.h>

#include <string>

#include "core/data/os_file.h"

namespace {
// Offers the replacing writer's services through the Win32 file calls, with an OsFile holding the
// HANDLE's value, so that INVALID_HANDLE_VALUE and kNoOsFile are both -1. Calls that take an
// OsError turn GetLastError into a fault through errorOf when they fail and leave it untouched
// when they succeed. A replacement runs through create, write, flush, close and rename; the new
// file is opened without sharing, so it has to be closed before it can be renamed.
OsError errorOf(DWORD err) {
  OsError e;
  switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      e.fault = OsFault::kDiskFull;
      break;
    case ERROR_WRITE_PROTECT:
      e.fault = OsFault::kReadOnlyDrive;
      break;
    case ERROR_ACCESS_DENIED:
      e.fault = OsFault::kAccessDenied;
      break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
      e.fault = OsFault::kNoFolder;
      break;
    case ERROR_DIRECTORY:
      e.fault = OsFault::kIsDirectory;
      break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      e.fault = OsFault::kInUse;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      e.fault = OsFault::kExists;
      break;
    case ERROR_CANT_RESOLVE_FILENAME:
      e.fault = OsFault::kTooManyLinks;
      break;
    default: {
      e.fault = OsFault::kOther;
      char text[512] = {};
      const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0,
                                     text, sizeof text, nullptr);
      std::string words(text, n);
      // System messages end in a full stop and a line break; "Some text.\r\n" is cut to "Some
      // text" so that it fits into a longer sentence.
      while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' || words.back() == '.'))
        words.pop_back();
      // When the system has no text for the code, n is 0 and the number is shown instead.
      e.system = words.empty() ? "system error " + std::to_string(err) : words;
    }
  }
  return e;
}

HANDLE handleOf(OsFile f) { return reinterpret_cast<HANDLE>(f); }
}  // namespace

OsFileInfo os_FileInfo(const std::string& path) {
  OsFileInfo info;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return info;
  info.exists = true;
  info.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.regular = !info.directory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
  // Access 0 asks for information alone, and full sharing avoids clashes with programs that have
  // the file open. Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened here.
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    // Names of devices and pipes can pass the attribute test above, so the opened handle has the
    // last word.
    if (GetFileType(h) != FILE_TYPE_DISK) info.regular = false;
    BY_HANDLE_FILE_INFORMATION bhfi;
    if (GetFileInformationByHandle(h, &bhfi)) {
      info.device = bhfi.dwVolumeSerialNumber;
      // The two halves make one 64-bit file number: high 1 and low 2 give 0x100000002. If the
      // handle can't be opened, device and inode stay 0, meaning unknown.
      info.inode = (static_cast<uint64_t>(bhfi.nFileIndexHigh) << 32) | bhfi.nFileIndexLow;
    }
    CloseHandle(h);
  }
  return info;
}

OsFile os_CreateExclusive(const std::string& path, const OsFileInfo*, OsError& error) {
  // CREATE_NEW fails when the name is taken, and the share mode of 0 keeps other programs out
  // until the handle is closed. The like argument is not used on this system.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = errorOf(GetLastError());
    return kNoOsFile;
  }
  return reinterpret_cast<OsFile>(h);
}

OsFile os_OpenExisting(const std::string& path, OsError& error) {
  // Sharing is allowed because the thing opened already exists and others may be using it.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = errorOf(GetLastError());
    return kNoOsFile;
  }
  return reinterpret_cast<OsFile>(h);
}

bool os_WriteAll(OsFile file, const void* data, size_t size, OsError& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB: 2.5 GiB
    // is written as 1, 1 and 0.5.
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handleOf(file), p, chunk, &written, nullptr) || written == 0) {
      // No bytes written and no error code from the system counts as a full disk.
      error = errorOf(written == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError());
      return false;
    }
    p += written;
    size -= written;
  }
  return true;
}

bool os_FlushToDisk(OsFile file, OsError& error) {
  if (FlushFileBuffers(handleOf(file))) return true;
  error = errorOf(GetLastError());
  return false;
}

bool os_CloseFile(OsFile file, OsError& error) {
  if (CloseHandle(handleOf(file))) return true;
  error = errorOf(GetLastError());
  return false;
}

bool os_ReplaceFile(const std::string& from, const std::string& to, OsError& error) {
  // The write-through flag holds the call until the move has reached the disk. Copying is not
  // allowed for, so a move to another volume fails.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  error = errorOf(GetLastError());
  return false;
}

bool os_RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool os_IsOwnRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The attributes are those of the name itself, not of a link's target, so the reparse point bit
  // is enough to refuse links.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

long os_ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool os_ProcessAlive(long pid) {
  if (pid <= 0) return false;
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // Being denied access proves that the process exists; other failures count as not running.
  if (!h) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  // A process that has ended can still be opened while someone holds a handle to it, so its exit
  // code has to be asked for.
  const bool alive = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  CloseHandle(h);
  return alive;
}
