#include "core/data/tokenizer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/data/file_layer.h"
#include "core/data/memory.h"
#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "core/data/ui_message.h"
#include "core/data/scramble.h"

namespace {
// room for the 16-byte loads of the splitter past a line's end
constexpr size_t kSplitSlack = 16;
// The split buffer every reader shares, one per thread: tools read files
// side by side.
thread_local char g_split[kSplitBufferSize + kSplitSlack];
thread_local TokenLine g_tokens;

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

// The characters a split overwrote with NULs, to give a line back as it was read.
struct Cuts {
  int count = 0;
  char* at[kMaxTokens];
  char was[kMaxTokens];
  void undo() {
    for (int i = 0; i < count; ++i) *at[i] = was[i];
    count = 0;
  }
};

// Splits the n characters at line (no NUL among them; line[n] is a NUL)
// where they lie: separators outside quotes and every quote end a word (the
// one right after a word becomes its NUL); a word starts at the first other
// character after them, the closing NUL included, so a line that ends in a
// separator has an empty last word.
void splitInPlace(char* line, size_t n, TokenLine& tl, Cuts& cuts) {
  tl.count = 0;
  cuts.count = 0;
  if (n == 0) return;  // an empty line yields no word
  const uint8_t* cls = kClasses.of;
  char* p = line;
  char* const end = line + n;
  bool in_quotes = false;
  // separators and quotes before a word; inside quotes a separator is part of a word
  auto skipBreaks = [&] {
    for (; p < end; ++p) {
      const uint8_t k = cls[static_cast<unsigned char>(*p)];
      if (k == 2) in_quotes = !in_quotes;
      else if (k == 0 || in_quotes) break;
    }
  };
  skipBreaks();
  for (;;) {
    tl.words[tl.count++] = p;
    // the 30th word runs to the end of the line, separators and quotes included
    if (tl.count == kMaxTokens) return;
    if (in_quotes) {
      while (p < end && cls[static_cast<unsigned char>(*p)] != 2) ++p;
    } else {
      while (p < end && cls[static_cast<unsigned char>(*p)] == 0) ++p;
    }
    if (p == end) return;
    cuts.at[cuts.count] = p;
    cuts.was[cuts.count++] = *p;
    if (*p == '"') in_quotes = !in_quotes;
    *p++ = '\0';
    skipBreaks();
  }
}

// The same split, sixteen characters at a time: the words of a line without
// quotes are the runs between separators. The line is cut at its first NUL;
// returns its length from there. line[0..n+15] must be readable and line[n]
// a NUL.
size_t splitWords(char* line, size_t n, TokenLine& tl, Cuts& cuts) {
#if defined(__SSE2__)
  tl.count = 0;
  cuts.count = 0;
  if (n == 0) return 0;
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), comma = _mm_set1_epi8(',');
  const __m128i quote = _mm_set1_epi8('"'), zero = _mm_setzero_si128();
  uint32_t before = 1;  // the position before the line counts as a separator
  size_t end = n;
  for (size_t at = 0; at < end; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
    uint32_t valid = end - at >= 16 ? 0xFFFFu : (1u << (end - at)) - 1u;
    const uint32_t nul = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & valid;
    if (nul) {  // the line ends at its first NUL
      const unsigned first = static_cast<unsigned>(__builtin_ctz(nul));
      end = at + first;
      valid &= (1u << first) - 1u;
    }
    if (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote))) & valid) {
      // quotes: the plain splitter, over the line up to its NUL
      cuts.undo();
      if (const void* z = std::memchr(line + at, '\0', n - at)) end = static_cast<size_t>(static_cast<const char*>(z) - line);
      line[end] = '\0';
      splitInPlace(line, end, tl, cuts);
      return end;
    }
    const __m128i breaks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, tab)),
                                        _mm_cmpeq_epi8(v, comma));
    const uint32_t b = static_cast<uint32_t>(_mm_movemask_epi8(breaks)) & valid;
    const uint32_t after_break = ((b << 1) | before) & 0xFFFFu;
    const uint32_t starts = ~b & after_break & valid;
    const uint32_t ends = b & ~after_break;
    before = (b >> 15) & 1u;
    if (tl.count + 8 < kMaxTokens) {
      // sixteen characters start at most eight words, so this chunk cannot
      // reach the last one: its words start, and its ends cut, in any order
      for (uint32_t s = starts; s; s &= s - 1) tl.words[tl.count++] = line + at + __builtin_ctz(s);
      for (uint32_t e = ends; e; e &= e - 1) {
        char* c = line + at + __builtin_ctz(e);
        cuts.at[cuts.count] = c;
        cuts.was[cuts.count++] = *c;
        *c = '\0';
      }
      continue;
    }
    for (uint32_t events = starts | ends; events; events &= events - 1) {
      const unsigned i = static_cast<unsigned>(__builtin_ctz(events));
      char* c = line + at + i;
      if (starts & (1u << i)) {
        tl.words[tl.count++] = c;
        // the 30th word runs to the end of the line
        if (tl.count == kMaxTokens) {
          line[end] = '\0';
          return end;
        }
      } else {
        cuts.at[cuts.count] = c;
        cuts.was[cuts.count++] = *c;
        *c = '\0';
      }
    }
  }
  line[end] = '\0';
  // a line that ends in a separator has an empty last word
  if (end > 0 && (line[end - 1] == '\0' || kClasses.of[static_cast<unsigned char>(line[end - 1])] == 1))
    tl.words[tl.count++] = line + end;
  return end;
