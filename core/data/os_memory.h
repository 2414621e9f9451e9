// The few system services the memory manager needs, one file per platform.
#pragma once

#include <cstddef>

// A fixed, locked block of the system's global memory (the C heap natively).
void* os_GlobalAlloc(size_t size);
void os_GlobalFree(void* p);
// A large block that comes cleared and costs nothing until it is used:
// pages straight from the system, in huge pages where it offers them. Null
// when there is no memory; freed with os_LargeFree and the same size.
void* os_LargeAlloc(size_t size);
void os_LargeFree(void* p, size_t size);
// One line to the debugger output (stderr natively).
void os_DebugOutput(const char* line);
