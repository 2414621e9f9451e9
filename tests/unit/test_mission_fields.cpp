#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/data/strings.h"
#include "core/data/tokenizer.h"
#include "core/mission/mission.h"
#include "core/mission/mission_fields.h"
#include "tests/unit/builders.h"

namespace {

constexpr FieldRecord kRecords[] = {FieldRecord::kGeneral, FieldRecord::kItem,    FieldRecord::kWaypoint,
                                    FieldRecord::kGroup,   FieldRecord::kWavList, FieldRecord::kLayer,
                                    FieldRecord::kAreaTrigger, FieldRecord::kEvent};

TEST(MissionFields, KeywordsAreUniqueInEachTable) {
  for (FieldRecord r : kRecords) {
    const FieldTable& t = fields_Table(r);
    for (const FieldDef& a : t)
      for (const FieldDef& b : t)
        if (&a != &b && a.keyword && b.keyword) {
          EXPECT_STRNE(a.keyword, b.keyword);
        }
  }
}

TEST(MissionFields, KeywordsAreFoundInAnyCaseAndNothingElse) {
  for (FieldRecord r : kRecords) {
    const FieldTable& t = fields_Table(r);
    for (const FieldDef& f : t) {
      if (!f.keyword) continue;
      std::string upper = f.keyword, mixed = f.keyword;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      mixed[0] = upper[0];
      for (const std::string& k : {std::string(f.keyword), upper, mixed}) EXPECT_EQ(fields_Find(t, k.c_str()), &f) << k;
      // a longer or shorter word finds only a row of its own ("waccuracy2", "waccuracy")
      for (const std::string& k : {std::string(f.keyword) + "x", std::string(f.keyword).substr(0, std::strlen(f.keyword) - 1)}) {
        const FieldDef* other = fields_Find(t, k.c_str());
        if (other) {
          EXPECT_TRUE(str_EqualNoCase(other->keyword, k.c_str())) << k;
        }
      }
    }
    EXPECT_EQ(fields_Find(t, ""), nullptr);
    EXPECT_EQ(fields_Find(t, "\xC4name"), nullptr);
  }
}

// Every row that the writer writes reads back into the same values: a row
// whose offsets or kind disagree between reading and writing cannot pass.
TEST(MissionFields, EveryWrittenLineReadsBackIntoItsField) {
  std::vector<char> source(sizeof(Mission)), back(sizeof(Mission));
  for (FieldRecord r : kRecords) {
    for (const FieldDef& f : fields_Table(r)) {
      if (!f.keyword || f.write == FieldWrite::kNever) continue;
      std::fill(source.begin(), source.end(), 0);
      std::fill(back.begin(), back.end(), 0);
      if (f.kind == FieldKind::kText || f.kind == FieldKind::kName) {
        std::strcpy(&source[f.at[0]], f.kind == FieldKind::kName ? "va lley" : "A, b\tc");
      } else {
        for (int i = 0; i < f.count; ++i) {
          const int32_t v = f.limit ? (i + 1) % f.limit : -(i + 1) * 7;
          if (f.kind == FieldKind::kBytes) source[f.at[i]] = static_cast<char>(v);
          else std::memcpy(&source[f.at[i]], &v, 4);
        }
      }
      std::string line;
      ASSERT_TRUE(fields_Line(f, source.data(), line)) << f.keyword;
      EXPECT_EQ(fields_Read(f, back.data(), SplitLine(line.c_str())), kParseOk) << line;
      EXPECT_EQ(source, back) << line;
    }
  }
}

struct LineCase {
  FieldRecord record;
  const char* keyword;
  const char* value;  // into the text field, or "" for a record of zeros
  const char* line;   // as written; null when the row is not written
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.keyword << " " << c.value; }

class WrittenLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(WrittenLines, AsTheReaderReadsThem) {
  const LineCase& c = GetParam();
  const FieldDef* f = fields_Find(fields_Table(c.record), c.keyword);
  ASSERT_NE(f, nullptr);
  std::vector<char> record(sizeof(Mission), 0);
  std::strcpy(&record[f->at[0]], c.value);
  std::string line;
  const bool written = fields_Line(*f, record.data(), line);
  EXPECT_EQ(written, c.line != nullptr);
  if (c.line) {
    EXPECT_EQ(line, c.line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenLines,
    ::testing::Values(
        // names of files and terrains are bare, unless a blank, tab or comma would split them
        LineCase{FieldRecord::kGeneral, "terrain", "valley", "  terrain valley"},
        LineCase{FieldRecord::kGeneral, "terrain", "va lley", "  terrain \"va lley\""},
        LineCase{FieldRecord::kGeneral, "cnv_file", "a,b.dbf", "  cnv_file \"a,b.dbf\""},
        LineCase{FieldRecord::kGeneral, "tt_file", "a\tb.rc", "  tt_file \"a\tb.rc\""},
        LineCase{FieldRecord::kGeneral, "terrain", "", "  terrain "},
        LineCase{FieldRecord::kGeneral, "name", "", "  name \"\""},
        LineCase{FieldRecord::kGroup, "description", "Blue", "  description \"Blue\""},
        LineCase{FieldRecord::kGroup, "color", "", nullptr},
        LineCase{FieldRecord::kItem, "facing", "", nullptr},
        LineCase{FieldRecord::kItem, "position", "", "  position 0 0 0"},
        // a line break in a text would end the line: the text stops there
        LineCase{FieldRecord::kAreaTrigger, "description", "one\ntwo", "  description \"one\""}));

TEST(MissionFields, ALongTextIsCutToALineTheReaderTakesWhole) {
  std::vector<char> record(sizeof(WaypointPath), 0);
  const FieldDef* f = fields_Find(fields_Table(FieldRecord::kWaypoint), "description");
  ASSERT_NE(f, nullptr);
  std::memset(&record[f->at[0]], 'd', kPathDescriptionSize - 1);
  std::string line;
  ASSERT_TRUE(fields_Line(*f, record.data(), line));
  EXPECT_EQ(line.size(), kMaxWrittenLine);
  EXPECT_EQ(line.back(), '"');
  EXPECT_LT(line.size(), static_cast<size_t>(kTextLinePiece));
}

TEST(MissionFields, ReadingRules) {
  ScopedMission m;
  const FieldTable& general = fields_Table(FieldRecord::kGeneral);
  EXPECT_EQ(fields_ReadLine(general, m.get(), SplitLine("num_items 5001")), kParseBadLine);
  EXPECT_EQ(fields_ReadLine(general, m.get(), SplitLine("num_items 5000")), kParseOk);
  EXPECT_EQ(m->item_count, 5000);
  EXPECT_EQ(fields_ReadLine(general, m.get(), SplitLine("NUM_EVENTS -1")), kParseBadLine);
  m->general.wp_names_blue[3] = 9;
  fields_ReadLine(general, m.get(), SplitLine("wp_names_blue 1 2"));  // only the values given
  EXPECT_EQ(m->general.wp_names_blue[1], 2);
  EXPECT_EQ(m->general.wp_names_blue[3], 9);
  fields_ReadLine(general, m.get(), SplitLine("default_equipment 1 2 3 4"));
  EXPECT_EQ(m->general.primary, 1);
  EXPECT_EQ(m->general.sidearm, 4);
  EXPECT_EQ(fields_ReadLine(general, m.get(), SplitLine("bogus 1")), kParseBadLine);

  MissionItem& it = m->items[0];
  const FieldTable& item = fields_Table(FieldRecord::kItem);
  fields_ReadLine(item, &it, SplitLine("facing 90"));  // fewer than two numbers: ignored
  EXPECT_EQ(it.heading, 0);
  fields_ReadLine(item, &it, SplitLine("facing 90 10"));
  EXPECT_EQ(it.pitch, 10);
  fields_ReadLine(item, &it, SplitLine("waccuracy 0.755"));
  EXPECT_EQ(it.waccuracy, 75);
  fields_ReadLine(item, &it, SplitLine("bumper ab"));
  EXPECT_EQ(std::string(it.bumper, 4), std::string("ab\0\0", 4));
  fields_ReadLine(item, &it, SplitLine("alignment 2"));
  EXPECT_EQ(it.team, 2);
}

}  // namespace

// A plain line read where it stands sets exactly what the split line sets:
// for every keyword of every table, lines built from a fixed sequence of
// numbers, signs, separators, quotes, NULs, carriage returns and stray
// letters; a line the plain reader declines must be one it cannot take.
TEST(MissionFields, PlainLinesReadAsTheSplitLines) {
  std::vector<char> quick(sizeof(Mission)), split(sizeof(Mission)), guessed(sizeof(Mission));
  const char* const kPieces[] = {"0",  "7",   "-12", "+5", "2147483648", "99999999999", "-2147483649", "",  " ",
                                 ",",  "\t",  " , ", "x",  "3x",         "\r",          "\r9",         "-", "\"4\"",
                                 "1a2", "255", "256", "-1", "65536",     "\v8", "123456789", "-999999999", "1234567890", "007", "-0", "12345678", "-87654321", "9", "90000000"};
  constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];
  uint32_t state = 2024;
  int accepted = 0;
  for (FieldRecord r : kRecords) {
    const FieldTable& t = fields_Table(r);
    // the bytes of the table's rows (where either reader writes): cleared and compared
    std::vector<std::pair<uint32_t, uint32_t>> cells;
    for (const FieldDef& f : t) {
      const uint32_t width = f.kind == FieldKind::kBytes ? 1 : f.kind == FieldKind::kShorts ? 2 : std::max<uint32_t>(f.size, 4);
      for (int i = 0; i < f.count; ++i) {
        ASSERT_LE(f.at[i] + width, quick.size());
        cells.emplace_back(f.at[i], width);
      }
    }
    const auto clear = [&] {
      for (const auto& [at, width] : cells) {
        std::memset(&quick[at], 0, width);
        std::memset(&split[at], 0, width);
      }
    };
    const auto same = [&] {
      for (const auto& [at, width] : cells)
        if (std::memcmp(&quick[at], &split[at], width) != 0) return false;
      return true;
    };
    for (const FieldDef& f : t) {
      if (!f.keyword) continue;
      for (int n = 0; n < 60; ++n) {
        std::string line = n % 3 == 0 ? "  " : n % 3 == 1 ? "" : ",\t";
        std::string keyword = f.keyword;
        if (n % 7 == 0)
          for (char& c : keyword) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (n % 17 == 0) keyword += "s";  // mostly no keyword at all
        line += keyword;
        const int words = n % 11 == 0 ? 31 : n % 9;
        for (int w = 0; w < words; ++w) {
          state = state * 1664525u + 1013904223u;
          line += (state >> 20) % 4 == 0 ? "," : " ";
          line += kPieces[(state >> 8) % kPieceCount];
        }
        if (n % 13 == 0) line += std::string(1, '\0') + " 5";
        if (n % 6 == 0) line += " ";
        clear();
        std::vector<char> padded(line.begin(), line.end());
        padded.resize(line.size() + 16, n % 2 ? 'z' : '7');  // a reader's buffer has room after the line
        const int got = fields_ReadPlainLine(r, quick.data(), padded.data(), line.size());
        // the same with the rows after any row read before tried first
        for (const int before : {-1, 0, 3, static_cast<int>(&f - t.rows) - 1, static_cast<int>(t.count)}) {
          for (const auto& [at, width] : cells) std::memset(&guessed[at], 0, width);
          int last = before;
          ASSERT_EQ(fields_ReadPlainLine(r, guessed.data(), padded.data(), line.size(), &last), got) << line;
          for (const auto& [at, width] : cells) ASSERT_EQ(std::memcmp(&guessed[at], &quick[at], width), 0) << line;
          if (got == kParseOk) {
            EXPECT_EQ(fields_Find(t, keyword.c_str()), &t.rows[last]) << line;
          }
        }
        if (got == kQuickLineDeclined) continue;
        ++accepted;
        const std::string as_c_string(line.c_str());
        ASSERT_EQ(got, kParseOk);
        ASSERT_EQ(fields_ReadLine(t, split.data(), SplitLine(as_c_string.c_str())), kParseOk) << line;
        ASSERT_TRUE(same()) << "[" << line << "]";
        EXPECT_EQ(line.find('"'), std::string::npos);
        EXPECT_EQ(line.find('\0'), std::string::npos);
      }
    }
  }
  EXPECT_GT(accepted, 1000);  // the common lines do take the plain way
}

// Plain lines read many at a time are read as one at a time: the same record,
// the same row read last, and a stop before the first line declined, the first
// too long and the first without its LF among the characters given.
TEST(MissionFields, PlainLinesManyAtATimeAsOneAtATime) {
  const std::string kLong = "  id 1" + std::string(70, ' ');
  const char* const kLines[] = {"  id 7",         "  type_id 3001",      "  position 1 -2 3",  "  facing 90 10",
                                "  team 2",       "  name_index 4",      "  fov 180",          "  edistances 16 1024",
                                "  layer 1",      "  position  5 6 7",   "  team 2 ",          "  TEAM 3",
                                "\tfov 90",       "  wpnumber 2147483648", "  group_id -1",     "  layer 999999999",
                                "  name \"x\"",   "  bumper ab",         "end item",           "  facing 1",
                                "  nothing 5",    "",                    "  fov 1\r",          "  position 1,2,3",
                                "  id 0123456789", "  attention -",       kLong.c_str(),        "  waccuracy2 100"};
  constexpr size_t kCount = sizeof kLines / sizeof kLines[0];
  uint32_t state = 7;
  int longest = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    for (int i = 0; i <= round % 12; ++i) {
      state = state * 1664525u + 1013904223u;
      // mostly lines the fast way takes, so that a run gets long
      text += (state >> 28) < 10 ? kLines[(state >> 8) % 9] : kLines[(state >> 8) % kCount];
      text += (state >> 20) % 3 == 0 ? "\r\n" : "\n";
    }
    if (round % 5 == 0) text += "  id 9";  // a last line without its LF
    std::vector<char> padded(text.begin(), text.end());
    padded.resize(text.size() + 64, round % 2 ? '\n' : '7');  // what the buffer holds after the text
    MissionItem many{}, one{};
    int last_many = round % 4 - 1, last_one = last_many, lines = -1;
    const size_t took =
        fields_ReadPlainLines(FieldRecord::kItem, &many, padded.data(), text.size(), &last_many, &lines);
    size_t at = 0;
    int read = 0;
    for (size_t lf; (lf = text.find('\n', at)) != std::string::npos; at = lf + 1, ++read) {
      size_t n = lf - at;
      if (n > 0 && text[lf - 1] == '\r') --n;
      int row = last_one;
      if (fields_ReadPlainLine(FieldRecord::kItem, &one, padded.data() + at, n, &row) != kParseOk) break;
      last_one = row;
    }
    ASSERT_EQ(took, at) << text;
    EXPECT_EQ(lines, read) << text;
    EXPECT_EQ(last_many, last_one) << text;
    EXPECT_EQ(std::memcmp(&many, &one, sizeof many), 0) << text;
    longest = std::max(longest, lines);
  }
  EXPECT_GE(longest, 8);  // long runs were taken
}
