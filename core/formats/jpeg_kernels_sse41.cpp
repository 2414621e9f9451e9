// The vector version of the IDCT, with SSE4.1 (32-bit lane multiplies). This
// file alone is built for SSE4.1; it is called only where the processor has it.
#include "core/formats/jpeg_kernels.h"

#include <cstring>

#if defined(__SSE4_1__)
#include <smmintrin.h>

using namespace jpeg_kernels;

namespace {

// Four 32-bit lanes with the arithmetic the butterfly needs; multiplies and
// adds wrap like uint32_t, which is exact wherever no sum leaves 32 bits.
struct V4 {
  __m128i v;
  V4() = default;
  V4(__m128i x) : v(x) {}  // NOLINT: a lane vector is a V4
  explicit V4(int32_t k) : v(_mm_set1_epi32(k)) {}
  V4 operator+(V4 o) const { return _mm_add_epi32(v, o.v); }
  V4 operator-(V4 o) const { return _mm_sub_epi32(v, o.v); }
  V4 operator*(V4 o) const { return _mm_mullo_epi32(v, o.v); }
  V4& operator+=(V4 o) { return *this = *this + o; }
  V4& operator*=(V4 o) { return *this = *this * o; }
};

void transpose4(V4& a, V4& b, V4& c, V4& d) {
  const __m128i t0 = _mm_unpacklo_epi32(a.v, b.v), t1 = _mm_unpacklo_epi32(c.v, d.v);
  const __m128i t2 = _mm_unpackhi_epi32(a.v, b.v), t3 = _mm_unpackhi_epi32(c.v, d.v);
  a = _mm_unpacklo_epi64(t0, t1);
  b = _mm_unpackhi_epi64(t0, t1);
  c = _mm_unpacklo_epi64(t2, t3);
  d = _mm_unpackhi_epi64(t2, t3);
}

// rangeLimit on four lanes: v = (x + 128) & 1023; below 256 it is the sample,
// below 640 it clamps to 255, above that it clamps to 0.
__m128i limit4(__m128i x) {
  const __m128i v = _mm_and_si128(_mm_add_epi32(x, _mm_set1_epi32(128)), _mm_set1_epi32(1023));
  const __m128i low = _mm_min_epi32(v, _mm_set1_epi32(255));
  return _mm_andnot_si128(_mm_cmpgt_epi32(v, _mm_set1_epi32(639)), low);
}

}  // namespace

