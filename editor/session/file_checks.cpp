/*
 * Tests the start of a file for binary content and builds the texts shown around opening and
 * saving, each looked up by key with an English fallback.
 */
#include "editor/session/file_checks.h"

#include "core/data/text_format.h"
#include "core/data/text_table.h"

bool filecheck_LooksBinary(const uint8_t* bytes, size_t size) {
  // At most 512 bytes are examined, so control characters further on go unnoticed. An empty buffer
  // is not binary, and bytes from 128 up pass, which admits accented letters.
  const size_t n = size < 512 ? size : 512;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = bytes[i];
    if (c >= 32 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 26) continue;
    return true;
  }
  return false;
}

std::string filecheck_NotTextMessage(const std::string& path) {
  return text_Format(text_GetOr("Dialog Message", "OPEN_NOT_TEXT",
                                "%s is not a mission text file: it begins with binary data"),
                     {path});
}

std::string filecheck_SaveFailedQuestion(const std::string& path, const std::string& reason) {
  return text_Format(text_GetOr("Dialog Message", "SAVE_FAILED_SAVE_AS?",
                                "%s could not be written: %s\n\nSave the mission under another name?"),
                     {path, reason});
}

std::string filecheck_ReadOnlyMark() { return text_GetOr("Dialog Message", "READ_ONLY_MARK", " (read-only)"); }
