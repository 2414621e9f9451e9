/*
 * Cuts text from files or memory into numbered lines, splits each into words and passes them to a
 * handler. The readers differ in what ends a line, but all go through handleLine, and after the
 * last line the handler gets one call with a null line. Splitting uses one static buffer, so a
 * handler that splits or parses something else loses the words it was given. The converters at the
 * end turn single words into numbers that stay in range.
 */
#include "editor/data/tokenizer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/data/file_layer.h"
#include "editor/data/memory.h"
#include "editor/data/text_format.h"
#include "editor/data/text_table.h"
#include "editor/data/ui_message.h"
#include "editor/data/scramble.h"

namespace {
char g_split[kSplitBufferSize];
TokenLine g_tokens;

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// What both readers do with a line: split it, skip comments, call the
// handler; a handler error names the line in the status.
bool handleLine(const std::string& text, int line_number, const LineHandler& handler, ParseStatus& status) {
  const TokenLine& tl = SplitLine(text.c_str());
  if (tl.count < 1 || tl.words[0][0] == '/') return true;
  status.code = handler(&tl, line_number);
  if (status.code == kParseOk) return true;
  status.line = line_number;
  status.text = text;
  return false;
}

ParseStatus endOfInput(int line_number, const LineHandler& handler) {
  ParseStatus status;
  status.code = handler(nullptr, line_number);
  return status;
}

ParseStatus failed(int code) {
  ParseStatus status;
  status.code = code;
  return status;
}
}  // namespace

const char* tok_Word(const TokenLine& tl, int i) {
  // Entries at or beyond count can still hold pointers from an earlier, longer line, so the count
  // decides and not the pointer.
  if (i < 0 || i >= tl.count || !tl.words[i]) return "";
  return tl.words[i];
}

const TokenLine& SplitLine(const char* line) {
  g_tokens.count = 0;
  if (!line) {
    g_split[0] = '\0';
    return g_tokens;
  }
  size_t n = std::strlen(line);
  // Longer lines are cut silently to what the buffer holds.
  if (n > kSplitBufferSize - 1) n = kSplitBufferSize - 1;
  std::memcpy(g_split, line, n);
  g_split[n] = '\0';
  if (n == 0) return g_tokens;  // an empty line yields no word

  bool in_quotes = false;
  bool at_word_start = true;
  // Cuts the copy in place by writing terminators over separators and quotes. Runs of separators
  // collapse, and a quote starts a new word even without a blank: ab"c d" gives ab and c d. The
  // loop also visits the terminator, so a line ending in a separator or a quote gets one more,
  // empty word.
  for (size_t i = 0; i <= n; ++i) {
    char& c = g_split[i];
    if (c == '"') {
      c = '\0';
      in_quotes = !in_quotes;
      at_word_start = true;
    } else if (!in_quotes && isSeparator(c)) {
      c = '\0';
      at_word_start = true;
    } else {
      if (at_word_start) {
        g_tokens.words[g_tokens.count++] = &c;
        // the 30th word runs to the end of the line, separators and quotes included
        if (g_tokens.count == kMaxTokens) break;
      }
      at_word_start = false;
    }
  }
  return g_tokens;
}

std::string tok_ParseErrorText(const ParseStatus& status) {
  return text_Format(text_Get("Dialog Message", "BAD_LINE_NUMBER"), {status.line, status.text.c_str()});
}

void tok_ReportParseError(const ParseStatus& status) {
  // Failures without a line number, such as a file that does not open, show no message here.
  if (status.ok() || status.line <= 0) return;
  ui_ShowMessage(MessageKind::kError, text_Get("Dialog Message", "ASCII_PARSE"),
                 tok_ParseErrorText(status).c_str());
}

ParseStatus ParseTextFile(const char* path, const LineHandler& handler) {
  std::vector<uint8_t> bytes;
  if (!path || !file_ReadWholeLoose(path, bytes)) return failed(kParseCannotOpen);
  return ParseTextBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size(), handler);
}

