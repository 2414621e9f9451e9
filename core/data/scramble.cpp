/*
 * Applies and undoes two byte scrambles in place. Definition files are XORed with a generator
 * stream started from the key and then reversed, so decoding takes the same steps in the opposite
 * order. Archive entries are XORed with a repeating 32-byte key, so a second run restores them.
 * Null or empty data is left alone.
 */
#include "core/data/scramble.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t kGenMultiplier = 0x2C1B3C6Du;
constexpr uint32_t kGenXor = 0x9E3779B9u;

// n must be 1 to 31, since at 0 the right shift would be by 32, which is undefined.
uint32_t rotl(uint32_t v, unsigned n) { return (v << n) | (v >> (32u - n)); }

uint32_t step(uint32_t s) {
  s *= kGenMultiplier;
  s ^= s >> 15;
  s = rotl(s, 4);
  return s ^ kGenXor;
}

void xorStream(uint8_t* data, size_t size, uint32_t key) {
  uint32_t s = key;
  for (size_t i = 0; i < size; ++i) {
    s = step(s);
    data[i] = static_cast<uint8_t>(data[i] ^ (s & 0xFFu));
  }
}
}  // namespace

void scramble_DefDecode(uint8_t* data, size_t size, uint32_t key) {
  if (!data || !size) return;
  std::reverse(data, data + size);
  xorStream(data, size, key);
}

void scramble_DefEncode(uint8_t* data, size_t size, uint32_t key) {
  if (!data || !size) return;
  xorStream(data, size, key);
  std::reverse(data, data + size);
}

void pffmgr_Descramble(uint8_t* data, size_t size) {
  if (!data || !size) return;
  // the state turns by 7 bits a byte, so the key repeats every 32 bytes (7 × 32
  // is a whole number of turns): one period, then applied eight bytes at a time
  uint8_t key[32];
  uint32_t s = kPffScrambleSeed;
  for (uint8_t& k : key) {
    s = rotl(s, 7);
    k = static_cast<uint8_t>(s & 0xFFu);
  }
  uint64_t words[4];
  std::memcpy(words, key, sizeof words);
  size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    for (int w = 0; w < 4; ++w) {
      uint64_t v;
      // memcpy allows data at any alignment, and as key and data are loaded alike, the byte order
      // of the machine does not matter.
      std::memcpy(&v, data + i + 8 * w, 8);
      v ^= words[w];
      std::memcpy(data + i + 8 * w, &v, 8);
    }
  }
  // i is a multiple of 32 here, so the key starts afresh: of 70 bytes, 64 to 69 take key bytes 0
  // to 5.
  for (; i < size; ++i) data[i] = static_cast<uint8_t>(data[i] ^ key[i % 32]);
}
