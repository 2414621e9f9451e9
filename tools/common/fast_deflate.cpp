/*
 * Packs bytes into zlib streams and pixels into PNG files. The built-in encoder goes through the
 * input once, finds repeats through a hash table of earlier positions, and writes literals and
 * matches with deflate's fixed Huffman codes through a bit packer, followed by an Adler-32
 * checksum. With KV_HAVE_LIBDEFLATE the PNG writer is available and kv_zlib_compress tries
 * libdeflate first, keeping the built-in encoder as its fallback. Without it, the PNG writer
 * returns false and the built-in encoder does all the zlib work.
 */
#include "tools/common/fast_deflate.h"

#include "core/data/os_memory.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(KV_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#endif

namespace {

constexpr int kHashBits = 15;
// The farthest distance deflate can express: the last base, 24577, plus 13 extra bits (at most
// 8191) gives 32768.
constexpr size_t kWindow = 32768;
// Deflate allows matches of 3, but the search hashes and compares 4 bytes at once, so shorter
// repeats go out as literals.
constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 258;

// Huffman codes go into the stream from their first bit, the reverse of the
// order in which the stream's other fields are packed.
uint32_t reversed(uint32_t code, int bits) {
  // For example code 3 in 5 bits, 00011, becomes 11000, which is 24.
  uint32_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((code >> i) & 1u) << (bits - 1 - i);
  return r;
}

// The codes are stored already reversed, ready for BitOut::put. The length tables are filled for 3
// to 258 only, so a length below 3 must not be looked up.
struct FixedCodes {
  uint16_t lit_code[288];
  uint8_t lit_bits[288];
  uint8_t dist_code[30];
  // length 3..258 -> symbol offset from 257, extra bits and their value
  uint16_t len_symbol[kMaxMatch + 1];
  uint8_t len_extra_bits[kMaxMatch + 1];
  uint16_t len_extra[kMaxMatch + 1];
  FixedCodes() {
    for (int v = 0; v < 288; ++v) {
      int bits, code;
      // The fixed code's four ranges: byte 65 gets 0x30 + 65 = 0x71 in 8 bits, and the end mark
      // 256 gets seven zero bits.
      if (v < 144) bits = 8, code = 0x30 + v;
      else if (v < 256) bits = 9, code = 0x190 + (v - 144);
      else if (v < 280) bits = 7, code = v - 256;
      else bits = 8, code = 0xC0 + (v - 280);
      lit_code[v] = static_cast<uint16_t>(reversed(static_cast<uint32_t>(code), bits));
      lit_bits[v] = static_cast<uint8_t>(bits);
    }
    for (int d = 0; d < 30; ++d) dist_code[d] = static_cast<uint8_t>(reversed(static_cast<uint32_t>(d), 5));
    static const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    for (int s = 0; s < 29; ++s) {
      // Each symbol covers the lengths up to the next base: 20 falls to symbol 12 (base 19) with 2
      // extra bits of value 1. Length 258 has symbol 28 to itself, so symbol 27 stops at 257.
      const int end = s == 28 ? 259 : kLengthBase[s + 1];
      for (int len = kLengthBase[s]; len < end && len <= static_cast<int>(kMaxMatch); ++len) {
        len_symbol[len] = static_cast<uint16_t>(s);
        len_extra_bits[len] = kLengthExtra[s];
        len_extra[len] = static_cast<uint16_t>(len - kLengthBase[s]);
      }
    }
  }
};

const FixedCodes& codes() {
  static const FixedCodes c;
  return c;
}

const uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

// The last symbol whose base does not exceed d, which must be at least 1. Distance 100 gives
// symbol 13, base 97.
int distanceSymbol(uint32_t d) {
  int s = 0;
  while (s < 29 && kDistBase[s + 1] <= d) ++s;
  return s;
}

// Packs fields from the lowest bit up. Fewer than 32 bits stay waiting between calls, so even a
// 32-bit field makes at most 63 and fits the 64-bit buffer.
class BitOut {
 public:
  explicit BitOut(std::vector<uint8_t>& out) : out_(out) {}
  // up to 32 bits at a time
  void put(uint32_t value, int bits) {
    // value must have no bits set above its width, or they would mix into the next field.
    buffer_ |= static_cast<uint64_t>(value) << count_;
    count_ += bits;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(buffer_ >> (8 * i)));
      buffer_ >>= 32;
      count_ -= 32;
    }
  }
  // Pads the last byte with zero bits. With 3 bits waiting, one byte goes out and count_ drops to
  // -5, hence the reset to 0.
  void flush() {
    while (count_ > 0) {
      out_.push_back(static_cast<uint8_t>(buffer_));
      buffer_ >>= 8;
      count_ -= 8;
    }
    count_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t buffer_ = 0;
  int count_ = 0;
};

