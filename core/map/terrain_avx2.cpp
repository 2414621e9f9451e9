// The map view's terrain kernels with AVX2, eight pixels at a time. This file
// alone is built for AVX2; its functions are called only where the processor
// has it (terrain_HasAvx2), and give the same pixels as the scalar versions.
#include "core/map/terrain.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace {
// Bytes as 16-bit lanes of byte × 257 (the byte twice), halved. Within each
// 128-bit half: the low form holds its pixels 0-1, the high form its pixels 2-3.
inline __m256i widenLow(__m256i m) { return _mm256_srli_epi16(_mm256_unpacklo_epi8(m, m), 1); }
inline __m256i widenHigh(__m256i m) { return _mm256_srli_epi16(_mm256_unpackhi_epi8(m, m), 1); }
}  // namespace

void terrain_BlendTileRowAvx2(const uint32_t* tiles, const uint32_t* tile_index, uint32_t sub_row,
                              const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int n) {
  const __m256i half_mask = _mm256_set1_epi32(0x7F7F7F7F), tints = _mm256_set1_epi32(static_cast<int>(tint));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint32_t* k = tile_index + i;
    const __m256i d = _mm256_setr_epi32(
        static_cast<int>(tiles[k[0] ^ sub_row]), static_cast<int>(tiles[k[1] ^ sub_row]),
        static_cast<int>(tiles[k[2] ^ sub_row]), static_cast<int>(tiles[k[3] ^ sub_row]),
        static_cast<int>(tiles[k[4] ^ sub_row]), static_cast<int>(tiles[k[5] ^ sub_row]),
        static_cast<int>(tiles[k[6] ^ sub_row]), static_cast<int>(tiles[k[7] ^ sub_row]));
    // the widened colours of pixels 0-3 and 4-7, as the halves take them: 0, 1, 4, 5 and 2, 3, 6, 7
    const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wide + 2 * i));
    const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wide + 2 * i + 8));
    const __m256i wm_low = _mm256_permute2x128_si256(w0, w1, 0x20);
    const __m256i wm_high = _mm256_permute2x128_si256(w0, w1, 0x31);
    // each pixel's alpha × 257 in all four of its lanes
    __m256i a = _mm256_srli_epi32(d, 24);
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 8));
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i low = _mm256_srli_epi16(
        _mm256_adds_epu16(widenLow(d), _mm256_mulhi_epi16(_mm256_unpacklo_epi32(a, a), wm_low)), 6);
    const __m256i high = _mm256_srli_epi16(
        _mm256_adds_epu16(widenHigh(d), _mm256_mulhi_epi16(_mm256_unpackhi_epi32(a, a), wm_high)), 6);
    __m256i px = _mm256_packus_epi16(low, high);
    if (water) {
      const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(water + i));
      const __m256i tinted = _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(px, 1), half_mask), tints);
      px = _mm256_blendv_epi8(px, tinted, w);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), px);
  }
  if (i < n)
    terrain_BlendTileRowScalar(tiles, tile_index + i, sub_row, wide + 2 * i, water ? water + i : nullptr, tint,
                               out + i, n - i);
}

void terrain_BlendTileQuadsAvx2(const uint32_t* tiles, const uint32_t* run_tile, uint32_t sub_row,
                                const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int runs) {
  const __m256i half_mask = _mm256_set1_epi32(0x7F7F7F7F), tints = _mm256_set1_epi32(static_cast<int>(tint));
  const __m256i spread = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  const __m256i alpha_low = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7,  //
                                             3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7);
  const __m256i alpha_high = _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15,  //
                                              11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
  int r = 0;
  for (; r + 2 <= runs; r += 2) {
    // two runs, one in each half; each half's colour in all four of its pixels
    const __m256i d = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tiles + (run_tile[r] ^ sub_row)))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(tiles + (run_tile[r + 1] ^ sub_row))), 1);
    const __m256i wm = _mm256_permute4x64_epi64(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(wide + 2 * r))), 0x50);
    // each pixel's alpha byte twice (× 257) in all four of its lanes, taken by byte shuffles
    const __m256i low = _mm256_srli_epi16(
        _mm256_adds_epu16(widenLow(d), _mm256_mulhi_epi16(_mm256_shuffle_epi8(d, alpha_low), wm)), 6);
    const __m256i high = _mm256_srli_epi16(
        _mm256_adds_epu16(widenHigh(d), _mm256_mulhi_epi16(_mm256_shuffle_epi8(d, alpha_high), wm)), 6);
    __m256i px = _mm256_packus_epi16(low, high);
    if (water) {
      const __m256i w = _mm256_permutevar8x32_epi32(
          _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(water + r))), spread);
      const __m256i tinted = _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(px, 1), half_mask), tints);
      px = _mm256_blendv_epi8(px, tinted, w);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * r), px);
  }
  if (r < runs)
    terrain_BlendTileQuadsScalar(tiles, run_tile + r, sub_row, wide + 2 * r, water ? water + r : nullptr, tint,
                                 out + 4 * r, runs - r);
}

void terrain_GatherRowAvx2(const uint32_t* in, const uint32_t* column, const uint32_t* plan, uint32_t* out, int n) {
  // eight pixels at a time whose texels lie within 16 (or 32) texels of the
  // first one's, taken from two (or four) registers of the row by their places
  // and the selects of the columns' plan
  int i = 0;
  for (; i + 8 <= n; i += 8, plan += 9) {
    const uint32_t head = plan[0];
    const uint32_t* row = in + (head & 0xFFFFu);
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan + 1));
    const __m256 bit3 = _mm256_castsi256_ps(d);
    if ((head >> 16) == 2) {
      const __m256 r0 = _mm256_castsi256_ps(
          _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)), d));
      const __m256 r1 = _mm256_castsi256_ps(
          _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8)), d));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_castps_si256(_mm256_blendv_ps(r0, r1, bit3)));
    } else if ((head >> 16) == 4) {
      const __m256 r0 = _mm256_castsi256_ps(
          _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)), d));
      const __m256 r1 = _mm256_castsi256_ps(
          _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8)), d));
      const __m256 r2 = _mm256_castsi256_ps(
          _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 16)), d));
      const __m256 r3 = _mm256_castsi256_ps(
          _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 24)), d));
      const __m256 low = _mm256_blendv_ps(r0, r1, bit3), high = _mm256_blendv_ps(r2, r3, bit3);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                          _mm256_castps_si256(_mm256_blendv_ps(low, high, _mm256_castsi256_ps(_mm256_slli_epi32(d, 1)))));
    } else {
      for (int k = i; k < i + 8; ++k) out[k] = in[column[k]];
    }
  }
  for (; i < n; ++i) out[i] = in[column[i]];
}

bool terrain_HasAvx2() {
#if defined(__GNUC__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

#else

void terrain_BlendTileRowAvx2(const uint32_t* tiles, const uint32_t* tile_index, uint32_t sub_row,
                              const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int n) {
  terrain_BlendTileRowScalar(tiles, tile_index, sub_row, wide, water, tint, out, n);
}
void terrain_BlendTileQuadsAvx2(const uint32_t* tiles, const uint32_t* run_tile, uint32_t sub_row,
                                const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int runs) {
  terrain_BlendTileQuadsScalar(tiles, run_tile, sub_row, wide, water, tint, out, runs);
}
void terrain_GatherRowAvx2(const uint32_t* in, const uint32_t* column, const uint32_t* plan, uint32_t* out, int n) {
  terrain_GatherRowScalar(in, column, plan, out, n);
}
bool terrain_HasAvx2() { return false; }

#endif
