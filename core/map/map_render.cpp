#include "core/map/map_render.h"
#include "core/map/map_labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/data/item_defs.h"
#include "core/formats/model3di_v8.h"
#include "core/mission/mission_derived.h"
#include "core/map/terrain.h"

namespace {

constexpr double kDegToRad = 0.01745327777777778;  // 3.14159 / 180
constexpr float kMetre = static_cast<float>(kWorldUnitsPerMetre);  // the map scale: one texel is a metre
// The fixed boundary squares, their corners this far from the origin on both axes.
constexpr int32_t kInnerBoundary = 1024 * kWorldUnitsPerMetre;  // green
constexpr int32_t kOuterBoundary = 2048 * kWorldUnitsPerMetre;  // red
constexpr double kRangeMarkerSymbolScale = 0.5468;
constexpr uint32_t kWaterTint = 0x40353F4D;

uint32_t rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

uint32_t bitOf(int64_t n) { return (n >= 0 && n < 32) ? (1u << n) : 0u; }

// Truncation towards zero, kept inside a range where pixel arithmetic cannot
// overflow (1e9 is exact as a float).
int truncClamp(float v) {
  if (!(v > -1e9f)) return -1000000000;
  if (!(v < 1e9f)) return 1000000000;
  return static_cast<int>(v);
}

int32_t worldTrunc(double v) {
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (!(v < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(v);
}

enum : int { kLeft = 8, kRight = 4, kTop = 2, kBottom = 1 };

int outcode(const Surface& s, int64_t x, int64_t y) {
  int c = 0;
  if (x < 0) c |= kLeft;
  else if (x > s.width - 1) c |= kRight;
  if (y < 0) c |= kTop;
  else if (y > s.height - 1) c |= kBottom;
  return c;
}

// Cohen-Sutherland clipping with integer arithmetic; false when nothing is left.
bool clip(const Surface& s, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) {
  int c0 = outcode(s, x0, y0), c1 = outcode(s, x1, y1);
  for (int guard = 0; guard < 8; ++guard) {
    if (!(c0 | c1)) return true;
    if (c0 & c1) return false;
    const int c = c0 ? c0 : c1;
    int64_t x = 0, y = 0;
    const int64_t xmax = s.width - 1, ymax = s.height - 1;
    if (c & kTop) {
      x = x0 + (x1 - x0) * (0 - y0) / (y1 - y0);
      y = 0;
    } else if (c & kBottom) {
      x = x0 + (x1 - x0) * (ymax - y0) / (y1 - y0);
      y = ymax;
    } else if (c & kRight) {
      y = y0 + (y1 - y0) * (xmax - x0) / (x1 - x0);
      x = xmax;
    } else {
      y = y0 + (y1 - y0) * (0 - x0) / (x1 - x0);
      x = 0;
    }
    if (c == c0) {
      x0 = x;
      y0 = y;
      c0 = outcode(s, x0, y0);
    } else {
      x1 = x;
      y1 = y;
      c1 = outcode(s, x1, y1);
    }
  }
  return !(c0 | c1);
}

// Cosine and sine of whole degrees (t × kDegToRad, the same doubles as the
// library's answer) for the angles that headings and cones use.
constexpr int kTrigRange = 1080;
struct CosSin {
  double c, s;
};
const CosSin* makeTrigTable() {
  static const std::vector<CosSin> table = [] {
    std::vector<CosSin> t(2 * kTrigRange + 1);
    for (int a = -kTrigRange; a <= kTrigRange; ++a) {
      const double r = a * kDegToRad;
      t[static_cast<size_t>(a + kTrigRange)] = {std::cos(r), std::sin(r)};
    }
    return t;
  }();
  return table.data() + kTrigRange;
}
// made on first use; a drawing then takes only the pointer
inline const CosSin* trigTable() {
  static const CosSin* const table = makeTrigTable();
  return table;
}
CosSin cosSinOutside(int64_t degrees) {
  const double r = static_cast<double>(degrees) * kDegToRad;
  return {std::cos(r), std::sin(r)};
}
// The table, passed in so that a drawing looks it up once.
inline CosSin cosSinDegrees(const CosSin* table, int64_t degrees) {
  if (degrees >= -kTrigRange && degrees <= kTrigRange) return table[degrees];
  return cosSinOutside(degrees);
}

// Headings and cone angles are 32-bit values that wrap like the game's.
int32_t wrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t wrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

struct ScreenPoint {
  int x, y;
};

// A world point in 1/256 m, truncated to whole units, on the screen.
ScreenPoint project(const Projection& p, double x, double y) {
#if defined(__SSE2__)
  // both coordinates at once, with the same steps as map_ProjectX and
  // map_ProjectY over worldTrunc: the vector conversions round and truncate
  // as the scalar ones do, and give INT32_MIN for values below the range
  // (and NaN), as worldTrunc does; only the clamps above need masks
  const __m128d v = _mm_set_pd(y, x);
  const __m128i over = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(v, _mm_set1_pd(2147483647.0))),
                                         _MM_SHUFFLE(3, 3, 2, 0));
  __m128i w = _mm_cvttpd_epi32(v);
  w = _mm_or_si128(_mm_andnot_si128(over, w), _mm_and_si128(over, _mm_set1_epi32(INT32_MAX)));
  const __m128 f = _mm_mul_ps(_mm_set1_ps(p.zoom),
                              _mm_sub_ps(_mm_cvtepi32_ps(w), _mm_setr_ps(p.centre_x, p.centre_y, 0, 0)));
  const __m128i low = _mm_castps_si128(_mm_cmpngt_ps(f, _mm_set1_ps(-1e9f)));
  const __m128i high = _mm_castps_si128(_mm_cmpnlt_ps(f, _mm_set1_ps(1e9f)));
  __m128i t = _mm_cvttps_epi32(f);
  t = _mm_or_si128(_mm_andnot_si128(high, t), _mm_and_si128(high, _mm_set1_epi32(1000000000)));
  t = _mm_or_si128(_mm_andnot_si128(low, t), _mm_and_si128(low, _mm_set1_epi32(-1000000000)));
  return {p.half_width + _mm_cvtsi128_si32(t), p.half_height - _mm_cvtsi128_si32(_mm_srli_si128(t, 4))};
#else
  return {map_ProjectX(p, worldTrunc(x)), map_ProjectY(p, worldTrunc(y))};
#endif
}

// Two world points at once, each as project gives it.
inline void project2(const Projection& p, double x0, double y0, double x1, double y1, ScreenPoint& a,
                     ScreenPoint& b) {
#if defined(__SSE2__)
  const __m128d v0 = _mm_set_pd(y0, x0), v1 = _mm_set_pd(y1, x1), top = _mm_set1_pd(2147483647.0);
  const __m128i over = _mm_unpacklo_epi64(
      _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(v0, top)), _MM_SHUFFLE(3, 3, 2, 0)),
      _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(v1, top)), _MM_SHUFFLE(3, 3, 2, 0)));
  __m128i w = _mm_unpacklo_epi64(_mm_cvttpd_epi32(v0), _mm_cvttpd_epi32(v1));
  w = _mm_or_si128(_mm_andnot_si128(over, w), _mm_and_si128(over, _mm_set1_epi32(INT32_MAX)));
  const __m128 f = _mm_mul_ps(_mm_set1_ps(p.zoom), _mm_sub_ps(_mm_cvtepi32_ps(w),
                                                              _mm_setr_ps(p.centre_x, p.centre_y, p.centre_x, p.centre_y)));
  const __m128i low = _mm_castps_si128(_mm_cmpngt_ps(f, _mm_set1_ps(-1e9f)));
  const __m128i high = _mm_castps_si128(_mm_cmpnlt_ps(f, _mm_set1_ps(1e9f)));
  __m128i t = _mm_cvttps_epi32(f);
  t = _mm_or_si128(_mm_andnot_si128(high, t), _mm_and_si128(high, _mm_set1_epi32(1000000000)));
  t = _mm_or_si128(_mm_andnot_si128(low, t), _mm_and_si128(low, _mm_set1_epi32(-1000000000)));
  alignas(16) int32_t r[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(r), t);
  a = {p.half_width + r[0], p.half_height - r[1]};
  b = {p.half_width + r[2], p.half_height - r[3]};
