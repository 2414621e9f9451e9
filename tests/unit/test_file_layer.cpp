#include <gtest/gtest.h>

#include "editor/data/file_layer.h"
#include "editor/data/text_table.h"
#include "tests/unit/builders.h"

namespace {

class FileLayer : public ::testing::Test {
 protected:
  FileLayer() : dir_(true) {}
  void SetUp() override { file_Reset(); }
  void TearDown() override { file_Reset(); }
  std::string load(const char* name) {
    Bytes b;
    if (!file_LoadFileEx(name, b)) return "<none>";
    return std::string(b.begin(), b.end());
  }
  TempDir dir_;
};

TEST_F(FileLayer, StartUpSearchOrder) {
  dir_.write("da2.pff", PffBuilder()
                            .add("text.bin", bytesOf("da2 text"))
                            .add("both.txt", bytesOf("from da2"))
                            .add("dup.txt", bytesOf("first"))
                            .add("dup.txt", bytesOf("second"))
                            .build());
  dir_.write("terrains.pff", PffBuilder()
                                 .add("both.txt", bytesOf("from terrains"))
                                 .add("hill.trn", bytesOf("terrain def"))
                                 .build());
  dir_.write("text.bin", "loose text");
  file_SetUpGameArchives("");
  EXPECT_EQ(pffmgr_RegisteredCount(), 2);
  EXPECT_EQ(load("text.bin"), "loose text");  // loose first after start-up
  EXPECT_EQ(load("both.txt"), "from da2");
  EXPECT_EQ(load("DUP.TXT"), "first");
  EXPECT_EQ(load("HILL.trn"), "terrain def");
  EXPECT_EQ(load("sub/hill.trn"), "<none>");
  EXPECT_EQ(file_ExistsEx("hill.trn"), 1);
  EXPECT_EQ(file_ExistsEx("nothing"), 0);
  EXPECT_EQ(file_FileSizeEx("both.txt"), 8);
  EXPECT_EQ(file_FileSizeEx("nothing"), -1);
  EXPECT_EQ(file_OpenEx("nothing"), -1);
}

TEST_F(FileLayer, MediumFromDa2Cd) {
  dir_.write("da2.cd", "Q:");
  file_SetUpGameArchives("");
  // neither the local archives nor the medium exist here: nothing registered
  EXPECT_EQ(pffmgr_RegisteredCount(), 0);
  dir_.write("terrains.pff", PffBuilder().add("a", bytesOf("local")).build());
  file_SetUpGameArchives("");
  EXPECT_EQ(pffmgr_RegisteredCount(), 1);
  EXPECT_STREQ(pffmgr_Path(pffmgr_Slot(0)), "terrains.pff");
#if !defined(_WIN32)
  // natively the medium's path is a plain file name with backslashes in it
  dir_.write("Q:\\DI2RUVOR\\terrains.pff",
             PffBuilder().add("a", bytesOf("medium")).add("b", bytesOf("only on the medium")).build());
  file_SetUpGameArchives("");
  ASSERT_EQ(pffmgr_RegisteredCount(), 2);
  EXPECT_EQ(load("a"), "local");  // the local terrains.pff comes before the medium's
  EXPECT_EQ(load("b"), "only on the medium");
#endif
}

TEST_F(FileLayer, BadHeaderIsNotRegisteredAndSeventeenthIgnored) {
  dir_.write("bad.pff", PffBuilder().add("a.txt", bytesOf("bad")).headerSize(19).build());
  dir_.write("good.pff", PffBuilder().add("a.txt", bytesOf("good")).build());
  pffmgr_SetArchives("bad.pff", "good.pff", nullptr);
  EXPECT_EQ(pffmgr_RegisteredCount(), 1);
  EXPECT_EQ(load("a.txt"), "good");
  for (int i = 0; i < 16; ++i) pffmgr_Register(pffmgr_Open("good.pff"));
  EXPECT_EQ(pffmgr_RegisteredCount(), 16);
}

TEST_F(FileLayer, ScrambledEntriesAreDescrambledOnlyByWholeLoads) {
  dir_.write("da2.pff", PffBuilder()
                            .add("secret.txt", bytesOf("plain words"), true)
                            .add("next.txt", bytesOf("ABCDEFGH"))
                            .build());
  pffmgr_SetArchives("da2.pff", nullptr, nullptr);
  EXPECT_EQ(load("secret.txt"), "plain words");
  ASSERT_GE(file_OpenEx("secret.txt"), 0);
  char buf[11];
  EXPECT_EQ(file_Read(buf, 11), 11);
  EXPECT_NE(std::string(buf, 11), "plain words");
  file_Close();
}

TEST_F(FileLayer, PackedReadsAndSeeksRunPastTheEntry) {
  dir_.write("da2.pff",
             PffBuilder().add("a.txt", bytesOf("0123456789")).add("b.txt", bytesOf("ABCDEFGH")).build());
  pffmgr_SetArchives("da2.pff", nullptr, nullptr);
  ASSERT_GE(file_OpenEx("a.txt"), 0);
  EXPECT_EQ(file_Seek(-4, 2), 6);
  char buf[10];
  EXPECT_EQ(file_Read(buf, 10), 10);
  EXPECT_EQ(std::string(buf, 10), "6789ABCDEF");
  EXPECT_EQ(file_Seek(2, 0), 2);
  EXPECT_EQ(file_Seek(3, 1), 5);
  EXPECT_EQ(file_Read(buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "56");
  // measuring moves the position to the end of the entry
  EXPECT_EQ(file_FileSizeEx("a.txt"), 10);
  EXPECT_EQ(file_Read(buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "AB");
  file_Close();
}

TEST_F(FileLayer, LooseFilesCreateAndWrite) {
  ASSERT_GE(file_Create("out.bin"), 0);
  EXPECT_EQ(file_Write("hello", 5), 5);
  file_Close();
  EXPECT_EQ(load("out.bin"), "hello");
  EXPECT_EQ(file_Create("no/such/dir/out.bin"), -1);
  EXPECT_EQ(file_Read(nullptr, 0), 0);
}

TEST_F(FileLayer, DamagedArchivesNeverReadOutside) {
  Bytes good = PffBuilder().add("a.txt", bytesOf("0123456789")).build();
  for (size_t n = 0; n < good.size(); ++n) {
    dir_.write("cut.pff", Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    file_Reset();
    pffmgr_SetArchives("cut.pff", nullptr, nullptr);
    // a packed file cut short is not found, never handed out in part
    Bytes out;
    const bool found = file_LoadFileEx("a.txt", out);
    EXPECT_TRUE(!found || std::string(out.begin(), out.end()) == "0123456789") << n;
  }
  Bytes lying = good;
  lying[8] = 0xFF;  // entry count far beyond the file
  lying[9] = 0xFF;
  dir_.write("lying.pff", lying);
  file_Reset();
  pffmgr_SetArchives("lying.pff", nullptr, nullptr);
  EXPECT_EQ(pffmgr_RegisteredCount(), 0);
}

TEST_F(FileLayer, TextTablesLoadThroughTheLayer) {
  dir_.write("da2.pff",
             PffBuilder().add("text.bin", TextTableBuilder().add("S", "K", "packed").build(), true).build());
  pffmgr_SetArchives("da2.pff", nullptr, nullptr);
  auto t = text_Load("TEXT.BIN");
  ASSERT_TRUE(t);
  EXPECT_STREQ(text_Find(t.get(), "s", "k"), "packed");
  EXPECT_FALSE(text_Load("da2wpn.bin"));
}

}  // namespace

namespace {

TEST(FileLayerSeek, BeforeTheArchiveStartReadsNothing) {
  TempDir dir(true);
  file_Reset();
  dir.write("da2.pff", PffBuilder().add("a.txt", bytesOf("0123456789")).build());
  pffmgr_SetArchives("da2.pff", nullptr, nullptr);
  ASSERT_GE(file_OpenEx("a.txt"), 0);
  EXPECT_EQ(file_Seek(-1000, 0), -1000);  // not clamped, as the layer's seek is
  char buf[4];
  EXPECT_EQ(file_Read(buf, 4), 0);
  file_Close();
  file_Reset();
}

}  // namespace
