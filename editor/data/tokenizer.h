// The one word splitter and line-reader protocol behind every text input of
// the editor: mission text files, items.def, terrain definitions, sunsets.def.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr int kMaxTokens = 30;
constexpr int kSplitBufferSize = 1001;   // 1000 characters and the terminator
constexpr int kTextLinePiece = 699;      // mission text lines are read in pieces of this

// Result codes of the line readers.
constexpr int kParseOk = 0;
constexpr int kParseCannotOpen = 1;
constexpr int kParseNoMemory = 2;

struct TokenLine {
  int count = 0;
  char* words[kMaxTokens] = {};
};

// Word i, or an empty word when the line has fewer words.
const char* tok_Word(const TokenLine& tl, int i);

// Splits into the splitter's shared buffer; valid until the next split.
const TokenLine& SplitLine(const char* line);

// Called once per non-comment line with its 1-based number, and once more at
// the end with tl == nullptr and the number that would follow. Non-zero stops.
using LineHandler = std::function<int(const TokenLine* tl, int line_number)>;

// The last parse error that a reader reported (line number and line text).
struct ParseErrorInfo {
  int line_number = 0;
  std::string text;
};
const ParseErrorInfo& tok_LastParseError();

int ParseTextFile(const char* path, const LineHandler& handler);
// Feeds a buffer held in memory the way ParseDefFile feeds a loaded definition
// file: lines end at CR LF only.
int ParseDefBuffer(const char* data, size_t size, const LineHandler& handler);
int ParseDefFile(const char* path, const LineHandler& handler, uint32_t key);

// Replaces everything after the first "." with ext, or appends "." and ext.
void SetExtension(char* name, size_t capacity, const char* ext);

// Numbers are read leniently, like the C library's integer conversion:
// leading blanks, a sign, digits; anything else reads as 0.
int32_t tok_Int(const char* word);
double tok_Real(const char* word);
// A real number scaled and truncated toward zero into 32 bits.
int32_t tok_RealScaled(const char* word, double scale);
