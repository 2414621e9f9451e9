#include "core/data/tokenizer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/data/file_layer.h"
#include "core/data/memory.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/data/ui_message.h"
#include "core/data/scramble.h"

namespace {
char g_split[kSplitBufferSize];
TokenLine g_tokens;

// What a character is to the splitter: 0 part of a word (the closing NUL too),
// 1 a separator (blank, tab, comma), 2 a double quote.
struct CharClasses {
  uint8_t of[256] = {};
  CharClasses() {
    for (const unsigned char separator : {' ', '\t', ','}) of[separator] = 1;
    of[static_cast<unsigned char>('"')] = 2;
  }
};
const CharClasses kClasses;

// Splits n characters (no NUL among them) into the shared buffer: separators
// outside quotes and every quote end a word (they become NULs); a word starts
// at the first other character after them, the closing NUL included, so a
// line that ends in a separator has an empty last word.
const TokenLine& splitInto(const char* line, size_t n) {
  g_tokens.count = 0;
  if (n > kSplitBufferSize - 1) n = kSplitBufferSize - 1;
  std::memcpy(g_split, line, n);
  g_split[n] = '\0';
  if (n == 0) return g_tokens;  // an empty line yields no word

  const uint8_t* cls = kClasses.of;
  bool in_quotes = false;
  bool at_word_start = true;
  for (size_t i = 0; i <= n; ++i) {
    char& c = g_split[i];
    const uint8_t k = cls[static_cast<unsigned char>(c)];
    if (k == 2) {
      c = '\0';
      in_quotes = !in_quotes;
      at_word_start = true;
    } else if (k == 1 && !in_quotes) {
      c = '\0';
      at_word_start = true;
    } else {
      if (at_word_start) {
        g_tokens.words[g_tokens.count++] = &c;
        // the 30th word runs to the end of the line, separators and quotes included
        if (g_tokens.count == kMaxTokens) break;
        at_word_start = false;
      }
      // the rest of a word's plain characters at once
      while (i < n && cls[static_cast<unsigned char>(g_split[i + 1])] == 0) ++i;
    }
  }
  return g_tokens;
}

// What both readers do with a line of n characters: cut it at a NUL (as for
// any C string), split it, skip comments, call the handler; a handler error
// names the line in the status.
bool handleLine(const char* text, size_t n, int line_number, const LineHandler& handler, ParseStatus& status) {
  if (const void* nul = std::memchr(text, '\0', n)) n = static_cast<size_t>(static_cast<const char*>(nul) - text);
  const TokenLine& tl = splitInto(text, n);
  if (tl.count < 1 || tl.words[0][0] == '/') return true;
  status.code = handler(&tl, line_number);
  if (status.code == kParseOk) return true;
  status.line = line_number;
  status.text.assign(text, n);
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
  if (i < 0 || i >= tl.count || !tl.words[i]) return "";
  return tl.words[i];
}

const TokenLine& SplitLine(const char* line) {
  if (!line) {
    g_tokens.count = 0;
    g_split[0] = '\0';
    return g_tokens;
  }
  return splitInto(line, std::strlen(line));
}

std::string tok_ParseErrorText(const ParseStatus& status) {
  return text_Format(text_Get("Dialog Message", "BAD_LINE_NUMBER"), {status.line, status.text.c_str()});
}

void tok_ReportParseError(const ParseStatus& status) {
  if (status.ok() || status.line <= 0) return;
  ui_ShowMessage(MessageKind::kError, text_Get("Dialog Message", "ASCII_PARSE"),
                 tok_ParseErrorText(status).c_str());
}

namespace {

// Text mode: CR LF reads as one line end. Lines come in pieces of at most
// 699 characters, the way a 700-byte line read delivers them: a piece that
// fills them leaves its line's end (or the rest of the line) to the next.
// The piece at p (avail bytes from there, at least 701 unless the input
// ends within them): its length n and the bytes it takes up.
void nextPiece(const char* p, size_t avail, size_t& n, size_t& taken) {
  const size_t window = avail < kTextLinePiece + 1 ? avail : kTextLinePiece + 1;
  const void* lf = std::memchr(p, '\n', window);
  n = lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : window;
  if (lf && n > 0 && p[n - 1] == '\r') --n;  // a CR before the LF belongs to the line end
  if (n < static_cast<size_t>(kTextLinePiece)) {
    taken = lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) + 1 : avail;
  } else {
    n = kTextLinePiece;
    taken = n;
  }
}

}  // namespace

