#include "core/data/json_writer.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "core/data/strings.h"

JsonWriter::~JsonWriter() {
  if (first_.empty() && !compact_) put('\n');
  flush();
}

void JsonWriter::flush() {
  if (used_ > 0) {
    if (text_) text_->append(buffer_.data(), used_);
    else std::fwrite(buffer_.data(), 1, used_, out_);
  }
  used_ = 0;
}

void JsonWriter::grow(size_t n) {
  flush();
  if (n > buffer_.size()) buffer_.resize(n);  // one piece longer than the buffer
}

namespace {
constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
// whether a byte of x is zero (exactly: never a miss, never a false alarm)
constexpr uint64_t zeroByte(uint64_t x) { return (x - kOnes) & ~x & kHighs; }
// Whether all eight characters of x go out as they are: none below a blank,
// none from 0x7F on, no quote and no backslash (a false alarm only sends
// them the slow way).
constexpr bool plainEight(uint64_t x) {
  const uint64_t control = (x - 0x20 * kOnes) & ~x & kHighs;
  const uint64_t high = (x | (x + kOnes)) & kHighs;
  return (control | high | zeroByte(x ^ ('"' * kOnes)) | zeroByte(x ^ ('\\' * kOnes))) == 0;
}
// 1 for a character that goes out as it is (a blank to '~', no quote, no backslash)
struct PlainChars {
  uint8_t of[256] = {};
  constexpr PlainChars() {
    for (int c = 0x20; c < 0x7F; ++c) of[c] = c != '"' && c != '\\';
  }
};
constexpr PlainChars kPlain{};
constexpr char kSpaces[] = "                                                                ";  // 64
}  // namespace

size_t JsonWriter::escape(char* out, const char* s, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  char* o = out;
  *o++ = '"';
  size_t i = 0;
  // eight plain characters at a time
  for (uint64_t x; i + 8 <= n; i += 8, o += 8) {
    std::memcpy(&x, s + i, 8);
    if (!plainEight(x)) break;
    std::memcpy(o, &x, 8);
  }
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (kPlain.of[c]) {
      *o++ = static_cast<char>(c);
      continue;
    }
    *o++ = '\\';
    switch (c) {
      case '"': *o++ = '"'; break;
      case '\\': *o++ = '\\'; break;
      case '\n': *o++ = 'n'; break;
      case '\r': *o++ = 'r'; break;
      case '\t': *o++ = 't'; break;
      default:
        // texts are single bytes; show them as Latin-1 code points
        *o++ = 'u';
        *o++ = '0';
        *o++ = '0';
        *o++ = kHex[c >> 4];
        *o++ = kHex[c & 15];
    }
  }
  *o++ = '"';
  return static_cast<size_t>(o - out);
}

std::string JsonWriter::quote(const std::string& s) {
  std::string out(s.size() * 6 + 2, '\0');
  out.resize(escape(&out[0], s.data(), s.size()));
  return out;
}

void JsonWriter::quoted(const char* s, size_t n) { used_ += escape(room(n * 6 + 2), s, n); }

void JsonWriter::indent() {
  if (compact_) return;
  const size_t n = first_.size() * 2;
  if (n <= sizeof kSpaces - 1) {
    std::memcpy(room(sizeof kSpaces - 1), kSpaces, sizeof kSpaces - 1);
  } else {
    std::memset(room(n), ' ', n);
  }
  used_ += n;
}

void JsonWriter::prefix(const char* key) {
  // The usual member (indented, its key short and plain) written with one
  // check of the room: separator, indent, key and colon, counted once
  // they are all in place.
  constexpr size_t kShortKey = 64;
  if (!compact_ && !first_.empty() && first_.size() * 2 <= sizeof kSpaces - 1) {
    char* const start = room(2 + (sizeof kSpaces - 1) + kShortKey + 4);
    char* o = start;
    const bool first = first_.back() != 0;
    if (!first) *o++ = ',';
    *o++ = '\n';
    std::memcpy(o, kSpaces, sizeof kSpaces - 1);
    o += first_.size() * 2;
    if (!key) {  // a member of an array
      used_ += static_cast<size_t>(o - start);
      first_.back() = false;
      return;
    }
    *o++ = '"';
    size_t i = 0;
    for (; i < kShortKey && kPlain.of[static_cast<unsigned char>(key[i])]; ++i) o[i] = key[i];
    if (key[i] == '\0') {
      o += i;
      std::memcpy(o, "\": ", 3);
      used_ += static_cast<size_t>(o + 3 - start);
      first_.back() = false;
      return;
    }
    // a long key or one to escape: the general way below (nothing was counted)
  }
  if (!first_.empty()) {
    if (compact_) {
      if (!first_.back()) put(',');
    } else if (first_.back()) {
      put('\n');
    } else {
      put(",\n", 2);
    }
    first_.back() = false;
    indent();
  }
  if (key) {
    // a short plain key is copied as it is read; any other the general way
    char* o = room(kShortKey + 2);
    size_t i = 0;
    for (; i < kShortKey && kPlain.of[static_cast<unsigned char>(key[i])]; ++i) o[1 + i] = key[i];
    if (key[i] == '\0') {
      o[0] = '"';
      o[1 + i] = '"';
      used_ += i + 2;
    } else {
      quoted(key, std::strlen(key));
    }
    if (compact_) put(':');
    else put(": ", 2);
  }
}

