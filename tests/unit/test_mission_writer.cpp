/*
 * Checks the text form in which a mission is saved, first as a string in memory and then as a file
 * on disk. Expected texts are written with plain newlines and widened to CR LF, and the time is
 * passed in as a fixed value, so the header line is the same on each run. The save tests compare
 * the bytes on disk with the formatter's string, and the round trip loads such a file and formats
 * it again, which ties the writer to the reader.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/data/item_defs.h"
#include "core/data/ui_message.h"
#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "tests/unit/builders.h"

namespace {

// The minute reaches the first line of the text: the default 5 prints as "9: 5", padded with a
// blank, and 42 prints as "9:42".
std::tm fixedTime(int minute = 5) { return localTime(2026, 12, 15, 9, minute); }

// Expects input without carriage returns, since one is put before each newline whatever stands
// there already.
std::string crlf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Groups 1 and 2 appear although the test sets nothing in the mission: they carry a description,
// and that is enough to get a group written.
const char kClearedText[] =
    "// mission metafile, saved on 12/15/2026, 9: 5\n"
    "\n\n"
    "begin general_information\n"
    "  name \"\"\n"
    "  designer \"\"\n"
    "  terrain \n"
    "  cnv_file \n"
    "  tt_file \n"
    "  terrain_color 0\n"
    "  attrib 0\n"
    "  visible_if 0\n"
    "  notvisible_if 0\n"
    "  arty 0\n"
    "  water_level 0\n"
    "  fog_level 0\n"
    "  fog_color 0\n"
    "  weather_type 0\n"
    "  lowest_elev 0\n"
    "  num_items 0\n"
    "  num_events 0\n"
    "  subgoals_win 0 0 0 0\n"
    "  subgoals_lose 0 0 0 0\n"
    "  sunset 0\n"
    "  default_equipment 0 0 0 0\n"
    "  wind 0 0\n"
    "  wp_names_blue 0 0 0 0 0 0 0 0\n"
    "  wp_names_red 0 0 0 0 0 0 0 0\n"
    "end general_information\n\n"
    "begin group 1\n"
    "  description \"Bad Texttool String\"\n"
    "end group\n\n"
    "begin group 2\n"
    "  description \"Bad Texttool String\"\n"
    "end group\n\n";

// Members are built in the order written and destroyed in reverse, so the item table is there
// before the mission and outlives it.
class Writer : public ::testing::Test {
 protected:
  ItemTableOwner items_;
  std::string body() { return mission_FormatText(*m_, fixedTime()); }
  ScopedMission m_;
  QuietMessages quiet_;
};

TEST_F(Writer, ClearedMissionByteForByte) {
  EXPECT_EQ(body(), crlf(kClearedText));
  EXPECT_NE(mission_FormatText(*m_, fixedTime(42)).find("9:42\r\n"), std::string::npos);
}

// The 250 characters split as 100, 100 and 50. The newline at 120 is character 20 of the second
// piece and turns into a single '|', so that piece is 20 + 1 + 79 = 100 and the cuts do not move.
TEST_F(Writer, BriefingInPiecesOfAHundred) {
  std::string b(250, 'b');
  b[120] = '\n';
  str_Copy(m_->briefing, b.c_str());
  const std::string text = body();
  const std::string piece2 = std::string(20, 'b') + "|" + std::string(79, 'b');
  EXPECT_NE(text.find("begin briefing\r\n\r\n  brief \"" + std::string(100, 'b') + "\"\r\n  brief \"" +
                      piece2 + "\"\r\n  brief \"" + std::string(50, 'b') + "\"\r\nendbriefing\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(m_->briefing[120], '\n');  // the mission itself is unchanged
}

TEST_F(Writer, RecordBlocksOnlyWhenTheyHoldSomething) {
  m_->groups[5].commander = 5;
  str_Copy(m_->groups[5].description, "Squad");
  m_->groups[6].color = 3;  // no members, no description: not written
  str_Copy(m_->area_triggers[4].description, "Village");
  m_->area_triggers[7].color = 2;  // neither markers nor description
  // Events are counted, so event 0 needs this count to be written; the groups and area triggers
  // above are found by their content.
  m_->event_count = 1;
  str_Copy(m_->events[0].name, "Quiet");
  const std::string text = body();
  EXPECT_NE(text.find("begin group 5\r\n  description \"Squad\"\r\n  commander 5\r\nend group\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("begin group 6"), std::string::npos);
  EXPECT_NE(text.find("begin areatrig 4\r\n  description \"Village\"\r\nend areatrig\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("begin areatrig 7"), std::string::npos);
  EXPECT_NE(text.find("begin event 0\r\n  name \"Quiet\"\r\nend event\r\n"), std::string::npos);
  // The block name "areatrig" does not contain this word, so the search would find just a trigger
  // list, which an event without triggers must not get.
  EXPECT_EQ(text.find("triggers"), std::string::npos);
}

// The position is written even when all three coordinates are 0, while other fields left at 0
// produce no line.
TEST_F(Writer, ItemAtTheOriginWithNothingElse) {
  m_->item_count = 1;
  m_->items[0].id = 12;
  m_->items[0].type_id = 1001;
  EXPECT_NE(body().find("begin item 0\r\n  id 12\r\n  type_id 1001\r\n  position 0 0 0\r\nend item\r\n"),
            std::string::npos);
}

// Neither the waypoint nor the area trigger record is filled here: a marker item carrying the
// number is enough to get the block written.
TEST_F(Writer, MarkersMakePathsAndTriggersWritten) {
  const int w = mission_AddNewItem(*m_, 6005, 0, 0, 0);
  m_->items[w].waypoint_id = 9;
  const int c = mission_AddNewItem(*m_, 6013, 0, 0, 0);
  m_->items[c].wpnumber = 11;
  const std::string text = body();
  EXPECT_NE(text.find("begin waypoint 9\r\n  description \"\"\r\nend waypoint"), std::string::npos);
  EXPECT_NE(text.find("begin areatrig 11\r\n"), std::string::npos);
}

TEST_F(Writer, RoundTripKeepsEveryWrittenValue) {
  TempDir dir;
  ScopedMission loaded;
  ASSERT_EQ(mission_LoadTextEx(*loaded, KV_SAMPLES_DIR "/demo.mis"), 0);
  // Two values are set by hand after loading, so the round trip covers them whatever the sample
  // holds.
  str_Copy(loaded->layers[3], "Trees");
  loaded->events[0].actions[1].f[2] = 77;
  const std::string first = mission_FormatText(*loaded, fixedTime(1));
  ASSERT_TRUE(mission_WriteTextAt(*loaded, dir.file("a.mis").c_str(), fixedTime(1)));
  EXPECT_EQ(readFile(dir.file("a.mis")), bytesOf(first));

  ScopedMission again;
  ASSERT_EQ(mission_LoadTextEx(*again, dir.file("a.mis").c_str()), 0);
  const std::string second = mission_FormatText(*again, fixedTime(2));
  // The texts carry minutes 1 and 2 in their first line, so the comparison starts at the first
  // newline.
  EXPECT_EQ(first.substr(first.find('\n')), second.substr(second.find('\n')));
  EXPECT_EQ(again->events[0].actions[1].f[2], 77);
  EXPECT_STREQ(again->briefing, loaded->briefing);
}

TEST_F(Writer, AFailedSaveKeepsThePreviousFile) {
  TempDir dir;
  dir.write("keep.mis", "previous contents");
  ASSERT_TRUE(mission_WriteTextAt(*m_, dir.file("keep.mis").c_str(), fixedTime()));
  EXPECT_EQ(readFile(dir.file("keep.mis")), bytesOf(crlf(kClearedText)));  // replaced whole
  EXPECT_FALSE(mission_WriteTextAt(*m_, dir.file("missing/dir/x.mis").c_str(), fixedTime()));
  // a target that cannot be replaced (a directory) stays as it was; no temporary file is left
  std::filesystem::create_directory(dir.path() / "adir");
  EXPECT_FALSE(mission_WriteTextAt(*m_, dir.file("adir").c_str(), fixedTime()));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "adir"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("adir") + ".kvtmp"));
  // a file marked read-only is refused and left as it was
  dir.write("ro.mis", "protected");
  std::filesystem::permissions(dir.path() / "ro.mis", std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_write |
                                                          std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  EXPECT_FALSE(mission_WriteTextAt(*m_, dir.file("ro.mis").c_str(), fixedTime()));
  EXPECT_EQ(readFile(dir.file("ro.mis")), bytesOf("protected"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("ro.mis") + ".kvtmp"));
  // Write permission is given back because Windows does not delete a read-only file, which would
  // hinder removing the directory.
  std::filesystem::permissions(dir.path() / "ro.mis", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

}  // namespace
