/*
 * Builds text tables in memory, looks texts up by section and key, and damages the bytes to see
 * loading refuse them. text_FromBytes turns the bytes into a table owned by a unique_ptr, which is
 * null when an offset or count leads outside them. text_Find and the numbered lookups take the
 * table as an argument, while text_Get reads the one last given to text_SetDefault, so a test that
 * sets a default clears it again before its table goes.
 */
#include <gtest/gtest.h>

#include "core/data/text_table.h"
#include "tests/unit/builders.h"

namespace {

std::unique_ptr<TextTable> sample() {
  return text_FromBytes(TextTableBuilder()
                            .add("Dialog Message", "OK", "Okay")
                            .add("Dialog Message", "EMPTY", "")
                            .add("Players", "BLUEPLAYERS", "Blue Players")
                            .add("WinConditions", "STRWINCOND000", "Hold")
                            .add("WinConditions", "STRWINCOND001", "Seize")
                            .add("WinConditions", "STRWINCOND003", "Gap")
                            .add("Players", "REDPLAYERS", "Later section of the same name")
                            .build());
}

TEST(TextTable, LookupsFoldCaseAndStayInTheirSection) {
  auto t = sample();
  ASSERT_TRUE(t);
  EXPECT_STREQ(text_Find(t.get(), "dialog message", "ok"), "Okay");
  EXPECT_EQ(text_Find(t.get(), "Players", "OK"), nullptr);
  // (a later section of the same name, which this builder merges into the first,
  // is tested on a hand-written table)
  EXPECT_STREQ(text_Find(t.get(), "Dialog Message", "EMPTY"), "");
  text_SetDefault(t.get());
  EXPECT_STREQ(text_Get("DIALOG MESSAGE", "Ok"), "Okay");
  // text_Find returns the empty text itself, but text_Get answers it like a missing key.
  EXPECT_STREQ(text_Get("Dialog Message", "EMPTY"), kBadTextString);
  EXPECT_STREQ(text_Get("Players", "OK"), kBadTextString);
  EXPECT_STREQ(text_Get(nullptr, "OK"), kBadTextString);
  text_SetDefault(nullptr);
  EXPECT_STREQ(text_Get("Dialog Message", "OK"), kBadTextString);
}

TEST(TextTable, NumberedListsStopAtTheFirstGap) {
  auto t = sample();
  const auto list = text_NumberedList(t.get(), "WinConditions", "STRWINCOND%0.3i");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1], "Seize");
  // A lookup by number is not held up by the gap at 002: 3 is formatted to STRWINCOND003 and found
  // directly.
  EXPECT_STREQ(text_FindNumbered(t.get(), "WinConditions", "STRWINCOND%0.3i", 3), "Gap");
}

TEST(TextTable, ZeroSectionsFindNothing) {
  auto t = text_FromBytes(TextTableBuilder().build());
  ASSERT_TRUE(t);
  EXPECT_EQ(text_Find(t.get(), "A", "B"), nullptr);
}

// Little-endian word at an offset of a built table.
void set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(TextTable, KeyListLongerThanTheRecordsIsNotFound) {
  // the section names two keys but the table holds one string record
  Bytes ok = TextTableBuilder().add("S", "A", "a").add("S", "B", "b").build();
  auto t = text_FromBytes(ok);
  ASSERT_TRUE(t);
  // Dropping the second record after loading leaves key B in the section's list with no string
  // behind it, so the lookup itself has to check the bounds.
  t->strings.resize(1);
  EXPECT_STREQ(text_Find(t.get(), "S", "A"), "a");
  EXPECT_EQ(text_Find(t.get(), "S", "B"), nullptr);
}

TEST(TextTable, TablesPointingOutsideTheFileAreRejected) {
  const Bytes good = TextTableBuilder().add("Sec", "KEY", "text").add("Sec", "K2", "t2").build();
  ASSERT_TRUE(text_FromBytes(good));
  // The word at offset 4, low byte first, says where the section index starts; the last three
  // cases are placed relative to it.
  const uint32_t index = good[4] | (good[5] << 8) | (good[6] << 16) | (good[7] << 24);
  struct Damage {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const Damage cases[] = {
      {"index offset past the end", 4, 0xFFFFFFF0u},
      {"string count too large", 12, 0x10000000u},
      {"string offset past the pool", 16, 0x7FFFFFFFu},
      {"section count too large", index, 0x00FFFFFFu},
      {"key list offset past the end", index + 4, 0x7FFFFFFFu},
      {"key count too large", index + 8, 0x7FFFFFFFu},
  };
  for (const Damage& d : cases) {
    // Each case damages a fresh copy, so a refusal can only come from its own word.
    Bytes b = good;
    set32(b, d.at, d.value);
    EXPECT_FALSE(text_FromBytes(b)) << d.what;
  }
  // every truncation cuts a terminator or a count's data: rejected
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(text_FromBytes(Bytes(good.begin(), good.begin() + static_cast<long>(n)))) << n;
  // a section name without its terminating NUL at the end of the file
  Bytes cut = good;
  ASSERT_GT(cut.size(), 1u);
  cut[cut.size() - 1] = 0x78;
  EXPECT_FALSE(text_FromBytes(cut));
}

}  // namespace
