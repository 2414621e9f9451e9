// The one bounded reader every binary format goes through. It knows its size
// and position; a read or seek past its end fails and leaves the reader in the
// failed state, so a truncated or lying file never reads out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(size) {}

  size_t size() const { return size_; }
  size_t pos() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  bool ok() const { return ok_; }
  const uint8_t* data() const { return data_; }

  bool seek(size_t offset) {
    if (!ok_ || offset > size_) return fail();
    pos_ = offset;
    return true;
  }
  bool skip(size_t n) {
    if (!ok_ || n > remaining()) return fail();
    pos_ += n;
    return true;
  }
  bool bytes(void* out, size_t n) {
    if (!ok_ || n > remaining()) return fail();
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  uint8_t u8() {
    uint8_t v = 0;
    bytes(&v, 1);
    return v;
  }
  uint16_t u16() {
    uint8_t b[2] = {0, 0};
    bytes(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  uint32_t u32() {
    uint8_t b[4] = {0, 0, 0, 0};
    bytes(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32() {
    uint32_t v = u32();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }

  // A pointer to n bytes at the position, or null when they are not all there.
  const uint8_t* span(size_t offset, size_t n) const {
    if (offset > size_ || n > size_ - offset) return nullptr;
    return data_ + offset;
  }
  // The NUL-terminated string at offset, or null when it does not end inside.
  const char* cstrAt(size_t offset) const {
    if (offset >= size_) return nullptr;
    const void* nul = std::memchr(data_ + offset, 0, size_ - offset);
    return nul ? reinterpret_cast<const char*>(data_ + offset) : nullptr;
  }
  // A reader over [offset, offset + n) of this one.
  ByteReader sub(size_t offset, size_t n) const {
    if (offset > size_ || n > size_ - offset) {
      ByteReader r;
      r.ok_ = false;
      return r;
    }
    return ByteReader(data_ + offset, n);
  }

 private:
  bool fail() {
    ok_ = false;
    return false;
  }
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool ok_ = true;
};
