// Scrambled definition files ("SCR" and the byte 1, then the scrambled bytes)
// and the scramble transform of packed archive entries. The constants are
// this toolkit's own and are defined here once; the demo data tools scramble
// with the same.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t kScrambleSignature[4] = {0x53, 0x43, 0x52, 0x01};  // "SCR" 1
constexpr uint32_t kItemsDefScrambleKey = 0x4B564431u;
constexpr uint32_t kPffScrambleSeed = 0x6D2B79F5u;

// Definition files: reverse the bytes, then XOR each with the low byte of a
// generator stepped once before each byte.
void scramble_DefDecode(uint8_t* data, size_t size, uint32_t key);
void scramble_DefEncode(uint8_t* data, size_t size, uint32_t key);

// Archive entries: one symmetric transform (rotate the state left by 7, XOR
// the byte with its low 8 bits).
void pffmgr_Descramble(uint8_t* data, size_t size);
