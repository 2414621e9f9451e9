// The one word splitter and line-reader protocol behind every text input of
// the editor: mission text files, items.def, terrain definitions, sunsets.def.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr int kMaxTokens = 30;
constexpr int kSplitBufferSize = 1001;   // 1000 characters and the terminator
constexpr int kTextLinePiece = 699;      // mission text lines are read in pieces of this

// Result codes of every reader of text input, each with one meaning.
constexpr int kParseOk = 0;
constexpr int kParseCannotOpen = 1;  // the file is found nowhere or cannot be read
constexpr int kParseNoMemory = 2;    // no memory for a definition file
constexpr int kParseBadLine = 3;     // a line the format does not allow
constexpr int kParseOpenBlock = 4;   // a block still open at the end of the input
constexpr int kParseTableFull = 5;   // more records than the format's table holds

struct TokenLine {
  int count = 0;
  char* words[kMaxTokens] = {};
  size_t first_length = 0;  // the length of words[0] (0 without words)
};

// Word i, or an empty word when the line has fewer words.
inline const char* tok_Word(const TokenLine& tl, int i) {
  if (i < 0 || i >= tl.count || !tl.words[i]) return "";
  return tl.words[i];
}

// Keywords and the numbers they stand for, looked up as the readers compare
// keywords (ASCII letters without regard to case): the word's length and its
// first sixteen letters, folded to lower case, pick a slot, where they
// confirm it (with a compare of the letters after them, for a longer word).
class KeywordTable {
 public:
  static constexpr size_t kMaxLength = 31;  // longer words are no keyword
  // A keyword already there keeps its first number.
  void add(const char* keyword, int value);
  // The keyword's number, or -1.
  int find(const char* word) const;
  // The same for the n characters at word.
  int find(const char* word, size_t n) const;
  // The same where word[0..n+15] may be read (a word in a reader's buffer).
  int findPadded(const char* word, size_t n) const;

 private:
  struct Key {
    uint64_t head = 0, tail = 0;  // letters 0-7 and 8-15, folded, zero past the word
    uint32_t hash = 0;
  };
  static void keyOf(const char* sixteen, size_t n, Key& key);
  int findKey(const char* word, size_t n, const Key& key) const;
  struct Slot {
    uint64_t head = 0, tail = 0;
    uint32_t length = 0;
    int32_t value = -1;
    char text[kMaxLength + 1] = {};  // folded, for the letters after the first sixteen
  };
  static constexpr size_t kSlots = 256;
  Slot slots_[kSlots];
  size_t count_ = 0;
};

// Splits into the splitter's shared buffer; valid until the next split.
const TokenLine& SplitLine(const char* line);

// Called once per non-comment line with its 1-based number, and once more at
// the end with tl == nullptr and the number that would follow. Non-zero stops.
using LineHandler = std::function<int(const TokenLine* tl, int line_number)>;

// What a read ended with: its result code and, when a handler stopped it at a
// line, that line's number and text. The readers show nothing themselves; the
// caller reports a line error with tok_ReportParseError.
struct ParseStatus {
  int code = kParseOk;
  int line = 0;      // the line that stopped the read; 0 when no line did
  std::string text;  // that line as read
  bool ok() const { return code == kParseOk; }
};

// A reader's own way with a plain line, tried before the line is split: it
// gets the line's n characters (no line end; at most kTextLinePiece - 1;
// sixteen more characters after them may be read) and
// gives kParseOk when it has read the line as the handler would, or
// kQuickLineDeclined to have the line split and given to the handler.
constexpr int kQuickLineDeclined = -1;
// It may also take several lines at once (read_many): from the avail
// characters at text (sixty-four more may be read), the first of them on line
// number line, it takes whole lines, each ending in an LF among them and
// shorter than kTextLinePiece, where it can do for each what read or the
// handler would (a line the handler would refuse is left to it), and gives
// the characters taken (0 for none) and in *lines how many lines they were.
struct QuickLine {
  int (*read)(void* context, const char* text, size_t n) = nullptr;
  void* context = nullptr;
  size_t (*read_many)(void* context, const char* text, size_t avail, int line, int* lines) = nullptr;
};

ParseStatus ParseTextFile(const char* path, const LineHandler& handler, QuickLine quick = {});
// Feeds a text held in memory the way ParseTextFile feeds a file.
ParseStatus ParseTextBuffer(const char* data, size_t size, const LineHandler& handler, QuickLine quick = {});
// Feeds a buffer held in memory the way ParseDefFile feeds a loaded definition
// file: lines end at CR LF only.
ParseStatus ParseDefBuffer(const char* data, size_t size, const LineHandler& handler);
ParseStatus ParseDefFile(const char* path, const LineHandler& handler, uint32_t key);

// The user's message for a read that a line stopped: the text of
// "Dialog Message"/"BAD_LINE_NUMBER" with the line number and the line.
std::string tok_ParseErrorText(const ParseStatus& status);
// Shows that message through the message sink, captioned with the text of
// "Dialog Message"/"ASCII_PARSE", as an error. Nothing when no line stopped
// the read (a file that cannot be opened, or an error at the end of input).
void tok_ReportParseError(const ParseStatus& status);

// Replaces everything after the first "." with ext, or appends "." and ext.
void SetExtension(char* name, size_t capacity, const char* ext);

// Numbers are read leniently, like the C library's integer conversion:
// leading blanks, a sign, digits; anything else reads as 0.
int32_t tok_Int(const char* word);
// The same for the word of the characters [begin, end).
inline int32_t tok_IntOf(const char* begin, const char* end) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(begin);
  const unsigned char* const e = reinterpret_cast<const unsigned char*>(end);
  while (p < e && *p <= ' ' && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  // ten digits fit without a check; past them the value saturates like a 32-bit conversion
  uint64_t v = 0;
  int digits = 0;
  for (unsigned d; digits < 10 && p < e && (d = *p - 0u - '0') < 10; ++p, ++digits) v = v * 10 + d;
  if (digits == 10) {
    if (v > 2147483648u) v = 2147483648u;
    for (unsigned d; p < e && (d = *p - 0u - '0') < 10; ++p) {
      v = v * 10 + d;
      if (v > 2147483648u) v = 2147483648u;
    }
  }
  const int64_t r = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return static_cast<int32_t>(r > 2147483647 ? 2147483647 : r);
}

double tok_Real(const char* word);
// A real number scaled and truncated toward zero into 32 bits.
int32_t tok_RealScaled(const char* word, double scale);
