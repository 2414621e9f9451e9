#include "core/formats/jpeg_decoder.h"

#include <cstring>
#include <memory>

#include "core/data/byte_reader.h"
#include "core/formats/jpeg_kernels.h"

namespace {

constexpr int kMaxComponents = 3;
#if defined(KV_FUZZING)
constexpr int kMaxImageSide = 256;  // fuzzing wants many small runs
#else
constexpr int kMaxImageSide = 8192;
#endif

const uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr int kLookBits = 9;
constexpr int kFastBits = 10;
constexpr int32_t kFastLength = 0x1F;
constexpr int32_t kFastEnd = 0x40;

struct Huffman {
  bool defined = false;
  uint16_t look[1 << kLookBits] = {};  // (length << 8) | value for codes of up to 9 bits; 0 = longer
  int32_t mincode[17] = {};
  int32_t maxcode[18] = {};  // -1 where no code of that length exists
  int valptr[17] = {};
  uint8_t values[256] = {};
  // A code and the coefficient's bits after it, when both fit in kFastBits:
  // value × 65536 + run × 256 + length of code and bits, with kFastEnd added
  // for an AC table's end of block; 0 = none.
  int32_t fast[1 << kFastBits] = {};
};

struct Component {
  int id = 0, h = 1, v = 1, tq = 0;
  int td = 0, ta = 0;        // Huffman tables of the current scan
  int blocks_w = 0, blocks_h = 0;  // blocks in the (MCU-padded) plane
  // samples, blocks_w * 8 wide: the whole plane, or one MCU row (v * 8 rows)
  // when the picture streams
  std::vector<uint8_t> plane;
  int dc_pred = 0;
};

// The whole decoder state in one record.
struct Decoder {
  ByteReader in;
  uint16_t quant[4][64] = {};
  bool quant_defined[4] = {};
  Huffman dc[4], ac[4];
  Component comp[kMaxComponents];
  int ncomp = 0;
  int width = 0, height = 0;
  int hmax = 1, vmax = 1;
  int mcus_x = 0, mcus_y = 0;
  int restart_interval = 0;
  bool seen_jfif = false, seen_sof = false, seen_scan = false;
  const char* error = nullptr;
  std::string error_text;  // a reason with numbers in it, kept here
  IdctFn idct = jpeg_Idct();
  // A picture in one interleaved scan of every component streams: each MCU
  // row is decoded into the components' row buffers and converted straight
  // into the output. Other layouts keep whole planes and convert at the end;
  // a second scan after a streamed one asks for the decode again with planes.
  bool planes = false;
  bool need_planes = false;
  std::vector<uint32_t>* out = nullptr;
  uint32_t* fixed_out = nullptr;  // the caller's buffer of fixed_count pixels instead of out
  size_t fixed_count = 0;
  uint32_t* out_pixels = nullptr;  // where the picture goes, once its size is known
  std::vector<uint32_t> ycol, bcol, rcol;  // each component's column for an output column
  size_t work_bytes = 0;

