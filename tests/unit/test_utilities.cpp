/*
 * Feeds small inputs built on the spot to wildcard matching, file and folder listing, the PCX
 * writer and the sunset reader, and compares the results with values worked out by hand. Tests
 * that touch the disk write their inputs into a TempDir first. Those that go through the file
 * layer also call file_Reset at the start and the end, because the archives and search order set
 * there are shared state that would otherwise carry over into the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/formats/pcx_writer.h"
#include "core/data/file_layer.h"
#include "core/data/text_table.h"
#include "core/data/ui_message.h"
#include "core/data/utilities.h"
#include "core/data/sunsets.h"
#include "tests/unit/builders.h"

namespace {

struct WildCase {
  const char* text;
  const char* pattern;
  int expected;
};

// The whole text must be used up, so "hill.trn.bak" fails "*.trn", and case is ignored. A + needs
// exactly one character: "abc" fits "a+c", "ac" does not. A * may also match nothing.
TEST(WildMatch, Table) {
  const WildCase cases[] = {
      {"a1x", "a#?*", 1},    {"a1xyz", "a#?*", 1},  {"ab", "a#?*", 0},   {"a1", "a#?*", 0},
      {"", "+", 0},          {"x", "+", 1},         {"1", "@", 0},       {"Q", "@", 1},
      {"HILL.TRN", "*.trn", 1}, {"hill.trn.bak", "*.trn", 0}, {"", "*", 1}, {"abc", "a+c", 1},
      {"ac", "a+c", 0},      {"abc", "abc", 1},     {"abcd", "abc", 0},  {"ab", "abc", 0},
  };
  for (const WildCase& c : cases)
    EXPECT_EQ(wild_Match(c.text, c.pattern), c.expected) << c.text << " / " << c.pattern;
  EXPECT_EQ(wild_Match(nullptr, "*"), 0);
}

TEST(FileNameList, LooseAndPackedListedOnceInLowerCase) {
  TempDir dir(true);
  file_Reset();
  dir.write("HILL.TRN", "loose");
  dir.write("da2.pff", PffBuilder()
                           .add("hill.trn", bytesOf("packed"))
                           .add("coast.trn", bytesOf("x"))
                           .add("items.def", bytesOf("x"))
                           .build());
  pffmgr_SetArchives("da2.pff", nullptr, nullptr);
  file_SetLooseFirst(1);
  // The loose HILL.TRN and the packed hill.trn count as one file because names are compared in
  // lower case; items.def falls to the pattern.
  EXPECT_EQ(strlist_Files("*.trn"), (std::vector<std::string>{"hill.trn", "coast.trn"}));
  EXPECT_TRUE(strlist_Files("*.xyz").empty());
  file_Reset();
}

TEST(DirList, SortOrderAndDotEntries) {
  TempDir dir;
  for (const char* n : {"b", "A", "c"}) dir.write(n, "x");
  std::filesystem::create_directory(dir.path() / "sub");
  const std::string pattern = dir.file("*");
  DirListing* l = dir_List(pattern.c_str(), kDirNoCase);
  ASSERT_TRUE(l);
  std::vector<std::string> got;
  for (DirEntry* e = l->first; e; e = e->next) got.emplace_back(e->name);
  EXPECT_EQ(got, (std::vector<std::string>{"A", "b", "c", "sub"}));
  EXPECT_EQ(l->last->attributes & kDirAttrDirectory, kDirAttrDirectory);
  EXPECT_EQ(l->first->size, 1u);
  dir_Free(l);
  // Without kDirKeepDotDot the listing above had no dot entries; with it, ".." sorts to the front.
  l = dir_List(pattern.c_str(), kDirFullPath | kDirKeepDotDot);
  ASSERT_TRUE(l);
  EXPECT_EQ(std::string(l->first->name), dir.file(".."));
  dir_Free(l);
  // No match gives a null pointer, not an empty listing, so callers must test before reading
  // first.
  EXPECT_EQ(dir_List(dir.file("*.trn").c_str(), 0), nullptr);
}

TEST(PcxWrite, RunLengthRules) {
  TempDir dir;
  std::vector<uint8_t> pixels(70, 0x41);
  const uint8_t row2[] = {1, 2, 3, 0xC5, 4};
  std::vector<uint8_t> image(pixels);
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 768; ++i) palette[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  ASSERT_EQ(pcx_Write(image.data(), palette.data(), dir.file("a.pcx").c_str(), 70, 1), 1);
  Bytes a = readFile(dir.file("a.pcx"));
  ASSERT_EQ(a.size(), 128u + 4 + 1 + 768);
  EXPECT_EQ(a[0], 10);
  EXPECT_EQ(a[8], 69);
  EXPECT_EQ(a[66], 70);
  EXPECT_EQ(a[68], 1);
  // A run holds at most 63 pixels, so 70 become 0xC0+63 and 0xC0+7, each followed by the colour.
  // The 12 marks the start of the palette.
  EXPECT_EQ(Bytes(a.begin() + 128, a.begin() + 133), (Bytes{0xFF, 0x41, 0xC7, 0x41, 12}));
  EXPECT_EQ(a.back(), 255);
  ASSERT_EQ(pcx_Write(row2, palette.data(), dir.file("b.pcx").c_str(), 5, 1), 1);
  Bytes b = readFile(dir.file("b.pcx"));
  // 0xC5 has both top bits set and would read as a run count, so it needs a count of one before
  // it.
  EXPECT_EQ(Bytes(b.begin() + 128, b.begin() + 135), (Bytes{1, 2, 3, 0xC1, 0xC5, 0xC1, 4}));
  EXPECT_EQ(pcx_Write(row2, palette.data(), dir.file("no/dir/c.pcx").c_str(), 5, 1), 0);
}

TEST(Sunsets, ReadNameAndLimit) {
  TempDir dir(true);
  file_Reset();
  std::string text;
  text += "begin Dusk\r\nid 7\r\ngamma 300\r\nskygrad dusk.bmp\r\nclouds cl\r\nhorizon 0.5\r\nend\r\n";
  text += "begin Noon\r\nid 8\r\nend\r\n";
  dir.write("sunsets.def", text);
  SunsetTable t;
  EXPECT_EQ(sunsets_Load(t, "sunsets.def"), 0);
  ASSERT_EQ(t.count, 2);
  // Gamma is kept in one byte: 300 - 256 = 44. The horizon below is 16.16 fixed point: 0.5 * 65536
  // = 32768.
  EXPECT_EQ(t.entries[0].gamma, 44);
  EXPECT_STREQ(t.entries[0].skygrad, "dusk.tga");
  EXPECT_STREQ(t.entries[0].clouds, "cl.pcx");
  EXPECT_EQ(t.entries[0].horizon, 32768);
  auto names = text_FromBytes(TextTableBuilder().add("DA2 Sunsets", "SUNSET007", "Red dusk").build());
  sunsets_ApplyNames(t, names.get());
  EXPECT_STREQ(t.entries[0].name, "Red dusk");
  EXPECT_STREQ(t.entries[1].name, "Noon");

  {
    QuietMessages quiet;
    dir.write("sunsets.def", "begin A\r\nwind 3\r\nend\r\n");
    EXPECT_NE(sunsets_Load(t, "sunsets.def"), 0);
    EXPECT_EQ(t.count, 0);
    std::string many;
    for (int i = 0; i < 65; ++i) many += "begin S\r\nid " + std::to_string(i) + "\r\nend\r\n";
    dir.write("sunsets.def", many);
    EXPECT_NE(sunsets_Load(t, "sunsets.def"), 0);
    // The 65th block makes the load fail, but the 64 entries already read stay in the table.
    EXPECT_EQ(t.count, 64);
  }
  EXPECT_EQ(sunsets_Load(t, "absent.def"), 1);
  EXPECT_EQ(t.count, 0);
  file_Reset();
}

}  // namespace
