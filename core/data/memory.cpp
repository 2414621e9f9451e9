/*
 * Hands out memory in two separate ways. Arena blocks are carved from one fixed piece of storage:
 * their headers form a list in address order, an allocation links a header into the first gap that
 * fits, and a free only unlinks it, so gaps need no list of their own and neighbouring ones merge
 * by themselves. Setting an arena up again discards all its blocks. The gmem nodes are allocated
 * one by one through os_GlobalAlloc and kept in a doubly linked list.
 */
#include "core/data/memory.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/os_memory.h"

namespace {

constexpr uint32_t kNoBlock = 0xFFFFFFFFu;

// Block header as laid down in the arena: four 32-bit words.
struct BlockHeader {
  uint32_t size;
  uint32_t id;
  uint32_t tag;   // index into the tag registry, 0 = none
  uint32_t next;  // offset of the next header in the arena, kNoBlock at the end
};
static_assert(sizeof(BlockHeader) == kMemBlockHeaderSize, "block headers are 16 bytes");

struct Arena {
  std::unique_ptr<uint8_t[]> storage;
  uint8_t* base = nullptr;  // 16-byte aligned start inside storage
  uint32_t size = 0;
  uint32_t next_id = kMemFirstId;
  uint32_t wanted_size = kDefaultArenaSize;
  bool tried = false;  // mem_Init ran (an arena is set up on first use otherwise)
  // Goes up with each mem_Init, even a failed one, so a changed value means that earlier pointers
  // into the arena are dead.
  uint32_t generation = 0;
};

Arena g_arenas[2];
MemArena g_current = kArenaMain;
int g_level = 2;
DiagnosticSink g_sink;

// Tags are constant texts; the header keeps a number for each.
std::vector<const char*>& tags() {
  static std::vector<const char*> t = {nullptr, "MemMgr Base"};
  return t;
}
// Tags are compared by address, not by text, and the pointer itself is kept, so a tag must stay
// valid as long as the registry is used.
uint32_t tagNumber(const char* tag) {
  if (!tag) return 0;
  auto& t = tags();
  for (uint32_t i = 1; i < t.size(); ++i)
    if (t[i] == tag) return i;
  t.push_back(tag);
  return static_cast<uint32_t>(t.size() - 1);
}

void diag(const std::string& line) {
  if (g_sink) g_sink(line.c_str());
  else os_DebugOutput(line.c_str());
}

BlockHeader* header(Arena& a, uint32_t offset) {
  return reinterpret_cast<BlockHeader*>(a.base + offset);
}

// The mask works only when alignment is a power of two: 37 to 16 is 52 with the low four bits
// cleared, 48.
uint64_t roundUp(uint64_t v, uint64_t alignment) { return (v + alignment - 1) & ~(alignment - 1); }

}  // namespace

void mem_SetArenaSize(MemArena arena, uint32_t size) { g_arenas[arena].wanted_size = size; }

int mem_Init(MemArena which) {
  Arena& a = g_arenas[which];
  // Set before anything can fail, so a failed setup is not tried again by each allocation.
  a.tried = true;
  ++a.generation;
  a.storage.reset();
  a.base = nullptr;
  a.size = 0;
  a.next_id = kMemFirstId;
  const uint32_t size = a.wanted_size;
  if (size < kMemBlockHeaderSize) return -1;
  a.storage.reset(new (std::nothrow) uint8_t[size + 15u]);
  if (!a.storage) return -1;
  a.base = reinterpret_cast<uint8_t*>(roundUp(reinterpret_cast<uintptr_t>(a.storage.get()), 16));
  a.size = size;
  BlockHeader* b = header(a, 0);
  // The base block is empty and never freed; it gives every other block a predecessor to be linked
  // from.
  b->size = 0;
  b->id = a.next_id++;
  b->tag = tagNumber(tags()[1]);
  b->next = kNoBlock;
  return 0;
}

void mem_InitAll() {
  mem_SetArenaSize(kArenaMain, kMainArenaSize);
  mem_Init(kArenaMain);
  mem_Init(kArenaThird);
}

uint32_t mem_Generation(MemArena arena) { return g_arenas[arena].generation; }

void* mem_GetMemEx(uint32_t size, uint32_t alignment, const char* tag) {
  Arena& a = g_arenas[g_current];
  if (!a.tried) mem_Init(g_current);
  const char* shown = tag ? tag : "";
  if (g_level > 9) diag("mem_GetMemEx(): " + std::to_string(size) + " bytes ('" + shown + "')");
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) alignment = 4;
  if (a.base) {
    const uint64_t base = reinterpret_cast<uintptr_t>(a.base);
    const uint64_t end = base + a.size;
    uint32_t at = 0;
    for (;;) {
      BlockHeader* b = header(a, at);
      // first fit: the earliest user area after this block and room for a header
      const uint64_t candidate = roundUp(base + at + kMemBlockHeaderSize + b->size + kMemBlockHeaderSize, alignment);
      const uint64_t limit = b->next == kNoBlock ? end : base + b->next;
      // The first test must come first: limit - candidate would wrap if candidate lay past limit.
      if (candidate <= limit && size <= limit - candidate) {
        // In a new arena, 100 bytes aligned to 16 land at offset 32 with their header at 16; for a
        // second such block 148 is rounded up to 160, its header at 144.
        const uint32_t offset = static_cast<uint32_t>(candidate - kMemBlockHeaderSize - base);
        BlockHeader* n = header(a, offset);
        n->size = size;
        n->id = a.next_id++;
        n->tag = tagNumber(tag);
        n->next = b->next;
        b->next = offset;
        return a.base + offset + kMemBlockHeaderSize;
      }
      if (b->next == kNoBlock) break;
      at = b->next;
    }
  }
  if (g_level >= 2)
    diag("mem_GetMemEx(): Failed to allocate " + std::to_string(size) + " bytes ('" + shown + "')");
  return nullptr;
}