#else
  const void* z = std::memchr(line, '\0', n);
  if (z) n = static_cast<size_t>(static_cast<const char*>(z) - line);
  splitInPlace(line, n, tl, cuts);
  return n;
#endif
}

// The split, and the length of its first word: up to the first cut, or the line's end.
size_t splitLine(char* line, size_t n, TokenLine& tl, Cuts& cuts) {
  const size_t end = splitWords(line, n, tl, cuts);
  tl.first_length = tl.count == 0 ? 0
                    : cuts.count ? static_cast<size_t>(cuts.at[0] - tl.words[0])
                                 : static_cast<size_t>(line + end - tl.words[0]);
  return end;
}

// Splits a copy in the splitter's shared buffer (for text that is not ours to change).
const TokenLine& splitInto(const char* line, size_t n) {
  char* const split = g_split;  // the thread's buffers, looked up once
  TokenLine& tokens = g_tokens;
  if (n > kSplitBufferSize - 1) n = kSplitBufferSize - 1;
  std::memcpy(split, line, n);
  split[n] = '\0';
  Cuts cuts;
  splitLine(split, n, tokens, cuts);
  return tokens;
}

// What all readers do with a line of n characters: cut it at a NUL (as for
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

// The same for a line in a buffer of the reader's own, split where it lies
// and given back as it was: text[0..n+16] must be readable and text[n] writable.
bool handleOwnLine(char* text, size_t n, int line_number, const LineHandler& handler, ParseStatus& status) {
  const size_t split = n > kSplitBufferSize - 1 ? kSplitBufferSize - 1 : n;
  const char after = text[split];
  text[split] = '\0';
  Cuts cuts;
  const size_t cut = splitLine(text, split, g_tokens, cuts);
  const TokenLine& tl = g_tokens;
  bool ok = true;
  if (tl.count >= 1 && tl.words[0][0] != '/') {
    status.code = handler(&tl, line_number);
    if (status.code != kParseOk) {
      cuts.undo();
      text[split] = after;
      if (cut < split) {
        n = cut;  // the line as a C string
      } else if (const void* nul = std::memchr(text, '\0', n)) {
        n = static_cast<size_t>(static_cast<const char*>(nul) - text);
      }
      status.line = line_number;
      status.text.assign(text, n);
      ok = false;
    }
  }
  text[split] = after;
  return ok;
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

namespace {
// ASCII upper case to lower case, eight letters at a time
uint64_t foldEight(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t seven = x & (0x7F * kOnes);
  const uint64_t above_z = seven + (0x7F - 'Z') * kOnes;  // high bit: the byte is above 'Z'
  const uint64_t from_a = seven + (0x80 - 'A') * kOnes;   // high bit: the byte is 'A' or above
  const uint64_t upper = (from_a ^ above_z) & ~x & (0x80 * kOnes);
  return x | (upper >> 2);
}
unsigned char foldChar(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }
// Whether the letters after the first sixteen of a word are the folded keyword's.
bool sameRest(const char* folded, const char* word, size_t n) {
  for (size_t i = 16; i < n; ++i)
    if (folded[i] != static_cast<char>(foldChar(static_cast<unsigned char>(word[i])))) return false;
  return true;
}
uint64_t load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// What of the first and of the second eight characters belongs to a word
// of n characters: looked up, so that words of every length take one path.
struct PieceMasks {
  uint64_t head[KeywordTable::kMaxLength + 1] = {}, tail[KeywordTable::kMaxLength + 1] = {};
  constexpr PieceMasks() {
    auto low = [](size_t k) { return k >= 8 ? ~uint64_t(0) : (uint64_t(1) << (k * 8)) - 1; };
    for (size_t n = 0; n <= KeywordTable::kMaxLength; ++n) {
      head[n] = low(n);
      tail[n] = n > 8 ? low(n - 8) : 0;
    }
  }
};
constexpr PieceMasks kPieceMasks{};
}  // namespace

// From sixteen readable characters of which the first n (1..31) are the word's.
[[gnu::always_inline]] inline void KeywordTable::keyOf(const char* sixteen, size_t n, Key& key) {
  key.head = foldEight(load8(sixteen) & kPieceMasks.head[n]);
  key.tail = foldEight(load8(sixteen + 8) & kPieceMasks.tail[n]);
  const uint64_t mix = (key.head * 0x9E3779B97F4A7C15ull) ^ ((key.tail + n) * 0xC2B2AE3D27D4EB4Full);
  key.hash = static_cast<uint32_t>(mix >> 40);
}

void KeywordTable::add(const char* keyword, int value) {
  const size_t n = keyword ? std::strlen(keyword) : 0;
  if (n == 0 || n > kMaxLength || value < 0 || count_ + 1 >= kSlots) return;
  char sixteen[16] = {};
  std::memcpy(sixteen, keyword, n < 16 ? n : 16);
  Key key;
  keyOf(sixteen, n, key);
  if (findKey(keyword, n, key) >= 0) return;
  for (size_t s = key.hash % kSlots;; s = (s + 1) % kSlots) {
    Slot& slot = slots_[s];
    if (slot.value >= 0) continue;
    ++count_;
    slot.head = key.head;
    slot.tail = key.tail;
    slot.length = static_cast<uint32_t>(n);
    slot.value = value;
    for (size_t i = 0; i < n; ++i) slot.text[i] = static_cast<char>(foldChar(static_cast<unsigned char>(keyword[i])));
    return;
  }
}

[[gnu::always_inline]] inline int KeywordTable::findKey(const char* word, size_t n, const Key& key) const {
  for (size_t s = key.hash % kSlots;; s = (s + 1) % kSlots) {
    const Slot& slot = slots_[s];
    if (((slot.head ^ key.head) | (slot.tail ^ key.tail) | (slot.length ^ n)) == 0 &&
        (n <= 16 || sameRest(slot.text, word, n)))
      return slot.value;  // an empty slot has no length: a word has one
    if (slot.value < 0) return -1;
  }
}

int KeywordTable::find(const char* word) const { return word ? find(word, std::strlen(word)) : -1; }

int KeywordTable::find(const char* word, size_t n) const {
  if (!word || n == 0 || n > kMaxLength) return -1;
  char sixteen[16] = {};
  std::memcpy(sixteen, word, n < 16 ? n : 16);
  Key key;
  keyOf(sixteen, n, key);
  return findKey(word, n, key);
}

int KeywordTable::findPadded(const char* word, size_t n) const {
  if (n == 0 || n > kMaxLength) return -1;
  Key key;
  keyOf(word, n, key);
  return findKey(word, n, key);
}

const TokenLine& SplitLine(const char* line) {
  if (!line) {
    g_tokens.count = 0;
    g_tokens.first_length = 0;
    g_split[0] = '\0';
    return g_tokens;
  }
  return splitInto(line, strnlen(line, kSplitBufferSize - 1));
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

namespace {

// The line ends among the 64 characters at p (avail of them are the text's;
// the buffer has room past them): one bit each.
uint64_t lineEnds(const char* p, size_t avail) {
  uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  for (size_t at = 0; at < 64; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    bits |= uint64_t(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, newline)))) << at;
  }
#else
  for (size_t i = 0; i < 64 && i < avail; ++i)
    if (p[i] == '\n') bits |= uint64_t(1) << i;
#endif
  return avail >= 64 ? bits : bits & ((uint64_t(1) << avail) - 1);
}