void jpeg_IdctVector(const int16_t coef[64], const uint16_t q[64], uint8_t* dst, size_t stride) {
  // rows of dequantised inputs, columns in the lanes: halves 0 (columns 0-3) and 1 (4-7)
  V4 in[2][8];
  __m128i big = _mm_setzero_si128();
  for (int r = 0; r < 8; ++r) {
    const __m128i c16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + r * 8));
    const __m128i q16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + r * 8));
    const __m128i c0 = _mm_cvtepi16_epi32(c16), c1 = _mm_cvtepi16_epi32(_mm_srli_si128(c16, 8));
    const __m128i q0 = _mm_cvtepu16_epi32(q16), q1 = _mm_cvtepu16_epi32(_mm_srli_si128(q16, 8));
    in[0][r] = _mm_mullo_epi32(c0, q0);
    in[1][r] = _mm_mullo_epi32(c1, q1);
    big = _mm_or_si128(big, _mm_or_si128(_mm_abs_epi32(in[0][r].v), _mm_abs_epi32(in[1][r].v)));
  }
  // larger inputs (damaged or unusual files) take the exact 64-bit column pass
  if (_mm_movemask_epi8(_mm_cmpgt_epi32(big, _mm_set1_epi32(kVectorInputLimit)))) {
    jpeg_IdctScalar(coef, q, dst, stride);
    return;
  }
  // column pass: 32-bit lanes are exact for these inputs
  V4 ws[2][8];
  const __m128i round1 = _mm_set1_epi32(1 << (kConstBits - kPass1Bits - 1));
  for (int h = 0; h < 2; ++h) {
    Butterfly<V4> b;
    b.run(in[h][0], in[h][1], in[h][2], in[h][3], in[h][4], in[h][5], in[h][6], in[h][7]);
    for (int r = 0; r < 8; ++r) ws[h][r] = _mm_srai_epi32(_mm_add_epi32(b.out[r].v, round1), kConstBits - kPass1Bits);
  }
  // transpose so that each lane holds one row
  V4 t[2][8];  // t[h][c]: column c of the rows 4h..4h+3
  for (int h = 0; h < 2; ++h)
    for (int k = 0; k < 2; ++k) {
      V4 a = ws[k][4 * h + 0], b = ws[k][4 * h + 1], c = ws[k][4 * h + 2], d = ws[k][4 * h + 3];
      transpose4(a, b, c, d);
      t[h][4 * k + 0] = a;
      t[h][4 * k + 1] = b;
      t[h][4 * k + 2] = c;
      t[h][4 * k + 3] = d;
    }
  // row pass: only bits 18 to 27 of each sum are kept, which wrap-around gives exactly
  constexpr int kShift = kConstBits + kPass1Bits + 3;
  const __m128i round2 = _mm_set1_epi32(1 << (kShift - 1));
  for (int h = 0; h < 2; ++h) {
    Butterfly<V4> b;
    b.run(t[h][0], t[h][1], t[h][2], t[h][3], t[h][4], t[h][5], t[h][6], t[h][7]);
    __m128i out[8];  // out[c]: column c of the four rows
    for (int c = 0; c < 8; ++c) out[c] = limit4(_mm_srli_epi32(_mm_add_epi32(b.out[c].v, round2), kShift));
    for (int c = 0; c < 8; c += 4) {
      V4 a = out[c], bb = out[c + 1], cc = out[c + 2], d = out[c + 3];
      transpose4(a, bb, cc, d);  // back to rows
      out[c] = a.v;
      out[c + 1] = bb.v;
      out[c + 2] = cc.v;
      out[c + 3] = d.v;
    }
    for (int r = 0; r < 4; ++r) {
      const __m128i lo = out[r], hi = out[4 + r];  // columns 0-3 and 4-7 of row 4h + r
      const __m128i w16 = _mm_packus_epi32(lo, hi);
      const __m128i b8 = _mm_packus_epi16(w16, w16);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + static_cast<size_t>(4 * h + r) * stride), b8);
    }
  }
}

void jpeg_ColourRowVector(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint32_t* ycol,
                          const uint32_t* bcol, const uint32_t* rcol, uint32_t* out, int width) {
  const __m128i c128 = _mm_set1_epi32(128), half = _mm_set1_epi32(kColourHalf);
  const __m128i crr = _mm_set1_epi32(kFixCrToR), cbb = _mm_set1_epi32(kFixCbToB);
  const __m128i cbg = _mm_set1_epi32(-kFixCbToG), crg = _mm_set1_epi32(-kFixCrToG);
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(255);
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const __m128i Y = _mm_setr_epi32(y[ycol[x]], y[ycol[x + 1]], y[ycol[x + 2]], y[ycol[x + 3]]);
    const __m128i B = _mm_sub_epi32(_mm_setr_epi32(cb[bcol[x]], cb[bcol[x + 1]], cb[bcol[x + 2]], cb[bcol[x + 3]]), c128);
    const __m128i R = _mm_sub_epi32(_mm_setr_epi32(cr[rcol[x]], cr[rcol[x + 1]], cr[rcol[x + 2]], cr[rcol[x + 3]]), c128);
    __m128i r = _mm_add_epi32(Y, _mm_srai_epi32(_mm_add_epi32(_mm_mullo_epi32(R, crr), half), 16));
    __m128i g = _mm_add_epi32(
        Y, _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_mullo_epi32(B, cbg), half), _mm_mullo_epi32(R, crg)), 16));
    __m128i b = _mm_add_epi32(Y, _mm_srai_epi32(_mm_add_epi32(_mm_mullo_epi32(B, cbb), half), 16));
    r = _mm_min_epi32(_mm_max_epi32(r, zero), top);
    g = _mm_min_epi32(_mm_max_epi32(g, zero), top);
    b = _mm_min_epi32(_mm_max_epi32(b, zero), top);
    const __m128i px = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), px);
  }
  if (x < width) jpeg_ColourRowScalar(y, cb, cr, ycol + x, bcol + x, rcol + x, out + x, width - x);
}

