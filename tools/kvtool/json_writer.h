// A small streaming JSON writer with two-space indentation.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class JsonWriter {
 public:
  explicit JsonWriter(std::FILE* out) : out_(out) {}
  ~JsonWriter();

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
  void prefix(const char* key);
  std::FILE* out_;
  std::vector<bool> first_;  // per open container: no member written yet
};
