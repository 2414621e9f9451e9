#include "tools/kvtool/json_writer.h"

#include <cinttypes>

JsonWriter::~JsonWriter() {
  if (first_.empty()) std::fputc('\n', out_);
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
    std::fputs(first_.back() ? "\n" : ",\n", out_);
    first_.back() = false;
    for (size_t i = 0; i < first_.size(); ++i) std::fputs("  ", out_);
  }
  if (key) std::fprintf(out_, "%s: ", quote(key).c_str());
}

void JsonWriter::beginObject(const char* key) {
  prefix(key);
  std::fputc('{', out_);
  first_.push_back(true);
}

void JsonWriter::endObject() {
  const bool empty = first_.back();
  first_.pop_back();
  if (!empty) {
    std::fputc('\n', out_);
    for (size_t i = 0; i < first_.size(); ++i) std::fputs("  ", out_);
  }
  std::fputc('}', out_);
}

void JsonWriter::beginArray(const char* key) {
  prefix(key);
  std::fputc('[', out_);
  first_.push_back(true);
}

void JsonWriter::endArray() {
  const bool empty = first_.back();
  first_.pop_back();
  if (!empty) {
    std::fputc('\n', out_);
    for (size_t i = 0; i < first_.size(); ++i) std::fputs("  ", out_);
  }
  std::fputc(']', out_);
}

void JsonWriter::value(const char* key, int64_t v) {
  prefix(key);
  std::fprintf(out_, "%" PRId64, v);
}

void JsonWriter::value(const char* key, const std::string& v) {
  prefix(key);
  std::fputs(quote(v).c_str(), out_);
}

void JsonWriter::boolean(const char* key, bool v) {
  prefix(key);
  std::fputs(v ? "true" : "false", out_);
}

void JsonWriter::fixedText(const char* key, const char* data, size_t n) {
  size_t len = 0;
  while (len < n && data[len]) ++len;
  value(key, std::string(data, len));
}
