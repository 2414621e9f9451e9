/*
 * Drives the line splitter, the text readers built on it and the small conversions they use,
 * comparing the results with fixed values or with plain reference versions written here. A reader
 * cuts its input into lines, splits them and hands the words with their line number to a handler;
 * a null TokenLine marks the end, and a nonzero return stops the read and comes back in
 * ParseStatus. Seen and linesOf supply handlers that record what arrives, copying the words
 * because a TokenLine only points at them. Several tests read one text both from a file and from
 * memory, and the two must agree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/data/file_layer.h"
#include "core/data/ui_message.h"
#include "core/data/scramble.h"
#include "core/data/strings.h"
#include "core/data/text_table.h"
#include "core/data/tokenizer.h"
#include "tests/unit/builders.h"

namespace {

// Copies the words out of the TokenLine, which is returned by reference, and on the way checks
// that first_length matches the first word. A line without words must report a length of 0.
std::vector<std::string> split(const char* line) {
  const TokenLine& tl = SplitLine(line);
  std::vector<std::string> out;
  for (int i = 0; i < tl.count; ++i) out.emplace_back(tl.words[i]);
  EXPECT_EQ(tl.first_length, out.empty() ? 0 : out[0].size()) << "[" << line << "]";
  return out;
}

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << "[" << c.line << "]"; }

class SplitLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLineTest, Words) { EXPECT_EQ(split(GetParam().line), GetParam().words); }

// A closing quote ends a word, and the next one starts at whatever follows, even the terminator.
// So in name "Hill Top" the end of the line after the last quote gives a third, empty word. For
// the same reason three blanks give one empty word, while an empty line gives none.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLineTest,
    ::testing::Values(
        SplitCase{"name \"Hill Top\"", {"name", "Hill Top", ""}},
        SplitCase{"   position 1,2 ,  3", {"position", "1", "2", "3"}},
        SplitCase{"name \"\"", {"name", ""}},
        SplitCase{"   ", {""}},
        SplitCase{"", {}},
        SplitCase{"a\tb", {"a", "b"}},
        SplitCase{"ab\"cd\"", {"ab", "cd", ""}},
        SplitCase{"x \"a,b c\" y", {"x", "a,b c", "y"}},
        SplitCase{"end ", {"end", ""}},
        SplitCase{"// comment", {"//", "comment"}}));

TEST(SplitLine, FortyWordsGiveThirtyWithTheRestInTheLast) {
  std::string line;
  // No space follows w40, as a trailing one would stay in the last word, which keeps its
  // separators.
  for (int i = 1; i <= 40; ++i) line += "w" + std::to_string(i) + (i < 40 ? " " : "");
  const TokenLine& tl = SplitLine(line.c_str());
  ASSERT_EQ(tl.count, 30);
  EXPECT_STREQ(tl.words[28], "w29");
  EXPECT_EQ(std::string(tl.words[29]), "w30 w31 w32 w33 w34 w35 w36 w37 w38 w39 w40");
}

TEST(SplitLine, LongLinesAreCutAtThousandCharacters) {
  const std::string line(1500, 'a');
  const TokenLine& tl = SplitLine(line.c_str());
  ASSERT_EQ(tl.count, 1);
  EXPECT_EQ(std::string(tl.words[0]).size(), 1000u);
  EXPECT_EQ(SplitLine(nullptr).count, 0);
}

// Records what a reader delivers. Line numbers start at 1, so the default fail_at of 0 never
// matches and the handler accepts every line. An end_line still at 0 means that the end call never
// came.
struct Seen {
  std::vector<std::pair<int, std::string>> lines;  // number, first word
  int end_line = 0;
  int fail_at = 0;
  // The handler captures this, so the Seen object must stay in place for as long as the handler is
  // in use.
  LineHandler handler() {
    return [this](const TokenLine* tl, int n) {
      if (!tl) {
        end_line = n;
        return 0;
      }
      lines.emplace_back(n, tok_Word(*tl, 0));
      return n == fail_at ? 9 : 0;
    };
  }
};

TEST(ParseTextFile, CommentsEmptyLinesAndLineNumbers) {
  TempDir dir;
  dir.write("m.txt", "// header\r\n\r\nbegin x\r\n  /slash first\r\nkey a/b\r\nlast");
  Seen seen;
  EXPECT_EQ(ParseTextFile(dir.file("m.txt").c_str(), seen.handler()).code, 0);
  ASSERT_EQ(seen.lines.size(), 3u);
  EXPECT_EQ(seen.lines[0], std::make_pair(3, std::string("begin")));
  EXPECT_EQ(seen.lines[1], std::make_pair(5, std::string("key")));
  EXPECT_EQ(seen.lines[2], std::make_pair(6, std::string("last")));
  EXPECT_EQ(seen.end_line, 7);
}

TEST(ParseTextFile, LongLinesArriveInPiecesOf699) {
  TempDir dir;
  dir.write("m.txt", std::string(699, 'a') + std::string(10, 'b') + "\n" + "c\n");
  Seen seen;
  EXPECT_EQ(ParseTextFile(dir.file("m.txt").c_str(), seen.handler()).code, 0);
  ASSERT_EQ(seen.lines.size(), 3u);
  EXPECT_EQ(seen.lines[0].second.size(), 699u);
  // the pieces of a cut line carry its number; the next line keeps its own
  EXPECT_EQ(seen.lines[1], std::make_pair(1, std::string(10, 'b')));
  EXPECT_EQ(seen.lines[2].first, 2);
}

// Every line as delivered: its number and its words.
std::vector<std::string> linesOf(const std::function<ParseStatus(const LineHandler&)>& parse) {
  std::vector<std::string> out;
  // The end call has no words, so the loop tests tl first and the entry is marked with "end"
  // instead. Returning 0 throughout lets the read run to its end.
  parse([&](const TokenLine* tl, int n) {
    std::string line = std::to_string(n) + ":";
    for (int i = 0; tl && i < tl->count; ++i) line += std::string(" ") + tl->words[i];
    out.push_back(tl ? line : line + " end");
    return 0;
  });
  return out;
}

TEST(ParseTextFile, AnErrorInTheRestOfALongCommentNamesItsLine) {
  TempDir dir;
  const std::string text = "key 1\n// " + std::string(800, 'x') + " more\nkey 3\n";
  dir.write("m.txt", text);
  Seen seen;
  seen.fail_at = 2;  // the comment's rest arrives as a line of its own, which the reader refuses
  const ParseStatus s = ParseTextFile(dir.file("m.txt").c_str(), seen.handler());
  EXPECT_EQ(s.line, 2);
  ASSERT_EQ(seen.lines.size(), 2u);
  EXPECT_EQ(seen.lines[1].first, 2);
  const auto from_bytes = linesOf([&](const LineHandler& h) { return ParseTextBuffer(text.data(), text.size(), h); });
  EXPECT_EQ(from_bytes, (std::vector<std::string>{"1: key 1", "2: " + std::string(104, 'x') + " more", "3: key 3", "4: end"}));
}

TEST(ParseTextFile, AFileReadInBlocksGivesTheLinesOfItsBytes) {
  // line ends, long lines, lone CRs and NULs where the file's reading blocks
  // meet (64 KiB): the same lines as from the bytes held whole
  const size_t kBlock = 65536;
  struct Case {
    size_t at;          // where the tail starts
    std::string tail;  // what is there
  };
  // The case with a NUL passes its length, because a string made from the bare literal would end
  // at that NUL.
  const Case cases[] = {
      {kBlock - 1, "\r\nnext line\r\n"},  {kBlock - 2, "\r\nnext line\r\n"},
      {kBlock, "\r\nnext"},              {kBlock - 300, std::string(1000, 'w') + "\r\nafter\r\n"},
      {kBlock - 699, std::string(699, 'v') + "\r\nz"}, {kBlock - 700, std::string(699, 'v') + "\r\nz\r"},
      {kBlock - 5, "ab\rcd\r"},          {kBlock - 3, std::string("a\0b c\r\nd", 9)},
      {2 * kBlock - 1, "\nlast"},
  };
  for (const Case& c : cases) {
    std::string text;
    while (text.size() + 40 < c.at) text += "key " + std::to_string(text.size()) + " value\r\n";
    // The loop stops while at least one more line would still fit, so this difference cannot wrap
    // below zero, and the p's bring the tail exactly to c.at.
    text += std::string(c.at - text.size(), 'p');
    text += c.tail;
    TempDir dir;
    dir.write("m.txt", text);
    const auto from_file = linesOf([&](const LineHandler& h) { return ParseTextFile(dir.file("m.txt").c_str(), h); });
    const auto from_bytes = linesOf([&](const LineHandler& h) { return ParseTextBuffer(text.data(), text.size(), h); });
    EXPECT_EQ(from_file, from_bytes) << "tail at " << c.at;
    // Guards against both sides agreeing on next to nothing: 64 KiB of these short lines gives
    // well over a thousand.
    EXPECT_GT(from_file.size(), 1000u);
  }
}

TEST(ParseTextFile, HandlerErrorStopsAndNamesTheLine) {
  TempDir dir;
  dir.write("m.txt", "one\ntwo words\nthree\n");
  Seen seen;
  seen.fail_at = 2;
  QuietMessages q;
  const ParseStatus status = ParseTextFile(dir.file("m.txt").c_str(), seen.handler());
  EXPECT_EQ(status.code, 9);
  EXPECT_EQ(status.line, 2);
  EXPECT_EQ(status.text, "two words");
  EXPECT_EQ(seen.lines.size(), 2u);
  // After an error the read ends at once, without the end call, so a handler cannot rely on that
  // call to clean up.
  EXPECT_EQ(seen.end_line, 0);
  EXPECT_TRUE(q.captions.empty());  // the reader shows nothing itself
}

TEST(ParseTextFile, TheCallerReportsALineErrorWithTheTablesTexts) {
  auto table = text_FromBytes(TextTableBuilder()
                                  .add("Dialog Message", "ASCII_PARSE", "Parse error")
                                  .add("Dialog Message", "BAD_LINE_NUMBER", "Bad line %i:\n%s")
                                  .build());
  // The report takes its caption and its format from the default table, so this has to come before
  // the first tok_ReportParseError.
  text_SetDefault(table.get());
  TempDir dir;
  dir.write("m.txt", "one\ntwo words\n");
  Seen seen;
  seen.fail_at = 2;
  QuietMessages q;
  tok_ReportParseError(ParseTextFile(dir.file("m.txt").c_str(), seen.handler()));
  seen.fail_at = 0;
  tok_ReportParseError(ParseTextFile(dir.file("m.txt").c_str(), seen.handler()));  // no error: nothing
  ParseStatus at_end;
  at_end.code = 4;  // an error at the end of the input names no line: nothing either
  tok_ReportParseError(at_end);
  // The default is a plain pointer to a table that dies with this test. It is cleared before the
  // ASSERT below, which would leave the function on failure and let the pointer dangle for later
  // tests.
  text_SetDefault(nullptr);
  ASSERT_EQ(q.captions.size(), 1u);
  EXPECT_EQ(q.captions[0], "Parse error");
  EXPECT_EQ(q.texts[0], "Bad line 2:\ntwo words");
}

TEST(ParseTextFile, MissingFileReturnsOneSilently) {
  Seen seen;
  QuietMessages q;
  EXPECT_EQ(ParseTextFile("/nonexistent/dir/m.txt", seen.handler()).code, kParseCannotOpen);
  EXPECT_TRUE(q.texts.empty());
  EXPECT_EQ(seen.end_line, 0);
}

TEST(ParseDefBuffer, OnlyCrLfEndsALine) {
  // The lone LF neither ends the line nor separates words, so b and c stay one word, and it does
  // not raise the count: the last line is number 3.
  const std::string text = "a 1\r\nb\nc\r\nlast line";
  Seen seen;
  EXPECT_EQ(ParseDefBuffer(text.data(), text.size(), seen.handler()).code, 0);
  ASSERT_EQ(seen.lines.size(), 3u);
  EXPECT_EQ(seen.lines[1].second, "b\nc");
  EXPECT_EQ(seen.lines[2], std::make_pair(3, std::string("last")));
}

TEST(ParseDefFile, ScrambledFileIsDescrambledWithANonZeroKey) {
  TempDir dir;
  std::string plain = "begin Tree\r\nid 100042\r\nend\r\n";
  Bytes body = bytesOf(plain);
  scramble_DefEncode(body.data(), body.size(), kItemsDefScrambleKey);
  // A scrambled file is the four signature bytes followed by the encoded body. The signature
  // itself stays unencoded, so that the reader can recognise it before decoding.
  Bytes file(4 + body.size());
  std::copy(kScrambleSignature, kScrambleSignature + 4, file.begin());
  std::copy(body.begin(), body.end(), file.begin() + 4);
  dir.write("items.def", file);
  file_Reset();
  Seen seen;
  EXPECT_EQ(ParseDefFile(dir.file("items.def").c_str(), seen.handler(), kItemsDefScrambleKey).code, 0);
  ASSERT_EQ(seen.lines.size(), 3u);
  EXPECT_EQ(seen.lines[1].second, "id");

  // key 0 never descrambles: the signature line is parsed as it is
  Seen raw;
  QuietMessages q;
  ParseDefFile(dir.file("items.def").c_str(), raw.handler(), 0);
  EXPECT_NE(raw.lines.size(), 3u);
}

TEST(ParseDefFile, MissingFile) {
  file_Reset();
  Seen seen;
  EXPECT_EQ(ParseDefFile("no_such_file.def", seen.handler(), 0).code, kParseCannotOpen);
}

TEST(Scramble, EncodeThenDecodeRestores) {
  Bytes data = bytesOf("The quick brown fox");
  Bytes copy = data;
  scramble_DefEncode(copy.data(), copy.size(), 1234);
  EXPECT_NE(copy, data);
  scramble_DefDecode(copy.data(), copy.size(), 1234);
  EXPECT_EQ(copy, data);
  // This routine is its own inverse: the first call changes the bytes and the second restores
  // them, where the Def pair needs separate encode and decode calls with the same key.
  pffmgr_Descramble(copy.data(), copy.size());
  EXPECT_NE(copy, data);
  pffmgr_Descramble(copy.data(), copy.size());
  EXPECT_EQ(copy, data);
}

TEST(SetExtension, ReplacesAfterFirstDotOrAppends) {
  char a[32] = "desert.map.old";
  SetExtension(a, sizeof a, "trn");
  EXPECT_STREQ(a, "desert.trn");
  char b[32] = "desert";
  SetExtension(b, sizeof b, "trn");
  EXPECT_STREQ(b, "desert.trn");
  // Six letters, the dot and the terminator fill all eight bytes, so nothing of the extension
  // fits. The result is cut but still terminated.
  char c[8] = "abcdef";
  SetExtension(c, sizeof c, "trn");
  EXPECT_STREQ(c, "abcdef.");
}

// Conversion skips leading white space, takes one sign and stops at the first character that is no
// digit; without digits the result is 0. The sign must touch the number, hence 0 for "- 3". Values
// out of range stick at the nearest limit instead of wrapping.
TEST(Numbers, LenientIntegerConversion) {
  EXPECT_EQ(tok_Int("42"), 42);
  EXPECT_EQ(tok_Int("  -17abc"), -17);
  EXPECT_EQ(tok_Int("+5"), 5);
  EXPECT_EQ(tok_Int("abc"), 0);
  EXPECT_EQ(tok_Int(""), 0);
  EXPECT_EQ(tok_Int("99999999999"), INT32_MAX);
  EXPECT_EQ(tok_Int("-99999999999"), INT32_MIN);
  EXPECT_EQ(tok_Int("2147483647"), INT32_MAX);
  EXPECT_EQ(tok_Int("2147483648"), INT32_MAX);
  EXPECT_EQ(tok_Int("-2147483648"), INT32_MIN);
  EXPECT_EQ(tok_Int("-2147483649"), INT32_MIN);
  EXPECT_EQ(tok_Int("-2147483647"), -2147483647);
  EXPECT_EQ(tok_Int("0000000000012x"), 12);
  EXPECT_EQ(tok_Int("\v\f7"), 7);
  EXPECT_EQ(tok_Int("- 3"), 0);
  // The scaled value is cut towards zero, not rounded: 55.5 becomes 55 and -55.5 becomes -55.
  EXPECT_EQ(tok_RealScaled("0.555", 100.0), 55);
  EXPECT_EQ(tok_RealScaled("-0.555", 100.0), -55);
  EXPECT_EQ(tok_RealScaled("1e300", 100.0), INT32_MAX);
}

}  // namespace

namespace {

// The splitter's rules one character at a time, for the comparisons below:
// separators outside quotes and every quote end a word; a word starts at the
// first other character after them, the line's end included; the 30th word
// runs to the end of the line.
std::vector<std::string> referenceSplit(std::string line) {
  std::vector<std::string> words;
  // SplitLine takes a C string and sees nothing after the first NUL, so the reference drops that
  // part too.
  if (const size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
  if (line.empty()) return words;
  std::vector<size_t> starts;
  // The added NUL is neither a separator nor a quote, so when a word is due it starts an empty
  // one. That is how "end " gives "end" and "".
  std::string cut = line + '\0';
  bool in_quotes = false, at_start = true;
  for (size_t i = 0; i < cut.size(); ++i) {
    const char c = cut[i];
    if (c == '"') {
      // Writing a NUL over each break ends the word before it, so the words can later be read from
      // cut as C strings. The line itself stays whole for the 30th word.
      cut[i] = '\0';
      in_quotes = !in_quotes;
      at_start = true;
    } else if ((c == ' ' || c == '\t' || c == ',') && !in_quotes) {
      cut[i] = '\0';
      at_start = true;
    } else if (at_start) {
      starts.push_back(i);
      at_start = false;
      if (starts.size() == 30) {
        words.reserve(30);
        for (size_t k = 0; k < 29; ++k) words.emplace_back(cut.c_str() + starts[k]);
        // Taken from line and not from cut, where the breaks before it are already overwritten;
        // later quotes and separators stay in this word as they are.
        words.push_back(line.substr(i));
        return words;
      }
    }
  }
  for (size_t s : starts) words.emplace_back(cut.c_str() + s);
  return words;
}

}  // namespace

TEST(SplitLine, EveryShortLineAndLongerOnesSplitByTheRules) {
  // every line of up to six characters from a word character and the four
  // breaks, then longer lines (several blocks of sixteen) from a fixed sequence
  const char kChars[] = {'a', ' ', ',', '"', '\t'};
  std::vector<std::string> lines;
  for (size_t length = 0; length <= 6; ++length) {
    // There are five to the power of length lines of each length; length 0 gives the one empty
    // line.
    size_t total = 1;
    for (size_t i = 0; i < length; ++i) total *= 5;
    for (size_t code = 0; code < total; ++code) {
      std::string line;
      // The digits of code in base 5, lowest first, choose the characters. With length 2, code 7
      // gives digits 2 and 1, which is a comma and then a space.
      for (size_t i = 0, c = code; i < length; ++i, c /= 5) line += kChars[c % 5];
      lines.push_back(line);
    }
  }
  uint32_t state = 12345;
  for (int n = 0; n < 3000; ++n) {
    std::string line;
    const size_t length = 10 + n % 120;
    for (size_t i = 0; i < length; ++i) {
      // Unsigned arithmetic wraps, so the sequence is the same on each run and a failing line can
      // be found again. The draw uses the upper bits, as the low bits of such a generator repeat
      // quickly.
      state = state * 1664525u + 1013904223u;
      const uint32_t r = (state >> 16) % 16;
      // Of sixteen values nine give letters, three a space, and one each a comma and a tab. The
      // last two give quotes in every fourth line only, since an open quote hides the separators
      // after it and would leave few breaks to test.
      line += r < 9 ? static_cast<char>('a' + r) : r < 12 ? ' ' : r < 13 ? ',' : r < 14 ? '\t' : n % 4 == 0 ? '"' : 'z';
    }
    lines.push_back(line);
  }
  for (const std::string& line : lines) ASSERT_EQ(split(line.c_str()), referenceSplit(line)) << "[" << line << "]";
}

TEST(ParseTextFile, LinesSplitWhereTheyLieAndGivenBackWhole) {
  // from the file (split in the reader's own buffer) as from a copy, NULs
  // included; a line that stops the read is named as it was in the file
  const std::vector<std::string> lines = {
      "  position 1 2 3", "name \"A, b\"", "a,,b\t\tc ", std::string("x y\0z w", 7), "\"q", "   ", ",",
      std::string(40, ' ') + "tail", "w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16 w17 w18 w19 w20 "
                                     "w21 w22 w23 w24 w25 w26 w27 w28 w29 w30 w31, \"w32\""};
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  TempDir dir;
  dir.write("m.txt", text);
  const auto from_file = linesOf([&](const LineHandler& h) { return ParseTextFile(dir.file("m.txt").c_str(), h); });
  const auto from_bytes = linesOf([&](const LineHandler& h) { return ParseTextBuffer(text.data(), text.size(), h); });
  EXPECT_EQ(from_file, from_bytes);
  for (size_t k = 0; k < lines.size(); ++k) {
    int calls = 0;
    const ParseStatus status = ParseTextFile(dir.file("m.txt").c_str(), [&](const TokenLine* tl, int) {
      // Stops at the call for line k. Counting calls works because each of these lines is
      // delivered, even the blank one and the lone comma, which split into one empty word.
      return tl && ++calls == static_cast<int>(k) + 1 ? 7 : 0;
    });
    const std::string& l = lines[k];
    // The text in the status ends at the first NUL; without one, find gives npos and substr
    // returns the whole line.
    EXPECT_EQ(status.text, l.substr(0, l.find('\0'))) << k;
    EXPECT_EQ(status.line, static_cast<int>(k) + 1) << k;
  }
}

// Readers on several threads each split into their own buffer.
TEST(ParseTextBuffer, ThreadsSplitIntoTheirOwnBuffers) {
  auto parse = [](const std::string& word, std::vector<std::string>& seen) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += word + " " + std::to_string(i) + "\n";
    ParseTextBuffer(text.data(), text.size(), [&](const TokenLine* tl, int) {
      // Only words that differ from the thread's own are kept, so a single entry shows that the
      // other thread's line got in.
      if (tl && std::string(tok_Word(*tl, 0)) != word) seen.push_back(tok_Word(*tl, 0));
      return kParseOk;
    });
  };
  std::vector<std::string> wrong_a, wrong_b;
  std::thread a([&] { parse("alpha", wrong_a); });
  std::thread b([&] { parse("beta", wrong_b); });
  // Both joins must come before the vectors are read, as the threads write to them without a lock.
  a.join();
  b.join();
  EXPECT_TRUE(wrong_a.empty());
  EXPECT_TRUE(wrong_b.empty());
}

// The keyword table finds a word exactly when the readers' case-insensitive
// compare would: lengths around its eight-letter pieces, letters between
// them, bytes that only look like letters.
TEST(KeywordTable, FindsWhatTheCaseInsensitiveCompareFinds) {
  const std::vector<std::string> keywords = {
      "id", "fov", "team", "layer", "facing", "type_id", "position", "group_rel", "name_index",
      "perfectionist2", "default_equipment", "abcdefghijklmnopqrstuvwxyz01234", "x"};
  KeywordTable table;
  for (size_t i = 0; i < keywords.size(); ++i) table.add(keywords[i].c_str(), static_cast<int>(i));
  table.add("ID", 99);  // a keyword already there keeps its first number
  std::vector<std::string> probes = {"", "ID", "Fov", "TEAM ", "positio", "positionn", "POSITION", "group_reL",
                                     "default_equipmenT", "default_eqXipment", "default_equipmen",
                                     "abcdefghijklmnopqrstuvwxyz012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234",
                                     "abcdefghijklmnOpqrstuvwxyz01234", "abcdefghijklmnXpqrstuvwxyz01234",
                                     "\xc9" "d", "i\xc4", "\xe9" "d", "[d", "type@id", "type_iD", "X", "y"};
  for (const std::string& k : keywords) probes.push_back(k);
  for (const std::string& probe : probes) {
    // The first keyword that compares equal wins, which matches the table keeping the first number
    // of a repeated keyword; -1 stands for not found.
    int expected = -1;
    for (size_t i = 0; i < keywords.size() && expected < 0; ++i)
      if (str_EqualNoCase(probe.c_str(), keywords[i].c_str())) expected = static_cast<int>(i);
    EXPECT_EQ(table.find(probe.c_str()), expected) << probe;
    EXPECT_EQ(table.find(probe.data(), probe.size()), expected) << probe;
    // findPadded gets sixteen readable bytes after the word. They are letters and not zeros, so a
    // lookup that let them count would miss: "id" followed by q's, with length 2, must still give
    // 0.
    std::string padded = probe + std::string(16, 'q');
    EXPECT_EQ(table.findPadded(padded.data(), probe.size()), expected) << probe;
  }
}

TEST(FormatInt, WritesWhatToCharsWrites) {
  for (const int32_t v : {0, 1, 9, 10, 99, 100, 101, 999, 1000, 65535, 99999, 100000, 1234567, 99999999,
                          100000000, 999999999, 1000000000, 2147483647, -1, -9, -10, -99, -100, -250000,
                          -1000000000, -2147483647, INT32_MIN}) {
    char text[16];
    // The string is built from the returned length, so the test does not depend on a terminator.
    // The longest result, -2147483648, takes 11 of the 16 characters.
    const std::string got(text, str_FormatInt(text, v));
    EXPECT_EQ(got, std::to_string(v));
  }
  // around every power of two and of ten, where the count of digits is decided
  std::vector<int64_t> edges;
  // p is 64 bits wide because the step after 1000000000 exceeds 32 bits, and that is what ends the
  // loop.
  for (int64_t p = 1; p <= INT32_MAX; p *= 10) edges.insert(edges.end(), {p - 1, p, p + 1});
  for (int b = 0; b < 31; ++b) edges.insert(edges.end(), {(int64_t(1) << b) - 1, int64_t(1) << b, (int64_t(1) << b) + 1});
  for (const int64_t e : edges)
    for (const int64_t v : {e, -e}) {
      if (v > INT32_MAX || v < INT32_MIN) continue;
      char text[16];
      EXPECT_EQ(std::string(text, str_FormatInt(text, static_cast<int32_t>(v))), std::to_string(v));
    }
}

// The lines of a text as the line protocol defines them, found the plain way:
// each piece up to its LF (a CR before it dropped) or 699 characters, split
// and given to the handler unless empty or a comment.
std::vector<std::string> referenceLines(const std::string& text, const std::string& quick_mark,
                                        std::vector<std::string>* quick) {
  std::vector<std::string> out;
  int line = 1;
  for (size_t i = 0; i < text.size();) {
    // The window is one longer than a piece, leaving room for the LF. With 698 characters, CR and
    // LF, the LF is the 700th: dropping the CR leaves 698, and the line is whole. With 699
    // characters before the LF, the piece is cut at 699 and the LF is left over as an empty line.
    const size_t window = std::min<size_t>(text.size() - i, 700);
    const size_t lf = text.find('\n', i);
    const bool has_lf = lf != std::string::npos && lf < i + window;
    size_t n = has_lf ? lf - i : window;
    if (has_lf && n > 0 && text[i + n - 1] == '\r') --n;
    size_t taken = has_lf ? lf - i + 1 : text.size() - i;
    // The cut also resets taken, so that whatever lies beyond the 699 characters is read again as
    // the next piece.
    if (n >= 699) n = taken = 699;
    const std::string piece = text.substr(i, n);
    // Full pieces never go the quick way, even with the mark in front, since they may be parts of
    // a longer line.
    if (n < 699 && !quick_mark.empty() && piece.compare(0, quick_mark.size(), quick_mark) == 0) {
      quick->push_back(piece);
    } else {
      const TokenLine& tl = SplitLine(piece.c_str());
      if (tl.count >= 1 && tl.words[0][0] != '/') {
        std::string words = std::to_string(line) + ":";
        for (int w = 0; w < tl.count; ++w) words += std::string(" ") + tl.words[w];
        out.push_back(words);
      }
    }
    // A cut piece keeps the number for its rest. All others raise it, skipped and quick ones as
    // well, so the end call is numbered one past the last line.
    if (!(n == 699 && taken == n)) ++line;
    i += taken;
  }
  out.push_back(std::to_string(line) + ": end");
  return out;
}

// Lines of every length around the searches' steps (sixteen and sixty-four
// characters, the 699-character pieces, the 64 KiB blocks), with CRs alone
// and before LFs, NULs and quotes: the lines the reader gives, and those a
// reader's own way takes, are the protocol's.
TEST(ParseTextBuffer, LinesOfEveryLengthAsTheProtocolDefines) {
  std::string text;
  uint32_t state = 99;
  auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
  const char kChars[] = "ab, \t\"\r\0/q7";
  while (text.size() < 200000) {
    const uint32_t r = next() % 100;
    // About 70 in 100 lines stay under 70 characters, 25 stay under 200, and 5 have 690 to 709, on
    // both sides of the cut at 699.
    const size_t length = r < 70 ? next() % 70 : r < 95 ? next() % 200 : 690 + next() % 20;
    // The size less one leaves out the literal's terminator but keeps the NUL inside it.
    for (size_t k = 0; k < length; ++k) text += kChars[next() % (sizeof kChars - 1)];
    text += next() % 3 == 0 ? "\r\n" : "\n";
  }
  // The text ends without an LF, so the last line is ended by the end of the input.
  text += "last words";
  struct Quick {
    std::vector<std::string> taken;
    static int read(void* self, const char* t, size_t n) {
      // Declining sends the line down the usual way to the handler. Only lines starting with q are
      // taken, the same mark that referenceLines is given below.
      if (n == 0 || t[0] != 'q') return kQuickLineDeclined;
      static_cast<Quick*>(self)->taken.emplace_back(t, n);
      return kParseOk;
    }
  } quick;
  EXPECT_EQ(linesOf([&](const LineHandler& h) { return ParseTextBuffer(text.data(), text.size(), h); }),
            referenceLines(text, "", nullptr));
  std::vector<std::string> expected_quick;
  const std::vector<std::string> expected = referenceLines(text, "q", &expected_quick);
  EXPECT_EQ(linesOf([&](const LineHandler& h) {
              return ParseTextBuffer(text.data(), text.size(), h, QuickLine{&Quick::read, &quick});
            }),
            expected);
  EXPECT_EQ(quick.taken, expected_quick);
  // Makes sure the quick way was really used, as two nearly empty lists would also compare equal.
  EXPECT_GT(expected_quick.size(), 100u);
  // the same reader taking its lines many at a time where it can
  struct QuickMany : Quick {
    // Takes whole lines from the front for as long as it can, returning the bytes used and setting
    // *lines to their number. At the first line it cannot take it stops without moving past it, so
    // that line is still there for the usual way; a rest without an LF is left too.
    static size_t readMany(void* self, const char* t, size_t avail, int, int* lines) {
      size_t at = 0;
      *lines = 0;
      for (const char* lf; at < avail && (lf = static_cast<const char*>(std::memchr(t + at, '\n', avail - at)));) {
        size_t n = static_cast<size_t>(lf - (t + at));
        const size_t taken = n + 1;
        if (n > 0 && t[at + n - 1] == '\r') --n;
        // The length is tested before read is called, because read records the line at once; in
        // the other order a line too long for one piece would be recorded and then read again.
        if (n >= static_cast<size_t>(kTextLinePiece) || read(self, t + at, n) != kParseOk) break;
        at += taken;
        ++*lines;
      }
      return at;
    }
  } many;
  EXPECT_EQ(linesOf([&](const LineHandler& h) {
              return ParseTextBuffer(text.data(), text.size(), h, QuickLine{&Quick::read, &many, &QuickMany::readMany});
            }),
            expected);
  EXPECT_EQ(many.taken, expected_quick);
}
