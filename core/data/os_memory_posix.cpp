#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/data/os_memory.h"

void* os_GlobalAlloc(size_t size) { return std::malloc(size); }
void os_GlobalFree(void* p) { std::free(p); }

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
// Whole huge pages: a block that ends part of the way into one would keep
// that part in small pages.
size_t largeSize(size_t size) { return ((size ? size : 1) + kHugePage - 1) & ~(kHugePage - 1); }
}  // namespace

void* os_LargeAlloc(size_t size) {
  size = largeSize(size);
  // mapped with a huge page to spare, then cut to a block that starts on a boundary
  const size_t want = size + kHugePage;
  void* raw = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t at = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (at > start) munmap(raw, at - start);
  if (start + want > at + size) munmap(reinterpret_cast<void*>(at + size), start + want - (at + size));
#if defined(MADV_HUGEPAGE)
  madvise(reinterpret_cast<void*>(at), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(at);
}

void os_LargeFree(void* p, size_t size) {
  if (p) munmap(p, largeSize(size));
}

void os_DebugOutput(const char* line) { std::fprintf(stderr, "%s\n", line); }
