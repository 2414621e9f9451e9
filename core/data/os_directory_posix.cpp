// The directory search of the native build: the POSIX directory calls, with
// the pattern's file part matched like the system's find-first (* and ?,
// case-insensitively) and the attributes mapped where POSIX has them.
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "core/data/utilities.h"

namespace {

// Walks one folder with readdir, keeps the names that match the pattern's last part and hands each
// to the callback as an OsFindEntry. The pattern is split at its last slash of either kind, so
// wildcards work in the file part alone. Matching recurses at each star: the rest of the pattern
// is tried at every remaining position of the name. The result tells whether a name matched, so an
// opened folder without a match gives false.
bool findMatch(const char* t, const char* p) {
  for (; *p; ++p) {
    if (*p == '*') {
      for (const char* s = t;; ++s) {
        if (findMatch(s, p + 1)) return true;
        // The end of the name is tried before giving up, so a trailing star also matches nothing
        // at all.
        if (!*s) return false;
      }
    }
    if (!*t) return false;
    if (*p != '?') {
      char a = *t, b = *p;
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
      if (a != b) return false;
    }
    ++t;
  }
  return !*t;
}

}  // namespace

bool os_FindFilesImpl(const char* pattern, void (*found)(const OsFindEntry&, void*), void* user) {
  std::string p(pattern);
  const size_t slash = p.find_last_of("\\/");
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  const std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool any = false;
  while (dirent* de = readdir(d)) {
    if (!findMatch(de->d_name, file.c_str())) continue;
    struct stat st;
    const std::string full = dir + "/" + de->d_name;
    OsFindEntry e = {};
    e.name = de->d_name;
    if (stat(full.c_str(), &st) == 0) {
      e.size = static_cast<uint64_t>(st.st_size);
      if (S_ISDIR(st.st_mode)) e.attributes |= kDirAttrDirectory;
      if (!(st.st_mode & S_IWUSR)) e.attributes |= kDirAttrReadOnly;
    }
    // A leading dot marks a hidden name, but the folder entries "." and ".." are left out: ".cfg"
    // is hidden, ".." is not.
    if (de->d_name[0] == '.' && de->d_name[1] && !(de->d_name[1] == '.' && !de->d_name[2]))
      e.attributes |= kDirAttrHidden;
    if (!e.attributes) e.attributes = kDirAttrNormal;
    any = true;
    found(e, user);
  }
  closedir(d);
  return any;
}