ParseStatus ParseTextBuffer(const char* bytes, size_t size, const LineHandler& handler) {
  // Text mode: CR LF reads as one line end. Lines come in pieces of at most
  // 699 characters, the way a 700-byte line read delivers them.
  int line_number = 1;
  size_t i = 0;
  while (i < size) {
    std::string piece;
    // A full piece leaves the rest for the next round, and each piece takes its own number: a
    // 1000-character line counts as two, of 699 and 301 characters, and moves the numbers after it
    // up by one.
    while (i < size && piece.size() < static_cast<size_t>(kTextLinePiece)) {
      char c = bytes[i];
      if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
        ++i;
        c = '\n';
      }
      ++i;
      if (c == '\n') break;
      piece += c;
    }
    // a NUL in the line ends it, as for any C string
    const size_t nul = piece.find('\0');
    if (nul != std::string::npos) piece.resize(nul);
    ParseStatus status;
    if (!handleLine(piece, line_number, handler, status)) return status;
    ++line_number;
  }
  return endOfInput(line_number, handler);
}

ParseStatus ParseDefBuffer(const char* data, size_t size, const LineHandler& handler) {
  int line_number = 1;
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && !(data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')) ++end;
    std::string line(data + start, end - start);
    const size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    ParseStatus status;
    if (!handleLine(line, line_number, handler, status)) return status;
    ++line_number;
    // Steps over both end characters; a last line without them ends the loop.
    start = (end < size) ? end + 2 : size;
  }
  return endOfInput(line_number, handler);
}

ParseStatus ParseDefFile(const char* path, const LineHandler& handler, uint32_t key) {
  if (!path || file_OpenEx(path) < 0) return failed(kParseCannotOpen);
  int64_t size = file_FileSizeEx(path);
  file_Close();
  // a packed entry that claims more than its archive holds gives what is there
  const int64_t present = file_PresentSizeEx(path);
  // Reading is limited to the smaller of the two sizes, and a negative size from either counts as
  // a file that cannot be opened.
  if (present < size) size = present;
  if (size < 0 || file_OpenEx(path) < 0) return failed(kParseCannotOpen);
  // An empty file still gets a one-byte block, so a null pointer can only mean that memory ran
  // out.
  uint8_t* buf = static_cast<uint8_t*>(mem_GetMemEx(static_cast<uint32_t>(size ? size : 1), 16, nullptr));
  if (!buf) {
    file_Close();
    return failed(kParseNoMemory);
  }
  const int32_t got = size ? file_Read(buf, static_cast<int32_t>(size)) : 0;
  file_Close();
  const size_t n = got > 0 ? static_cast<size_t>(got) : 0;

  size_t offset = 0;
  // Data without the signature is parsed as it was read, so plain files work with a key too.
  // Otherwise the bytes after the signature are decoded in place and the parse starts behind it.
  if (key != 0 && n >= 4 && std::memcmp(buf, kScrambleSignature, 4) == 0) {
    scramble_DefDecode(buf + 4, n - 4, key);
    offset = 4;
  }
  ParseStatus status = ParseDefBuffer(reinterpret_cast<const char*>(buf) + offset, n - offset, handler);
  mem_FreeMem(buf);
  return status;
}

void SetExtension(char* name, size_t capacity, const char* ext) {
  if (!name || capacity == 0 || !ext) return;
  // The first dot counts, not the last: "a.b.c" with "def" becomes "a.def". A result too long for
  // the buffer is cut to fit with its terminator.
  char* dot = std::strchr(name, '.');
  size_t base = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
  std::string result(name, base);
  result += '.';
  result += ext;
  if (result.size() >= capacity) result.resize(capacity - 1);
  std::memcpy(name, result.c_str(), result.size() + 1);
}

int32_t tok_Int(const char* word) {
  if (!word) return 0;
  const char* p = word;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  int64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    // The limit is one above the largest positive value so that -2147483648 survives the sign
    // change; a positive number is brought down to 2147483647 below.
    if (v > 2147483648LL) v = 2147483648LL;  // saturate like a 32-bit conversion
  }
  if (negative) v = -v;
  if (v > 2147483647LL) v = 2147483647LL;
  return static_cast<int32_t>(v);
}

double tok_Real(const char* word) {
  if (!word) return 0.0;
  const double v = std::strtod(word, nullptr);
  // Overflowing input such as 1e999, and words strtod reads as infinity or NaN, become 0.
  return std::isfinite(v) ? v : 0.0;
}

int32_t tok_RealScaled(const char* word, double scale) {
  const double v = std::trunc(tok_Real(word) * scale);
  // The clamps come before the cast, which is undefined for values outside 32 bits. Written as a
  // negated test, this one also catches NaN.
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (!(v < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(v);
}
