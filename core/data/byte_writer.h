// The little-endian writer beside ByteReader: every binary file this toolkit
// writes (binary missions, and the tools' archives, text tables, images and
// models) is built through it. Narrow fields take the low bits of the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ByteWriter {
 public:
  void u8(uint32_t v) { b_.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v);
    u16(v >> 16);
  }
  void i16(int32_t v) { u16(static_cast<uint32_t>(v)); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void zero(size_t n) { b_.insert(b_.end(), n, 0); }
  void bytes(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    b_.insert(b_.end(), p, p + n);
  }
  // The first n bytes of data, zero-padded when it is shorter.
  void bytes(const std::vector<uint8_t>& data, size_t n) {
    const size_t have = data.size() < n ? data.size() : n;
    bytes(data.data(), have);
    zero(n - have);
  }
  // A text field of width n: its first n characters, NUL-padded; a text of n
  // or more characters fills the field without a terminator.
  void text(const char* s, size_t n) {
    size_t len = 0;
    while (s && len < n && s[len]) ++len;
    bytes(s, len);
    zero(n - len);
  }
  void text(const std::string& s, size_t n) { text(s.c_str(), n); }
  // A text followed by its terminating NUL.
  void cstr(const std::string& s) {
    bytes(s.data(), s.size());
    u8(0);
  }
  // Overwrites four bytes written earlier (an offset known only later).
  void patch32(size_t at, uint32_t v) {
    for (size_t i = 0; i < 4 && at + i < b_.size(); ++i) b_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  size_t size() const { return b_.size(); }
  const std::vector<uint8_t>& data() const { return b_; }
  std::vector<uint8_t> take() { return std::move(b_); }

 private:
  std::vector<uint8_t> b_;
};