uint32_t read32(const uint8_t* p) {
  // Copied because p may be unaligned; four bytes must be readable there.
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The product wraps at 32 bits; its top 15 bits are the table index, so it stays below 32768.
uint32_t hash4(uint32_t v) { return (v * 2654435761u) >> (32 - kHashBits); }

uint32_t adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  while (size > 0) {
    const size_t n = size < 5552 ? size : 5552;  // the most bytes before the sums must be reduced
    for (size_t i = 0; i < n; ++i) {
      a += data[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
    data += n;
    size -= n;
  }
  return b << 16 | a;
}

}  // namespace

// Takes the first match it finds, without looking for a longer one. Empty input still gives a
// valid stream of 8 bytes: header, an empty block and the checksum.
std::vector<uint8_t> deflate_ZlibFast(const uint8_t* data, size_t size) {
  const FixedCodes& c = codes();
  std::vector<uint8_t> out;
  out.reserve(size / 2 + 64);
  out.push_back(0x78);  // deflate, 32 KB window
  // Read as one number, the two header bytes must be a multiple of 31: 0x7801 is 30721, or 31 ×
  // 991.
  out.push_back(0x01);  // the fastest level; header check
  BitOut bits(out);
  bits.put(1, 1);  // the final block
  bits.put(1, 2);  // with the fixed codes
  std::vector<uint32_t> table(size_t(1) << kHashBits, 0);  // position + 1 of the last 4 bytes with each hash
  size_t i = 0;
  while (i + kMinMatch <= size) {
    const uint32_t h = hash4(read32(data + i));
    // Read before the slot is overwritten, or the position would find itself. Zero means that the
    // slot is empty.
    const size_t candidate = table[h];
    table[h] = static_cast<uint32_t>(i + 1);
    // Different bytes can share a hash, so the bytes themselves are compared too.
    if (candidate && i - (candidate - 1) <= kWindow && read32(data + candidate - 1) == read32(data + i)) {
      const uint8_t* a = data + candidate - 1;
      const uint8_t* b = data + i;
      const size_t limit = size - i < kMaxMatch ? size - i : kMaxMatch;
      // The source may run into the bytes being matched, which deflate allows: eight equal bytes
      // become one literal and a match of length 7 at distance 1.
      size_t len = kMinMatch;
      while (len < limit && a[len] == b[len]) ++len;
      const uint32_t distance = static_cast<uint32_t>(b - a);
      const int ls = c.len_symbol[len];
      bits.put(c.lit_code[257 + ls], c.lit_bits[257 + ls]);
      if (c.len_extra_bits[len]) bits.put(c.len_extra[len], c.len_extra_bits[len]);
      const int ds = distanceSymbol(distance);
      bits.put(c.dist_code[ds], 5);
      // From symbol 4 on, each pair of symbols has one more extra bit. Distance 100, symbol 13,
      // has 5, which carry 100 - 97 = 3.
      const int extra = ds < 4 ? 0 : ds / 2 - 1;
      if (extra) bits.put(distance - kDistBase[ds], extra);
      i += len;
      continue;
    }
    bits.put(c.lit_code[data[i]], c.lit_bits[data[i]]);
    ++i;
  }
  // The last bytes, at most three, are too few to hash.
  for (; i < size; ++i) bits.put(c.lit_code[data[i]], c.lit_bits[data[i]]);
  bits.put(c.lit_code[256], c.lit_bits[256]);  // end of block
  // The checksum starts on a byte boundary, highest byte first.
  bits.flush();
  const uint32_t check = adler32(data, size);
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(check >> (8 * k)));
  return out;
}

#if defined(KV_HAVE_LIBDEFLATE)
namespace {
void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
// A chunk: its length, type and data, and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  putU32(out, static_cast<uint32_t>(size));
  // An index, since the inserts may move the vector's storage.
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  putU32(out, libdeflate_crc32(0, out.data() + at, size + 4));
}
}  // namespace
#endif

#if defined(KV_HAVE_LIBDEFLATE)
// os_LargeFree needs the size again, so the deleter carries it along with the pointer.
struct LargeFree {
  size_t bytes;
  void operator()(uint8_t* p) const { os_LargeFree(p, bytes); }
};
#endif