  bool fail(const char* why) {
    if (!error) error = why;
    return false;
  }
  // The output of n pixels, every one of them written afterwards; null when
  // the caller's buffer holds another number of pixels.
  uint32_t* output(size_t n) {
    if (fixed_out) return n == fixed_count ? fixed_out : nullptr;
    if (out->size() != n) out->assign(n, 0);
    return out->data();
  }
};

// v (t bits, t >= 1) as the signed value of its magnitude category: without a branch.
inline int extend(int v, int t) {
  const int low = static_cast<int>((~0u << t) + 1u);  // 1 - 2^t
  return v + ((((v >> (t - 1)) & 1) - 1) & low);
}

// The combined lookup: every code of up to kFastBits bits that leaves room
// for its coefficient's bits, with each value those bits can take. A DC
// table's value is the size of the difference; an AC table's is the run and
// size, where size 0 is the end of block (run 0) or a run of sixteen zeros,
// which the lookup leaves to the slower path.
void buildFast(Huffman& h, bool dc) {
  for (int l = 1; l <= kFastBits; ++l) {
    for (int c = h.mincode[l]; h.maxcode[l] >= 0 && c <= h.maxcode[l]; ++c) {
      const int value = h.values[h.valptr[l] + c - h.mincode[l]];
      const int run = dc ? 0 : value >> 4, size = dc ? value : value & 15;
      const bool end = !dc && value == 0;
      if ((!dc && size == 0 && !end) || l + size > kFastBits) continue;
      const int spare = kFastBits - l - size;
      for (int v = 0; v < (1 << size); ++v)
        for (int f = 0; f < (1 << spare); ++f)
          h.fast[(((c << size) | v) << spare) | f] =
              (size ? extend(v, size) : 0) * 65536 + run * 256 + l + size + (end ? kFastEnd : 0);
    }
  }
}

// ---- segments ----

bool readDqt(Decoder& d, ByteReader seg) {
  while (seg.remaining() > 0) {
    const uint8_t pq_tq = seg.u8();
    const int precision = pq_tq >> 4, t = pq_tq & 15;
    if (t > 3 || precision != 0) return d.fail("bad DQT table");  // baseline: 8-bit tables
    for (int i = 0; i < 64; ++i) d.quant[t][kZigzag[i]] = seg.u8();
    if (!seg.ok()) return d.fail("bad DQT table");
    d.quant_defined[t] = true;
  }
  return true;
}

bool readDht(Decoder& d, ByteReader seg) {
  while (seg.remaining() > 0) {
    const uint8_t tc_th = seg.u8();
    const int tc = tc_th >> 4, th = tc_th & 15;
    if (tc > 1 || th > 3) return d.fail("bad DHT table");
    uint8_t counts[17] = {};
    int total = 0;
    for (int l = 1; l <= 16; ++l) total += counts[l] = seg.u8();
    if (!seg.ok() || total > 256) return d.fail("bad DHT table");
    Huffman& h = tc == 0 ? d.dc[th] : d.ac[th];
    h = Huffman();
    seg.bytes(h.values, static_cast<size_t>(total));
    if (!seg.ok()) return d.fail("bad DHT table");
    int32_t code = 0;
    int k = 0;
    for (int l = 1; l <= 16; ++l) {
      h.valptr[l] = k;
      h.mincode[l] = code;
      code += counts[l];
      k += counts[l];
      h.maxcode[l] = counts[l] ? code - 1 : -1;
      if (counts[l] && code >= (1 << l)) return d.fail("bad DHT table");  // more codes than bits allow
      code <<= 1;
    }
    h.maxcode[17] = 0x7FFFFFFF;
    // the lookahead table: every 9-bit prefix of a short code names it
    for (int l = 1; l <= kLookBits; ++l) {
      for (int c = h.mincode[l]; h.maxcode[l] >= 0 && c <= h.maxcode[l]; ++c) {
        const int first = c << (kLookBits - l), n = 1 << (kLookBits - l);
        const uint8_t v = h.values[h.valptr[l] + c - h.mincode[l]];
        for (int f = 0; f < n; ++f) h.look[first + f] = static_cast<uint16_t>((l << 8) | v);
      }
    }
    buildFast(h, tc == 0);
    h.defined = true;
  }
  return true;
}

bool readSof0(Decoder& d, ByteReader seg) {
  if (d.seen_sof) return d.fail("second frame");
  if (!d.seen_jfif) return d.fail("no JFIF APP0 before the frame");
  if (seg.u8() != 8) return d.fail("bad SOF0 precision");
  d.height = (seg.u8() << 8) | seg.u8();
  d.width = (seg.u8() << 8) | seg.u8();
  d.ncomp = seg.u8();
  if (!seg.ok() || d.width <= 0 || d.height <= 0) return d.fail("bad SOF0 size");
  if (d.width > kMaxImageSide || d.height > kMaxImageSide) {
    const std::string side = std::to_string(kMaxImageSide);
    d.error_text = "too large (" + std::to_string(d.width) + "\u00d7" + std::to_string(d.height) + ", at most " + side +
                   "\u00d7" + side + ")";
    return d.fail(d.error_text.c_str());
  }
  if (d.ncomp != kMaxComponents) return d.fail("only three-component images");
  for (int i = 0; i < d.ncomp; ++i) {
    Component& c = d.comp[i];
    c.id = seg.u8();
    const uint8_t hv = seg.u8();
    c.h = hv >> 4;
    c.v = hv & 15;
    c.tq = seg.u8();
    if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.tq > 3) return d.fail("bad SOF0 sampling");
    for (int j = 0; j < i; ++j)
      if (d.comp[j].id == c.id) return d.fail("duplicate component");
  }
  if (!seg.ok()) return d.fail("bad SOF0 segment");
  for (int i = 0; i < d.ncomp; ++i) {
    if (d.comp[i].h > d.hmax) d.hmax = d.comp[i].h;
    if (d.comp[i].v > d.vmax) d.vmax = d.comp[i].v;
  }
  for (int i = 0; i < d.ncomp; ++i)  // enlarging by repetition needs whole ratios
    if (d.hmax % d.comp[i].h || d.vmax % d.comp[i].v) return d.fail("fractional sampling");
  d.mcus_x = (d.width + 8 * d.hmax - 1) / (8 * d.hmax);
  d.mcus_y = (d.height + 8 * d.vmax - 1) / (8 * d.vmax);
  for (int i = 0; i < d.ncomp; ++i) {
    Component& c = d.comp[i];
    c.blocks_w = d.mcus_x * c.h;
    c.blocks_h = d.mcus_y * c.v;
  }
  d.seen_sof = true;
  return true;
}

