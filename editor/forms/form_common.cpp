/*
 * Formats a list entry of at most 399 characters; a null name reads as empty.
 */
#include "editor/forms/form_common.h"

#include <cstdio>

std::string form_RecordEntry(int number, const char* name) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%2i - %s", number, name ? name : "");
  return buf;
}
