// The warning of what the binary mission cuts: one line per text, path, wav
// list and event time that does not fit, one message for all of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/data/strings.h"
#include "core/data/sunsets.h"
#include "core/mission/export_warnings.h"
#include "core/mission/mission.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_ops.h"
#include "tests/unit/builders.h"

namespace {

// The sunset table starts without entries, so the tests that leave it alone expect no sky lines.
class ExportWarnings : public ::testing::Test {
 protected:
  ItemTableOwner items_;
  ScopedMission m_;
  SunsetTable sunsets_;
  // Only the caption is given here; the warning lines themselves then come from the built-in
  // texts.
  DefaultTexts texts_{TextTableBuilder().add("Dialog Message", "WARNING", "Warning")};
};

TEST_F(ExportWarnings, EveryTextPastItsFieldIsListedInTheFilesOrder) {
  GeneralInfo& g = m_->general;
  // A field of 32 keeps 31 characters, since the last byte is needed for the closing NUL.
  str_Copy(g.name, "Operation Long Name For The Northern Valley");    // 43 characters, field of 32
  str_Copy(g.designer, "abcdefghijklmnopqrstuvwxyzABCDEF");            // 32: no room for the end
  str_Copy(g.terrain, "valley.trn");  // the short names hold at most 15 characters: they fit
  str_Copy(g.cnv_file, "abcdefghijklmno");
  str_Copy(m_->wav_lists[2].file_name, "sounds_of_the_night.wav");
  // The items share path number 5, so the path has 40 points, eight more than the file keeps.
  for (int i = 0; i < 40; ++i) m_->items[mission_AddNewItem(*m_, kWaypointMarkerType, i, 0, 0)].waypoint_id = 5;
  m_->event_count = 2;
  m_->events[1].delay_value = 700;
  // A negative time is checked as well, not only one above the limit.
  m_->events[1].reset_value = -656;
  const std::vector<std::string> lines = exportwarn_Lines(*m_, sunsets_);
  const std::vector<std::string> expected = {
      "Mission name: 43 characters cut to 31 (\"Operation Long Name For The Nor\")",
      "Designer: 32 characters cut to 31 (\"abcdefghijklmnopqrstuvwxyzABCDE\")",
      "Waypoint path 5: 40 waypoints, the file keeps the first 32",
      "Wav list 2 file: 23 characters cut to 15 (\"sounds_of_the_n\")",
      "Event 1: reset time of -656 s does not fit (at most 655 s)",
      "Event 1: delay of 700 s does not fit (at most 655 s)",
  };
  // Comparing whole vectors fixes the order too: reset comes before delay although the delay is
  // set first. Event 0 and the two names that fit add no line.
  EXPECT_EQ(lines, expected);
}

TEST_F(ExportWarnings, OneMessageForAllCutsAndNoneForAFittingMission) {
  QuietMessages shown;
  str_Copy(m_->general.name, "Short");
  // 655 is the largest time that still fits, so it must not cause a message.
  m_->events[0].delay_value = 655;
  m_->event_count = 1;
  exportwarn_Report(*m_, sunsets_);
  EXPECT_TRUE(shown.texts.empty());

  str_Copy(m_->general.name, "A mission name that is 37 chars long");
  str_Copy(m_->wav_lists[0].file_name, "a_long_wav_name.wav");
  exportwarn_Report(*m_, sunsets_);
  // Two cuts, the name from 36 characters to 31 and the wav file from 19 to 15, share one message
  // under a common heading, one line each.
  ASSERT_EQ(shown.texts.size(), 1u);
  EXPECT_EQ(shown.captions[0], "Warning");
  EXPECT_EQ(shown.texts[0],
            "The binary mission cuts:\n"
            "Mission name: 36 characters cut to 31 (\"A mission name that is 37 chars\")\n"
            "Wav list 0 file: 19 characters cut to 15 (\"a_long_wav_name\")");
}

TEST_F(ExportWarnings, TheTextTableOverridesTheBuiltInTexts) {
  // The shorter format takes the field name, the length and the kept count, and leaves out the
  // quoted text that the built-in one ends with.
  DefaultTexts own{TextTableBuilder()
                       .add("Dialog Message", "EXPORT_FIELD_NAME", "Name")
                       .add("Dialog Message", "EXPORT_CUT_TEXT", "%s > %i (%i kept)")};
  str_Copy(m_->general.name, "0123456789012345678901234567890123");
  EXPECT_EQ(exportwarn_Lines(*m_, sunsets_), std::vector<std::string>{"Name > 34 (31 kept)"});
}

TEST_F(ExportWarnings, TheSkyNamesOfTheMissionsSunsetCount) {
  sunsets_.count = 1;
  str_Copy(sunsets_.entries[0].name, "Dusk");
  // With no NUL in the field, its length has to be bounded by the field size: 16 characters are
  // counted, and 15 are kept to make room for the end.
  std::memcpy(sunsets_.entries[0].clouds, "clouds_at_dusk.t", 16);  // fills the field, no NUL
  const std::vector<std::string> lines = exportwarn_Lines(*m_, sunsets_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Sky clouds: 16 characters cut to 15 (\"clouds_at_dusk.\")");
}

}  // namespace