#else
  a = project(p, x0, y0);
  b = project(p, x1, y1);
#endif
}

// Two world points at once without the clamps, for drawings whose world
// coordinates all lie below 2^31 (where the plain truncation agrees with
// worldTrunc, which differs only at and above the top of the range). A point
// that lands on the surface then lands where project puts it: a value the
// clamps would have changed lies at least 1e9 pixels away, and stays off the
// surface without them. The pair comes back as (x0, y0, x1, y1).
#if defined(__SSE2__)
struct PairProjection {
  __m128 zoom, centre;
  __m128i half, y_lanes;
  explicit PairProjection(const Projection& p)
      : zoom(_mm_set1_ps(p.zoom)),
        centre(_mm_setr_ps(p.centre_x, p.centre_y, p.centre_x, p.centre_y)),
        half(_mm_setr_epi32(p.half_width, p.half_height, p.half_width, p.half_height)),
        y_lanes(_mm_setr_epi32(0, -1, 0, -1)) {}
  // a and b hold (x, y) each
  __m128i operator()(__m128d a, __m128d b) const {
    const __m128i w = _mm_unpacklo_epi64(_mm_cvttpd_epi32(a), _mm_cvttpd_epi32(b));
    const __m128i t = _mm_cvttps_epi32(_mm_mul_ps(zoom, _mm_sub_ps(_mm_cvtepi32_ps(w), centre)));
    // half + t across, half - t down (negated as two's complement, wrapping as the surface test expects)
    return _mm_add_epi32(half, _mm_sub_epi32(_mm_xor_si128(t, y_lanes), y_lanes));
  }
};
inline __m128d worldPoint(double x, double y) { return _mm_set_pd(y, x); }
inline void storePair(ScreenPoint* q, __m128i pair) { _mm_storeu_si128(reinterpret_cast<__m128i*>(q), pair); }
// All four coordinates on a surface of this (width, height, width, height).
inline bool pairOn(__m128i pair, __m128i size) {
  const __m128i on = _mm_andnot_si128(_mm_cmplt_epi32(pair, _mm_setzero_si128()), _mm_cmplt_epi32(pair, size));
  return _mm_movemask_epi8(on) == 0xFFFF;
}
#endif

// A line between two screen points that both lie on the surface (and so does
// every point between them), both ends included.
inline void insideLine(Surface& s, int sx0, int sy0, int sx1, int sy1, uint32_t colour) {
  // Ends at most a pixel apart are the whole line (small symbols and arcs).
  if (static_cast<unsigned>(sx1 - sx0 + 1) <= 2u && static_cast<unsigned>(sy1 - sy0 + 1) <= 2u) {
    s.rows[sy0][sx0] = colour;
    s.rows[sy1][sx1] = colour;
    return;
  }
  // The other coordinate runs in 16.16 from half a pixel in; with at most
  // 1024 rows the slopes fit in 32 bits.
  const int dx = sx1 - sx0, dy = sy1 - sy0;
  const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx >= ady) {
    const int dir = dx < 0 ? -1 : 1;
    const int slope = dy * 65536 / adx;
    int y = (sy0 << 16) + 0x8000;
    for (int i = 0, x = sx0; i <= adx; ++i, x += dir, y += slope) s.rows[y >> 16][x] = colour;
  } else {
    const int dir = dy < 0 ? -1 : 1;
    const int slope = dx * 65536 / ady;
    int64_t x = (static_cast<int64_t>(sx0) << 16) + 0x8000;
    for (int i = 0, y = sy0; i <= ady; ++i, y += dir, x += slope) s.rows[y][x >> 16] = colour;
  }
}
inline void insideLine(Surface& s, ScreenPoint a, ScreenPoint b, uint32_t colour) {
  insideLine(s, a.x, a.y, b.x, b.y, colour);
}