void* mem_GetMem(uint32_t size, uint32_t alignment) { return mem_GetMemEx(size, alignment, nullptr); }

namespace {
int freeIn(MemArena which, void* p) {
  Arena& a = g_arenas[which];
  if (!p || !a.base) return -1;
  const uint8_t* user = static_cast<const uint8_t*>(p);
  // The upper bound is included because a block of 0 bytes can sit right at the arena's end.
  if (user < a.base + kMemBlockHeaderSize || user > a.base + a.size) return -1;
  const uint64_t target = static_cast<uint64_t>(user - a.base) - kMemBlockHeaderSize;
  uint32_t at = 0;
  for (;;) {
    BlockHeader* b = header(a, at);
    // The walk compares header offsets and never reads at p, so a pointer that starts no linked
    // block ends here with -1, and so does the base block, which no header has as its next.
    if (b->next == kNoBlock) return -1;
    if (b->next == target) {
      b->next = header(a, b->next)->next;
      return 0;
    }
    at = b->next;
  }
}

// mem_GetMemEx works on g_current, so that is switched for this one call and put back even when
// the result is null.
void* inArena(MemArena which, uint32_t size, uint32_t alignment, const char* tag) {
  const MemArena saved = g_current;
  g_current = which;
  void* p = mem_GetMemEx(size, alignment, tag);
  g_current = saved;
  return p;
}
}  // namespace

int mem_FreeMem(void* p) { return freeIn(kArenaMain, p); }
void* mem_GetMemThird(uint32_t size, const char* tag) { return inArena(kArenaThird, size, 4, tag); }
int mem_FreeMemThird(void* p) { return freeIn(kArenaThird, p); }

void mem_SetDiagnosticLevel(int level) { g_level = level; }
void mem_SetDiagnosticSink(DiagnosticSink sink) { g_sink = std::move(sink); }

// The base block counts too: 1 for an arena with nothing allocated, 0 for one that is not set up.
int mem_BlockCount(MemArena which) {
  Arena& a = g_arenas[which];
  if (!a.base) return 0;
  int n = 1;
  for (uint32_t at = 0; header(a, at)->next != kNoBlock; at = header(a, at)->next) ++n;
  return n;
}

// Index 0 is the base block and the order is by address, not by age; out is left untouched on
// false.
bool mem_BlockAt(MemArena which, int index, MemBlockInfo& out) {
  Arena& a = g_arenas[which];
  if (!a.base || index < 0) return false;
  uint32_t at = 0;
  for (int i = 0; i < index; ++i) {
    at = header(a, at)->next;
    if (at == kNoBlock) return false;
  }
  const BlockHeader* b = header(a, at);
  out.size = b->size;
  out.id = b->id;
  out.tag = tags()[b->tag];
  out.user = a.base + at + kMemBlockHeaderSize;
  return true;
}

const void* mem_ArenaBase(MemArena which) { return g_arenas[which].base; }

// ---- list nodes ----

namespace {
// 28-byte header in front of the user area, then the tag copy.
struct GNode {
  void* handle;
  int32_t size;
  int32_t id;
  char* tag;
  int32_t zero;
  GNode* next;
  GNode* prev;
};
GNode* g_live = nullptr;
int g_liveCount = 0;
int32_t g_nextNodeId = 0;
}  // namespace

void* gmem_Alloc(const char* tag, int32_t size) {
  if (size <= 0) return nullptr;
  if (!tag) tag = "";
  const size_t tag_len = std::strlen(tag);
  // One allocation holds the node, the user area and the tag copy: 10 bytes tagged "abc" take
  // sizeof(GNode) + 14.
  const size_t total = sizeof(GNode) + static_cast<size_t>(size) + tag_len + 1;
  void* block = os_GlobalAlloc(total);
  if (!block) return nullptr;
  GNode* n = static_cast<GNode*>(block);
  uint8_t* user = static_cast<uint8_t*>(block) + sizeof(GNode);
  n->handle = block;
  n->size = size;
  n->id = g_nextNodeId++;
  n->tag = reinterpret_cast<char*>(user + size);
  std::memcpy(n->tag, tag, tag_len + 1);
  n->zero = 0;
  n->prev = nullptr;
  n->next = g_live;
  if (g_live) g_live->prev = n;
  g_live = n;
  ++g_liveCount;
  std::memset(user, 0, static_cast<size_t>(size));
  return user;
}

// user must come from gmem_Alloc, as the node is found by stepping back sizeof(GNode) bytes.
void gmem_Free(void* user) {
  if (!user) return;
  GNode* n = reinterpret_cast<GNode*>(static_cast<uint8_t*>(user) - sizeof(GNode));
  std::memset(user, 0xDD, static_cast<size_t>(n->size));
  if (n->prev) n->prev->next = n->next;
  else g_live = n->next;
  if (n->next) n->next->prev = n->prev;
  --g_liveCount;
  // Comes last because the node itself lies in the block being released.
  os_GlobalFree(n->handle);
}

int gmem_LiveCount() { return g_liveCount; }