// ---- entropy decoding ----

// The scan's bit reader: the next nbits bits are the top bits of bits. Bits
// beyond those are zeros, or bytes of the scan that a later refill puts there
// again. It lives in locals while a scan is decoded.
struct BitReader {
  const uint8_t* p = nullptr;
  const uint8_t* end = nullptr;
  uint64_t bits = 0;
  int nbits = 0;
  bool hit_marker = false;
};

// Tops up the bit buffer byte by byte; a marker ends the data.
void fillBits(BitReader& b) {
  while (b.nbits <= 56 && !b.hit_marker && b.p < b.end) {
    const uint8_t v = b.p[0];
    if (v == 0xFF) {
      if (b.end - b.p < 2 || b.p[1] != 0x00) {
        b.hit_marker = true;  // leave the marker for the caller
        break;
      }
      b.p += 2;
    } else {
      b.p += 1;
    }
    b.bits |= static_cast<uint64_t>(v) << (56 - b.nbits);
    b.nbits += 8;
  }
}

// The same with eight bytes at a time where none of them is 0xFF.
inline void refill(BitReader& b) {
  if (b.end - b.p >= 8) {
    uint64_t w;
    std::memcpy(&w, b.p, 8);
    const uint64_t inverted = ~w;  // a 0xFF byte is a zero byte here
    if (!((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull)) {
      uint64_t be = 0;
      for (int i = 0; i < 8; ++i) be = be << 8 | b.p[i];
      b.bits |= be >> b.nbits;
      const int take = (63 - b.nbits) >> 3;
      b.p += take;
      b.nbits += 8 * take;
      return;
    }
  }
  fillBits(b);
}

// The next n bits (1 to 16) without consuming them; zeros beyond the data.
inline uint32_t peekBits(BitReader& b, int n) {
  if (b.nbits < n) fillBits(b);
  return static_cast<uint32_t>(b.bits >> (64 - n));
}

inline bool consumeBits(Decoder& d, BitReader& b, int n) {
  if (b.nbits < n) return d.fail("truncated (premature end of data)");
  b.bits <<= n;
  b.nbits -= n;
  return true;
}

inline bool getBits(Decoder& d, BitReader& b, int n, int& out) {
  out = static_cast<int>(peekBits(b, n));
  return consumeBits(d, b, n);
}

bool decodeHuffman(Decoder& d, BitReader& b, const Huffman& h, int& value) {
  const uint32_t look = peekBits(b, 16);
  const uint16_t e = h.look[look >> (16 - kLookBits)];
  if (e) {
    value = e & 0xFF;
    return consumeBits(d, b, e >> 8);
  }
  for (int l = kLookBits + 1; l <= 16; ++l) {
    const int32_t code = static_cast<int32_t>(look >> (16 - l));
    if (h.maxcode[l] >= 0 && code <= h.maxcode[l] && code >= h.mincode[l]) {
      value = h.values[h.valptr[l] + code - h.mincode[l]];
      return consumeBits(d, b, l);
    }
  }
  return d.fail("bad Huffman code");
}

// has_ac tells whether any coefficient after the DC one is set.
bool decodeBlock(Decoder& d, BitReader& b, Component& c, int16_t coef[64], bool& has_ac) {
  std::memset(coef, 0, sizeof(int16_t) * 64);
  has_ac = false;
  if (b.nbits < 32) refill(b);
  int diff = 0;
  const int32_t fd = d.dc[c.td].fast[b.bits >> (64 - kFastBits)];
  if (fd && (fd & kFastLength) <= b.nbits) {
    diff = fd >> 16;
    b.bits <<= fd & kFastLength;
    b.nbits -= fd & kFastLength;
  } else {
    int t;
    if (!decodeHuffman(d, b, d.dc[c.td], t)) return false;
    if (t > 11) return d.fail("bad DC coefficient");
    if (t) {
      int v;
      if (!getBits(d, b, t, v)) return false;
      diff = extend(v, t);
    }
  }
  c.dc_pred = static_cast<int>(static_cast<uint32_t>(c.dc_pred) + static_cast<uint32_t>(diff));
  coef[0] = static_cast<int16_t>(c.dc_pred);
  const Huffman& ac = d.ac[c.ta];
  // the bit buffer in locals for the loop; b is brought up to date around the slow steps
  uint64_t bits = b.bits;
  int nbits = b.nbits;
  for (int k = 1; k < 64;) {
    if (nbits < 32) {
      b.bits = bits;
      b.nbits = nbits;
      refill(b);
      bits = b.bits;
      nbits = b.nbits;
    }
    // a short code with its coefficient's bits: one lookup
    const int32_t f = ac.fast[bits >> (64 - kFastBits)];
    if (f && (f & kFastLength) <= nbits) {
      bits <<= f & kFastLength;
      nbits -= f & kFastLength;
      if (f & kFastEnd) break;
      k += (f >> 8) & 15;
      if (k > 63) return d.fail("bad AC run");
      coef[kZigzag[k]] = static_cast<int16_t>(f >> 16);
      has_ac = true;
      ++k;
      continue;
    }
    b.bits = bits;
    b.nbits = nbits;
    int rs;
    if (!decodeHuffman(d, b, ac, rs)) return false;
    const int r = rs >> 4, s = rs & 15;
    if (s == 0) {
      bits = b.bits;
      nbits = b.nbits;
      if (r != 15) break;  // end of block
      k += 16;
      continue;
    }
    k += r;
    if (k > 63) return d.fail("bad AC run");
    int v;
    if (!getBits(d, b, s, v)) return false;
    bits = b.bits;
    nbits = b.nbits;
    coef[kZigzag[k]] = static_cast<int16_t>(extend(v, s));
    has_ac = true;
    ++k;
  }
  b.bits = bits;
  b.nbits = nbits;
  return true;
}

// by counts block rows in the component's buffer. A block with only its DC
// coefficient is one sample throughout: the value the IDCT gives it.
void decodeBlockInto(Decoder& d, Component& c, const int16_t coef[64], bool has_ac, int bx, int by) {
  const size_t stride = static_cast<size_t>(c.blocks_w) * 8;
  uint8_t* dst = c.plane.data() + static_cast<size_t>(by) * 8 * stride + static_cast<size_t>(bx) * 8;
  if (!has_ac) {
    const int32_t dc = static_cast<int32_t>(coef[0]) * d.quant[c.tq][0];
    const uint8_t v = jpeg_kernels::rangeLimit(
        jpeg_kernels::descale(dc * (1 << jpeg_kernels::kPass1Bits), jpeg_kernels::kPass1Bits + 3));
    for (int r = 0; r < 8; ++r) std::memset(dst + static_cast<size_t>(r) * stride, v, 8);
    return;
  }
  d.idct(coef, d.quant[c.tq], dst, stride);
}

void convertRows(Decoder& d, int row0, int row1, int plane_row0, uint32_t* pixels);

// At a restart interval: align to a byte, expect RSTn, reset the predictors.
bool restart(Decoder& d, BitReader& b, int& expected_rst) {
  // whole bytes still in the buffer would be data past the marker: there must be none
  fillBits(b);
  if (b.nbits >= 8) return d.fail("missing restart marker");
  b.bits = 0;
  b.nbits = 0;
  b.hit_marker = false;
  if (b.end - b.p < 2 || b.p[0] != 0xFF) return d.fail("missing restart marker");
  const uint8_t m = b.p[1];
  if (m != 0xD0 + expected_rst) return d.fail("bad restart marker");
  b.p += 2;
  expected_rst = (expected_rst + 1) & 7;
  for (int i = 0; i < d.ncomp; ++i) d.comp[i].dc_pred = 0;
  return true;
}

bool readScan(Decoder& d, ByteReader seg) {
  if (!d.seen_sof) return d.fail("scan before frame");
  const int ns = seg.u8();
  if (ns < 1 || ns > d.ncomp) return d.fail("bad SOS segment");
  Component* scan[kMaxComponents] = {};
  for (int i = 0; i < ns; ++i) {
    const int id = seg.u8();
    const uint8_t t = seg.u8();
    for (int j = 0; j < d.ncomp; ++j)
      if (d.comp[j].id == id) scan[i] = &d.comp[j];
    if (!scan[i]) return d.fail("bad SOS component");
    for (int j = 0; j < i; ++j)
      if (scan[j] == scan[i]) return d.fail("bad SOS component");
    scan[i]->td = t >> 4;
    scan[i]->ta = t & 15;
    if (scan[i]->td > 3 || scan[i]->ta > 3 || !d.dc[scan[i]->td].defined || !d.ac[scan[i]->ta].defined)
      return d.fail("missing Huffman table");
    if (!d.quant_defined[scan[i]->tq]) return d.fail("missing quantisation table");
  }
  const int ss = seg.u8(), se = seg.u8(), ahal = seg.u8();
  if (!seg.ok() || ss != 0 || se != 63 || ahal != 0) return d.fail("bad SOS segment");
  if (!d.planes) {
    if (d.seen_scan) {  // the streamed output is not the last word
      d.need_planes = true;
      return d.fail("second scan");
    }
    if (ns != d.ncomp) d.planes = true;
  }
  if (d.comp[0].plane.empty()) {
    // components without a scan of their own stay at zero
    for (int i = 0; i < d.ncomp; ++i) {
      Component& c = d.comp[i];
      const size_t rows = static_cast<size_t>(d.planes ? c.blocks_h : c.v) * 8;
      c.plane.assign(static_cast<size_t>(c.blocks_w) * 8 * rows, 0);
      d.work_bytes += c.plane.size();
    }
    if (!d.planes) {
      const size_t n = static_cast<size_t>(d.width) * static_cast<size_t>(d.height);
      d.out_pixels = d.output(n);  // every pixel is written as its MCU row ends
      if (!d.out_pixels) return d.fail("picture of another size");
    }
  }

  ByteReader& in = d.in;
  BitReader b;
  b.p = in.data() + in.pos();
  b.end = in.data() + in.pos() + in.remaining();
  for (int i = 0; i < ns; ++i) scan[i]->dc_pred = 0;
  int16_t coef[64];
  int expected_rst = 0;
  int units_left = d.restart_interval;

  // interleaved: MCUs of h x v blocks per component; one component: its blocks in order
  int units_x, units_y;
  if (ns == 1) {
    Component& c = *scan[0];
    const int cw = (d.width * c.h + d.hmax - 1) / d.hmax;
    const int ch = (d.height * c.v + d.vmax - 1) / d.vmax;
    units_x = (cw + 7) / 8;
    units_y = (ch + 7) / 8;
  } else {
    units_x = d.mcus_x;
    units_y = d.mcus_y;
  }
  for (int uy = 0; uy < units_y; ++uy) {
    for (int ux = 0; ux < units_x; ++ux) {
      if (d.restart_interval) {
        if (units_left == 0) {
          if (!restart(d, b, expected_rst)) return false;
          units_left = d.restart_interval;
        }
        --units_left;
      }
      bool has_ac;
      if (ns == 1) {
        if (!decodeBlock(d, b, *scan[0], coef, has_ac)) return false;
        decodeBlockInto(d, *scan[0], coef, has_ac, ux, uy);
        continue;
      }
      for (int i = 0; i < ns; ++i) {
        Component& c = *scan[i];
        const int row = d.planes ? uy * c.v : 0;
        for (int by = 0; by < c.v; ++by)
          for (int bx = 0; bx < c.h; ++bx) {
            if (!decodeBlock(d, b, c, coef, has_ac)) return false;
            decodeBlockInto(d, c, coef, has_ac, ux * c.h + bx, row + by);
          }
      }
    }
    if (!d.planes) {
      const int row0 = uy * 8 * d.vmax;
      const int row1 = row0 + 8 * d.vmax < d.height ? row0 + 8 * d.vmax : d.height;
      convertRows(d, row0, row1, row0, d.out_pixels);
    }
  }
  // skip any fill up to the next marker
  in.skip(static_cast<size_t>(b.p - (in.data() + in.pos())));
  while (in.remaining() >= 2 && !(in.data()[in.pos()] == 0xFF && in.data()[in.pos() + 1] != 0x00 &&
                                  !(in.data()[in.pos() + 1] >= 0xD0 && in.data()[in.pos() + 1] <= 0xD7)))
    in.skip(1);
  d.seen_scan = true;
  return true;
}

// ---- colour conversion: JFIF equations in 16.16 fixed point (jpeg_kernels) ----

// Output rows row0 to row1 from the component buffers, whose first row is
// output row plane_row0 (a multiple of the MCU height).
void convertRows(Decoder& d, int row0, int row1, int plane_row0, uint32_t* pixels) {
  const Component& y = d.comp[0];
  const Component& cb = d.comp[1];
  const Component& cr = d.comp[2];
  const int yy = d.vmax / y.v, byy = d.vmax / cb.v, ry = d.vmax / cr.v;
  const size_t ys = static_cast<size_t>(y.blocks_w) * 8, bs = static_cast<size_t>(cb.blocks_w) * 8,
               rs = static_cast<size_t>(cr.blocks_w) * 8;
  const size_t w = static_cast<size_t>(d.width);
  // luma at full size and both chroma planes at half its width: rows in pairs
  // that share their chroma row (4:2:0), or one at a time (4:2:2)
  if (yy == 1 && y.h == d.hmax && cb.h == cr.h && cb.v == cr.v && d.hmax == 2 * cb.h && (byy == 1 || byy == 2)) {
    const ColourRowsHalfFn rows_fn = jpeg_ColourRowsHalf();
    for (int row = row0; row < row1; row += byy) {
      const bool pair = byy == 2 && row + 1 < row1;
      const size_t r = static_cast<size_t>(row - plane_row0), c = r / static_cast<size_t>(byy);
      uint32_t* out = pixels + static_cast<size_t>(row) * w;
      rows_fn(y.plane.data() + r * ys, pair ? y.plane.data() + (r + 1) * ys : nullptr, cb.plane.data() + c * bs,
              cr.plane.data() + c * rs, out, pair ? out + w : nullptr, d.width);
    }
    return;
  }
  // each component's column for an output column, worked out once: samples are repeated
  if (d.ycol.empty()) {
    d.ycol.resize(w);
    d.bcol.resize(w);
    d.rcol.resize(w);
    for (int x = 0; x < d.width; ++x) {
      d.ycol[static_cast<size_t>(x)] = static_cast<uint32_t>(x / (d.hmax / y.h));
      d.bcol[static_cast<size_t>(x)] = static_cast<uint32_t>(x / (d.hmax / cb.h));
      d.rcol[static_cast<size_t>(x)] = static_cast<uint32_t>(x / (d.hmax / cr.h));
    }
    d.work_bytes += 3 * w * sizeof(uint32_t);
  }
  const ColourRowFn row_fn = jpeg_ColourRow();
  for (int row = row0; row < row1; ++row) {
    const size_t r = static_cast<size_t>(row - plane_row0);
    row_fn(y.plane.data() + r / static_cast<size_t>(yy) * ys, cb.plane.data() + r / static_cast<size_t>(byy) * bs,
           cr.plane.data() + r / static_cast<size_t>(ry) * rs, d.ycol.data(), d.bcol.data(), d.rcol.data(),
           pixels + static_cast<size_t>(row) * w, d.width);
  }
}

// Walks the markers; decode = false stops at SOF0 with the size.
bool run(Decoder& d, bool decode) {
  ByteReader& in = d.in;
  if (in.u8() != 0xFF || in.u8() != 0xD8) return d.fail("not a JPEG file");
  for (;;) {
    // markers may be preceded by fill bytes 0xFF
    uint8_t b = in.u8();
    if (!in.ok()) return d.fail("truncated (premature end of file)");
    if (b != 0xFF) return d.fail("marker expected");
    uint8_t m = in.u8();
    while (m == 0xFF && in.ok()) m = in.u8();
    if (!in.ok()) return d.fail("truncated (premature end of file)");
    if (m == 0xD9) {  // EOI
      if (!decode) return d.fail("no frame");
      return d.seen_scan ? true : d.fail("no scan");
    }
    if (m >= 0xD0 && m <= 0xD7) return d.fail("stray restart marker");
    if (m == 0x01) continue;  // TEM has no length
    const uint16_t len = static_cast<uint16_t>((in.u8() << 8) | in.u8());
    if (!in.ok() || len < 2 || len - 2u > in.remaining()) return d.fail("bad segment length");
    ByteReader seg = in.sub(in.pos(), len - 2u);
    in.skip(len - 2u);
    switch (m) {
      case 0xE0: {
        char id[5] = {};
        seg.bytes(id, 5);
        if (seg.ok() && std::memcmp(id, "JFIF\0", 5) == 0) {
          const uint8_t major = seg.u8();
          if (!seg.ok()) return d.fail("bad APP0 segment");
          if (decode && major != 1) return d.fail("unsupported JFIF version");
          d.seen_jfif = true;
        }
        break;
      }
      case 0xDB:
        if (decode && !readDqt(d, seg)) return false;
        break;
      case 0xC4:
        if (decode && !readDht(d, seg)) return false;
        break;
      case 0xC0:
        if (!readSof0(d, seg)) return false;
        if (!decode) return true;
        break;
      case 0xC2: case 0xC6: case 0xCA: case 0xCE:
        return d.fail("unsupported JPEG kind (progressive)");
      case 0xC1: case 0xC3: case 0xC5: case 0xC7:
      case 0xC9: case 0xCB: case 0xCD: case 0xCF:
        return d.fail("unsupported JPEG kind (not baseline)");
      case 0xDD:
        if (len != 4) return d.fail("bad DRI segment");
        d.restart_interval = (seg.u8() << 8) | seg.u8();
        break;
      case 0xDA: {
        if (!decode) break;
        // the scan's entropy-coded data follow the SOS segment
        if (!readScan(d, seg)) return false;
        break;
      }
      default:
        break;  // other markers are skipped by their length
    }
  }
}

}  // namespace

