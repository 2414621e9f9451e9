/*
 * Splits a page's path at its last slash of either kind into folder and name, then swaps the
 * extension if one is given.
 */
#include "editor/session/file_start.h"

FileStart filestart_Of(const std::string& page_path, const char* extension) {
  FileStart start;
  const size_t slash = page_path.find_last_of("\\/");
  if (slash != std::string::npos) {
    // The slash is kept for a root: "C:\a.mis" gives "C:\", while "C:\maps\a.mis" gives "C:\maps".
    start.directory = page_path.substr(0, slash == 0 || page_path[slash - 1] == ':' ? slash + 1 : slash);
    start.name = page_path.substr(slash + 1);
  } else {
    start.name = page_path;
  }
  if (start.name.empty() || !extension) return start;
  const size_t dot = start.name.find_last_of('.');
  // A leading dot is part of the name, not an extension.
  if (dot != std::string::npos && dot > 0) start.name.erase(dot);
  start.name += extension;
  return start;
}
