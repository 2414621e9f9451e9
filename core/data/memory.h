// The editor's memory manager: two fixed arenas (the main one and the archive
// structures' "third" arena) with first-fit placement and tagged 16-byte block
// headers, and the list-node allocator over the system's
// global memory. Headers keep sizes, ids, tags and links in 32-bit fields (the
// tag as a number, the link as an offset) so the layout is the same on 64-bit
// builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

enum MemArena { kArenaMain = 0, kArenaThird = 1 };

constexpr uint32_t kMainArenaSize = 20971520;     // 20 MiB, set by start-up
constexpr uint32_t kDefaultArenaSize = 15728640;  // 15 MiB
constexpr uint32_t kMemBlockHeaderSize = 16;
constexpr uint32_t kMemFirstId = 16777216;        // 0x1000000

// Sets an arena's size; takes effect at its next mem_Init.
void mem_SetArenaSize(MemArena arena, uint32_t size);
// Obtains the arena's memory (releasing any earlier) and lays down the base block.
int mem_Init(MemArena arena);
// Initialises both arenas with the start-up sizes.
void mem_InitAll();
// Changes whenever the arena is set up anew: blocks of an earlier generation are gone.
uint32_t mem_Generation(MemArena arena);

void* mem_GetMemEx(uint32_t size, uint32_t alignment, const char* tag);
void* mem_GetMem(uint32_t size, uint32_t alignment);
int mem_FreeMem(void* p);
void* mem_GetMemThird(uint32_t size, const char* tag);
int mem_FreeMemThird(void* p);

// Diagnostics: at level 2 and above failed allocations are reported, above 9
// every allocation is traced. Lines go to the sink (the debugger output on
// Windows, stderr natively, unless replaced).
void mem_SetDiagnosticLevel(int level);
using DiagnosticSink = std::function<void(const char* line)>;
void mem_SetDiagnosticSink(DiagnosticSink sink);

// Inspection for diagnostics and tests.
struct MemBlockInfo {
  uint32_t size;
  uint32_t id;
  const char* tag;
  const void* user;
};
int mem_BlockCount(MemArena arena);
bool mem_BlockAt(MemArena arena, int index, MemBlockInfo& out);  // index 0 is the base block
const void* mem_ArenaBase(MemArena arena);

// List nodes from the system's global memory; the user area starts cleared.
void* gmem_Alloc(const char* tag, int32_t size);
void gmem_Free(void* user);
int gmem_LiveCount();
