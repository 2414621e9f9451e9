/*
 * Checks the HTML report from its small building blocks up to the finished page. The first tests
 * cover escaping, Base64 and the JSON writer, comparing their output with literal texts or with a
 * plain reference written in the test. The page tests then fill a mission by hand, take the map's
 * centre and zoom from the same function that frames the picture, and count marks in the resulting
 * HTML. Together they hold the page to one rule: mission texts may show up as text but must not
 * become markup or script.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <string>
#include <vector>

#include "core/data/json_writer.h"
#include "core/mission/mission.h"
#include "core/mission/mission_lint.h"
#include "core/report/report.h"
#include "tests/unit/builders.h"

namespace {

// Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Report, EscapesMarkupAndKeepsBytesAsLatin1) {
  struct Case {
    std::string in, out;
  };
  // A byte above 127 becomes a numeric reference, so the page shows the Latin-1 character whatever
  // its encoding. The control bytes 01 and 7F turn into one blank each, while newline and tab
  // stay.
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a & \"b\" 'c'", "a &amp; &quot;b&quot; &#39;c&#39;"},
      {"caf\xe9", "caf&#xe9;"},
      {"line\nnext\ttab\x01\x7f", "line\nnext\ttab  "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(report_EscapeHtml(c.in), c.out) << c.in;
}

TEST(Report, ScriptJsonCannotCloseItsElement) {
  const std::string json = report_ScriptJson("{\"a\": \"</script><!--<b>&amp;\"}");
  EXPECT_EQ(json.find('<'), std::string::npos);
  EXPECT_EQ(json.find('>'), std::string::npos);
  EXPECT_EQ(json.find('&'), std::string::npos);
  EXPECT_EQ(json, "{\"a\": \"\\u003c/script\\u003e\\u003c!--\\u003cb\\u003e\\u0026amp;\"}");
}

// Lengths 0 to 6 pass twice through the three possible remainders: one byte over gives two '=',
// two bytes over give one, and a multiple of three gives none.
TEST(Report, Base64) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) EXPECT_EQ(report_Base64(bytesOf(c.in)), c.out) << c.in;
}

TEST(Report, CompactJsonWriter) {
  std::string text;
  {
    // The inner block ends the writer's life before the text is compared; the later tests do the
    // same.
    JsonWriter j(&text, true);
    j.beginObject();
    j.value("a", 1);
    j.beginArray("b");
    j.number(-2);
    // The JSON writer itself leaves '<' alone; turning it into an escape is the work of
    // report_ScriptJson.
    j.string("x<y");
    j.endArray();
    j.beginObject("c");
    j.endObject();
    j.endObject();
  }
  EXPECT_EQ(text, "{\"a\":1,\"b\":[-2,\"x<y\"],\"c\":{}}");
}

// Indented members: plain, escaped and long keys, arrays' numbers, and
// nesting deeper than the indent's block of blanks, laid out alike, whether a key is given as
// text or quoted beforehand; compact members alike too.
TEST(Report, IndentedJsonWriter) {
  const std::string long_key(70, 'x');
  const JsonKey a("a"), escaped("k\"ey"), longer(long_key.c_str()), arr("arr"), deep("deep"), t("t");
  std::string expected = "{\n  \"a\": 1,\n  \"k\\\"ey\": 2,\n  \"" + long_key +
                         "\": 3,\n  \"arr\": [\n    4,\n    -5,\n    2147483648\n  ],\n  \"t\": \"ab\",\n  \"o\": {\n    \"z\": 5\n  },\n";
  // Object d of the 40 nested ones is indented by 2 + 2d blanks, so the innermost, d = 39, has 80.
  // Its members therefore stand at 82 and the array's numbers at 84.
  for (int d = 0; d < 40; ++d) expected += std::string(2 + 2 * d, ' ') + "\"n\": {\n";
  expected += std::string(82, ' ') + "\"deep\": 6,\n" + std::string(82, ' ') + "\"da\": [\n" + std::string(84, ' ') +
              "7,\n" + std::string(84, ' ') + "8\n" + std::string(82, ' ') + "]\n";
  // The closing braces come back out from 80 blanks to 2, and none has a comma, since each closes
  // the last member of its parent.
  for (int d = 39; d >= 0; --d) expected += std::string(2 + 2 * d, ' ') + "}\n";
  expected += "}\n";
  for (const bool compact : {false, true})
    for (const bool prepared : {false, true}) {
      std::string text;
      {
        JsonWriter j(&text, compact);
        j.beginObject();
        if (prepared) {
          j.value(a, 1);
          j.value(escaped, 2);
          j.value(longer, 3);
          j.beginArray(arr);
        } else {
          j.value("a", 1);
          j.value("k\"ey", 2);
          j.value(long_key.c_str(), 3);
          j.beginArray("arr");
        }
        j.number(4);
        j.number(-5);
        // This is 2147483648, one more than a signed 32-bit integer holds, so the number must
        // travel as 64 bits.
        j.number(int64_t(1) << 31);
        j.endArray();
        // The given length cuts the text: "abc" with 2 is written as "ab".
        if (prepared) j.fixedText(t, "abc", 2);
        else j.fixedText("t", "abc", 2);
        j.beginObject("o");
        j.value("z", 5);
        j.endObject();
        for (int d = 0; d < 40; ++d) j.beginObject("n");
        if (prepared) j.value(deep, 6);
        else j.value("deep", 6);
        j.beginArray("da");
        j.number(7);
        j.number(8);
        j.endArray();
        for (int d = 0; d < 40; ++d) j.endObject();
        j.endObject();
      }
      if (!compact) {
        EXPECT_EQ(text, expected) << prepared;
        continue;
      }
      std::string flat;  // the indented text without its layout (no key or text here holds a blank)
      for (const char c : expected)
        if (c != ' ' && c != '\n') flat += c;
      EXPECT_EQ(text, flat) << prepared;
    }
}

// Quoting takes eight plain characters at a time: every byte value at every
// place of texts around that width is escaped as one character at a time is.
TEST(Report, JsonQuotesEveryByteAsTheRulesSay) {
  auto reference = [](const std::string& s) {
    std::string out = "\"";
    char hex[8];
    // The bytes must be unsigned here. As a signed char, E9 would be negative, and %04x would
    // print ffffffe9 instead of 00e9.
    for (const unsigned char c : s) {
      if (c == '"') out += "\\\"";
      else if (c == '\\') out += "\\\\";
      else if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else if (c < 0x20 || c >= 0x7F) {
        std::snprintf(hex, sizeof hex, "\\u%04x", c);
        out += hex;
      } else {
        out += static_cast<char>(c);
      }
    }
    return out + "\"";
  };
  // The lengths lie just below, at and above multiples of eight, so the byte under test falls both
  // into full blocks and into the remainder.
  for (const size_t length : {1u, 7u, 8u, 9u, 16u, 17u, 23u}) {
    for (size_t at = 0; at < length; ++at) {
      for (int c = 0; c < 256; ++c) {
        std::string s(length, 'k');
        s[at] = static_cast<char>(c);
        ASSERT_EQ(JsonWriter::quote(s), reference(s)) << length << " " << at << " " << c;
        if (c == 0) continue;  // a key ends at its NUL
        std::string text;
        {
          JsonWriter j(&text, true);
          j.beginObject();
          j.value(s.c_str(), 1);
          j.endObject();
        }
        ASSERT_EQ(text, "{" + reference(s) + ":1}") << length << " " << at << " " << c;
      }
    }
  }
  for (const size_t length : {63u, 64u, 65u, 200u}) {  // keys longer than the short way takes
    const std::string key(length, 'k');
    std::string text;
    {
      JsonWriter j(&text, true);
      j.beginObject();
      j.value(key.c_str(), 1);
      j.endObject();
    }
    EXPECT_EQ(text, "{" + reference(key) + ":1}");
  }
}

// Gives each test an empty mission, a way to append items, and the page made from them without
// files or a real picture.
class ReportPage : public ::testing::Test {
 protected:
  ItemTableOwner items_;
  ScopedMission m_;
  int add(int32_t type, int32_t item_class, int32_t team, int32_t x, int32_t y) {
    MissionItem& it = m_->items[m_->item_count];
    // The slot is reset as a whole first, so fields that a test does not set, such as the layer,
    // are at their defaults. The id is the index plus one: item 0 has id 1.
    it = MissionItem{};
    it.type_id = type;
    it.id = m_->item_count + 1;
    it.item_class = item_class;
    it.team = team;
    it.x = x;
    it.y = y;
    return m_->item_count++;
  }
  std::string page(const std::vector<LintProblem>& problems = {}) {
    ReportMap map;
    const ViewState v = report_MapView(*m_, kReportMapSide, kReportMapSide);
    map.width = map.height = kReportMapSide;
    map.centre_x = v.centre_x;
    map.centre_y = v.centre_y;
    map.zoom = v.zoom;
    // Any bytes do, since the tests look at the markup and not at the picture.
    map.png = bytesOf("png");
    return report_Html(*m_, map, problems, nullptr, false);
  }
};

TEST_F(ReportPage, HostileTextsStayText) {
  const char hostile[] = "</script><script>alert(1)</script><!--";
  std::strcpy(m_->general.name, hostile);
  std::strcpy(m_->general.designer, "<img src=x onerror=alert(2)>");
  std::strcpy(m_->briefing, "<b>\"quoted\"</b>");
  std::strcpy(m_->groups[3].description, "</script>");
  m_->event_count = 1;
  std::strcpy(m_->events[0].name, "<!--<script>");
  add(6005, 4, 1, 0, 0);
  const std::string html = page();
  // the page's own three scripts and nothing else; no comment opened
  EXPECT_EQ(occurrences(html, "<script"), 3u);
  EXPECT_EQ(occurrences(html, "</script>"), 3u);
  EXPECT_EQ(occurrences(html, "<!--"), 0u);
  EXPECT_EQ(occurrences(html, "<img"), 1u);  // the map picture
  // Finding the escaped form matters as much as the counts above, which would also hold if the
  // page dropped the name.
  EXPECT_NE(html.find("&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;!--"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;&quot;quoted&quot;&lt;/b&gt;"), std::string::npos);
}

TEST_F(ReportPage, OneElementPerShownItemAndOneRowPerProblem) {
  add(2003, 3, 1, 0, 0);
  add(2003, 3, 2, 25600, 25600);
  add(2003, 3, 7, 0, 0);  // no team of the Show box: not drawn, as on the map
  m_->items[1].layer = 2;
  add(2003, 5, 0, -25600, 0);
  // Bit n of the mask hides layer n, so 1 << 3 hides item 3 and leaves item 1 on layer 2 visible.
  // With item 2 left out for its team, two of the four items are drawn.
  m_->general.hidden_layers = 1 << 3;
  m_->items[3].layer = 3;  // on a hidden layer
  LintProblem p{"duplicate-id", true, LintSubject::kItem, 1, "", "the id 2 is used twice"};
  LintProblem q{"missing-terrain", false, LintSubject::kField, 0, "terrain", "no terrain"};
  const std::string html = page({p, q});
  EXPECT_EQ(occurrences(html, "data-item-index="), 2u);
  EXPECT_NE(html.find("data-item-index=\"0\" data-item-id=\"1\""), std::string::npos);
  EXPECT_NE(html.find("data-item-index=\"1\" data-item-id=\"2\""), std::string::npos);
  EXPECT_EQ(occurrences(html, "data-problem-code="), 2u);
  EXPECT_NE(html.find("data-problem-code=\"duplicate-id\" data-subject=\"item\" data-number=\"1\""),
            std::string::npos);
}

TEST_F(ReportPage, ThePictureHoldsEveryItem) {
  add(2003, 3, 1, -300000, 5000);
  add(2003, 3, 1, 120000, -90000);
  add(2003, 3, 1, 4000, 260000);
  const ViewState v = report_MapView(*m_, kReportMapSide, kReportMapSide);
  for (int i = 0; i < m_->item_count; ++i) {
    // The centre of the view lies in the middle of the picture. World y grows upwards and picture
    // y downwards, hence the minus sign for y.
    const double x = kReportMapSide / 2 + v.zoom * (m_->items[i].x - v.centre_x);
    const double y = kReportMapSide / 2 - v.zoom * (m_->items[i].y - v.centre_y);
    EXPECT_GT(x, 0);
    EXPECT_LT(x, kReportMapSide);
    EXPECT_GT(y, 0);
    EXPECT_LT(y, kReportMapSide);
  }
  // nothing but the terrain is drawn under the layer
  EXPECT_EQ(v.show_flags & (kShowMarkers | kShowPeople | kShowAreaTriggers | kShowTeamBlue), 0u);
  EXPECT_EQ(v.grid_visible, 0);
}

}  // namespace
