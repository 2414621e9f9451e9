// Windows side of the memory manager's system services.
#include <windows.h>

#include "core/data/os_memory.h"

// Serves small blocks from GlobalAlloc and large ones from VirtualAlloc; the global blocks are
// fixed, so os_GlobalFree can find the handle again from the pointer alone.
void* os_GlobalAlloc(size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, size);
  return h ? GlobalLock(h) : nullptr;
}

void os_GlobalFree(void* p) {
  if (!p) return;
  HGLOBAL h = GlobalHandle(p);
  if (!h) return;
  GlobalUnlock(h);
  GlobalFree(h);
}

void* os_LargeAlloc(size_t size) {
  // VirtualAlloc refuses a size of 0, so one byte is asked for, which yields a whole page.
  return VirtualAlloc(nullptr, size ? size : 1, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);  // comes cleared
}

void os_LargeFree(void* p, size_t) {
  // MEM_RELEASE demands a size of 0 and gives back the whole reservation.
  if (p) VirtualFree(p, 0, MEM_RELEASE);
}

void os_DebugOutput(const char* line) {
  OutputDebugStringA(line);
  OutputDebugStringA("\n");
}
