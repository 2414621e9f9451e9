/*
 * Exercises file access from archive lookup to replacing a file on disk. Names are resolved
 * against loose files under a root folder and against an ordered list of registered archives; one
 * open file at a time is then read, measured or written through shared state, which file_Reset
 * clears. The tests therefore reset around their work and build small archives in temporary
 * folders. The last group, built only outside Windows, covers the writer that swaps in new content
 * through a temporary file: links, modes, stale temporaries, special files and error reasons.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/data/file_layer.h"
#include "core/data/memory.h"
#include "core/data/scramble.h"
#include "core/data/tokenizer.h"
#include "core/data/text_table.h"
#include "tests/unit/builders.h"

namespace {

// The archive list and the root are global, so the reset before a test shields it from earlier
// ones. The reset after it runs before dir_ is destroyed, so no archive in the folder is still
// open when the folder goes.
class FileLayer : public ::testing::Test {
 protected:
  // The true argument makes the new folder the current directory, so the tests can use bare file
  // names.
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

TEST(PffScramble, DescrambleIsTheRotatingKeyOnEveryByte) {
  // the key turns by 7 bits a byte from the seed; every length and start,
  // whole 32-byte periods and the bytes after them
  std::vector<uint8_t> data(200);
  // Varied bytes make a shifted or skipped key byte show up in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
  for (const size_t start : {size_t{0}, size_t{1}, size_t{5}}) {
    // The largest length, 195, from the largest start, 5, ends exactly at the 200 bytes of the
    // buffer.
    for (const size_t n : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{64}, size_t{100}, size_t{195}}) {
      std::vector<uint8_t> got = data;
      pffmgr_Descramble(got.data() + start, n);
      // Reference key stream, computed one byte at a time. As 7 and 32 share no factor, the
      // rotated seed returns to its first value after 32 steps, which is why lengths around 32 are
      // tried.
      uint32_t s = kPffScrambleSeed;
      for (size_t i = 0; i < data.size(); ++i) {
        uint8_t want = data[i];
        // Bytes before the start and after the end must come back unchanged.
        if (i >= start && i < start + n) {
          // The key turns before it is used, so the first byte is already combined with the
          // rotated seed.
          s = (s << 7) | (s >> 25);
          want = static_cast<uint8_t>(want ^ (s & 0xFFu));
        }
        ASSERT_EQ(got[i], want) << start << " " << n << " " << i;
      }
    }
  }
}

TEST_F(FileLayer, StartUpSearchOrder) {
  // Each name tests one rule: text.bin is also a loose file, both.txt is in two archives, and
  // dup.txt occurs twice in one archive.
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
  // da2.pff is searched before terrains.pff, and within an archive the first of two equal names
  // wins. Letter case does not matter.
  EXPECT_EQ(load("both.txt"), "from da2");
  EXPECT_EQ(load("DUP.TXT"), "first");
  EXPECT_EQ(load("HILL.trn"), "terrain def");
  // The folder part is not stripped, so the name does not match the packed hill.trn.
  EXPECT_EQ(load("sub/hill.trn"), "<none>");
  EXPECT_EQ(file_ExistsEx("hill.trn"), 1);
  EXPECT_EQ(file_ExistsEx("nothing"), 0);
  // Eight is the length of the da2 text, so measuring follows the same search order as loading.
  EXPECT_EQ(file_FileSizeEx("both.txt"), 8);
  EXPECT_EQ(file_FileSizeEx("nothing"), -1);
  EXPECT_EQ(file_OpenEx("nothing"), -1);
}

TEST_F(FileLayer, MediumFromDa2Cd) {
  // da2.cd names the place of the medium; start-up looks there for archives in addition to the
  // local ones.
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
  // A header size of 19 makes the archive invalid; it takes no slot, and the one named after it is
  // still registered.
  dir_.write("bad.pff", PffBuilder().add("a.txt", bytesOf("bad")).headerSize(19).build());
  dir_.write("good.pff", PffBuilder().add("a.txt", bytesOf("good")).build());
  pffmgr_SetArchives("bad.pff", "good.pff", nullptr);
  EXPECT_EQ(pffmgr_RegisteredCount(), 1);
  EXPECT_EQ(load("a.txt"), "good");
  // One slot is already taken, so 15 of these fill the table and the last, the seventeenth
  // overall, is ignored.
  for (int i = 0; i < 16; ++i) pffmgr_Register(pffmgr_Open("good.pff"));
  EXPECT_EQ(pffmgr_RegisteredCount(), 16);
}

TEST_F(FileLayer, ScrambledEntriesAreDescrambledOnlyByWholeLoads) {
  // The true argument stores the entry scrambled; next.txt is stored plain.
  dir_.write("da2.pff", PffBuilder()
                            .add("secret.txt", bytesOf("plain words"), true)
                            .add("next.txt", bytesOf("ABCDEFGH"))
                            .build());
  pffmgr_SetArchives("da2.pff", nullptr, nullptr);
  EXPECT_EQ(load("secret.txt"), "plain words");
  ASSERT_GE(file_OpenEx("secret.txt"), 0);
  char buf[11];
  // A read through the open file hands out the bytes as stored. Code that needs the plain content
  // of such an entry must load it whole.
  EXPECT_EQ(file_Read(buf, 11), 11);
  EXPECT_NE(std::string(buf, 11), "plain words");
  file_Close();
}

TEST_F(FileLayer, PackedReadsAndSeeksRunPastTheEntry) {
  dir_.write("da2.pff",
             PffBuilder().add("a.txt", bytesOf("0123456789")).add("b.txt", bytesOf("ABCDEFGH")).build());
  pffmgr_SetArchives("da2.pff", nullptr, nullptr);
  ASSERT_GE(file_OpenEx("a.txt"), 0);
  // Origin 2 counts from the end of the entry, not of the archive: 10 - 4 = 6.
  EXPECT_EQ(file_Seek(-4, 2), 6);
  char buf[10];
  // Four bytes remain in a.txt, and the other six come from b.txt, stored right behind it. A
  // caller must limit its own reads to the entry's size.
  EXPECT_EQ(file_Read(buf, 10), 10);
  EXPECT_EQ(std::string(buf, 10), "6789ABCDEF");
  EXPECT_EQ(file_Seek(2, 0), 2);
  // Origin 1 counts from the current position: 2 + 3 = 5.
  EXPECT_EQ(file_Seek(3, 1), 5);
  EXPECT_EQ(file_Read(buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "56");
  // measuring moves the position to the end of the entry
  EXPECT_EQ(file_FileSizeEx("a.txt"), 10);
  // The position was 7 before the measuring; from the entry's end at 10 the read gives the start
  // of b.txt instead of 78.
  EXPECT_EQ(file_Read(buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "AB");
  file_Close();
}

TEST_F(FileLayer, LooseFilesCreateAndWrite) {
  ASSERT_GE(file_Create("out.bin"), 0);
  EXPECT_EQ(file_Write("hello", 5), 5);
  file_Close();
  EXPECT_EQ(load("out.bin"), "hello");
  // A missing folder is not created along the way.
  EXPECT_EQ(file_Create("no/such/dir/out.bin"), -1);
  // No file is open after the failed create, and a read then reports 0 bytes.
  EXPECT_EQ(file_Read(nullptr, 0), 0);
}

TEST_F(FileLayer, DamagedArchivesNeverReadOutside) {
  Bytes good = PffBuilder().add("a.txt", bytesOf("0123456789")).build();
  // Cuts the archive at every possible length, so the header, the data and the directory are each
  // broken off at every byte.
  for (size_t n = 0; n < good.size(); ++n) {
    dir_.write("cut.pff", Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    file_Reset();
    pffmgr_SetArchives("cut.pff", nullptr, nullptr);
    // a packed file cut short is not found, never handed out in part
    Bytes out;
    const bool found = file_LoadFileEx("a.txt", out);
    // Either outcome is accepted, not found or complete; a shortened text would fail.
    EXPECT_TRUE(!found || std::string(out.begin(), out.end()) == "0123456789") << n;
  }
  Bytes lying = good;
  lying[8] = 0xFF;  // entry count far beyond the file
  lying[9] = 0xFF;
  dir_.write("lying.pff", lying);
  file_Reset();
  pffmgr_SetArchives("lying.pff", nullptr, nullptr);
  // The count is checked against the file when the archive is registered, so the archive is turned
  // away as a whole.
  EXPECT_EQ(pffmgr_RegisteredCount(), 0);
}

TEST_F(FileLayer, TextTablesLoadThroughTheLayer) {
  dir_.write("da2.pff",
             PffBuilder().add("text.bin", TextTableBuilder().add("S", "K", "packed").build(), true).build());
  pffmgr_SetArchives("da2.pff", nullptr, nullptr);
  // The table is stored scrambled and asked for in capitals, so this passes only if the load both
  // descrambles it and ignores case. Section and key are found without regard to case too.
  auto t = text_Load("TEXT.BIN");
  ASSERT_TRUE(t);
  EXPECT_STREQ(text_Find(t.get(), "s", "k"), "packed");
  // A table that is in no place searched gives a null result.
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
  // The offset counts from the entry, so this lands before the start of the small archive itself;
  // the failure shows only at the read.
  EXPECT_EQ(file_Seek(-1000, 0), -1000);  // not clamped, as the layer's seek is
  char buf[4];
  EXPECT_EQ(file_Read(buf, 4), 0);
  file_Close();
  file_Reset();
}

}  // namespace

namespace {

// How many files this process has open, where the system tells (-1 elsewhere).
int openFileCount() {
  // The error code overloads keep a system without this folder from throwing. Walking the folder
  // opens a descriptor of its own that may be counted, but equally in each call, so differences
  // between counts hold.
  std::error_code ec;
  if (!std::filesystem::is_directory("/proc/self/fd", ec)) return -1;
  int n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

TEST(FileLayerArchives, ResettingClosesThePreviousArchives) {
  TempDir dir(true);
  file_Reset();
  dir.write("da2.pff", PffBuilder().add("a.txt", bytesOf("one")).build());
  dir.write("terrains.pff", PffBuilder().add("b.txt", bytesOf("two")).build());
  file_SetUpGameArchives("");
  const int before = openFileCount();
  // Twenty rounds make a leak plain: handles left open by each new setup would add up far beyond
  // the 16 slots.
  for (int i = 0; i < 20; ++i) {
    file_SetUpGameArchives("");
    pffmgr_SetArchives("da2.pff", "terrains.pff", nullptr);
    // Two slots are taken by the line above, so 14 of these fit and the last two are refused.
    for (int k = 0; k < 16; ++k) pffmgr_Register(pffmgr_Open("da2.pff"));  // the extra ones are closed too
  }
  ASSERT_EQ(pffmgr_RegisteredCount(), 16);
  const int after = openFileCount();
  file_Reset();
  const int reset = openFileCount();
  if (before >= 0) {
    EXPECT_EQ(after, before + 14);  // the 16 registered, where 2 were before
    EXPECT_EQ(reset, before - 2);
  }
  // a closed archive is no longer locked (Windows keeps open files from being removed)
  EXPECT_TRUE(std::filesystem::remove(dir.file("da2.pff")));
  EXPECT_TRUE(std::filesystem::remove(dir.file("terrains.pff")));
}

TEST(FileLayerRoot, LooseFilesCountFromTheRootWhereverTheCurrentDirectoryGoes) {
  TempDir game(true);
  file_Reset();
  game.write("da2.pff", PffBuilder().add("packed.txt", bytesOf("packed")).build());
  game.write("loose.txt", "loose");
  // The empty name takes the current directory as the root at this moment; later changes of
  // directory do not move it.
  file_SetUpGameArchives("");
  EXPECT_EQ(file_Root(), std::filesystem::current_path().string());
  {
    TempDir elsewhere(true);  // as a file dialog moves the current directory
    elsewhere.write("loose.txt", "elsewhere");
    Bytes b;
    ASSERT_TRUE(file_LoadFileEx("loose.txt", b));
    EXPECT_EQ(std::string(b.begin(), b.end()), "loose");
    // The root's file has 5 bytes and the one in the current directory 9, so the size tells which
    // was measured.
    EXPECT_EQ(file_FileSizeEx("loose.txt"), 5);
    ASSERT_TRUE(file_LoadFileEx("packed.txt", b));
    ASSERT_GE(file_Create("made.bin"), 0);
    file_Write("x", 1);
    file_Close();
    EXPECT_TRUE(std::filesystem::exists(game.file("made.bin")));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("made.bin")));
    // an absolute name stays as it is
    ASSERT_TRUE(file_LoadFileEx(elsewhere.file("loose.txt").c_str(), b));
    EXPECT_EQ(std::string(b.begin(), b.end()), "elsewhere");
  }
  file_Reset();
  EXPECT_TRUE(file_Root().empty());
}

TEST(FileLayerRoot, AGivenFolderBecomesTheRoot) {
  // This folder is not made the current directory, so the archive can be found only through the
  // name passed in.
  TempDir game;
  file_Reset();
  game.write("terrains.pff", PffBuilder().add("hill.trn", bytesOf("def")).build());
  file_SetUpGameArchives(game.path().string().c_str());
  EXPECT_EQ(pffmgr_RegisteredCount(), 1);
  EXPECT_EQ(file_ExistsEx("hill.trn"), 1);
  file_Reset();
}

}  // namespace

namespace {

TEST(FileLayerSizes, AnEntryLargerThanItsArchiveIsRefusedBeforeAllocating) {
  TempDir dir(true);
  file_Reset();
  Bytes archive = PffBuilder().add("big.bin", bytesOf("0123456789")).add("def.txt", bytesOf("a 1\r\nb 2")).build();
  // The directory is the last part of the archive, and with two entries the first of them,
  // big.bin, starts two entry sizes before the end.
  const size_t dir_at = archive.size() - 2 * kPffEntrySize;
  for (uint32_t huge : {0xFFFFFFF0u, 0x7FFFFFF0u}) {
    // Overwrites the entry's size, four bytes at offset 8 with the lowest first, and leaves the
    // data as it was.
    for (int i = 0; i < 4; ++i) archive[dir_at + 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(huge >> (8 * i));
    dir.write("da2.pff", archive);
    pffmgr_SetArchives("da2.pff", nullptr, nullptr);
    Bytes out;
    EXPECT_FALSE(file_LoadFileEx("big.bin", out));
    EXPECT_TRUE(out.empty());
    // The second form of the load returns a block from the main arena, so the block count shows
    // whether the refusal came before the allocation.
    const int blocks = mem_BlockCount(kArenaMain);
    EXPECT_EQ(file_LoadFileEx("big.bin"), nullptr);
    EXPECT_EQ(mem_BlockCount(kArenaMain), blocks);  // nothing allocated, nothing left behind
    // The stored size comes back as a signed number: 0xFFFFFFF0 reads as -16, so a result below
    // zero does not always mean that the file is missing.
    EXPECT_EQ(file_FileSizeEx("big.bin"), static_cast<int32_t>(huge));  // the size as stored
    // The data of big.bin starts at offset 20, so what is present is the archive's size less 20.
    EXPECT_EQ(file_PresentSizeEx("big.bin"), static_cast<int64_t>(archive.size()) - 20);  // to the archive's end
  }
  // a definition file reads what is there: its bytes and those that follow
  std::vector<std::string> words;
  // The parser takes what is present instead of refusing: the ten digits run into the a of def.txt
  // and form one word, and b begins the next line. The callback can be called with a null line, so
  // it tests for that.
  const ParseStatus s = ParseDefFile("big.bin", [&](const TokenLine* tl, int) {
    if (tl) words.push_back(tok_Word(*tl, 0));
    return kParseOk;
  }, 0);
  EXPECT_EQ(s.code, kParseOk);
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words[0], "0123456789a");
  EXPECT_EQ(words[1], "b");
  // This entry's size is intact: two lines of 3 characters and a line end of 2 make 8.
  EXPECT_EQ(file_PresentSizeEx("def.txt"), 8);
  file_Reset();
}

TEST(FileLayerSizes, ADirectoryOrAnUnreadableFileIsNotAnEmptyFile) {
  TempDir dir;
  // Old content in the buffer shows that a failed read empties it, so callers cannot mistake stale
  // bytes for the file.
  Bytes out = bytesOf("old");
  EXPECT_FALSE(file_ReadWholeLoose(dir.path().string().c_str(), out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(file_ReadWholeLoose(dir.file("absent").c_str(), out));
  dir.write("empty", "");
  // An empty file gives the same empty buffer as a failure; only the return value tells them
  // apart.
  EXPECT_TRUE(file_ReadWholeLoose(dir.file("empty").c_str(), out));
  EXPECT_EQ(ParseTextFile(dir.path().string().c_str(), [](const TokenLine*, int) { return kParseOk; }).code,
            kParseCannotOpen);
}

}  // namespace

#if !defined(_WIN32)
namespace {
namespace fs = std::filesystem;

std::string textOf(const std::string& path) {
  const Bytes b = readFile(path);
  return std::string(b.begin(), b.end());
}

bool replaceWith(const std::string& path, const std::string& text) {
  return file_ReplaceWith(path.c_str(), text.data(), text.size());
}

// Names in the folder other than the given ones: a temporary left behind.
std::vector<std::string> others(const TempDir& dir, std::initializer_list<const char*> known) {
  // Looks at this folder only, not at those below it.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    bool k = false;
    for (const char* n : known) k = k || name == n;
    if (!k) left.push_back(name);
  }
  return left;
}
}  // namespace

TEST(ReplacingWriter, ALinkKeepsItsPlaceAndItsTargetIsReplaced) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  dir.write("real/out.txt", "old");
  // The link text is relative, so it has to be resolved from the link's own folder, not from the
  // current directory.
  fs::create_symlink("real/out.txt", dir.path() / "link.txt");
  fs::create_symlink("link.txt", dir.path() / "link2.txt");  // a link to a link
  // The chain is followed to its end, real/out.txt. Replacing the name given would turn the link
  // into a plain file and leave the target old.
  ASSERT_TRUE(replaceWith(dir.file("link2.txt"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link2.txt"));
  EXPECT_EQ(textOf(dir.file("real/out.txt")), "new");
  EXPECT_TRUE(others(dir, {"real", "link.txt", "link2.txt"}).empty());
  // a link to nothing yet: the file it names is made
  fs::create_symlink("real/made.txt", dir.path() / "dangling");
  ASSERT_TRUE(replaceWith(dir.file("dangling"), "made"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling"));
  EXPECT_EQ(textOf(dir.file("real/made.txt")), "made");
}

TEST(ReplacingWriter, AnExistingFileKeepsItsMode) {
  TempDir dir;
  // A replacement is a new file with a mode of its own, so the old mode has to be carried over;
  // three different ones rule out a lucky default.
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0755)}) {
    dir.write("m.txt", "old");
    fs::permissions(dir.path() / "m.txt", mode);
    ASSERT_TRUE(replaceWith(dir.file("m.txt"), "new"));
    EXPECT_EQ(fs::status(dir.path() / "m.txt").permissions(), mode);
    EXPECT_EQ(textOf(dir.file("m.txt")), "new");
  }
}

TEST(ReplacingWriter, LinksPlantedAtTheTemporaryNamesAreNeverFollowed) {
  TempDir dir;
  dir.write("victim", "precious");
  dir.write("out.mis", "old");
  const std::string out = dir.file("out.mis");
  // the names the writer will try first, and the fixed names of old
  file_FixTemporaryTags(0x100);
  std::vector<std::string> planted = {out + ".kvtmp", out + ".kvprobe"};
  // Occupies four tags in a row, 0x100 to 0x103, in the form of process number and eight hex
  // digits; the writer must move on to a free name.
  for (uint32_t tag = 0x100; tag < 0x104; ++tag) {
    char tail[40];
    std::snprintf(tail, sizeof tail, "%ld-%08x", static_cast<long>(getpid()), tag);
    planted.push_back(out + kTempMark + tail);
  }
  // Opening one of these names for writing in the ordinary way would go through the link and
  // overwrite victim.
  for (const std::string& p : planted) fs::create_symlink(dir.file("victim"), p);
  ASSERT_TRUE(replaceWith(out, "new"));
  EXPECT_EQ(textOf(out), "new");
  EXPECT_FALSE(fs::is_symlink(out));
  EXPECT_EQ(textOf(dir.file("victim")), "precious");
  for (const std::string& p : planted) EXPECT_TRUE(fs::is_symlink(p)) << p;  // left as they were
  // Just the planted names remain, so the temporary really used is gone.
  EXPECT_EQ(others(dir, {"victim", "out.mis"}).size(), planted.size());
}

TEST(ReplacingWriter, StaleTemporariesOfKilledSavesGoWithTheNextSave) {
  TempDir dir;
  dir.write("a.mis", "old");
  // no process has a number above the system's largest
  long beyond = 4194304;
  if (std::FILE* f = std::fopen("/proc/sys/kernel/pid_max", "r")) {
    if (std::fscanf(f, "%ld", &beyond) != 1) beyond = 4194304;
    std::fclose(f);
  }
  // One above the largest process number can belong to no running process, so a temporary with it
  // counts as left behind.
  const std::string dead = std::to_string(beyond + 1);
  const std::string stale = std::string("a.mis") + kTempMark + dead + "-0badf00d";
  // This test's own process is alive, so its temporary must be taken for a save in progress and
  // kept.
  const std::string living = std::string("a.mis") + kTempMark + std::to_string(getpid()) + "-0badf00d";
  dir.write(stale, "half a save");
  dir.write(living, "a save going on now");
  dir.write("b.mis" + std::string(kTempMark) + dead + "-0badf00d", "another file's");
  dir.write("a.mis.kvtmp-x", "not a name the writer makes");
  // The name has the right form and a dead process number, but it is a link, and links are left
  // alone.
  fs::create_symlink(dir.file("a.mis"), dir.path() / ("a.mis" + std::string(kTempMark) + dead + "-00000001"));
  ASSERT_TRUE(replaceWith(dir.file("a.mis"), "new"));
  EXPECT_FALSE(fs::exists(dir.path() / stale));
  EXPECT_TRUE(fs::exists(dir.path() / living));
  EXPECT_TRUE(fs::exists(dir.path() / ("b.mis" + std::string(kTempMark) + dead + "-0badf00d")));
  EXPECT_TRUE(fs::exists(dir.path() / "a.mis.kvtmp-x"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / ("a.mis" + std::string(kTempMark) + dead + "-00000001")));
  EXPECT_EQ(textOf(dir.file("a.mis")), "new");
}

// A batch's scope looks through a folder once: every save there still
// removes its own target's stale temporaries (and only those), noted at the
// first save; one that appears later waits for a save outside the scope.
TEST(ReplacingWriter, OneLookThroughAFolderForABatch) {
  TempDir dir;
  long beyond = 4194304;
  if (std::FILE* f = std::fopen("/proc/sys/kernel/pid_max", "r")) {
    if (std::fscanf(f, "%ld", &beyond) != 1) beyond = 4194304;
    std::fclose(f);
  }
  const std::string dead = std::string(kTempMark) + std::to_string(beyond + 1);
  // Splitting a temporary's name at the first mark would give the target c instead of the full
  // name, so its stale file would be missed.
  const std::string odd = "c" + std::string(kTempMark) + "9.mis";  // a target whose name holds the mark
  const std::string a_stale = "a.mis" + dead + "-0badf00d", b_stale = "b.mis" + dead + "-0badf00d",
                    odd_stale = odd + dead + "-0badf00d", b_late = "b.mis" + dead + "-00000002",
                    a_living = "a.mis" + std::string(kTempMark) + std::to_string(getpid()) + "-0badf00d";
  for (const std::string& name : {a_stale, b_stale, odd_stale, a_living, std::string("a.mis.kvtmp-x")})
    dir.write(name, "left behind");
  const auto there = [&](const std::string& name) { return fs::exists(dir.path() / name); };
  {
    // The scan lasts until the closing brace, and the saves inside share what the first one found.
    const StaleTemporaryScan scan;
    ASSERT_TRUE(replaceWith(dir.file("a.mis"), "a"));
    EXPECT_FALSE(there(a_stale));
    // Noted by the first look but not removed, since it belongs to a target that has not been
    // saved yet.
    EXPECT_TRUE(there(b_stale));
    EXPECT_TRUE(there(a_living));
    EXPECT_TRUE(there("a.mis.kvtmp-x"));
    dir.write(b_late, "after the look");
    ASSERT_TRUE(replaceWith(dir.file("b.mis"), "b"));
    EXPECT_FALSE(there(b_stale));
    // The second save uses the noted names and does not look again, so the newcomer stays.
    EXPECT_TRUE(there(b_late));
    ASSERT_TRUE(replaceWith(dir.file(odd), "c"));
    EXPECT_FALSE(there(odd_stale));
  }
  ASSERT_TRUE(replaceWith(dir.file("b.mis"), "b again"));
  EXPECT_FALSE(there(b_late));
  EXPECT_TRUE(there(a_living));
}

TEST(ReplacingWriter, WhatIsNotARegularFileIsWrittenInPlace) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  // Opening a pipe normally waits for the other end, so the reader needs its own thread. It reads
  // until the writer closes the pipe.
  std::thread reader([&] { got = textOf(fifo); });
  EXPECT_TRUE(replaceWith(fifo, "through the pipe"));
  // The join must come before got is compared, as the thread writes to it.
  reader.join();
  EXPECT_EQ(got, "through the pipe");
  struct stat st;
  // lstat looks at the name itself, which must still be the pipe and not a regular file put in its
  // place.
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(replaceWith("/dev/null", "nothing"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(ReplacingWriter, AFailedWriteSaysWhyAndKeepsTheFile) {
  TempDir dir;
  dir.write("ro.txt", "protected");
  // Renaming over a file needs rights to the folder only, so the writer has to check the file's
  // own mode to respect read-only.
  fs::permissions(dir.path() / "ro.txt", fs::perms(0444));
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"/dev/full", "the disk is full"},
      {dir.file("ro.txt"), "the file is read-only"},
      {dir.file("missing/x.txt"), "the folder does not exist"},
      {dir.path().string(), "it is a directory"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(replaceWith(c.path, "data")) << c.path;
    EXPECT_EQ(file_LastWriteError(), c.reason) << c.path;
  }
  EXPECT_EQ(textOf(dir.file("ro.txt")), "protected");
  // The failures leave no temporary in the folder.
  EXPECT_TRUE(others(dir, {"ro.txt"}).empty());
  ASSERT_TRUE(replaceWith(dir.file("ok.txt"), "fine"));
  // A successful write clears the reason, so a text that is not empty belongs to the latest write.
  EXPECT_EQ(file_LastWriteError(), "");
}
#endif
