// Fixed-buffer text helpers and the ASCII case-insensitive compares used for
// every file, section, key, keyword and model name.
#pragma once

#include <cstddef>

constexpr int kShortNameSize = 16;  // file and model names of the definition files

// Copies a text into a fixed buffer, cut to the buffer's size less one.
void str_Copy(char* dst, size_t capacity, const char* src);
template <size_t N>
inline void str_Copy(char (&dst)[N], const char* src) { str_Copy(dst, N, src); }

// ASCII case-insensitive comparison (A-Z fold to a-z, other bytes unchanged).
int str_CompareNoCase(const char* a, const char* b);
inline bool str_EqualNoCase(const char* a, const char* b) { return str_CompareNoCase(a, b) == 0; }
