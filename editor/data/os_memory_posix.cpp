/*
 * Forwards the memory calls to malloc and free; a failed allocation returns null.
 */
#include <cstdio>
#include <cstdlib>

#include "editor/data/os_memory.h"

void* os_GlobalAlloc(size_t size) { return std::malloc(size); }
void os_GlobalFree(void* p) { std::free(p); }
void os_DebugOutput(const char* line) { std::fprintf(stderr, "%s\n", line); }