// Feeds the lines of a text read a block at a time (fill gives up to n
// bytes, 0 at the end; failed tells whether that end was a read error): each
// line is split where it lies in the block and given back as it was, unless
// the reader's own way (quick) takes it first.
template <typename Fill, typename Failed>
ParseStatus parseBlocks(Fill&& fill, Failed&& failed_read, const LineHandler& handler, QuickLine quick) {
  constexpr size_t kBuffer = size_t(1) << 16;
  constexpr size_t kRoom = 64;  // read past the text by the line-end search
  std::vector<char> buffer(kBuffer + 1 + kRoom);  // a line's end is written in place, and read past
  size_t at = 0, have = 0;
  bool end = false;
  int line_number = 1;
  ParseStatus status;
  // the line ends of the 64 characters from ends_at
  size_t ends_at = SIZE_MAX;
  uint64_t ends = 0;
  for (;;) {
    if (!end && have - at <= static_cast<size_t>(kTextLinePiece) + 1) {  // room for a piece and its line end
      std::memmove(buffer.data(), buffer.data() + at, have - at);
      have -= at;
      at = 0;
      ends_at = SIZE_MAX;  // the bits are of characters moved away
      ends = 0;
      while (!end && have < kBuffer) {
        const size_t got = fill(buffer.data() + have, kBuffer - have);
        end = got == 0;
        have += got;
      }
      if (failed_read()) return failed(kParseCannotOpen);
    }
    if (at == have) break;
    if (quick.read_many) {
      int lines = 0;
      if (const size_t took = quick.read_many(quick.context, buffer.data() + at, have - at, line_number, &lines)) {
        at += took;
        line_number += lines;
        continue;
      }
    }
    size_t n, taken;
    // a short line's end from the bits of the characters around it, as nextPiece finds it
    if (at - ends_at >= 64 || !(ends >> (at - ends_at))) {
      ends_at = at;
      ends = lineEnds(buffer.data() + at, have - at);
    }
    if (const uint64_t ahead = ends >> (at - ends_at)) {
      const size_t lf = static_cast<size_t>(__builtin_ctzll(ahead));  // < 64: far below a piece
      n = lf > 0 && buffer[at + lf - 1] == '\r' ? lf - 1 : lf;
      taken = lf + 1;
    } else {
      nextPiece(buffer.data() + at, have - at, n, taken);
    }
    if (quick.read && n < static_cast<size_t>(kTextLinePiece) &&
        quick.read(quick.context, buffer.data() + at, n) == kParseOk) {
      ++line_number;
      at += taken;
      continue;
    }
    if (!handleOwnLine(buffer.data() + at, n, line_number, handler, status)) return status;
    if (!(n == static_cast<size_t>(kTextLinePiece) && taken == n)) ++line_number;  // a cut line's pieces share its number
    at += taken;
  }
  return endOfInput(line_number, handler);
}

}  // namespace

ParseStatus ParseTextFile(const char* path, const LineHandler& handler, QuickLine quick) {
  // read a block at a time: a large file is never held whole
  LooseReader in;
  if (!path || !in.open(path)) return failed(kParseCannotOpen);
  return parseBlocks([&](char* to, size_t n) { return in.read(to, n); }, [&] { return in.failed(); }, handler,
                     quick);
}

ParseStatus ParseTextBuffer(const char* bytes, size_t size, const LineHandler& handler, QuickLine quick) {
  // copied a block at a time into one of the reader's own, to be split in place
  size_t from = 0;
  return parseBlocks(
      [&](char* to, size_t n) {
        if (n > size - from) n = size - from;
        if (n) std::memcpy(to, bytes + from, n);
        from += n;
        return n;
      },
      [] { return false; }, handler, quick);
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
  return tok_IntOf(word, word + std::strlen(word));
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
