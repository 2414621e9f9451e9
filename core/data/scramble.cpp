#include "core/data/scramble.h"

#include <algorithm>

namespace {
constexpr uint32_t kGenMultiplier = 0x2C1B3C6Du;
constexpr uint32_t kGenXor = 0x9E3779B9u;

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
  uint32_t s = kPffScrambleSeed;
  for (size_t i = 0; i < size; ++i) {
    s = rotl(s, 7);
    data[i] = static_cast<uint8_t>(data[i] ^ (s & 0xFFu));
  }
}
