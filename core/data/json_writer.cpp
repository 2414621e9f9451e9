#include "core/data/json_writer.h"

#include <cinttypes>

JsonWriter::~JsonWriter() {
  if (first_.empty() && !compact_) put('\n');
}

void JsonWriter::put(const char* s) {
  if (text_) *text_ += s;
  else std::fputs(s, out_);
}

void JsonWriter::put(char c) {
  if (text_) *text_ += c;
  else std::fputc(c, out_);
}

std::string JsonWriter::quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          // texts are single bytes; show them as Latin-1 code points
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void JsonWriter::prefix(const char* key) {
  if (!first_.empty()) {
    if (!first_.back()) put(',');
    first_.back() = false;
    if (!compact_) {
      put('\n');
      for (size_t i = 0; i < first_.size(); ++i) put("  ");
    }
  }
  if (key) {
    put(quote(key).c_str());
    put(compact_ ? ":" : ": ");
  }
}

void JsonWriter::close(char c) {
  const bool empty = first_.back();
  first_.pop_back();
  if (!empty && !compact_) {
    put('\n');
    for (size_t i = 0; i < first_.size(); ++i) put("  ");
  }
  put(c);
}

void JsonWriter::beginObject(const char* key) {
  prefix(key);
  put('{');
  first_.push_back(true);
}

void JsonWriter::endObject() { close('}'); }

void JsonWriter::beginArray(const char* key) {
  prefix(key);
  put('[');
  first_.push_back(true);
}

void JsonWriter::endArray() { close(']'); }

void JsonWriter::value(const char* key, int64_t v) {
  prefix(key);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%" PRId64, v);
  put(buf);
}

void JsonWriter::value(const char* key, const std::string& v) {
  prefix(key);
  put(quote(v).c_str());
}

void JsonWriter::boolean(const char* key, bool v) {
  prefix(key);
  put(v ? "true" : "false");
}

void JsonWriter::fixedText(const char* key, const char* data, size_t n) {
  size_t len = 0;
  while (len < n && data[len]) ++len;
  value(key, std::string(data, len));
}