// Pixels are 0xRRGGBB in rows without gaps, top row first; the highest byte is ignored. out
// changes only once everything that can return false is past.
bool deflate_PngRgb(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& out) {
#if defined(KV_HAVE_LIBDEFLATE)
  if (!pixels || width <= 0 || height <= 0) return false;
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  const size_t row = 1 + 3 * w;
  // the rows in pages straight from the system (few faults)
  const size_t raw_size = row * h;
  const std::unique_ptr<uint8_t, LargeFree> raw(static_cast<uint8_t*>(os_LargeAlloc(raw_size)), LargeFree{raw_size});
  if (!raw) return false;
  for (size_t y = 0; y < h; ++y) {
    uint8_t* o = raw.get() + y * row;
    *o++ = 0;  // no filter
    const uint32_t* p = pixels + y * w;
    size_t x = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // four pixels as three words: each pixel's R, G, B in the low three bytes
    // of q, in the order they are stored
    const auto q = [](uint32_t v) { return __builtin_bswap32(v) >> 8; };
    for (; x + 4 <= w; x += 4, o += 12) {
      const uint32_t q0 = q(p[x]), q1 = q(p[x + 1]), q2 = q(p[x + 2]), q3 = q(p[x + 3]);
      // In memory the words read R0 G0 B0 R1, G1 B1 R2 G2, B2 R3 G3 B3. A row of 7 pixels takes
      // one such step and leaves 3 to the loop below.
      const uint32_t words[3] = {q0 | q1 << 24, q1 >> 8 | q2 << 16, q2 >> 16 | q3 << 8};
      std::memcpy(o, words, 12);
    }
#endif
    for (; x < w; ++x, o += 3) {
      o[0] = static_cast<uint8_t>(p[x] >> 16);
      o[1] = static_cast<uint8_t>(p[x] >> 8);
      o[2] = static_cast<uint8_t>(p[x]);
    }
  }
  libdeflate_compressor* c = libdeflate_alloc_compressor(1);
  if (!c) return false;
  const size_t bound = libdeflate_zlib_compress_bound(c, row * h);
  const std::unique_ptr<uint8_t[]> z(new (std::nothrow) uint8_t[bound]);
  // A failed allocation also ends as n = 0, so the compressor is freed on either path before the
  // result is checked.
  const size_t n = z ? libdeflate_zlib_compress(c, raw.get(), row * h, z.get(), bound) : 0;
  libdeflate_free_compressor(c);
  // PNG limits a chunk's length to 2^31 - 1.
  if (n == 0 || n > 0x7FFFFFFFu) return false;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const uint8_t header[13] = {static_cast<uint8_t>(w >> 24), static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(w),       static_cast<uint8_t>(h >> 24), static_cast<uint8_t>(h >> 16),
                              static_cast<uint8_t>(h >> 8),  static_cast<uint8_t>(h),       8,  // bits per sample
                              2,  // RGB
                              0, 0, 0};
  out.assign(kSignature, kSignature + 8);
  out.reserve(8 + 25 + 12 + n + 12);
  putChunk(out, "IHDR", header, sizeof header);
  putChunk(out, "IDAT", z.get(), n);
  putChunk(out, "IEND", nullptr, 0);
  return true;
#else
  (void)pixels;
  (void)width;
  (void)height;
  (void)out;
  return false;
#endif
}

// The result comes from malloc and the caller has to free it. Null means that memory ran out, and
// *out_len is then left as it was. A negative length counts as empty, and the last parameter is
// ignored.
unsigned char* kv_zlib_compress(unsigned char* data, int data_len, int* out_len, int) {
  const size_t size = data_len > 0 ? static_cast<size_t>(data_len) : 0;
#if defined(KV_HAVE_LIBDEFLATE)
  // libdeflate's fastest level: smaller than zlib's fastest and quicker than our own
  struct Compressor {
    libdeflate_compressor* c = libdeflate_alloc_compressor(1);
    ~Compressor() {
      if (c) libdeflate_free_compressor(c);
    }
  };
  // One compressor for each thread, kept between calls and freed when the thread ends, as two
  // threads may not use the same one at once.
  static thread_local Compressor compressor;
  if (compressor.c) {
    const size_t bound = libdeflate_zlib_compress_bound(compressor.c, size);
    unsigned char* out = static_cast<unsigned char*>(std::malloc(bound ? bound : 1));
    if (!out) return nullptr;
    const size_t n = libdeflate_zlib_compress(compressor.c, data, size, out, bound);
    if (n > 0 && n <= static_cast<size_t>(INT32_MAX)) {
      *out_len = static_cast<int>(n);
      return out;
    }
    // Without a usable result, control goes on to the built-in encoder below.
    std::free(out);
  }
#endif
  const std::vector<uint8_t> z = deflate_ZlibFast(data, size);
  unsigned char* out = static_cast<unsigned char*>(std::malloc(z.size()));
  if (!out) return nullptr;
  std::memcpy(out, z.data(), z.size());
  *out_len = static_cast<int>(z.size());
  return out;
}