// A line between two screen points, both ends included, clipped to the surface.
inline void screenLine(Surface& s, ScreenPoint a, ScreenPoint b, uint32_t colour) {
  int sx0 = a.x, sy0 = a.y, sx1 = b.x, sy1 = b.y;
  if (sx0 == sx1 && sy0 == sy1) {  // one pixel, or none off the surface
    if (static_cast<unsigned>(sx0) < static_cast<unsigned>(s.width) &&
        static_cast<unsigned>(sy0) < static_cast<unsigned>(s.height))
      s.rows[sy0][sx0] = colour;
    return;
  }
  const auto on = [&s](int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(s.width) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(s.height);
  };
  if (!on(sx0, sy0) || !on(sx1, sy1)) {
    int64_t x0 = sx0, y0 = sy0, x1 = sx1, y1 = sy1;
    if (!clip(s, x0, y0, x1, y1)) return;
    sx0 = static_cast<int>(x0);
    sy0 = static_cast<int>(y0);
    sx1 = static_cast<int>(x1);
    sy1 = static_cast<int>(y1);
  }
  insideLine(s, sx0, sy0, sx1, sy1, colour);
}

void lineF(Surface& s, const Projection& p, double x0, double y0, double x1, double y1, uint32_t colour) {
  map_DrawLine(s, p, worldTrunc(x0), worldTrunc(y0), worldTrunc(x1), worldTrunc(y1), colour);
}

// Where a drawing's points lie against the surface: all off it beyond one
// edge (nothing of its lines shows), all on it (no line needs clipping), or across an edge.
enum class Reach { kNone, kInside, kAcross };
Reach reachOf(const Surface& s, int min_x, int min_y, int max_x, int max_y) {
  if (max_x < 0 || min_x >= s.width || max_y < 0 || min_y >= s.height) return Reach::kNone;
  if (min_x >= 0 && max_x < s.width && min_y >= 0 && max_y < s.height) return Reach::kInside;
  return Reach::kAcross;
}

// The same for a drawing whose points lie within reach of (x, y) on both
// axes. The projection never decreases along an axis (nor increases, for y on
// the screen), so the corners bound every point and every line between
// points; a little is added to the reach for rounding.
Reach reachAround(const Surface& s, const Projection& p, double x, double y, double reach) {
  if (!(p.zoom > 0)) return Reach::kAcross;
  const double r = std::fabs(reach) * 1.001 + 1;
  ScreenPoint low, high;
  project2(p, x - r, y - r, x + r, y + r, low, high);
  return reachOf(s, low.x, high.y, high.x, low.y);
}

// A symbol's five lines: its stroke (points 0-1) and its four-sided head (2-5).
template <typename Line>
void symbolLines(const ScreenPoint* q, Line&& line) {
  line(q[0], q[1]);
  line(q[2], q[3]);
  line(q[3], q[4]);
  line(q[4], q[5]);
  line(q[5], q[2]);
}

void drawSymbol(Surface& s, const Projection& p, double x, double y, int32_t heading, double scale,
                uint32_t colour) {
  const CosSin a = cosSinDegrees(trigTable(), 90 - static_cast<int64_t>(heading));
  // the points (0, 0), (1.3, 0), (1, 0), (0, 1), (-1, 0), (0, -1) metres turned
  // by the heading: each coordinate is one of these products (the zero terms
  // of the rotation add nothing), scaled, then moved to the item
  const double e = kMetre, e13 = 1.3 * e;
  const double ca = (e * a.c) * scale, sa = (e * a.s) * scale;
  const double ca13 = (e13 * a.c) * scale, sa13 = (e13 * a.s) * scale;
  ScreenPoint q[6];
#if defined(__SSE2__)
  // the usual symbol, small and on the surface: its points without the clamps, then its lines unclipped
  const double bound = 1.31 * e * std::fabs(scale) + 2;
  if (x + bound < 2147483647.0 && y + bound < 2147483647.0) {
    const PairProjection pair(p);
    const __m128i q01 = pair(worldPoint(x, y), worldPoint(x + ca13, y + sa13));
    const __m128i q23 = pair(worldPoint(x + ca, y + sa), worldPoint(x - sa, y + ca));
    const __m128i q45 = pair(worldPoint(x - ca, y - sa), worldPoint(x + sa, y - ca));
    const __m128i size = _mm_setr_epi32(s.width, s.height, s.width, s.height);
    if (pairOn(q01, size) && pairOn(q23, size) && pairOn(q45, size)) {
      storePair(q, q01);
      storePair(q + 2, q23);
      storePair(q + 4, q45);
      if (s.width <= 32767) {
        // points that lie within two pixels on both axes are all the lines draw
        // (their ends; one colour): their least and greatest x and y as 16 bits
        const __m128i v = _mm_packs_epi32(q01, q23), w = _mm_packs_epi32(q45, q45);
        __m128i low = _mm_min_epi16(v, w), high = _mm_max_epi16(v, w);
        low = _mm_min_epi16(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(1, 0, 3, 2)));
        high = _mm_max_epi16(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(1, 0, 3, 2)));
        low = _mm_min_epi16(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
        high = _mm_max_epi16(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(2, 3, 0, 1)));
        if (!_mm_movemask_epi8(_mm_cmpgt_epi16(_mm_sub_epi16(high, low), _mm_set1_epi16(1)))) {
          for (const ScreenPoint& pt : q) s.rows[pt.y][pt.x] = colour;
          return;
        }
      }
      symbolLines(q, [&](const ScreenPoint& from, const ScreenPoint& to) { insideLine(s, from, to, colour); });
      return;
    }
  }
#endif
  project2(p, x, y, x + ca13, y + sa13, q[0], q[1]);
  project2(p, x + ca, y + sa, x - sa, y + ca, q[2], q[3]);
  project2(p, x - ca, y - sa, x + sa, y - ca, q[4], q[5]);
  int min_x = q[0].x, max_x = q[0].x, min_y = q[0].y, max_y = q[0].y;
  for (int i = 1; i < 6; ++i) {
    min_x = q[i].x < min_x ? q[i].x : min_x;
    max_x = q[i].x > max_x ? q[i].x : max_x;
    min_y = q[i].y < min_y ? q[i].y : min_y;
    max_y = q[i].y > max_y ? q[i].y : max_y;
  }
  const Reach reach = reachOf(s, min_x, min_y, max_x, max_y);
  if (reach == Reach::kNone) return;
  if (reach == Reach::kInside) {
    symbolLines(q, [&](const ScreenPoint& from, const ScreenPoint& to) { insideLine(s, from, to, colour); });
    return;
  }
  symbolLines(q, [&](const ScreenPoint& from, const ScreenPoint& to) { screenLine(s, from, to, colour); });
}

