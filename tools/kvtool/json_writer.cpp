/*
 * Collects JSON text in buffer_ and passes it on to out_, while first_ holds one flag for each
 * open container. Keys and values go through prefix(), which settles comma, line break and
 * indentation from that flag, so begin and end calls must pair up. The destructor writes what is
 * still buffered.
 */
#include "tools/kvtool/json_writer.h"

#include <charconv>
#include <cstring>

JsonWriter::~JsonWriter() {
  // A newline ends the output only when no container is left open.
  if (first_.empty()) buffer_.push_back('\n');
  flush();
}

void JsonWriter::flush() {
  if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  buffer_.clear();
}

void JsonWriter::quoteInto(std::string& out, const char* s, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          // texts are single bytes; show them as Latin-1 code points
          const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
          out.append(escape, sizeof escape);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

std::string JsonWriter::quote(const std::string& s) {
  std::string out;
  quoteInto(out, s.data(), s.size());
  return out;
}

void JsonWriter::indent() {
  static const char kBlanks[] = "                                                                ";
  size_t n = first_.size() * 2;
  for (; n > sizeof kBlanks - 1; n -= sizeof kBlanks - 1) put(kBlanks, sizeof kBlanks - 1);
  put(kBlanks, n);
}

void JsonWriter::prefix(const char* key) {
  // A value outside any container gets no separator or indentation.
  if (!first_.empty()) {
    if (first_.back()) put('\n');
    else put(",\n", 2);
    first_.back() = false;
    indent();
  }
  if (key) {
    quoteInto(buffer_, key, std::strlen(key));
    put(": ", 2);
  }
}

void JsonWriter::beginObject(const char* key) {
  prefix(key);
  put('{');
  first_.push_back(true);
}

void JsonWriter::endObject() {
  // A container must be open here. The flag is read before the pop, and the pop comes before
  // indent(), so the brace lines up with the line that opened it; an empty object stays {}.
  const bool empty = first_.back();
  first_.pop_back();
  if (!empty) {
    put('\n');
    indent();
  }
  put('}');
}

void JsonWriter::beginArray(const char* key) {
  prefix(key);
  put('[');
  first_.push_back(true);
}

void JsonWriter::endArray() {
  const bool empty = first_.back();
  first_.pop_back();
  if (!empty) {
    put('\n');
    indent();
  }
  put(']');
}

void JsonWriter::value(const char* key, int64_t v) {
  prefix(key);
  // The longest int64_t takes 20 characters with its sign, so to_chars always has room.
  char digits[24];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v);
  put(digits, static_cast<size_t>(r.ptr - digits));
}

void JsonWriter::value(const char* key, const std::string& v) {
  prefix(key);
  quoteInto(buffer_, v.data(), v.size());
  if (buffer_.size() >= kBuffer) flush();
}

void JsonWriter::boolean(const char* key, bool v) {
  prefix(key);
  if (v) put("true", 4);
  else put("false", 5);
}

void JsonWriter::fixedText(const char* key, const char* data, size_t n) {
  // Stops at the first zero byte or at n, so a completely filled field is not read past its end.
  size_t len = 0;
  while (len < n && data[len]) ++len;
  prefix(key);
  quoteInto(buffer_, data, len);
  if (buffer_.size() >= kBuffer) flush();
}