void jpeg_ColourRowsHalfVector(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                               uint32_t* out0, uint32_t* out1, int width) {
  const __m128i c128 = _mm_set1_epi32(128), half = _mm_set1_epi32(kColourHalf);
  const __m128i crr = _mm_set1_epi32(kFixCrToR), cbb = _mm_set1_epi32(kFixCbToB);
  const __m128i cbg = _mm_set1_epi32(-kFixCbToG), crg = _mm_set1_epi32(-kFixCrToG);
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    // four chroma samples give the red, green and blue terms of eight pixels
    int32_t b4, r4;
    std::memcpy(&b4, cb + x / 2, 4);
    std::memcpy(&r4, cr + x / 2, 4);
    const __m128i B = _mm_sub_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(b4)), c128);
    const __m128i R = _mm_sub_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(r4)), c128);
    const __m128i rt = _mm_srai_epi32(_mm_add_epi32(_mm_mullo_epi32(R, crr), half), 16);
    const __m128i gt =
        _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_mullo_epi32(B, cbg), half), _mm_mullo_epi32(R, crg)), 16);
    const __m128i bt = _mm_srai_epi32(_mm_add_epi32(_mm_mullo_epi32(B, cbb), half), 16);
    const __m128i rg = _mm_packs_epi32(rt, gt);  // terms in 16 bits: red 0-3, green 0-3
    const __m128i bb = _mm_packs_epi32(bt, bt);
    const __m128i r8 = _mm_unpacklo_epi16(rg, rg), g8 = _mm_unpackhi_epi16(rg, rg), b8 = _mm_unpacklo_epi16(bb, bb);
    for (int k = 0; k < 2; ++k) {
      const uint8_t* y = k ? y1 : y0;
      uint32_t* out = k ? out1 : out0;
      if (!y) continue;
      const __m128i Y = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x)));
      // the sums clamp to 0..255 as they are packed to bytes
      const __m128i r = _mm_packus_epi16(_mm_add_epi16(Y, r8), zero);
      const __m128i g = _mm_packus_epi16(_mm_add_epi16(Y, g8), zero);
      const __m128i b = _mm_packus_epi16(_mm_add_epi16(Y, b8), zero);
      const __m128i bg = _mm_unpacklo_epi8(b, g), r0 = _mm_unpacklo_epi8(r, zero);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(bg, r0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(bg, r0));
    }
  }
  if (x < width) {
    // the tail from an even column, so that its chroma index stays x / 2
    jpeg_ColourRowsHalfScalar(y0 + x, y1 ? y1 + x : nullptr, cb + x / 2, cr + x / 2, out0 + x,
                              out1 ? out1 + x : nullptr, width - x);
  }
}

bool jpeg_IdctHasVector() {
#if defined(__GNUC__)
  return __builtin_cpu_supports("sse4.1");
#else
  return false;
#endif
}

#else

void jpeg_IdctVector(const int16_t coef[64], const uint16_t q[64], uint8_t* dst, size_t stride) {
  jpeg_IdctScalar(coef, q, dst, stride);
}
void jpeg_ColourRowVector(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint32_t* ycol,
                          const uint32_t* bcol, const uint32_t* rcol, uint32_t* out, int width) {
  jpeg_ColourRowScalar(y, cb, cr, ycol, bcol, rcol, out, width);
}
void jpeg_ColourRowsHalfVector(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                               uint32_t* out0, uint32_t* out1, int width) {
  jpeg_ColourRowsHalfScalar(y0, y1, cb, cr, out0, out1, width);
}
bool jpeg_IdctHasVector() { return false; }

#endif