void drawCone(Surface& s, const Projection& p, double x, double y, int32_t heading, int32_t f, double radius,
              uint32_t colour) {
  if (f == 0) return;
  const Reach reach = reachAround(s, p, x, y, radius);  // the view culls the cones it cannot show
  if (reach == Reach::kNone) return;
  const bool inside = reach == Reach::kInside;
  const int32_t half = f / 2;
  const int32_t start = wrapSub(wrapSub(90, half), heading);
  const int32_t end = wrapAdd(wrapSub(half, heading), 90);
  const CosSin* table = trigTable();
#if defined(__SSE2__)
  // a cone on the surface whose world coordinates stay below 2^31: every
  // point lies between the corners of its reach, and so projects without the
  // clamps (the projection never decreases along an axis); its points are
  // taken two at a time and joined as they come
  const double bound = std::fabs(radius) * 1.001 + 2;
  if (inside && x + bound < 2147483647.0 && y + bound < 2147483647.0) {
    const PairProjection pair(p);
    const __m128d middle = worldPoint(x, y), r = _mm_set1_pd(radius);
    const auto arc = [&](int32_t t) {
      if (t >= -kTrigRange && t <= kTrigRange)
        return _mm_add_pd(middle, _mm_mul_pd(r, _mm_loadu_pd(reinterpret_cast<const double*>(table + t))));
      const CosSin a = cosSinOutside(t);
      return _mm_add_pd(middle, _mm_mul_pd(r, _mm_set_pd(a.s, a.c)));
    };
    // the arc's angles: the steps of ten degrees below its end (counted
    // straight away where they cannot wrap), then the end itself
    int count = 0;
    if (start <= INT32_MAX - 10 * 4000) {
      count = start < end ? static_cast<int>(std::min<int64_t>((int64_t{end} - start + 9) / 10, 4000)) : 0;
    } else {
      for (int32_t t = start; t < end && count < 4000; t = wrapAdd(t, 10)) ++count;
    }
    const auto angle = [&](int k) { return k < count ? wrapAdd(start, 10 * k) : end; };
    // a line on from the point before, which is drawn already: of ends at
    // most a pixel apart only the new one is left to set (the cone is of one colour)
    const auto on = [&](ScreenPoint a, ScreenPoint b) {
      if (static_cast<unsigned>(b.x - a.x + 1) <= 2u && static_cast<unsigned>(b.y - a.y + 1) <= 2u)
        s.rows[b.y][b.x] = colour;
      else
        insideLine(s, a, b, colour);
    };
    // the centre and the first point together, then the others two at a time
    ScreenPoint q[2];
    storePair(q, pair(middle, arc(angle(0))));
    const ScreenPoint centre = q[0];
    insideLine(s, centre, q[1], colour);
    ScreenPoint last = q[1];
    for (int k = 1; k <= count; k += 2) {
      const bool two = k < count;
      storePair(q, pair(arc(angle(k)), two ? arc(angle(k + 1)) : middle));
      on(last, q[0]);
      if (two) on(q[0], q[1]);
      last = q[two ? 1 : 0];
    }
    insideLine(s, centre, last, colour);
    return;
  }
#endif
  // the arc's points are gathered a batch at a time, projected two at a
  // time, then joined; the first line runs from the centre
  constexpr int kBatch = 40;
  double wx[kBatch + 2], wy[kBatch + 2];
  ScreenPoint q[kBatch + 2];
  q[0] = project(p, x, y);
  const ScreenPoint centre = q[0];
  int n = 1;
  const auto join = [&] {
    for (int i = 1; i < n; i += 2) project2(p, wx[i], wy[i], wx[i + 1], wy[i + 1], q[i], q[i + 1]);
    if (inside) {
      for (int i = 1; i < n; ++i) insideLine(s, q[i - 1], q[i], colour);
    } else {
      for (int i = 1; i < n; ++i) screenLine(s, q[i - 1], q[i], colour);
    }
    q[0] = q[n - 1];
    n = 1;
  };
  const auto point = [&](int32_t t) {
    const CosSin a = cosSinDegrees(table, t);
    wx[n] = x + radius * a.c;
    wy[n] = y + radius * a.s;
    wx[n + 1] = x;  // the pair's other half when the batch ends on an odd count
    wy[n + 1] = y;
    ++n;
    if (n == kBatch + 1) join();
  };
  int guard = 0;
  for (int32_t t = start; t < end && guard < 4000; t = wrapAdd(t, 10), ++guard) point(t);
  point(end);
  join();
  if (inside) insideLine(s, centre, q[0], colour);
  else screenLine(s, centre, q[0], colour);
}

const ModelMesh* chooseMesh(const ModelRecord& m, double screen_radius) {
  int n = 0;
  while (n < kModelLods && m.meshes[n]) ++n;
  if (n == 0) return nullptr;
  int want;
  if (screen_radius > 150) want = 0;
  else if (screen_radius > 80) want = 1;
  else if (screen_radius > 20) want = 2;
  else want = 3;
  if (want > n - 1) want = n - 1;
  return m.meshes[want];
}

void drawOutline(Surface& s, const Projection& p, const ModelMesh& mesh, double x, double y, int32_t heading,
                 uint32_t colour) {
  const CosSin a = cosSinDegrees(trigTable(), 90 - static_cast<int64_t>(heading));
  const double ca = a.c, sa = a.s;
  const size_t nv = mesh.vertices.size(), nf = mesh.faces.size();
  for (const ModelGroup& g : mesh.groups) {
    for (int32_t fi = 0; fi < g.face_count; ++fi) {
      const int64_t face_index = static_cast<int64_t>(g.first_face) + fi;
      if (face_index < 0 || static_cast<size_t>(face_index) >= nf) break;
      const ModelFace& f = mesh.faces[static_cast<size_t>(face_index)];
      const ModelVertex* v[3];
      bool ok = true;
      for (int k = 0; k < 3; ++k) {
        const int64_t vi = static_cast<int64_t>(g.first_vertex) + f.index[k];
        if (f.index[k] < 0 || vi >= static_cast<int64_t>(nv)) ok = false;
        else v[k] = &mesh.vertices[static_cast<size_t>(vi)];
      }
      if (!ok) continue;
      for (int k = 0; k < 3; ++k) {
        if (f.flags & (2u << k)) continue;
        const ModelVertex& A = *v[k];
        const ModelVertex& B = *v[(k + 1) % 3];
        if (A.x == B.x && A.y == B.y) continue;
        lineF(s, p, x + A.x * ca - A.y * sa, y + A.x * sa + A.y * ca, x + B.x * ca - B.y * sa,
              y + B.x * sa + B.y * ca, colour);
      }
    }
  }
}

}  // namespace

