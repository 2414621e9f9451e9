// The wind zone dialog's decisions, and wind zones through a save and reload.
#include <gtest/gtest.h>

#include <string>

#include "core/data/ui_message.h"
#include "editor/forms/wind_form.h"
#include "core/mission/mission.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "tests/unit/builders.h"

namespace {

// A fixed time keeps two texts of the same mission comparable, so that they differ by nothing but
// the wind zones.
std::tm fixedTime() { return localTime(2026, 4, 2, 14, 30); }

// The second zone has a negative start and zeros elsewhere, so a sign or a zero lost on the way
// would show up in the tests that use it.
std::vector<WindZoneValues> twoZones() {
  WindZoneValues a;
  a.name = "Ridge gusts";
  a.start = 30;
  a.stop = 120;
  a.heading = 270;
  a.speed = 40;
  WindZoneValues b;
  b.name = "Calm";
  b.start = -5;
  b.stop = 0;
  b.heading = 0;
  b.speed = 0;
  return {a, b};
}

TEST(WindForm, SpeedMustBeAWholeNumberUpTo45) {
  struct Case {
    const char* speed;
    bool ok;
    int16_t stored;
  };
  // The whole text has to be a number from 0 to 45. Spaces around it are accepted, but trailing
  // letters as in "4x" are not.
  const Case cases[] = {{"0", true, 0},    {"45", true, 45}, {" 12 ", true, 12}, {"46", false, 0},
                        {"", false, 0},    {"-1", false, 0}, {"ten", false, 0},  {"4x", false, 0}};
  for (const Case& c : cases) {
    WindZoneValues z;
    z.name = "keep";
    // The fields start from a shown zone, so what the case leaves alone is already readable and
    // the speed decides the result.
    WindZoneFields f = form_WindZoneShow(z);
    f.name = "new";
    f.speed = c.speed;
    EXPECT_EQ(form_WindZoneRead(f, z), c.ok) << c.speed;
    EXPECT_EQ(z.speed, c.stored) << c.speed;
    EXPECT_EQ(z.name, c.ok ? "new" : "keep") << c.speed;  // a refused zone stays as it was
  }
}

TEST(WindForm, HeadingsComeIntoOneTurnAndNamesAreCut) {
  struct Case {
    const char* heading;
    int16_t stored;
  };
  // Whole turns are added or taken away until the heading lies in 0 to 359: 370 - 360 = 10 and -90
  // + 360 = 270. A text without a number counts as 0 and is not refused.
  const Case cases[] = {{"90", 90}, {"370", 10}, {"-90", 270}, {"720", 0}, {"x", 0}};
  for (const Case& c : cases) {
    WindZoneValues z;
    WindZoneFields f = form_WindZoneShow(z);
    f.heading = c.heading;
    f.name = std::string(30, 'w');
    // Start and stop are read more loosely than the speed: "15s" gives 15, where a speed of "4x"
    // is refused.
    f.start = "15s";
    f.stop = "-20";
    ASSERT_TRUE(form_WindZoneRead(f, z));
    EXPECT_EQ(z.heading, c.stored) << c.heading;
    EXPECT_EQ(z.name, std::string(23, 'w'));
    EXPECT_EQ(z.start, 15);
    EXPECT_EQ(z.stop, -20);
  }
}

TEST(WindForm, StoringReplacesTheMissionsZonesInOrder) {
  ScopedMission h;
  // A zone is already there, so a store that appended would leave three zones where two are
  // expected.
  h->wind_zones.emplace_back();
  form_WindZonesStore(*h, twoZones());
  ASSERT_EQ(h->wind_zones.size(), 2u);
  const std::vector<WindZoneValues> back = form_WindZonesOf(*h);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, "Ridge gusts");
  EXPECT_EQ(back[0].heading, 270);
  EXPECT_EQ(back[1].start, -5);
  EXPECT_EQ(form_WindZoneEntry(1, back[1]), " 2 - Calm");
  // An empty list is a valid value and removes the zones.
  form_WindZonesStore(*h, {});
  EXPECT_TRUE(h->wind_zones.empty());
}

class WindFile : public ::testing::Test {
 protected:
  QuietMessages quiet_;
};

TEST_F(WindFile, ZonesSurviveASaveAndReload) {
  ScopedMission h, loaded;
  form_WindZonesStore(*h, twoZones());
  TempDir dir;
  ASSERT_TRUE(mission_WriteTextAt(*h, dir.file("w.mis").c_str(), fixedTime()));
  // Zero is the loader's answer for success.
  ASSERT_EQ(mission_LoadTextEx(*loaded, dir.file("w.mis").c_str()), 0);
  const std::vector<WindZoneValues> back = form_WindZonesOf(*loaded);
  const std::vector<WindZoneValues> want = twoZones();
  ASSERT_EQ(back.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(back[i].name, want[i].name);
    EXPECT_EQ(back[i].start, want[i].start);
    EXPECT_EQ(back[i].stop, want[i].stop);
    EXPECT_EQ(back[i].heading, want[i].heading);
    EXPECT_EQ(back[i].speed, want[i].speed);
  }
  EXPECT_EQ(loaded->wind_zones.size(), 2u);
}

TEST_F(WindFile, ZonesFollowTheLayersAndAMissionWithoutThemIsWrittenAsBefore) {
  ScopedMission h;
  std::snprintf(h->layers[3], sizeof h->layers[3], "Ridge");
  // The event makes sure "begin event" occurs in the text. Without it find would return npos,
  // which is greater than any position, and the order check at the end would prove nothing.
  h->event_count = 1;
  std::snprintf(h->events[0].name, sizeof h->events[0].name, "Start");
  const std::string without = mission_FormatText(*h, fixedTime());
  form_WindZonesStore(*h, twoZones());
  const std::string with = mission_FormatText(*h, fixedTime());

  const std::string blocks =
      "begin wind 1\r\n"
      "  name \"Ridge gusts\"\r\n"
      "  start 30\r\n"
      "  stop 120\r\n"
      "  heading 270\r\n"
      "  speed 40\r\n"
      "end wind\r\n\r\n"
      "begin wind 2\r\n"
      "  name \"Calm\"\r\n"
      "  start -5\r\n"
      "  stop 0\r\n"
      "  heading 0\r\n"
      "  speed 0\r\n"
      "end wind\r\n\r\n";
  const size_t at = with.find(blocks);
  ASSERT_NE(at, std::string::npos) << with;
  // Cutting the two blocks out must give back the text written without zones, byte for byte. This
  // also shows that a mission without zones gets no trace of them.
  EXPECT_EQ(with.substr(0, at) + with.substr(at + blocks.size()), without);
  EXPECT_LT(with.find("end layer"), at);
  EXPECT_GT(with.find("begin event"), at);
  EXPECT_EQ(without.find("begin wind"), std::string::npos);
}

}  // namespace
