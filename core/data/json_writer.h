// A small streaming JSON writer: to a file with two-space indentation, or
// into a string, indented the same or compact (no blanks between tokens).
// The text goes out through a buffer of 64 KB, written out when full and at
// the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// A member's key quoted once, for a key written many times.
class JsonKey {
 public:
  explicit JsonKey(const char* key);

 private:
  friend class JsonWriter;
  const char* key_;
  char quoted_[48] = {};  // the key in quotes, when it goes out as it is and fits
  size_t length_ = 0;     // 0: it does not
};

class JsonWriter {
 public:
  explicit JsonWriter(std::FILE* out) : out_(out) {}
  explicit JsonWriter(std::string* text, bool compact = false) : text_(text), compact_(compact) {}
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void beginObject(const char* key = nullptr);
  void endObject();
  void beginArray(const char* key = nullptr);
  void endArray();
  void value(const char* key, int64_t v);
  void value(const char* key, int v) { value(key, static_cast<int64_t>(v)); }
  void value(const char* key, unsigned v) { value(key, static_cast<int64_t>(v)); }
  void value(const char* key, const std::string& v);
  void value(const char* key, const char* v) { value(key, std::string(v ? v : "")); }
  void boolean(const char* key, bool v);
  void number(int64_t v);
  void string(const std::string& v) { value(nullptr, v); }
  // A fixed text field of n bytes that need not be terminated.
  void fixedText(const char* key, const char* data, size_t n);
  // the same with a key quoted beforehand
  void value(const JsonKey& key, int64_t v);
  void beginArray(const JsonKey& key);
  void fixedText(const JsonKey& key, const char* data, size_t n);

  static std::string quote(const std::string& s);
  // Writes out what the buffer holds (the destructor does it too).
  void flush();

 private:
  void prefix(const char* key);
  void prefix(const JsonKey& key);
  char* quickSeparator(size_t more);
  char* quickPrefix(const JsonKey& key, size_t more);
  void integer(int64_t v);
  // room for n more characters in the buffer (written out first when full)
  char* room(size_t n) {
    if (used_ + n > buffer_.size()) grow(n);
    return buffer_.data() + used_;
  }
  void grow(size_t n);
  void put(const char* text, size_t n) {
    std::memcpy(room(n), text, n);
    used_ += n;
  }
  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  void indent();
  void quoted(const char* s, size_t n);
  // s in quotes with JSON escapes: at most 6 n + 2 characters at out; returns their number
  static size_t escape(char* out, const char* s, size_t n);
  static constexpr size_t kBuffer = 65536;
  void close(char c);
  std::FILE* out_ = nullptr;
  std::string* text_ = nullptr;
  bool compact_ = false;
  std::vector<char> buffer_ = std::vector<char>(kBuffer);
  size_t used_ = 0;
  std::vector<char> first_;  // per open container: no member written yet
};