bool surface_Init(Surface& s, uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0 || height > kMaxSurfaceRows) return false;
  s.width = width;
  s.height = height;
  s.pitch = width * 4;
  s.pixels = pixels;
  for (int r = 0; r < height; ++r) s.rows[r] = pixels + static_cast<size_t>(r) * static_cast<size_t>(width);
  return true;
}

Projection map_Projection(const Surface& s, const ViewState& v) {
  Projection p;
  p.centre_x = static_cast<float>(v.centre_x);
  p.centre_y = static_cast<float>(v.centre_y);
  p.zoom = v.zoom;
  p.half_width = s.width / 2;
  p.half_height = s.height / 2;
  p.view_mode = v.view_mode;
  return p;
}

int map_ProjectX(const Projection& p, int32_t x) {
  return p.half_width + truncClamp(p.zoom * (static_cast<float>(x) - p.centre_x));
}
int map_ProjectY(const Projection& p, int32_t y) {
  return p.half_height - truncClamp(p.zoom * (static_cast<float>(y) - p.centre_y));
}

uint32_t map_ColourOfIndex(int32_t index) {
  static const uint32_t kColours[17] = {
      rgb(228, 124, 0), rgb(0, 0, 0),     rgb(241, 232, 0),   rgb(255, 0, 0),   rgb(0, 255, 0),
      rgb(0, 105, 169), rgb(180, 180, 180), rgb(220, 220, 220), rgb(124, 0, 101), rgb(75, 170, 223),
      rgb(187, 113, 6), rgb(0, 145, 134), rgb(178, 0, 106),   rgb(244, 172, 53), rgb(0, 142, 100),
      rgb(199, 0, 42),  rgb(255, 255, 255)};
  return (index >= 0 && index < 17) ? kColours[index] : rgb(228, 124, 0);
}

bool map_ItemShown(const Mission& m, int index, uint32_t show) {
  if (index < 0 || index >= m.item_count) return false;
  const MissionItem& it = m.items[index];
  if (it.hidden) return false;
  if (!(show & bitOf(it.item_class))) return false;
  if (!(show & bitOf(int64_t{it.team} + 16))) return false;  // any team of the file, without overflow
  if (static_cast<uint32_t>(m.general.hidden_layers) & bitOf(it.layer)) return false;
  return true;
}

uint32_t map_ItemColour(const MissionItem& it, bool preview, int32_t view_by) {
  if (preview) return kPreviewColour;
  if (it.state & kItemStateSelected) return kSelectedColour;
  if (view_by == 1) {
    static const uint32_t kTeams[5] = {rgb(0, 255, 0), rgb(0, 105, 169), rgb(255, 0, 0), rgb(160, 123, 0),
                                       rgb(205, 64, 252)};
    return (it.team >= 0 && it.team < 5) ? kTeams[it.team] : rgb(180, 180, 180);
  }
  static const uint32_t kClasses[9] = {rgb(180, 180, 180), rgb(255, 0, 0),   rgb(220, 220, 220),
                                       rgb(0, 255, 0),     rgb(75, 170, 223), rgb(220, 220, 220),
                                       rgb(75, 170, 223),  rgb(0, 145, 134),  rgb(180, 180, 180)};
  return (it.item_class >= 0 && it.item_class < 9) ? kClasses[it.item_class] : rgb(180, 180, 180);
}

void map_DrawScreenLine(Surface& s, int sx0, int sy0, int sx1, int sy1, uint32_t colour) {
  screenLine(s, {sx0, sy0}, {sx1, sy1}, colour);
}

void map_DrawLine(Surface& s, const Projection& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  uint32_t colour) {
  map_DrawScreenLine(s, map_ProjectX(p, x0), map_ProjectY(p, y0), map_ProjectX(p, x1), map_ProjectY(p, y1),
                     colour);
}

void map_DrawItem(Surface& s, const Projection& p, const ViewState& v, const Mission& m, int index,
                  bool preview, int32_t dx, int32_t dy) {
  if (index < 0 || index >= m.item_count) return;
  const MissionItem& it = m.items[index];
  const double x = static_cast<double>(it.x) + dx, y = static_cast<double>(it.y) + dy;
  const ItemDef* def = items_Get(it.def_index);
  const ModelRecord* model = def ? def->model : nullptr;
  const bool person_or_marker = it.item_class == kClassPerson || it.item_class == kClassMarker;
  const double r = (!person_or_marker && model) ? model->radius / 256.0 : 512.0;
  const double sr = r * p.zoom;
  const double sx = p.half_width + p.zoom * (x - p.centre_x);
  const double sy = p.half_height - p.zoom * (y - p.centre_y);
  if (sx + sr < 0 || sx - sr > kCullRight || sy + sr < 0 || sy - sr > kCullBottom) return;
  const uint32_t colour = map_ItemColour(it, preview, v.view_by);
  if (it.item_class == kClassMarker) {
    if (it.type_id == kRangeMarkerType) {
      drawSymbol(s, p, x, y, it.heading, kRangeMarkerSymbolScale, colour);
      drawCone(s, p, x, y, it.heading, 360, static_cast<double>(it.wpdistance) * kMetre, colour);
    } else {
      drawSymbol(s, p, x, y, it.heading, 1.0, colour);
    }
  } else if (it.item_class == kClassPerson) {
    drawSymbol(s, p, x, y, it.heading, 1.0, colour);
    if (v.show_flags & kShowFovCones) drawCone(s, p, x, y, it.heading, it.fov, 8 * kMetre, colour);
  } else if (model) {
    if (const ModelMesh* mesh = chooseMesh(*model, sr)) drawOutline(s, p, *mesh, x, y, it.heading, colour);
  } else {
    drawSymbol(s, p, x, y, it.heading, 1.0, colour);
  }
}

