// The replacing writer's system services on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/data/os_file.h"

namespace {
// Wraps the POSIX calls that replacing a file needs: create a new file exclusively, write it
// whole, flush it, close it, then rename it over the target. An OsFile here is a plain descriptor
// widened to intptr_t. Calls that take an OsError fill it from errno through errorOf when they
// fail and leave it untouched when they succeed. errorOf sorts the code into a kind for the user
// and keeps the system's text just for codes it has no kind for.
OsError errorOf(int err) {
  OsError e;
  switch (err) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    // A file that would pass the size limit is reported like a full disk.
    case EFBIG:
      e.fault = OsFault::kDiskFull;
      break;
    case EROFS:
      e.fault = OsFault::kReadOnlyDrive;
      break;
    case EACCES:
    case EPERM:
      e.fault = OsFault::kAccessDenied;
      break;
    case ENOENT:
    case ENOTDIR:
      e.fault = OsFault::kNoFolder;
      break;
    case EISDIR:
      e.fault = OsFault::kIsDirectory;
      break;
    case ELOOP:
      e.fault = OsFault::kTooManyLinks;
      break;
    case EEXIST:
      e.fault = OsFault::kExists;
      break;
    case ETXTBSY:
      e.fault = OsFault::kInUse;
      break;
    default:
      e.fault = OsFault::kOther;
      e.system = std::strerror(err);
  }
  return e;
}

int fd(OsFile f) { return static_cast<int>(f); }
}  // namespace

OsFileInfo os_FileInfo(const std::string& path) {
  OsFileInfo info;
  struct stat st;
  // Any failure of stat gives exists false, so a path behind a folder that may not be searched
  // looks the same as a missing one.
  if (::stat(path.c_str(), &st) != 0) return info;
  info.exists = true;
  info.regular = S_ISREG(st.st_mode);
  info.directory = S_ISDIR(st.st_mode);
  info.read_only = (st.st_mode & S_IWUSR) == 0;
  info.device = static_cast<uint64_t>(st.st_dev);
  info.inode = static_cast<uint64_t>(st.st_ino);
  info.mode = static_cast<uint32_t>(st.st_mode & 07777);
  info.owner = static_cast<uint32_t>(st.st_uid);
  info.group = static_cast<uint32_t>(st.st_gid);
  return info;
}

OsFile os_CreateExclusive(const std::string& path, const OsFileInfo* like, OsError& error) {
  // only the user can read it until it takes the mode of the file it replaces
  const mode_t mode = like ? 0600 : 0666;
  // With O_EXCL an existing name fails with EEXIST, even a link that leads nowhere, and the caller
  // sees kExists.
  const int f = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (f < 0) {
    error = errorOf(errno);
    return kNoOsFile;
  }
  if (like) {
    // the owner where allowed (as the owner's own user nothing changes), then the mode
    if (::fchown(f, static_cast<uid_t>(like->owner), static_cast<gid_t>(like->group)) != 0)
      [[maybe_unused]] const int kept_group = ::fchown(f, static_cast<uid_t>(-1), static_cast<gid_t>(like->group));
    // The mode comes after the owner because a change of owner can clear the set-user and
    // set-group bits. Unlike the mode given to open, this one is not cut by the umask.
    [[maybe_unused]] const int moded = ::fchmod(f, static_cast<mode_t>(like->mode));
  }
  return f;
}

OsFile os_OpenExisting(const std::string& path, OsError& error) {
  const int f = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (f < 0) {
    error = errorOf(errno);
    return kNoOsFile;
  }
  return f;
}

bool os_WriteAll(OsFile file, const void* data, size_t size, OsError& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd(file), p, size);
    // A signal that arrived before any byte was written just means trying again; a short write is
    // carried on by the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so a full disk is reported in its place.
      error = errorOf(n < 0 ? errno : ENOSPC);
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool os_FlushToDisk(OsFile file, OsError& error) {
  if (::fsync(fd(file)) == 0) return true;
  error = errorOf(errno);
  return false;
}

bool os_CloseFile(OsFile file, OsError& error) {
  if (::close(fd(file)) == 0) return true;
  error = errorOf(errno);
  return false;
}

bool os_ReplaceFile(const std::string& from, const std::string& to, OsError& error) {
  // The name changes over in one step, so others find either the old file or the new one. Both
  // paths must be on the same file system, or rename fails and to stays as it was.
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = errorOf(errno);
    return false;
  }
  // the folder's new entry goes to the disk too
  const std::string dir = std::filesystem::path(to).parent_path().string();
  // The rename has already happened, so a folder that can't be opened is not an error. A bare
  // "a.txt" has an empty parent and uses the current folder.
  const int d = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return true;
}

bool os_RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool os_IsOwnRegularFile(const std::string& path) {
  struct stat st;
  // lstat looks at the name itself, so a link is refused even when it leads to a file of this
  // user.
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

long os_ProcessId() { return static_cast<long>(::getpid()); }

bool os_ProcessAlive(long pid) {
  // kill takes zero and negative numbers as process groups, so they must not reach it.
  if (pid <= 0) return false;
  // Signal 0 sends nothing and only checks that the process is there; EPERM means that it exists
  // but belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
