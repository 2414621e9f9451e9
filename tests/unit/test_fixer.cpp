/*
 * Checks the patching of binary mission files at three levels: bytes in memory, a file on disk,
 * and a form that works through a batch of chosen files. Missions are exported in memory, and some
 * are then altered at fixed offsets to provoke a refusal. A batch is opened once; each save then
 * moves the form on to the next file that opens. Names of saved files gather in the form, and the
 * packer's command line is built from them. Errors reach the form tests through a replaceable
 * message sink.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/ui_message.h"
#include "core/mission/mission.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_ops.h"
#include "core/data/sunsets.h"
#include "core/formats/bms_file.h"
#include "fixer/fixer_core.h"
#include "tests/unit/builders.h"

namespace {

Bytes exported(std::initializer_list<int32_t> types, const char* name = "") {
  ScopedMission m;
  str_Copy(m->general.name, name);
  for (int32_t t : types) mission_AddNewItem(*m, t, 0, 0, 0);
  SunsetTable none;
  const Bytes b = mission_BuildBinary(*m, none);
  return b;
}

// Reads a little-endian value: bytes 1 1 0 0 give 257. The top byte is made unsigned before its
// shift, since 128 or more moved up by 24 does not fit a signed int. The caller keeps at + 3
// inside the buffer.
int32_t at32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST(Fixer, PatchesNameCamoAndCounts) {
  Bytes b = exported({6003, 6002, 6004, 6003, 1001, 6003});
  ASSERT_EQ(bms_Patch(b, std::string(31, 'm'), 2), BmsStatus::kOk);
  // Reading a C string also proves the terminator: 31 characters fill bytes 4 to 34, so byte 35
  // must be zero for a match.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4])), std::string(31, 'm'));
  EXPECT_EQ(b[116], 2);
  // Three of the six items are 6003, hence 3. The count at 248 is that of 6002, as the batch test
  // shows with a mission of just 6003 and 6002.
  EXPECT_EQ(at32(b, 240), 3);
  EXPECT_EQ(at32(b, 244), 1);
  EXPECT_EQ(at32(b, 248), 1);
  BmsInfo info;
  ASSERT_TRUE(bms_ReadInfo(b, info));
  EXPECT_EQ(info.items_offset, 520u);
  EXPECT_EQ(info.camo, 2);
}

TEST(Fixer, EmptyMissionAndOldLayout) {
  Bytes b = exported({});
  ASSERT_EQ(bms_Patch(b, "x", 0), BmsStatus::kOk);
  EXPECT_EQ(at32(b, 240), 0);
  EXPECT_EQ(at32(b, 244), 0);
  EXPECT_EQ(at32(b, 248), 0);
  EXPECT_EQ(bms_ItemsOffset(14), 268u);  // older files keep their records at 268
}

TEST(Fixer, CountsPastTheEndLeaveTheFileAlone) {
  TempDir dir;
  Bytes b = exported({6003});
  // The count's low byte, at 152, is already 1 for the single item; a 1 in the next byte adds 256.
  b[153] = 1;  // 257 item records: far more than the file holds
  dir.write("bad.bms", b);
  EXPECT_EQ(bms_FixFile(dir.file("bad.bms"), "new", 1), BmsStatus::kCountsPastEnd);
  // When the counts are refused, neither the new name nor the camo reaches the disk.
  EXPECT_EQ(readFile(dir.file("bad.bms")), b);
  EXPECT_EQ(bms_FixFile(dir.file("absent.bms"), "new", 1), BmsStatus::kCannotOpen);
  Bytes tiny(100, 0);
  EXPECT_EQ(bms_Patch(tiny, "x", 0), BmsStatus::kTooShort);
  EXPECT_EQ(tiny, Bytes(100, 0));
}

TEST(Fixer, PackParametersQuoteNamesWithBlanks) {
  struct Case {
    std::vector<std::string> names;
    const char* expected;
  };
  const Case cases[] = {
      {{"a.bms", "b.bms"}, "kvbase.pff  a.bms b.bms /force"},
      {{"my mission.bms"}, "kvbase.pff  \"my mission.bms\" /force"},
      {{"a.bms", "two  blanks.bms", "c.bms"}, "kvbase.pff  a.bms \"two  blanks.bms\" c.bms /force"},
  };
  for (const Case& c : cases) EXPECT_EQ(bms_PackParameters(c.names), c.expected);
}

TEST(Fixer, ErrorsNameTheFileAndGiveTheReasonOnASecondLine) {
  struct Case {
    const char* message;
    BmsStatus status;
    const char* expected;
  };
  const Case cases[] = {
      {kBmsOpenError, BmsStatus::kTooShort, "Error while opening: m.bms\nThe file is too short for a binary mission header."},
      {kBmsOpenError, BmsStatus::kBadCamo, "Error while opening: m.bms\nThe camo byte is not 0, 1 or 2."},
      {kBmsSaveError, BmsStatus::kCountsPastEnd, "Error in saving: m.bms\nThe item counts reach past the end of the file."},
      {kBmsSaveError, BmsStatus::kCannotWrite, "Error in saving: m.bms\nThe file cannot be written."},
  };
  for (const Case& c : cases) EXPECT_EQ(bms_ErrorText(c.message, "m.bms", c.status), c.expected);
}

TEST(Fixer, OpeningReadsTheHeaderAndTheCamo) {
  TempDir dir;
  Bytes b = exported({}, "Ridge");
  b[116] = 2;
  dir.write("ok.bms", b);
  b[116] = 3;
  dir.write("camo.bms", b);
  // The count at 248 takes bytes 248 to 251, so a file of 251 bytes lacks just its last byte.
  dir.write("short.bms", Bytes(b.begin(), b.begin() + 251));
  BmsInfo info;
  ASSERT_EQ(bms_LoadInfo(dir.file("ok.bms"), info), BmsStatus::kOk);
  EXPECT_EQ(info.map_name, "Ridge");
  EXPECT_EQ(info.camo, 2);
  EXPECT_EQ(bms_LoadInfo(dir.file("camo.bms"), info), BmsStatus::kBadCamo);
  EXPECT_EQ(bms_LoadInfo(dir.file("short.bms"), info), BmsStatus::kTooShort);
  EXPECT_EQ(bms_LoadInfo(dir.file("absent.bms"), info), BmsStatus::kCannotOpen);
}

// A literal with its embedded NULs.
template <size_t N>
std::string raw(const char (&s)[N]) {
  // N includes the terminator added to the literal, so N - 1 drops that one and keeps the NULs
  // written out. A name after \0 must not begin with an octal digit, which would become part of
  // the escape.
  return std::string(s, N - 1);
}

TEST(FixerForm, SplitsTheOpenDialogsResult) {
  struct Case {
    std::string result;  // as the dialog fills its buffer
    size_t file_offset;
    std::string directory;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {raw("C:\\missions\0a.bms\0b c.bms\0\0"), 0, "C:\\missions\\", {"a.bms", "b c.bms"}},
      {raw("C:\\missions\\a.bms\0\0"), 12, "C:\\missions\\", {"a.bms"}},
      // a file in a folder whose path ends with a backslash gets no second one
      {raw("C:\\a.bms\0\0"), 3, "C:\\", {"a.bms"}},
      {raw("C:\\\0a.bms\0b.bms\0\0"), 0, "C:\\", {"a.bms", "b.bms"}},
  };
  for (const Case& c : cases) {
    const FixerChoice got = fixer_SplitChoice(c.result.data(), c.result.size(), c.file_offset);
    EXPECT_EQ(got.directory, c.directory) << c.result;
    EXPECT_EQ(got.names, c.names) << c.result;
  }
  EXPECT_TRUE(fixer_SplitChoice("", 1, 0).names.empty());
}

// The folder holds two files that can be saved, one that opens but fails on saving (bad.bms) and
// one that does not open (short.bms).
class FixerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = ui_SetMessageSink([this](MessageKind kind, const char* caption, const char* text) {
      EXPECT_EQ(kind, MessageKind::kError);
      EXPECT_STREQ(caption, "ZazEda");
      messages_.push_back(text);
    });
    Bytes bad = exported({6003}, "Bad");
    bad[153] = 1;  // 257 item records: far more than the file holds
    dir_.write("a.bms", exported({6003, 6002}, "Alpha"));
    dir_.write("my mission.bms", exported({6004}, "Mine"));
    dir_.write("bad.bms", bad);
    dir_.write("short.bms", Bytes(100, 0));
  }
  // The sink captures this, so the old one must be back before the fixture is destroyed.
  void TearDown() override { ui_SetMessageSink(old_); }
  FixerChoice choice(std::vector<std::string> names) { return {dir_.path().string() + "/", std::move(names)}; }

  TempDir dir_;
  FixerForm form_;
  std::vector<std::string> messages_;
  MessageSink old_;
};

TEST_F(FixerRun, OnlyTheSavedFilesArePacked) {
  fixer_Open(form_, choice({"a.bms", "short.bms", "bad.bms", "my mission.bms"}));
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(form_.file_label, "a.bms");
  EXPECT_EQ(form_.progress, "File 1 of 4");
  EXPECT_EQ(form_.map_name, "Alpha");
  EXPECT_TRUE(form_.save_enabled);

  // False while another file is shown. After a.bms is written, short.bms is skipped and bad.bms
  // appears, so the position goes from 1 to 3 while the total stays 4.
  EXPECT_FALSE(fixer_Save(form_, "New alpha", 1));
  // short.bms does not open: reported and passed over
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Error while opening: short.bms\nThe file is too short for a binary mission header.");
  EXPECT_EQ(form_.progress, "File 3 of 4");
  EXPECT_EQ(form_.map_name, "Bad");

  // A failed save does not hold up the batch: the file is left out of the saved list and the next
  // one is shown.
  EXPECT_FALSE(fixer_Save(form_, "x", 0));
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1], "Error in saving: bad.bms\nThe item counts reach past the end of the file.");
  EXPECT_EQ(form_.file_label, "my mission.bms");

  EXPECT_TRUE(fixer_Save(form_, "Mine", 2));
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_FALSE(form_.save_enabled);
  EXPECT_EQ(form_.progress, "");
  EXPECT_EQ(form_.map_name, "");
  EXPECT_EQ(form_.saved, (std::vector<std::string>{"a.bms", "my mission.bms"}));
  EXPECT_EQ(fixer_PackParameters(form_), "kvbase.pff  a.bms \"my mission.bms\" /force");
  const Bytes a = readFile(dir_.file("a.bms"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&a[4])), "New alpha");
  EXPECT_EQ(a[116], 1);
  EXPECT_EQ(at32(a, 240), 1);
  EXPECT_EQ(at32(a, 248), 1);
}

TEST_F(FixerRun, NothingOpensNothingIsPacked) {
  fixer_Open(form_, choice({"short.bms", "absent.bms"}));
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1], "Error while opening: absent.bms\nThe file cannot be read.");
  EXPECT_FALSE(form_.save_enabled);
  EXPECT_FALSE(fixer_Save(form_, "x", 0));  // nothing shown: nothing to save
  // Without saved names there is no command line at all, not one with the archive and /force
  // alone.
  EXPECT_EQ(fixer_PackParameters(form_), "");
}

}  // namespace