JsonKey::JsonKey(const char* key) : key_(key) {
  const size_t n = key ? std::strlen(key) : 0;
  if (!key || n + 2 > sizeof quoted_) return;
  for (size_t i = 0; i < n; ++i)
    if (!kPlain.of[static_cast<unsigned char>(key[i])]) return;
  quoted_[0] = '"';
  std::memcpy(quoted_ + 1, key, n);
  quoted_[n + 1] = '"';
  length_ = n + 2;
}

// The usual member of prefix(const char*), its key copied whole, followed by
// room for more characters: where they go, or null for any other member.
// The separator and indent of the usual member (indented, in a container,
// not too deep) after one check of the room, followed by room for more
// characters: where they go, or null for any other member.
char* JsonWriter::quickSeparator(size_t more) {
  if (compact_ || first_.empty() || first_.size() * 2 > sizeof kSpaces - 1) return nullptr;
  char* o = room(2 + (sizeof kSpaces - 1) + more);
  if (!first_.back()) *o++ = ',';
  *o++ = '\n';
  std::memcpy(o, kSpaces, sizeof kSpaces - 1);
  o += first_.size() * 2;
  first_.back() = false;
  return o;
}

char* JsonWriter::quickPrefix(const JsonKey& key, size_t more) {
  if (key.length_ == 0) return nullptr;
  char* o = quickSeparator(sizeof key.quoted_ + 2 + more);
  if (!o) return nullptr;
  std::memcpy(o, key.quoted_, sizeof key.quoted_);
  o += key.length_;
  *o++ = ':';
  *o++ = ' ';
  return o;
}

void JsonWriter::number(int64_t v) {
  // an array's member and its number after one check of the room
  if (v >= INT32_MIN && v <= INT32_MAX) {
    if (char* o = quickSeparator(11)) {
      used_ = static_cast<size_t>(str_FormatInt(o, static_cast<int32_t>(v)) - buffer_.data());
      return;
    }
  }
  value(nullptr, v);
}

void JsonWriter::prefix(const JsonKey& key) {
  if (char* o = quickPrefix(key, 0)) used_ = static_cast<size_t>(o - buffer_.data());
  else prefix(key.key_);
}

void JsonWriter::beginObject(const char* key) {
  prefix(key);
  put('{');
  first_.push_back(true);
}

void JsonWriter::close(char c) {
  const bool empty = first_.back();
  first_.pop_back();
  if (!empty && !compact_) {
    put('\n');
    indent();
  }
  put(c);
}

void JsonWriter::endObject() { close('}'); }

void JsonWriter::beginArray(const char* key) {
  prefix(key);
  put('[');
  first_.push_back(true);
}

void JsonWriter::endArray() { close(']'); }

void JsonWriter::beginArray(const JsonKey& key) {
  prefix(key);
  put('[');
  first_.push_back(true);
}

void JsonWriter::value(const char* key, int64_t v) {
  prefix(key);
  integer(v);
}

void JsonWriter::value(const JsonKey& key, int64_t v) {
  // the member and its number written after one check of the room
  if (v >= INT32_MIN && v <= INT32_MAX) {
    if (char* o = quickPrefix(key, 11)) {
      used_ = static_cast<size_t>(str_FormatInt(o, static_cast<int32_t>(v)) - buffer_.data());
      return;
    }
  }
  prefix(key);
  integer(v);
}

void JsonWriter::integer(int64_t v) {
  char* at = room(24);
  if (v >= INT32_MIN && v <= INT32_MAX) used_ += static_cast<size_t>(str_FormatInt(at, static_cast<int32_t>(v)) - at);
  else used_ += static_cast<size_t>(std::to_chars(at, at + 24, v).ptr - at);
}

void JsonWriter::value(const char* key, const std::string& v) {
  prefix(key);
  quoted(v.data(), v.size());
}

void JsonWriter::boolean(const char* key, bool v) {
  prefix(key);
  if (v) put("true", 4);
  else put("false", 5);
}

void JsonWriter::fixedText(const char* key, const char* data, size_t n) {
  prefix(key);
  quoted(data, strnlen(data, n));
}

void JsonWriter::fixedText(const JsonKey& key, const char* data, size_t n) {
  prefix(key);
  quoted(data, strnlen(data, n));
}
