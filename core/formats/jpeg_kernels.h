// The JPEG decoder's hot kernels, each with a scalar version and a vector one
// chosen at run time that gives the same samples: the inverse DCT (the integer
// algorithm with 13-bit constant precision, one 8 x 8 block at a time) and the
// colour conversion (the JFIF equations in 16.16 fixed point).
#pragma once

#include <cstddef>
#include <cstdint>

namespace jpeg_kernels {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr int32_t FIX_0_298631336 = 2446;
constexpr int32_t FIX_0_390180644 = 3196;
constexpr int32_t FIX_0_541196100 = 4433;
constexpr int32_t FIX_0_765366865 = 6270;
constexpr int32_t FIX_0_899976223 = 7373;
constexpr int32_t FIX_1_175875602 = 9633;
constexpr int32_t FIX_1_501321110 = 12299;
constexpr int32_t FIX_1_847759065 = 15137;
constexpr int32_t FIX_1_961570560 = 16069;
constexpr int32_t FIX_2_053119869 = 16819;
constexpr int32_t FIX_2_562915447 = 20995;
constexpr int32_t FIX_3_072711026 = 25172;

// Dequantised inputs up to this size keep every sum of the column pass inside
// 32 bits, so the vector version may use 32-bit lanes there.
constexpr int32_t kVectorInputLimit = 1 << 13;

inline int32_t descale(int64_t x, int n) { return static_cast<int32_t>((x + (int64_t(1) << (n - 1))) >> n); }

// Samples after the IDCT: centred values wrap in a 10-bit range and clamp.
inline uint8_t rangeLimit(int32_t v) {
  const int idx = v & 1023;
  if (idx < 128) return static_cast<uint8_t>(idx + 128);
  if (idx < 512) return 255;
  if (idx < 896) return 0;
  return static_cast<uint8_t>(idx - 896);
}

// One 1-D pass over eight values: the shared even/odd structure. T is int64_t
// for the column pass; the row pass may use uint32_t, because the rows' results
// keep only bits 18 to 27 of each sum, which wrap-around arithmetic gives exactly.
template <typename T>
struct Butterfly {
  T out[8];
  static T c(int32_t k) { return static_cast<T>(k); }
  void run(T s0, T s1, T s2, T s3, T s4, T s5, T s6, T s7) {
    T z2 = s2, z3 = s6;
    T z1 = (z2 + z3) * c(FIX_0_541196100);
    T tmp2 = z1 + z3 * c(-FIX_1_847759065);
    T tmp3 = z1 + z2 * c(FIX_0_765366865);
    T tmp0 = (s0 + s4) * c(1 << kConstBits);
    T tmp1 = (s0 - s4) * c(1 << kConstBits);
    const T tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    const T tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    tmp0 = s7;
    tmp1 = s5;
    tmp2 = s3;
    tmp3 = s1;
    z1 = tmp0 + tmp3;
    z2 = tmp1 + tmp2;
    z3 = tmp0 + tmp2;
    T z4 = tmp1 + tmp3;
    const T z5 = (z3 + z4) * c(FIX_1_175875602);
    tmp0 *= c(FIX_0_298631336);
    tmp1 *= c(FIX_2_053119869);
    tmp2 *= c(FIX_3_072711026);
    tmp3 *= c(FIX_1_501321110);
    z1 *= c(-FIX_0_899976223);
    z2 *= c(-FIX_2_562915447);
    z3 *= c(-FIX_1_961570560);
    z4 *= c(-FIX_0_390180644);
    z3 += z5;
    z4 += z5;
    tmp0 += z1 + z3;
    tmp1 += z2 + z4;
    tmp2 += z2 + z3;
    tmp3 += z1 + z4;
    out[0] = tmp10 + tmp3;
    out[7] = tmp10 - tmp3;
    out[1] = tmp11 + tmp2;
    out[6] = tmp11 - tmp2;
    out[2] = tmp12 + tmp1;
    out[5] = tmp12 - tmp1;
    out[3] = tmp13 + tmp0;
    out[4] = tmp13 - tmp0;
  }
};

// 16.16 fixed-point colour factors: FIX(x) = x * 65536 + 0.5, truncated.
constexpr int32_t kColourHalf = 1 << 15;
constexpr int32_t kFixCrToR = 91881;   // 1.40200
constexpr int32_t kFixCbToB = 116130;  // 1.77200
constexpr int32_t kFixCbToG = 22554;   // 0.34414
constexpr int32_t kFixCrToG = 46802;   // 0.71414

}  // namespace jpeg_kernels

using IdctFn = void (*)(const int16_t coef[64], const uint16_t quant[64], uint8_t* dst, size_t stride);

void jpeg_IdctScalar(const int16_t coef[64], const uint16_t quant[64], uint8_t* dst, size_t stride);
// The vector version; only to be called where jpeg_IdctHasVector() says so.
void jpeg_IdctVector(const int16_t coef[64], const uint16_t quant[64], uint8_t* dst, size_t stride);
bool jpeg_IdctHasVector();
IdctFn jpeg_Idct();

// One row of colour conversion: the samples of Y, Cb and Cr picked through the
// column maps (each component's column for an output column: samples of
// smaller components are repeated), written as 0x00RRGGBB.
using ColourRowFn = void (*)(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint32_t* ycol,
                             const uint32_t* bcol, const uint32_t* rcol, uint32_t* out, int width);
void jpeg_ColourRowScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint32_t* ycol,
                          const uint32_t* bcol, const uint32_t* rcol, uint32_t* out, int width);
void jpeg_ColourRowVector(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint32_t* ycol,
                          const uint32_t* bcol, const uint32_t* rcol, uint32_t* out, int width);
ColourRowFn jpeg_ColourRow();

// Two output rows that share their chroma row, for images whose chroma has
// half the luma's width (4:2:0, where both rows are given, and 4:2:2, where
// y1 and out1 are null): the chroma of column x is at x / 2. The chroma terms
// are worked out once for both rows; the same pixels as the row above.
using ColourRowsHalfFn = void (*)(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                                  uint32_t* out0, uint32_t* out1, int width);
void jpeg_ColourRowsHalfScalar(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                               uint32_t* out0, uint32_t* out1, int width);
void jpeg_ColourRowsHalfVector(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                               uint32_t* out0, uint32_t* out1, int width);
ColourRowsHalfFn jpeg_ColourRowsHalf();
