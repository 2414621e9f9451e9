/*
 * Copies and compares C strings, taking a null text as an empty one.
 */
#include "core/data/strings.h"

#include <cstring>

void str_Copy(char* dst, size_t capacity, const char* src) {
  if (!dst || capacity == 0) return;
  if (!src) src = "";
  size_t n = std::strlen(src);
  // A capacity of 16 keeps at most 15 characters, leaving room for the terminator.
  if (n > capacity - 1) n = capacity - 1;
  // memmove allows src to lie inside dst.
  std::memmove(dst, src, n);
  dst[n] = '\0';
}

int str_CompareNoCase(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (;; ++a, ++b) {
    // Unsigned, so that bytes above 127 sort after ASCII.
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}