bool jpeg_ReadHeader(const uint8_t* data, size_t size, JpegInfo& info) {
  Decoder d;
  d.in = ByteReader(data, size);
  if (!run(d, false)) return false;
  info.width = d.width;
  info.height = d.height;
  return true;
}

namespace {
// Into the vector (resized), or into the caller's count pixels when fixed is set.
bool decode(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, uint32_t* fixed, size_t count,
            JpegInfo& info, std::string* error) {
  std::unique_ptr<Decoder> d;
  const auto start = [&](bool planes) {
    d = std::make_unique<Decoder>();
    d->in = ByteReader(data, size);
    d->out = pixels;
    d->fixed_out = fixed;
    d->fixed_count = count;
    d->planes = planes;
  };
  start(false);
  bool ok = run(*d, true);
  if (!ok && d->need_planes) {  // more than one scan after all: again with whole planes
    start(true);
    ok = run(*d, true);
  }
  if (ok && d->planes) {
    d->out_pixels = d->output(static_cast<size_t>(d->width) * static_cast<size_t>(d->height));
    if (d->out_pixels) convertRows(*d, 0, d->height, 0, d->out_pixels);
    else ok = d->fail("picture of another size");
  }
  if (!ok) {
    if (error) *error = d->error ? d->error : "bad JPEG";
    if (pixels) pixels->clear();
    return false;
  }
  info.width = d->width;
  info.height = d->height;
  info.work_bytes = d->work_bytes;
  return true;
}
}  // namespace

bool jpeg_Decode(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, JpegInfo& info,
                 std::string* error) {
  return decode(data, size, &pixels, nullptr, 0, info, error);
}

bool jpeg_DecodeInto(const uint8_t* data, size_t size, uint32_t* pixels, size_t count, JpegInfo& info,
                     std::string* error) {
  return pixels && decode(data, size, nullptr, pixels, count, info, error);
}