void map_DrawSelectionOverlay(Surface& s, const Projection& p, const ViewState& v, const Mission& source,
                              int32_t dx, int32_t dy) {
  for (int k = 0; k < source.selected_count && k < kMaxItems; ++k) {
    const int i = source.selected[k];
    if (map_ItemShown(source, i, v.show_flags)) map_DrawItem(s, p, v, source, i, true, dx, dy);
  }
}

namespace {

uint32_t waterTint(uint32_t px, bool colour_view) {
  return colour_view ? ((px >> 1) & 0x7F7F7F7Fu) + kWaterTint : (px >> 1) + kWaterTint;
}

const uint32_t* viewImage(const TerrainMaps& t, int32_t view_mode) {
  return view_mode == kViewColour ? t.colour : view_mode == kViewDepth ? t.elevation : t.outline;
}

// The texels a view mode shows: the image itself without water, else the
// surface's picture with the tint where the ground lies at or below the level.
// The picture is made on the second redraw that wants it: a single redraw
// (a picture written once) tints only the texels it shows, and gets null.
const uint32_t* terrainPicture(Surface& s, const TerrainMaps& t, int32_t view_mode, uint32_t level) {
  const uint32_t* src = viewImage(t, view_mode);
  if (!level) return src;
  TerrainPicture& pic = s.picture;
  const bool same = pic.maps == &t && pic.revision == t.revision && pic.view_mode == view_mode && pic.level == level;
  if (same && pic.texels.size() == static_cast<size_t>(kTerrainTexels)) return pic.texels.data();
  if (!same) {
    pic.texels.clear();
    pic.maps = &t;
    pic.revision = t.revision;
    pic.view_mode = view_mode;
    pic.level = level;
    return nullptr;
  }
  pic.texels.resize(kTerrainTexels);
  uint32_t* out = pic.texels.data();
  const bool colour_view = view_mode == kViewColour;
  for (int i = 0; i < kTerrainTexels; ++i) {
    const uint32_t px = src[i];
    out[i] = ((t.elevation[i] >> 8) & 0xFF) <= level ? waterTint(px, colour_view) : px;
  }
  pic.maps = &t;
  pic.revision = t.revision;
  pic.view_mode = view_mode;
  pic.level = level;
  return out;
}

// The character tiles are blended in the colour view, when shown, closer
// than a texel to 256 pixels.
bool drawsTiles(int view_mode, float zoom, uint32_t show_flags) {
  return view_mode == kViewColour && truncClamp(kMetre / zoom) < 65536 && (show_flags & kShowCharacters);
}

}  // namespace

bool map_DrawsCharacterTiles(const ViewState& v) { return drawsTiles(v.view_mode, v.zoom, v.show_flags); }

