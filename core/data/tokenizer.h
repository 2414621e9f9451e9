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
// first and last eight letters, folded to lower case, pick a slot, where they
// confirm it (and a compare of the letters between, for a longer word).
class KeywordTable {
 public:
  static constexpr size_t kMaxLength = 31;  // longer words are no keyword
  // A keyword already there keeps its first number.
  void add(const char* keyword, int value);
  // The keyword's number, or -1.
  int find(const char* word) const;
  // The same for the n characters at word.
  int find(const char* word, size_t n) const;

 private:
  struct Key {
    uint64_t head = 0, tail = 0;  // the first and last (up to) eight letters, folded
    uint32_t hash = 0;
  };
  static bool keyOf(const char* word, size_t n, Key& key);
  struct Slot {
    uint64_t head = 0, tail = 0;
    uint32_t length = 0;
    int32_t value = -1;
    char text[kMaxLength + 1] = {};  // folded, for the letters between head and tail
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

ParseStatus ParseTextFile(const char* path, const LineHandler& handler);
// Feeds a text held in memory the way ParseTextFile feeds a file.
ParseStatus ParseTextBuffer(const char* data, size_t size, const LineHandler& handler);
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
double tok_Real(const char* word);
// A real number scaled and truncated toward zero into 32 bits.
int32_t tok_RealScaled(const char* word, double scale);
