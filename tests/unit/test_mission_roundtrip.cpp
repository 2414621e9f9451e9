// Every mission file the writer writes reads back the same: saving, reading
// and saving again gives the same bytes (the header's time aside).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "core/data/item_defs.h"
#include "core/data/ui_message.h"
#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "tests/unit/builders.h"

namespace {

// The same time for each save, so two texts of one mission never differ by the clock.
std::tm fixedTime() { return localTime(2026, 1, 1); }

// Saves, reads and saves again; the two texts, each without its header line.
std::pair<std::string, std::string> roundTrip(Mission& m, ParseStatus& status) {
  const std::string first = mission_FormatText(m, fixedTime());
  ScopedMission again;
  // The result is not looked at here: the status goes back to the caller, which has to check it,
  // since texts from a failed read mean little.
  mission_ReadText(*again, first.data(), first.size(), &status);
  const std::string second = mission_FormatText(*again, fixedTime());
  // Both texts start at the line feed that ends the header, so the writer must put out at least
  // one line; without a line feed substr would throw.
  return {first.substr(first.find('\n')), second.substr(second.find('\n'))};
}

class RoundTrip : public ::testing::Test {
 protected:
  ItemTableOwner items_;
  // Checks the status as well as the texts, so a refused line is shown with its number and
  // content. The checks do not stop the test, so a loop goes on to its next mission.
  void expectStable(Mission& m, const std::string& what) {
    ParseStatus status;
    const auto texts = roundTrip(m, status);
    EXPECT_EQ(status.code, kParseOk) << what << ": line " << status.line << ": " << status.text;
    EXPECT_EQ(texts.first, texts.second) << what;
  }
  QuietMessages quiet_;
};

// A text of the characters a mission file can carry (no double quote, no
// line break), of any length up to the field's.
std::string randomText(std::mt19937& rng, size_t max) {
  // The last character is a byte above 127. The index is taken modulo the size less one, which
  // keeps the terminating zero out of the texts.
  static const char kChars[] = "abcXYZ019 ,\t|/-_.%$!\\'\xE9";
  // Both ends are included, so a caller that passes a field's size can get a text too long for it
  // by the terminator. The standard fixes the numbers of mt19937 but not how this distribution
  // uses them: a seed can give other texts with another standard library.
  const size_t n = std::uniform_int_distribution<size_t>(0, max)(rng);
  std::string s;
  for (size_t i = 0; i < n; ++i) s += kChars[rng() % (sizeof kChars - 1)];
  return s;
}

int32_t randomNumber(std::mt19937& rng) {
  // One draw in four gives 0, one a small number from -100 to 99, one any 32-bit pattern, and one
  // the largest or smallest value, which the text has to carry without overflow.
  switch (rng() % 4) {
    case 0: return 0;
    case 1: return static_cast<int32_t>(rng() % 200) - 100;
    case 2: return static_cast<int32_t>(rng());
    default: return rng() % 2 ? INT32_MAX : INT32_MIN;
  }
}

void randomGeneral(std::mt19937& rng, Mission& m) {
  GeneralInfo& g = m.general;
  str_Copy(g.name, randomText(rng, 100).c_str());
  str_Copy(g.designer, randomText(rng, 100).c_str());
  str_Copy(g.terrain, randomText(rng, 20).c_str());
  str_Copy(g.cnv_file, randomText(rng, 20).c_str());
  str_Copy(g.tt_file, randomText(rng, 20).c_str());
  for (int32_t* v : {&g.terrain_color, &g.attrib, &g.visible_if, &g.notvisible_if, &g.arty, &g.water_level,
                     &g.fog_level, &g.fog_color, &g.weather_type, &g.sunset, &g.sidearm, &g.primary,
                     &g.secondary, &g.auxiliary, &g.wind_speed, &g.wind_direction, &g.lowest_elev})
    *v = randomNumber(rng);
  for (int i = 0; i < 8; ++i) {
    g.wp_names_blue[i] = randomNumber(rng);
    g.wp_names_red[i] = randomNumber(rng);
  }
  for (int i = 0; i < 4; ++i) {
    // Keeps the low eight bits, so negative values come up too.
    m.subgoals_win[i] = static_cast<int8_t>(rng());
    m.subgoals_lose[i] = static_cast<int8_t>(rng());
  }
  // Up to 300 characters, more than the 255 the reader keeps, so some briefings are cut.
  std::string briefing = randomText(rng, 300);
  // The reader turns a bar into a line break, so a bar could not come back as itself; here it
  // becomes a line break from the start.
  for (char& c : briefing)
    if (c == '|') c = '\n';
  str_Copy(m.briefing, briefing.c_str());
}

void randomRecords(std::mt19937& rng, Mission& m) {
  // Each field draws its own index, so a record may get a color without a description or the
  // reverse. Twelve rounds reach at most 24 of the paths, and the rest keep their defaults.
  for (int k = 0; k < 12; ++k) {
    str_Copy(m.paths[rng() % kMaxPaths].description, randomText(rng, kPathDescriptionSize).c_str());
    m.paths[rng() % kMaxPaths].color = randomNumber(rng);
    str_Copy(m.groups[rng() % kMaxGroups].description, randomText(rng, 300).c_str());
    m.groups[rng() % kMaxGroups].commander = randomNumber(rng);
    str_Copy(m.area_triggers[rng() % kMaxAreaTriggers].description, randomText(rng, 300).c_str());
    str_Copy(m.wav_lists[rng() % kMaxWavLists].file_name, randomText(rng, 50).c_str());
    str_Copy(m.layers[rng() % kMaxLayers], kLayerNameSize, randomText(rng, 300).c_str());
  }
  // groups 1 and 2 sometimes without a name
  if (rng() % 2) m.groups[1].description[0] = '\0';
  if (rng() % 2) m.groups[2].description[0] = '\0';
  m.event_count = static_cast<int32_t>(rng() % 6);
  for (int e = 0; e < m.event_count; ++e) {
    MissionEvent& ev = m.events[e];
    str_Copy(ev.name, randomText(rng, 70).c_str());
    ev.attrib = randomNumber(rng);
    ev.delay_value = randomNumber(rng);
    // From 0 up to and including the full number of rows.
    ev.trigger_count = static_cast<int32_t>(rng() % (kMaxEventRows + 1));
    ev.action_count = static_cast<int32_t>(rng() % (kMaxEventRows + 1));
    // Rows past the two counts get numbers as well, so the unused ones are not simply zero.
    for (int r = 0; r < kMaxEventRows; ++r)
      for (int f = 0; f < kEventRowFields; ++f) {
        ev.triggers[r].f[f] = randomNumber(rng);
        ev.actions[r].f[f] = randomNumber(rng);
      }
  }
}

void randomItems(std::mt19937& rng, Mission& m) {
  static const int32_t kTypes[] = {1001, 2001, 2002, 3001, 6005, 6013, 4242};
  const int n = static_cast<int>(rng() % 40);
  for (int i = 0; i < n; ++i) {
    const int at = mission_AddNewItem(m, kTypes[rng() % 7], randomNumber(rng), randomNumber(rng), 0);
    // A refused item gives -1, which must not be used as an index below.
    if (at < 0) break;
    MissionItem& it = m.items[at];
    // Each of these fields is changed about one time in three and otherwise keeps what
    // mission_AddNewItem gave it, so defaults and odd values meet in one item.
    for (int32_t* v : {&it.heading, &it.pitch, &it.team, &it.bmsi_attributes, &it.name_index, &it.group_id,
                       &it.group_rel, &it.wpdistance, &it.fov, &it.waccuracy, &it.advancetimer,
                       &it.edistance_max, &it.attributes, &it.layer, &it.ttoolindex})
      if (rng() % 3 == 0) *v = randomNumber(rng);
    it.waypoint_id = static_cast<int32_t>(rng() % 140);  // some beyond the paths
    it.wpnumber = static_cast<int32_t>(rng() % 110);     // some beyond the area triggers
  }
}

// A mission with every kind of record drawn from rng.
void randomMission(std::mt19937& rng, Mission& m) {
  // The three steps draw from one generator in turn. Adding, dropping or moving a draw changes
  // everything after it, and with it the missions that the seeds stand for.
  randomGeneral(rng, m);
  randomRecords(rng, m);
  randomItems(rng, m);
}

TEST_F(RoundTrip, GeneratedMissions) {
  // The seeds are fixed, so a failure comes back on the next run, and the seed in the message is
  // enough to rebuild that mission.
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    ScopedMission m;
    randomMission(rng, *m);
    expectStable(*m, "seed " + std::to_string(seed));
  }
}