ParseStatus ParseTextFile(const char* path, const LineHandler& handler) {
  // read a block at a time: a large file is never held whole
  LooseReader in;
  if (!path || !in.open(path)) return failed(kParseCannotOpen);
  std::vector<char> buffer(size_t(1) << 16);
  size_t at = 0, have = 0;
  bool end = false;
  int line_number = 1;
  for (;;) {
    if (!end && have - at <= static_cast<size_t>(kTextLinePiece) + 1) {  // room for a piece and its line end
      std::memmove(buffer.data(), buffer.data() + at, have - at);
      have -= at;
      at = 0;
      while (!end && have < buffer.size()) {
        const size_t got = in.read(buffer.data() + have, buffer.size() - have);
        end = got == 0;
        have += got;
      }
      if (in.failed()) return failed(kParseCannotOpen);
    }
    if (at == have) break;
    size_t n, taken;
    nextPiece(buffer.data() + at, have - at, n, taken);
    ParseStatus status;
    if (!handleLine(buffer.data() + at, n, line_number, handler, status)) return status;
    if (!(n == static_cast<size_t>(kTextLinePiece) && taken == n)) ++line_number;  // a cut line's pieces share its number
    at += taken;
  }
  return endOfInput(line_number, handler);
}

ParseStatus ParseTextBuffer(const char* bytes, size_t size, const LineHandler& handler) {
  int line_number = 1;
  for (size_t i = 0; i < size;) {
    size_t n, taken;
    nextPiece(bytes + i, size - i, n, taken);
    ParseStatus status;
    if (!handleLine(bytes + i, n, line_number, handler, status)) return status;
    if (!(n == static_cast<size_t>(kTextLinePiece) && taken == n)) ++line_number;  // a cut line's pieces share its number
    i += taken;
  }
  return endOfInput(line_number, handler);
}

ParseStatus ParseDefBuffer(const char* data, size_t size, const LineHandler& handler) {
  int line_number = 1;
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && !(data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')) ++end;
    ParseStatus status;
    if (!handleLine(data + start, end - start, line_number, handler, status)) return status;
    ++line_number;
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
  if (present < size) size = present;
  if (size < 0 || file_OpenEx(path) < 0) return failed(kParseCannotOpen);
  uint8_t* buf = static_cast<uint8_t*>(mem_GetMemEx(static_cast<uint32_t>(size ? size : 1), 16, nullptr));
  if (!buf) {
    file_Close();
    return failed(kParseNoMemory);
  }
  const int32_t got = size ? file_Read(buf, static_cast<int32_t>(size)) : 0;
  file_Close();
  const size_t n = got > 0 ? static_cast<size_t>(got) : 0;

  size_t offset = 0;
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
    if (v > 2147483648LL) v = 2147483648LL;  // saturate like a 32-bit conversion
  }
  if (negative) v = -v;
  if (v > 2147483647LL) v = 2147483647LL;
  return static_cast<int32_t>(v);
}

double tok_Real(const char* word) {
  if (!word) return 0.0;
  const double v = std::strtod(word, nullptr);
  return std::isfinite(v) ? v : 0.0;
}

int32_t tok_RealScaled(const char* word, double scale) {
  const double v = std::trunc(tok_Real(word) * scale);
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (!(v < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(v);
}
