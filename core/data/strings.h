// Fixed-buffer text helpers and the ASCII case-insensitive compares used for
// every file, section, key, keyword and model name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int kShortNameSize = 16;  // file and model names of the definition files

// Copies a text into a fixed buffer, cut to the buffer's size less one.
void str_Copy(char* dst, size_t capacity, const char* src);
template <size_t N>
inline void str_Copy(char (&dst)[N], const char* src) { str_Copy(dst, N, src); }

// ASCII case-insensitive comparison (A-Z fold to a-z, other bytes unchanged).
int str_CompareNoCase(const char* a, const char* b);
inline bool str_EqualNoCase(const char* a, const char* b) { return str_CompareNoCase(a, b) == 0; }

// Writes v in decimal at p (at most eleven characters, no terminator) and
// returns the end: the same text as std::to_chars, inline for the writers.
inline char* str_FormatInt(char* p, int32_t v) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  uint32_t u = static_cast<uint32_t>(v);
  if (v < 0) {
    *p++ = '-';
    u = 0u - u;
  }
  if (u < 10) {  // the most common numbers of all, zeros among them
    *p = static_cast<char>('0' + u);
    return p + 1;
  }
  // the digits from the bit length (each bit is 0.30103 decimal digits), one compare to settle
  static constexpr uint32_t kPowers[] = {1,      10,      100,      1000,      10000,
                                         100000, 1000000, 10000000, 100000000, 1000000000};
  const int bits = 32 - __builtin_clz(u);
  int digits = (bits * 1233) >> 12;
  digits += u >= kPowers[digits];
  char* const end = p + digits;
  char* q = end;
  while (u >= 100) {
    const uint32_t pair = (u % 100) * 2;
    u /= 100;
    q -= 2;
    std::memcpy(q, kPairs + pair, 2);
  }
  if (u >= 10) {
    q -= 2;
    std::memcpy(q, kPairs + u * 2, 2);
  } else {
    *--q = static_cast<char>('0' + u);
  }
  return end;
}