TEST_F(RoundTrip, TheSampleMission) {
  ScopedMission m;
  // KV_SAMPLES_DIR has to expand to a string literal, as it is joined with the file name at
  // compile time. A failed load ends the test, since there would be nothing worth comparing.
  ASSERT_EQ(mission_LoadTextEx(*m, KV_SAMPLES_DIR "/demo.mis"), kParseOk);
  expectStable(*m, "demo.mis");
}

// The three inputs that once broke the round trip.
TEST_F(RoundTrip, GroupsOneAndTwoKeepAnEmptyName) {
  ScopedMission m;
  m->groups[1].description[0] = '\0';
  str_Copy(m->groups[2].description, "Reds");
  const std::string text = mission_FormatText(*m, fixedTime());
  // The empty description is written out in full. Left out, it would let the default name come
  // back on reading.
  EXPECT_NE(text.find("begin group 1\r\n  description \"\"\r\nend group\r\n"), std::string::npos);
  ScopedMission back;
  ASSERT_EQ(mission_ReadText(*back, text.data(), text.size()), kParseOk);
  EXPECT_STREQ(back->groups[1].description, "");  // not the default player name
  EXPECT_STREQ(back->groups[2].description, "Reds");
  expectStable(*m, "empty group 1");
}

TEST_F(RoundTrip, NamesWithABlankOrACommaAreQuoted) {
  ScopedMission m;
  // A blank or a comma would end a bare word, so these two names need quotes; the third has
  // neither and stays bare.
  str_Copy(m->general.terrain, "va lley");
  str_Copy(m->general.cnv_file, "a,b.dbf");
  str_Copy(m->general.tt_file, "plain.rc");
  const std::string text = mission_FormatText(*m, fixedTime());
  EXPECT_NE(text.find("  terrain \"va lley\"\r\n  cnv_file \"a,b.dbf\"\r\n  tt_file plain.rc\r\n"),
            std::string::npos);
  ScopedMission back;
  ASSERT_EQ(mission_ReadText(*back, text.data(), text.size()), kParseOk);
  EXPECT_STREQ(back->general.terrain, "va lley");
  EXPECT_STREQ(back->general.cnv_file, "a,b.dbf");
}

