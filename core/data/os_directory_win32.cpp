// The directory search of the Windows build: find-first and find-next.
#include <windows.h>

#include "core/data/utilities.h"

// Runs the system's find-first and find-next, which do the wildcard matching themselves, and
// passes each entry to the callback with its attribute bits translated to the kDirAttr values.
// False means that the search could not start, which includes a pattern that matches nothing.
bool os_FindFilesImpl(const char* pattern, void (*found)(const OsFindEntry&, void*), void* user) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(pattern, &fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  // The first entry arrives together with the handle, so the body has to run before FindNextFileA
  // overwrites fd.
  do {
    OsFindEntry e = {};
    e.name = fd.cFileName;
    e.size = fd.nFileSizeLow;
    const DWORD a = fd.dwFileAttributes;
    e.archive = (a & FILE_ATTRIBUTE_ARCHIVE) != 0;
    if (a & FILE_ATTRIBUTE_COMPRESSED) e.attributes |= kDirAttrCompressed;
    if (a & FILE_ATTRIBUTE_DIRECTORY) e.attributes |= kDirAttrDirectory;
    if (a & FILE_ATTRIBUTE_HIDDEN) e.attributes |= kDirAttrHidden;
    if (a & FILE_ATTRIBUTE_NORMAL) e.attributes |= kDirAttrNormal;
    if (a & FILE_ATTRIBUTE_READONLY) e.attributes |= kDirAttrReadOnly;
    if (a & FILE_ATTRIBUTE_SYSTEM) e.attributes |= kDirAttrSystem;
    if (a & FILE_ATTRIBUTE_TEMPORARY) e.attributes |= kDirAttrTemporary;
    found(e, user);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return true;
}