void map_DrawTerrain(Surface& s, const Projection& p, const ViewState& v, const Mission& m,
                     const TerrainMaps* t) {
  if (s.width <= 0) return;
  if (p.view_mode == kViewNone || !t) return;
  const int32_t b = truncClamp(kMetre / p.zoom);
  const uint32_t step = static_cast<uint32_t>(b);
  const uint32_t u0 = static_cast<uint32_t>(static_cast<int64_t>(p.centre_x * kMetre)) -
                      step * static_cast<uint32_t>(p.half_width);
  uint32_t vv = static_cast<uint32_t>(static_cast<int64_t>(p.centre_y * -kMetre)) -
                step * static_cast<uint32_t>(p.half_height);
  uint32_t level = (m.general.attrib & kAttribWaterOverride) ? (static_cast<uint32_t>(m.general.water_level) & 0xFF)
                                             : (static_cast<uint32_t>(t->water_level) & 0xFF);
  if (!(v.show_flags & kShowWater)) level = 0;
  const bool tiles = drawsTiles(p.view_mode, p.zoom, v.show_flags) && t->detail_present;
  const int width = s.width;
  const size_t w = static_cast<size_t>(width);
  // the column tables and row buffers, kept with the surface between redraws
  // five rows, one of them two words a pixel, and the runs' three (two words a run) of a quarter of a row
  // and after them the gather's plan of the columns
  const size_t scratch_words = w * 7 + terrain_GatherPlanWords(width);
  if (s.scratch.size() < scratch_words) s.scratch.resize(scratch_words);
  uint32_t* column = s.scratch.data();     // texel column of each pixel column
  uint32_t* tile_column = column + w;      // column inside the character tile
  uint32_t* tile_base = tile_column + w;  // the texel row's tile offsets
  uint32_t* water_row = tile_base + w;    // the texel row's water masks
  uint32_t* wide = water_row + w;         // the texel row's widened colours, two words a pixel
  {
    uint32_t u = u0;
    for (size_t c = 0; c < w; ++c, u += step) {
      column[c] = (u >> 16) & 1023u;
      tile_column[c] = terrain_TileSlot((u >> 10) & 63u);  // the column's place in a tile row
    }
  }
  const uint32_t* previous = nullptr;  // the row above, when it shows the same texels
  uint32_t previous_key = 0;
  if (!tiles) {
    const uint32_t* src = terrainPicture(s, *t, p.view_mode, level);
    const GatherRowFn gather = terrain_GatherRow();
    const bool colour_view = p.view_mode == kViewColour;
    const uint32_t* image = viewImage(*t, p.view_mode);
    uint32_t* plan = s.scratch.data() + w * 7;
    terrain_GatherPlan(column, width, plan);
    for (int r = 0; r < s.height; ++r, vv += step) {
      uint32_t* out = s.rows[r];
      const uint32_t row = ((vv >> 16) & 1023u) << 10;
      if (previous && row == previous_key) {
        std::memcpy(out, previous, w * sizeof(uint32_t));
      } else if (src) {
#if defined(__SSE2__)
        // the next row's texels on their way while this row is taken: each
        // texel row is a page of its own, where the hardware's prefetch stops
        const uint32_t* next = src + (((vv + step) >> 16) & 1023u) * 1024u;
        for (int k = 0; k < kTerrainSize; k += 16) _mm_prefetch(reinterpret_cast<const char*>(next + k), _MM_HINT_T0);
#endif
        gather(src + row, column, plan, out, width);
      } else {
        // no picture yet: the texels shown, tinted here as the picture would be
        const uint32_t* in = image + row;
        const uint32_t* elevation = t->elevation + row;
        for (size_t c = 0; c < w; ++c) {
          const uint32_t k = column[c];
          const uint32_t px = in[k];
          out[c] = ((elevation[k] >> 8) & 0xFF) <= level ? waterTint(px, colour_view) : px;
        }
      }
      previous = out;
      previous_key = row;
    }
    return;
  }
  const BlendTileRowFn blend = terrain_BlendTileRow();
  // Four pixels a texel (a step of a quarter texel): the pixels from the first
  // that starts a texel go by texel, four at a time (the tile columns 16 apart
  // that lie side by side); the pixels before and after them one by one.
  const bool quads = step == 0x4000u;
  const size_t first = quads ? (4u - ((u0 >> 14) & 3u)) & 3u : w;  // the first pixel that starts a texel
  const size_t runs = quads && w > first ? (w - first) / 4 : 0;
  const size_t rest = first + 4 * runs;  // the pixels after the runs
  const BlendTileQuadsFn blend_quads = terrain_BlendTileQuads();
  uint32_t* run_tile = wide + 2 * w;      // the texel row's runs: tile offsets,
  uint32_t* run_water = run_tile + runs;  // water masks
  uint32_t* run_wide = run_water + runs;  // and widened colours, two words a run
  // pixels a cache line of texels apart (a step below a texel)
  const size_t prefetch_stride = (16u << 16) / (step | 1u);
  uint32_t texel_row = 0xFFFFFFFFu;
  for (int r = 0; r < s.height; ++r, vv += step) {
    uint32_t* out = s.rows[r];
    const uint32_t row = ((vv >> 16) & 1023u) << 10;
    const uint32_t sub_row = ((vv >> 10) & 63u) << 6;
    const uint32_t key = (vv >> 10) & 0xFFFFu;  // texel row and row inside the tile
    if (previous && key == previous_key) {
      std::memcpy(out, previous, w * sizeof(uint32_t));
      continue;
    }
    if (row != texel_row) {
      // a texel row's values, looked up once for each run of pixels over the same texel
      texel_row = row;
      const uint32_t* colour = t->colour + row;
      const uint8_t* characters = t->character_map + row;
      const uint32_t* elevation = t->elevation + row;
      const auto pixels = [&](size_t c, size_t end) {
        while (c < end) {
          const uint32_t k = column[c];
          const uint64_t wide_colour = terrain_WidenColour(colour[k]);
          const uint32_t base = terrain_TileRow(characters[k]);
          const uint32_t water = level && ((elevation[k] >> 8) & 0xFF) <= level ? ~0u : 0u;
          do {
            std::memcpy(wide + 2 * c, &wide_colour, sizeof wide_colour);
            tile_base[c] = base | tile_column[c];
            water_row[c] = water;
            ++c;
          } while (c < end && column[c] == k);
        }
      };
#if defined(__SSE2__)
      // the next texel row's values on their way while this one's rows are blended
      {
        const uint32_t next = (((row >> 10) + 1u) & 1023u) << 10;
        for (size_t c = 0; c < w; c += prefetch_stride) {
          const uint32_t k = column[c];
          _mm_prefetch(reinterpret_cast<const char*>(t->colour + next + k), _MM_HINT_T0);
          _mm_prefetch(reinterpret_cast<const char*>(t->elevation + next + k), _MM_HINT_T0);
          _mm_prefetch(reinterpret_cast<const char*>(t->character_map + next + k), _MM_HINT_T0);
        }
      }
#endif
      pixels(0, first < w ? first : w);
      size_t q = 0;
#if defined(__SSE2__)
      // the runs' texels follow one another along the row: four at a time up to its end
      if (runs) {
        const uint32_t k0 = column[first];
        const __m128i tile_col = _mm_set1_epi32(static_cast<int>(tile_column[first]));
        const __m128i zero = _mm_setzero_si128(), byte = _mm_set1_epi32(0xFF), six_bits = _mm_set1_epi32(63);
        const __m128i dry = level ? _mm_set1_epi32(static_cast<int>(level)) : _mm_set1_epi32(-1);
        const __m128i wet_if = level ? _mm_set1_epi32(-1) : zero;
        for (; q + 4 <= runs && k0 + q + 4 <= static_cast<uint32_t>(kTerrainSize); q += 4) {
          const uint32_t k = k0 + static_cast<uint32_t>(q);
          const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + k));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(run_wide + 2 * q), _mm_srli_epi16(_mm_unpacklo_epi8(c, c), 1));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(run_wide + 2 * q + 4), _mm_srli_epi16(_mm_unpackhi_epi8(c, c), 1));
          uint32_t four;
          std::memcpy(&four, characters + k, sizeof four);
          const __m128i ch = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero), zero);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(run_tile + q), _mm_or_si128(_mm_or_si128(_mm_slli_epi32(ch, 12), _mm_slli_epi32(_mm_and_si128(ch, six_bits), 6)), tile_col));
          const __m128i h = _mm_and_si128(
              _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(elevation + k)), 8), byte);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(run_water + q), _mm_andnot_si128(_mm_cmpgt_epi32(h, dry), wet_if));
        }
      }
#endif
      for (; q < runs; ++q) {
        const size_t c = first + 4 * q;
        const uint32_t k = column[c];
        const uint64_t wide_colour = terrain_WidenColour(colour[k]);
        std::memcpy(run_wide + 2 * q, &wide_colour, sizeof wide_colour);
        run_tile[q] = terrain_TileRow(characters[k]) | tile_column[c];
        run_water[q] = level && ((elevation[k] >> 8) & 0xFF) <= level ? ~0u : 0u;
      }
      if (quads) pixels(rest, w);
    }
    if (!quads) {
      blend(t->tiles, tile_base, sub_row, wide, level ? water_row : nullptr, kWaterTint, out, width);
    } else {
      const uint32_t* water = level ? water_row : nullptr;
      if (first) blend(t->tiles, tile_base, sub_row, wide, water, kWaterTint, out, static_cast<int>(first < w ? first : w));
      if (runs)
        blend_quads(t->tiles, run_tile, sub_row, run_wide, level ? run_water : nullptr, kWaterTint, out + first,
                    static_cast<int>(runs));
      if (rest < w)
        blend(t->tiles, tile_base + rest, sub_row, wide + 2 * rest, water ? water + rest : nullptr, kWaterTint,
              out + rest, static_cast<int>(w - rest));
    }
    previous = out;
    previous_key = key;
  }
}

