// A small streaming JSON writer: to a file with two-space indentation, or
// into a string, indented the same or compact (no blanks between tokens).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
  void number(int64_t v) { value(nullptr, v); }
  void string(const std::string& v) { value(nullptr, v); }
  // A fixed text field of n bytes that need not be terminated.
  void fixedText(const char* key, const char* data, size_t n);

  static std::string quote(const std::string& s);

 private:
  void put(const char* s);
  void put(char c);
  void prefix(const char* key);
  void close(char c);
  std::FILE* out_ = nullptr;
  std::string* text_ = nullptr;
  bool compact_ = false;
  std::vector<bool> first_;  // per open container: no member written yet
};
