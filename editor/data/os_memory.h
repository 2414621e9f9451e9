// The few system services the memory manager needs, one file per platform.
#pragma once

#include <cstddef>

// A fixed, locked block of the system's global memory (the C heap natively).
void* os_GlobalAlloc(size_t size);
void os_GlobalFree(void* p);
// One line to the debugger output (stderr natively).
void os_DebugOutput(const char* line);
