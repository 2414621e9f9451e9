/*
 * Checks the arena allocator: where blocks land, how freed space is taken again, which pointers a
 * free refuses and what reaches the diagnostic sink. The tests on the fixture start from a freshly
 * initialised main arena of 4096 bytes, so block indexes and addresses can be worked out from its
 * base. List nodes and whole-file loads run on the same fixture, while the large system blocks
 * need no arena and stand alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/file_layer.h"
#include "core/data/memory.h"
#include "core/data/os_memory.h"
#include "tests/unit/builders.h"

namespace {

class Memory : public ::testing::Test {
 protected:
  void SetUp() override {
    mem_SetArenaSize(kArenaMain, 4096);
    ASSERT_EQ(mem_Init(kArenaMain), 0);
    // The sink captures this, so TearDown has to unset it before lines_ is destroyed.
    mem_SetDiagnosticSink([this](const char* line) { lines_.emplace_back(line); });
  }
  void TearDown() override {
    mem_SetDiagnosticSink(nullptr);
    mem_SetDiagnosticLevel(2);
    mem_InitAll();
  }
  uintptr_t base() const { return reinterpret_cast<uintptr_t>(mem_ArenaBase(kArenaMain)); }
  std::vector<std::string> lines_;
};

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
// Adding 15 and clearing the low four bits rounds up to a multiple of 16: 33 becomes 48, 32 stays
// 32.
uintptr_t up16(uintptr_t v) { return (v + 15) & ~uintptr_t(15); }

TEST_F(Memory, FirstFitPlacementAndIds) {
  void* a = mem_GetMemEx(100, 16, "A");
  void* b = mem_GetMemEx(100, 16, "B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(addr(a), up16(base() + 32));
  // a is a multiple of 16, so 100 + 16 = 116 bytes further on rounds up to a + 128.
  EXPECT_EQ(addr(b), up16(addr(a) + 100 + 16));
  MemBlockInfo info;
  ASSERT_TRUE(mem_BlockAt(kArenaMain, 0, info));
  EXPECT_STREQ(info.tag, "MemMgr Base");
  EXPECT_EQ(info.id, 16777216u);  // ids start at 0x1000000
  ASSERT_TRUE(mem_BlockAt(kArenaMain, 2, info));
  EXPECT_STREQ(info.tag, "B");
  EXPECT_EQ(info.id, 16777218u);
  EXPECT_EQ(info.size, 100u);
}

TEST_F(Memory, FreedSpaceIsReusedAndLargerBlocksGoAfterTheLast) {
  void* a = mem_GetMem(200, 4);
  void* b = mem_GetMem(200, 4);
  void* c = mem_GetMem(200, 4);
  ASSERT_EQ(mem_FreeMem(a), 0);
  void* small = mem_GetMem(150, 4);
  EXPECT_EQ(small, a);
  // The hole left by the first block had 200 bytes, too few for 400 even before small took 150 of
  // them.
  void* big = mem_GetMem(400, 4);
  EXPECT_GT(addr(big), addr(c));
  EXPECT_EQ(mem_FreeMem(small), 0);
  EXPECT_EQ(mem_FreeMem(small), -1);  // freeing twice
  EXPECT_EQ(mem_FreeMem(nullptr), -1);
  EXPECT_EQ(mem_FreeMem(static_cast<char*>(b) + 1), -1);
  int x;
  EXPECT_EQ(mem_FreeMem(&x), -1);
}

TEST_F(Memory, ExhaustionFailsAndReports) {
  const int before = mem_BlockCount(kArenaMain);
  // The largest 32-bit size: a header added to it in 32 bits would wrap to a small number, yet the
  // request must fail.
  EXPECT_EQ(mem_GetMemEx(0xFFFFFFFFu, 16, "HUGE"), nullptr);
  EXPECT_EQ(mem_GetMemEx(4096, 4, "FULL"), nullptr);
  EXPECT_EQ(mem_BlockCount(kArenaMain), before);
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[0], "mem_GetMemEx(): Failed to allocate 4294967295 bytes ('HUGE')");
  // At level 1 a failed request adds no line; at level 10 even a successful one does.
  mem_SetDiagnosticLevel(1);
  mem_GetMem(100000, 4);
  EXPECT_EQ(lines_.size(), 2u);
  mem_SetDiagnosticLevel(10);
  mem_GetMemEx(8, 4, "T");
  EXPECT_EQ(lines_.back(), "mem_GetMemEx(): 8 bytes ('T')");
}

TEST_F(Memory, ThirdArena) {
  void* t = mem_GetMemThird(64, "PFF STRUCT");
  ASSERT_TRUE(t);
  EXPECT_EQ(mem_FreeMem(t), -1);  // a block is freed through its own arena
  EXPECT_EQ(mem_FreeMemThird(t), 0);
  // the main arena stays current
  void* m = mem_GetMem(8, 4);
  EXPECT_EQ(mem_FreeMem(m), 0);
}

TEST_F(Memory, ListNodes) {
  EXPECT_EQ(gmem_Alloc("_STRINGLIST", 0), nullptr);
  // Counted as a difference, so nodes that were live before the test do not matter.
  const int live = gmem_LiveCount();
  auto* p = static_cast<unsigned char*>(gmem_Alloc("_STRINGLIST_ENTRY", 32));
  auto* q = static_cast<unsigned char*>(gmem_Alloc(nullptr, 8));
  ASSERT_TRUE(p && q);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(gmem_LiveCount(), live + 2);
  gmem_Free(p);
  gmem_Free(q);
  EXPECT_EQ(gmem_LiveCount(), live);
}

TEST_F(Memory, WholeFileLoadsComeFromTheArena) {
  mem_SetArenaSize(kArenaMain, kMainArenaSize);
  mem_Init(kArenaMain);
  TempDir dir(true);
  dir.write("da2.pff", PffBuilder().add("p.txt", bytesOf("packed")).build());
  dir.write("l.txt", "loose");
  file_Reset();
  pffmgr_SetArchives("da2.pff", nullptr, nullptr);
  file_SetLooseFirst(1);
  void* loose = file_LoadFileEx("l.txt");
  void* packed = file_LoadFileEx("p.txt");
  ASSERT_TRUE(loose && packed);
  EXPECT_EQ(std::string(static_cast<char*>(packed), 6), "packed");
  MemBlockInfo info;
  // Block 0 is the arena's own base block, so the two loads are blocks 1 and 2 in call order.
  ASSERT_TRUE(mem_BlockAt(kArenaMain, 1, info));
  EXPECT_STREQ(info.tag, "LOADED FILE");
  ASSERT_TRUE(mem_BlockAt(kArenaMain, 2, info));
  EXPECT_STREQ(info.tag, "PFF LOADED FILE");
  EXPECT_EQ(file_LoadFileEx("absent.txt"), nullptr);
  mem_FreeMem(loose);
  mem_FreeMem(packed);
  file_Reset();
}

TEST(LargeBlocks, ComeClearedAndHoldWhatIsWritten) {
  for (const size_t size : {size_t(1), size_t(4096), size_t(1700000), size_t(5) << 20}) {
    uint8_t* p = static_cast<uint8_t*>(os_LargeAlloc(size));
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[size - 1], 0);
    EXPECT_EQ(p[size / 2], 0);
    p[size - 1] = 2;
    p[0] = 1;
    EXPECT_EQ(p[0], 1);
    // With size 1 the first and last byte are the same, and the later write of 1 wins.
    EXPECT_EQ(p[size - 1], size == 1 ? 1 : 2);
    os_LargeFree(p, size);
  }
  os_LargeFree(nullptr, 10);  // nothing to free
}

}  // namespace