TEST_F(RoundTrip, ALongDescriptionIsCutToALineTheReaderTakes) {
  ScopedMission m;
  // The longest text the field can hold with its terminator.
  const std::string long_text(kPathDescriptionSize - 1, 'w');
  str_Copy(m->paths[4].description, long_text.c_str());
  const std::string text = mission_FormatText(*m, fixedTime());
  // Walks the text line by line. next is set before its first use, and the step of 2 passes over
  // the line break; a line without one ends the test rather than the loop running astray.
  for (size_t at = 0, next; at < text.size(); at = next + 2) {
    next = text.find("\r\n", at);
    ASSERT_NE(next, std::string::npos);
    EXPECT_LT(next - at, static_cast<size_t>(kTextLinePiece));
  }
  ScopedMission back;
  ParseStatus status;
  ASSERT_EQ(mission_ReadText(*back, text.data(), text.size(), &status), kParseOk) << status.text;
  const std::string read = back->paths[4].description;
  // Whatever was read must be the start of the original. An empty text would pass this too, hence
  // the lower limit below.
  EXPECT_EQ(read, long_text.substr(0, read.size()));
  EXPECT_GT(read.size(), 600u);
  expectStable(*m, "long description");
}

}  // namespace

// The reader takes the lines the writer writes its own way (a record's rows,
// its "end", the empty line and the next "begin"): a written mission, with
// stray lines put between its lines, reads as the same text with every line
// indented by a tab, which only the general way takes (empty lines stay empty).
TEST_F(RoundTrip, WrittenLinesReadAsTheGeneralWayReadsThem) {
  // Some of these are proper lines and some only look like one: a number with leading zeros, a
  // capital, no number, a number too many or out of range. Where one lands decides whether the
  // text still reads, so failing reads are compared as well.
  const char* const kStray[] = {"begin item 5000", "begin item 0012", "begin Item 3",    "begin item",
                                "begin item 3 4",  "end",             "endx 1",          "begin group 64",
                                "begin areatrig 99", "begin waypoint 127", "//begin item 3", "begin item -1",
                                "end item",        "",                "begin item 7\r",  "begin waypoint 1"};
  int compared = 0;
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    std::mt19937 rng(seed);
    ScopedMission m;
    randomMission(rng, *m);
    const std::string text = mission_FormatText(*m, fixedTime());
    std::string written, tabbed;
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    // Every fourth seed gets an index past the last line, so no stray line goes in.
    const size_t stray_at = seed % 4 != 0 ? rng() % lines : lines;  // one stray line, or none
    for (size_t at = 0, line_index = 0; at < text.size(); ++line_index) {
      // Without a line feed find gives the largest size_t, and the minimum then takes the last
      // character as the end of the line.
      const size_t lf = std::min(text.find('\n', at), text.size() - 1);
      const std::string line = text.substr(at, lf + 1 - at);
      if (line_index == stray_at) {
        const std::string stray = kStray[rng() % (sizeof kStray / sizeof kStray[0])];
        written += stray + "\r\n";
        // An empty stray line gets no tab, for it would turn into a line of blanks.
        tabbed += (stray.empty() ? "" : "\t") + stray + "\r\n";
      }
      written += line;
      tabbed += (line == "\r\n" ? "" : "\t") + line;  // a line of blanks alone would be a bad line
      at = lf + 1;
    }
    ScopedMission a, b;
    ParseStatus sa, sb;
    MissionReadNotes na, nb;
    const int ra = mission_ReadText(*a, written.data(), written.size(), &sa, &na);
    const int rb = mission_ReadText(*b, tabbed.data(), tabbed.size(), &sb, &nb);
    ASSERT_EQ(ra, rb) << seed;
    // A tab moves no line, so both ways have to stop at the same number, also when the text is
    // refused.
    ASSERT_EQ(sa.line, sb.line) << seed << " [" << sa.text << "] [" << sb.text << "]";
    EXPECT_EQ(na.open_block_line, nb.open_block_line) << seed;
    // After a failed read only the code, the line and the open block are compared, not the
    // half-read missions.
    if (ra != kParseOk) continue;
    ++compared;
    EXPECT_EQ(mission_FormatText(*a, fixedTime()), mission_FormatText(*b, fixedTime())) << seed;
    // Compares the whole table, past item_count too, and so also finds differences in fields that
    // the text does not show.
    EXPECT_EQ(std::memcmp(a->items, b->items, sizeof a->items), 0) << seed;
    EXPECT_EQ(na.general_line, nb.general_line) << seed;
    EXPECT_EQ(na.item_lines, nb.item_lines) << seed;
    EXPECT_EQ(na.path_lines, nb.path_lines) << seed;
    EXPECT_EQ(na.event_lines, nb.event_lines) << seed;
    EXPECT_EQ(na.items_without_block, nb.items_without_block) << seed;
  }
  // Keeps the test from passing with hardly anything compared. Only 20 of the 80 seeds have no
  // stray line, so 25 needs some texts with one to read well too.
  EXPECT_GE(compared, 25);
}
