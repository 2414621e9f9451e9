/*
 * Loads item definitions from plain text or from a scrambled file in an archive, then checks the
 * stored values and the lookups by number and name. Loading, replacing, renaming and lookup act on
 * one shared table behind free functions; the fixture holds its owner and resets the file layer
 * before each test. Parse errors come back in a status for the caller to report, so the message
 * list stays empty.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/data/file_layer.h"
#include "core/data/item_defs.h"
#include "core/data/tokenizer.h"
#include "core/data/text_table.h"
#include "core/data/ui_message.h"
#include "core/data/scramble.h"
#include "tests/unit/builders.h"

namespace {

std::string crlfLines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

class ItemDefs : public ::testing::Test {
 protected:
  ItemDefs() : dir_(true) {}
  void SetUp() override {
    file_Reset();
    old_ = ui_SetMessageSink([this](MessageKind, const char*, const char* t) { messages_.emplace_back(t); });
  }
  void TearDown() override {
    ui_SetMessageSink(old_);
  }
  ItemTableOwner items_{ItemTableOwner::kEmpty};
  TempDir dir_;
  MessageSink old_;
  std::vector<std::string> messages_;
};

TEST_F(ItemDefs, GrammarAndConversions) {
  dir_.write("items.def", crlfLines({
      "// the people",
      "BEGIN Rifleman",
      "  id 100042",
      "  type PERSON",
      "  attrib: good powerup snap sparkly",
      "  attrib: evil",
      "  hp 100",
      "  turn_rate 360",
      "  axle_dist 1.5",
      "  acceleration 3",
      "  ambient a1 1",
      "  ambient a2 2",
      "  ambient a3",
      "  ambient a4 4",
      "  ambient a5 5",
      "  graphic rifleman_with_a_long_name",
      "end",
      "begin Truck",
      "  id 99999",
      "  type vehicle",
      "  type spaceship",
      "  hp 500, 250",
      "  turn_rate 45",
      "end",
      "begin Gate",
      "  turn_rate -90",
      "end",
      "end",
      "id 100777",
  }));
  ASSERT_TRUE(items_Load("items.def", 0));
  // The last end and id lines stand outside a block: they add no fourth entry and raise no error.
  ASSERT_EQ(items_Count(), 3);
  const ItemDef& r = *items_Get(0);
  EXPECT_STREQ(r.name, "Rifleman");
  // The stored number is the id less 100000: 100042 gives 42, and 99999 gives -1.
  EXPECT_EQ(r.item_number, 42);
  EXPECT_EQ(r.type, 3);
  EXPECT_EQ(r.attributes, 0x223);
  EXPECT_EQ(r.hp, 100);
  EXPECT_EQ(r.hp2, 0);
  // Angles become 1024ths of a turn: 45 degrees is 45 * 1024 / 360 = 128. The axle distance is in
  // 65536ths (1.5 gives 98304) and the acceleration in 1024ths (3 gives 3072).
  EXPECT_EQ(r.turn_rate, 1024);
  EXPECT_EQ(r.axle_dist, 98304);
  EXPECT_EQ(r.acceleration, 3072);
  // The fifth ambient line does not displace the fourth, and a3, which has no number, stores 0.
  EXPECT_STREQ(r.ambient_names[3], "a4");
  EXPECT_EQ(r.ambient_numbers[2], 0);
  EXPECT_EQ(r.ambient_numbers[3], 4);
  EXPECT_STREQ(r.graphic, "rifleman_with_a");
  const ItemDef& t = *items_Get(1);
  EXPECT_EQ(t.item_number, -1);
  // The unknown type after vehicle is passed over and leaves the value already set.
  EXPECT_EQ(t.type, 1);
  EXPECT_EQ(t.hp2, 250);
  EXPECT_EQ(t.turn_rate, 128);
  EXPECT_EQ(items_Get(2)->turn_rate, -256);
  EXPECT_EQ(items_FindByNumber(-1), 1);
  EXPECT_EQ(items_FindByName("GATE"), 2);
  // No match gives 0, which is also the index of the first entry, so a caller that must tell them
  // apart compares the entry's name.
  EXPECT_EQ(items_FindByName("Nothing"), 0);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ItemDefs, UnknownKeywordStopsAtItsLine) {
  dir_.write("items.def", crlfLines({"begin A", "id 100001", "end", "begin B", "id 100002",
                                     "colour red", "type person", "end", "begin C", "end"}));
  ParseStatus status;
  ASSERT_TRUE(items_Load("items.def", 0, &status));
  // All three blocks are counted although parsing stops in the second: B keeps the number read
  // before the bad line but not the type after it, and C stays blank.
  EXPECT_EQ(items_Count(), 3);
  EXPECT_EQ(items_Get(1)->item_number, 2);
  EXPECT_EQ(items_Get(1)->type, 0);
  EXPECT_STREQ(items_Get(2)->name, "");
  EXPECT_EQ(status.code, kParseBadLine);
  EXPECT_EQ(status.line, 6);
  EXPECT_EQ(status.text, "colour red");
  EXPECT_TRUE(messages_.empty());  // the caller reports it
}

TEST_F(ItemDefs, ScrambledPackedFileAndDisplayNames) {
  Bytes body = bytesOf(crlfLines({"begin Tree", "id 106001", "end", "begin Rock", "id 106002", "end"}));
  scramble_DefEncode(body.data(), body.size(), kItemsDefScrambleKey);
  // The four signature bytes go in front unscrambled; only the body after them is encoded.
  Bytes file(kScrambleSignature, kScrambleSignature + 4);
  file.insert(file.end(), body.begin(), body.end());
  dir_.write("da2.pff", PffBuilder().add("items.def", file).build());
  pffmgr_SetArchives("da2.pff", nullptr, nullptr);
  ASSERT_TRUE(items_Load("items.def", kItemsDefScrambleKey));
  ASSERT_EQ(items_Count(), 2);
  // The key is built from the stored number: id 106001 is 6001, hence STR_ITM6001. The 80
  // characters are cut to 63, and Rock, which has no entry, keeps its name.
  auto names = text_FromBytes(TextTableBuilder()
                                  .add("DA2 Item Names", "STR_ITM6001", std::string(80, 'o'))
                                  .build());
  items_ApplyNames(names.get());
  EXPECT_EQ(std::string(items_Get(0)->name).size(), 63u);
  EXPECT_STREQ(items_Get(1)->name, "Rock");
  items_ApplyNames(nullptr);
  EXPECT_STREQ(items_Get(1)->name, "Rock");
}

TEST_F(ItemDefs, MissingFileGivesAnEmptyTable) {
  // An absent file still counts as a successful load, with no entries.
  ASSERT_TRUE(items_Load("items.def", kItemsDefScrambleKey));
  EXPECT_EQ(items_Count(), 0);
  EXPECT_EQ(items_FindByNumber(5), 0);
  EXPECT_TRUE(messages_.empty());
}

// The first definition with a number, whichever way the table came, and 0
// for a number none has; a number changed in place is still found.
TEST_F(ItemDefs, FindByNumberGivesTheFirstDefinition) {
  std::vector<ItemDef> defs(6);
  const int32_t numbers[] = {5, 3, 5, -2, 9, 3};
  for (size_t i = 0; i < defs.size(); ++i) defs[i].item_number = numbers[i];
  items_Replace(defs.data(), static_cast<int>(defs.size()));
  const struct {
    int32_t number;
    int index;
  } kCases[] = {{5, 0}, {3, 1}, {-2, 3}, {9, 4}, {4, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
  for (const auto& c : kCases) EXPECT_EQ(items_FindByNumber(c.number), c.index) << c.number;
  items_Get(4)->item_number = 7;
  // The numbers are now 5, 3, 3, -2, 7, 3. A lookup must see edits made through the pointer, and
  // index 1 still comes before the changed index 2.
  items_Get(2)->item_number = 3;
  EXPECT_EQ(items_FindByNumber(7), 4);
  EXPECT_EQ(items_FindByNumber(9), 0);
  EXPECT_EQ(items_FindByNumber(3), 1);

  dir_.write("items.def", crlfLines({"begin A", "id 100007", "end", "begin B", "id 100004", "end", "begin C",
                                      "id 100007", "end"}));
  ASSERT_TRUE(items_Load("items.def", 0));
  EXPECT_EQ(items_FindByNumber(7), 0);
  // Index 1 proves that the new table is searched; 5, held only by the replaced one, is no longer
  // found.
  EXPECT_EQ(items_FindByNumber(4), 1);
  EXPECT_EQ(items_FindByNumber(5), 0);
  items_ReleaseTable();
  EXPECT_EQ(items_FindByNumber(7), 0);
}

}  // namespace