void map_Redraw(Surface& s, const ViewState& v, const Mission& m, const TerrainMaps* t, const ToolPreview& preview) {
  const Projection p = map_Projection(s, v);
  map_DrawTerrain(s, p, v, m, t);

  if (v.grid_visible && v.grid_size > 0) {
    const int64_t g = v.grid_size;
    const int64_t gx = (static_cast<int64_t>(truncClamp(p.centre_x)) / g - 32) * g;
    const int64_t gy = (static_cast<int64_t>(truncClamp(p.centre_y)) / g - 32) * g;
    for (int k = 0; k <= 64; ++k) {
      lineF(s, p, static_cast<double>(gx + k * g), static_cast<double>(gy), static_cast<double>(gx + k * g),
            static_cast<double>(gy + 64 * g), 0);
      lineF(s, p, static_cast<double>(gx), static_cast<double>(gy + k * g), static_cast<double>(gx + 64 * g),
            static_cast<double>(gy + k * g), 0);
    }
  }

  for (const auto& sq : {std::make_pair(kInnerBoundary, rgb(0, 255, 0)), std::make_pair(kOuterBoundary, rgb(255, 0, 0))}) {
    const int32_t d = sq.first;
    map_DrawLine(s, p, -d, d, d, d, sq.second);
    map_DrawLine(s, p, d, d, d, -d, sq.second);
    map_DrawLine(s, p, d, -d, -d, -d, sq.second);
    map_DrawLine(s, p, -d, -d, -d, d, sq.second);
  }

  if (v.show_flags & kShowMarkers) {
    const auto paths = std::make_unique<PathTable>();
    mission_PathMembers(m, *paths);
    for (size_t n = 0; n < kMaxPaths; ++n) {
      const WaypointPath& path = m.paths[n];
      const PathMembers& members = (*paths)[n];
      if (members.count <= 1 || !map_ItemShown(m, members.items[0], v.show_flags)) continue;
      const uint32_t colour = map_ColourOfIndex(path.color);
      for (int k = 0; k + 1 < members.count; ++k) {
        const MissionItem& a = m.items[members.items[k]];
        const MissionItem& b = m.items[members.items[k + 1]];
        map_DrawLine(s, p, a.x, a.y, b.x, b.y, colour);
      }
      if (!(path.attrib & kPathNoLoop)) {
        const MissionItem& a = m.items[members.items[members.count - 1]];
        const MissionItem& b = m.items[members.items[0]];
        map_DrawLine(s, p, a.x, a.y, b.x, b.y, colour);
      }
    }
  }

  for (int i = 0; i < m.item_count; ++i)
    if (map_ItemShown(m, i, v.show_flags)) map_DrawItem(s, p, v, m, i, false);

  map_DrawSelectionOverlay(s, p, v, m, 0, 0);

  if (v.show_flags & kShowAreaTriggers) {
    AreaExtents areas;
    mission_AreaExtents(m, areas);
    for (size_t n = 0; n < kMaxAreaTriggers; ++n) {
      const AreaExtent& a = areas[n];
      if (a.number == 0 || !map_ItemShown(m, a.westmost_marker, v.show_flags)) continue;
      const uint32_t colour = map_ColourOfIndex(m.area_triggers[n].color);
      map_DrawLine(s, p, a.min_x, a.max_y, a.max_x, a.max_y, colour);
      map_DrawLine(s, p, a.max_x, a.max_y, a.max_x, a.min_y, colour);
      map_DrawLine(s, p, a.max_x, a.min_y, a.min_x, a.min_y, colour);
      map_DrawLine(s, p, a.min_x, a.min_y, a.min_x, a.max_y, colour);
    }
  }

  if (preview.kind == ToolPreviewKind::kMove) map_DrawSelectionOverlay(s, p, v, m, preview.dx, preview.dy);
  if (preview.kind == ToolPreviewKind::kPaste && preview.clipboard)
    map_DrawSelectionOverlay(s, p, v, *preview.clipboard, preview.dx, preview.dy);
  if (v.marker_labels) map_DrawMarkerLabels(s, v, m);  // over the picture, only when asked for
}

void map_ScreenToWorld(const Surface& s, const ViewState& v, int sx, int sy, int32_t& x, int32_t& y) {
  const float hw = static_cast<float>(s.width / 2), hh = static_cast<float>(s.height / 2);
  x = worldTrunc(static_cast<float>(v.centre_x) + (static_cast<float>(sx) - hw) / v.zoom);
  y = worldTrunc(static_cast<float>(v.centre_y) + (hh - static_cast<float>(sy)) / v.zoom);
}

int32_t map_Snap(int32_t value, int32_t grid) {
  if (grid <= 0) return value;
  int64_t v = value;
  v = v <= 0 ? v - grid / 2 : v + grid / 2;
  v = (v / grid) * grid;  // rounds towards zero
  return worldTrunc(static_cast<double>(v));
}

int map_PickNearest(const Surface& s, const ViewState& v, const Mission& m, int sx, int sy) {
  const Projection p = map_Projection(s, v);
  int best = -1;
  int64_t best_d = 65536;
  for (int i = 0; i < m.item_count; ++i) {
    if (!map_ItemShown(m, i, v.show_flags)) continue;
    const int px = map_ProjectX(p, m.items[i].x), py = map_ProjectY(p, m.items[i].y);
    if (px < 0 || py < 0 || px >= s.width || py >= s.height) continue;
    const int64_t d = static_cast<int64_t>(px - sx) * (px - sx) + static_cast<int64_t>(py - sy) * (py - sy);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}
