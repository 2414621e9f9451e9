/*
 * Turns quantised 8 x 8 coefficient blocks into samples, and rows of Y, Cb and Cr samples into
 * 0x00RRGGBB pixels, one value at a time in integer arithmetic. Three selectors return either
 * these routines or their vector twins, all by the same processor test. The vector versions hand
 * large inputs and row tails back to the scalar ones, so both must round and clamp alike.
 */
#include "core/formats/jpeg_kernels.h"

using namespace jpeg_kernels;

void jpeg_IdctScalar(const int16_t coef[64], const uint16_t q[64], uint8_t* dst, size_t stride) {
  int32_t ws[64];
  for (int c = 0; c < 8; ++c) {
    int32_t in[8];
    bool ac_zero = true;
    for (int r = 0; r < 8; ++r) {
      in[r] = static_cast<int32_t>(coef[r * 8 + c]) * q[r * 8 + c];
      if (r && in[r]) ac_zero = false;
    }
    // With only in[0] set, each butterfly output is in[0] * 8192, and dropping 11 bits leaves
    // in[0] * 4, so the shortcut is exact: 10 gives 40 in all eight rows.
    if (ac_zero) {
      for (int r = 0; r < 8; ++r) ws[r * 8 + c] = in[0] * (1 << kPass1Bits);
      continue;
    }
    // The sums need 64 bits, since a coefficient times its quantiser can already come near 2^31.
    Butterfly<int64_t> b;
    b.run(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7]);
    for (int r = 0; r < 8; ++r) ws[r * 8 + c] = descale(b.out[r], kConstBits - kPass1Bits);
  }
  for (int r = 0; r < 8; ++r) {
    const int32_t* w = &ws[r * 8];
    uint8_t* out = dst + static_cast<size_t>(r) * stride;
    if (!(w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7])) {
      // A block holding only a first input of 10 arrives here as 40: (40 + 16) >> 5 is 1, and
      // rangeLimit makes it 129.
      const uint8_t v = rangeLimit(descale(w[0], kPass1Bits + 3));
      for (int c = 0; c < 8; ++c) out[c] = v;
      continue;
    }
    Butterfly<uint32_t> b;
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    b.run(u(w[0]), u(w[1]), u(w[2]), u(w[3]), u(w[4]), u(w[5]), u(w[6]), u(w[7]));
    // The shift of 18 is unsigned and loses the sign, which does no harm because rangeLimit looks
    // at the low ten bits alone.
    constexpr int kShift = kConstBits + kPass1Bits + 3;
    for (int c = 0; c < 8; ++c)
      out[c] = rangeLimit(static_cast<int32_t>((b.out[c] + (1u << (kShift - 1))) >> kShift));
  }
}


IdctFn jpeg_Idct() { return jpeg_IdctHasVector() ? jpeg_IdctVector : jpeg_IdctScalar; }

namespace {
uint8_t clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
}  // namespace

void jpeg_ColourRowScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint32_t* ycol,
                          const uint32_t* bcol, const uint32_t* rcol, uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    const int Y = y[ycol[x]], B = cb[bcol[x]] - 128, R = cr[rcol[x]] - 128;
    // With Y 200 and Cr 228, R is 100 and the red term 140, so red comes to 340 and clamps to 255.
    const int r = Y + ((kFixCrToR * R + kColourHalf) >> 16);
    // Both green products share one half and one shift, so their sum is rounded once.
    const int g = Y + ((-kFixCbToG * B + kColourHalf - kFixCrToG * R) >> 16);
    const int b = Y + ((kFixCbToB * B + kColourHalf) >> 16);
    out[x] = static_cast<uint32_t>(clamp255(r)) << 16 | static_cast<uint32_t>(clamp255(g)) << 8 | clamp255(b);
  }
}

ColourRowFn jpeg_ColourRow() { return jpeg_IdctHasVector() ? jpeg_ColourRowVector : jpeg_ColourRowScalar; }

void jpeg_ColourRowsHalfScalar(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb, const uint8_t* cr,
                               uint32_t* out0, uint32_t* out1, int width) {
  for (int x = 0; x < width; ++x) {
    const int B = cb[x / 2] - 128, R = cr[x / 2] - 128;
    const int r = (kFixCrToR * R + kColourHalf) >> 16;
    const int g = (-kFixCbToG * B + kColourHalf - kFixCrToG * R) >> 16;
    const int b = (kFixCbToB * B + kColourHalf) >> 16;
    for (int k = 0; k < 2; ++k) {
      const uint8_t* y = k ? y1 : y0;
      uint32_t* out = k ? out1 : out0;
      // Without a second row, out1 is not touched either.
      if (!y) continue;
      const int Y = y[x];
      out[x] = static_cast<uint32_t>(clamp255(Y + r)) << 16 | static_cast<uint32_t>(clamp255(Y + g)) << 8 |
               clamp255(Y + b);
    }
  }
}

ColourRowsHalfFn jpeg_ColourRowsHalf() {
  return jpeg_IdctHasVector() ? jpeg_ColourRowsHalfVector : jpeg_ColourRowsHalfScalar;
}
