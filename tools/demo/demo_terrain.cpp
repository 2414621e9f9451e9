/*
 * Generates two square terrains and a set of ground tiles from formulas and hashed noise, so the
 * same inputs give the same maps. Each terrain first fills a painter's height and ground arrays
 * cell by cell, then draws its roads, and last calls finish, which derives the height, water,
 * colour and character maps from those two arrays. Coordinates wrap at the map's edges throughout,
 * so that opposite edges meet. The ground kinds double as tile numbers, which ties the character
 * map to the tile images.
 */
#include "tools/demo/demo_terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells along each side. It must stay a power of two equal to 1024, because demo_Texel masks and
// shifts for that size and noise divides it by its cell size.
constexpr int N = 1024;
constexpr double kPi = 3.14159265358979;

// Mixes a position and a seed into 32 scattered bits. Unsigned arithmetic wraps on overflow, so
// negative positions are fine and the result does not vary between runs.
uint32_t hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Wraps the grid point into 0 to period - 1 before hashing, so that both sides of the seam read
// the same value: with a period of 4, point 4 becomes 0 and point -1 becomes 3. The result lies
// between 0 and 1.
double lattice(int x, int y, int period, uint32_t seed) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  return (hash(x, y, seed) & 0xFFFF) / 65535.0;
}

// Value noise that repeats every 1024 texels, as the terrain does.
double noise(double x, double y, int cell, uint32_t seed) {
  // The cell size must divide 1024 evenly, or the pattern would not close at the seam. A cell of
  // 256 has 4 grid points per side.
  const int period = N / cell;
  const double fx = x / cell, fy = y / cell;
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  // This curve is flat at 0 and 1, so neighbouring cells join without a crease: 0.25 becomes about
  // 0.156, while 0.5 stays 0.5.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const double a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
  const double c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Adds six layers of noise, from cells of 256 down to 8, each with half the weight of the one
// before and a seed of its own. Dividing by the total weight, 0.984375, keeps the sum between 0
// and 1, which the thresholds elsewhere rely on.
double fbm(double x, double y, uint32_t seed) {
  double v = 0, amp = 0.5, total = 0;
  for (int cell = 256; cell >= 8; cell /= 2, amp *= 0.5) {
    v += amp * noise(x, y, cell, seed + static_cast<uint32_t>(cell));
    total += amp;
  }
  return v / total;
}

// Channels are clamped before packing, so shading that goes above 255 or below 0 cannot spill into
// a neighbouring channel.
uint32_t rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

// The values are tile numbers and must match the cases in demo_Tiles. The gaps after grass and
// field are needed: finish spreads grass over 1 to 4 and field over 5 and 6.
enum Ground : uint8_t { kGrass = 1, kField = 5, kRoad = 7, kRock = 8, kSand = 9, kWaterBed = 10, kForest = 11, kCement = 12 };

// Working state for one terrain. Heights in h are fractions where 1.0 stands for 255, and may
// stray outside 0 to 1 until finish clamps them; ground holds one kind per cell and starts as
// grass.
struct Painter {
  DemoTerrain t;
  std::vector<double> h = std::vector<double>(N * N);
  std::vector<uint8_t> ground = std::vector<uint8_t>(N * N, kGrass);
  Painter() {
    t.colour.assign(N * N, 0);
    t.height.assign(N * N, 0);
    t.height16.assign(N * N, 0);
    t.chars.assign(N * N, 0);
    t.water.assign(N * N, 0);
  }
  // Wraps both coordinates, negative ones included, so neighbours can be read across the edge:
  // column -1 is column 1023.
  size_t at(int c, int r) const { return static_cast<size_t>(((r % N + N) % N) * N + ((c % N + N) % N)); }

  void road(double c0, double r0, double c1, double r1, double width, double level) {
    const double len = std::hypot(c1 - c0, r1 - r0);
    // Stamps a disc every half cell, close enough to leave no gaps. The width acts as a radius:
    // 2.5 covers offsets from -2 to 2, five cells across, without the corners. The two ends must
    // differ, because their distance is a divisor. A level of 0 leaves the heights alone.
    for (double s = 0; s <= len; s += 0.5) {
      const double c = c0 + (c1 - c0) * s / len, r = r0 + (r1 - r0) * s / len;
      for (int dr = -static_cast<int>(width); dr <= width; ++dr)
        for (int dc = -static_cast<int>(width); dc <= width; ++dc) {
          if (dr * dr + dc * dc > width * width) continue;
          const size_t i = at(static_cast<int>(c) + dc, static_cast<int>(r) + dr);
          ground[i] = kRoad;
          if (level > 0) h[i] = std::max(h[i], level);  // a bridge or a causeway keeps the road dry
        }
    }
  }

  void finish(int water_level, uint32_t seed) {
    for (int r = 0; r < N; ++r)
      for (int c = 0; c < N; ++c) {
        const size_t i = at(c, r);
        const double e = std::clamp(h[i], 0.0, 1.0) * 255.0;
        t.height[i] = static_cast<uint8_t>(e);
        // The upper byte equals the 8-bit height and the lower byte adds the fraction: 100.5 is
        // stored as 100 and as 25728, which is 100 * 256 + 128.
        t.height16[i] = static_cast<uint16_t>(std::clamp(e * 256.0, 0.0, 65535.0));
        // The rounded-down byte is compared, so the water map agrees exactly with the stored
        // height map. A road cell at or below the level keeps its road surface but is still marked
        // as water.
        t.water[i] = t.height[i] <= water_level;
        if (t.water[i] && ground[i] != kRoad) ground[i] = kWaterBed;
      }
    for (int r = 0; r < N; ++r)
      for (int c = 0; c < N; ++c) {
        const size_t i = at(c, r);
        // light from the north-west
        const double shade = std::clamp(1.0 + (h[at(c - 1, r - 1)] - h[at(c + 1, r + 1)]) * 9.0, 0.55, 1.35);
        // Tripled coordinates give a finer grain and still repeat at the map's edge, since 3 *
        // 1024 is a whole number of periods. The result runs from -0.5 to 0.5.
        const double n = fbm(c * 3.0, r * 3.0, seed + 7) - 0.5;
        double R, G, B;
        switch (ground[i]) {
          case kField: {
            // Furrows are three rows deep, and each block of 40 columns is shifted by two tones.
            // Crops change in blocks of 80 by 60 cells, the same grid demo_Valley uses to leave
            // some blocks as grass.
            const int stripe = ((r / 3) + (c / 40) * 2) % 4;
            const double tone = stripe == 0 ? 1.0 : stripe == 1 ? 0.85 : stripe == 2 ? 0.95 : 0.8;
            const bool wheat = ((c / 80) + (r / 60)) % 3 == 0;
            R = (wheat ? 200 : 120) * tone;
            G = (wheat ? 175 : 140) * tone;
            B = (wheat ? 90 : 60) * tone;
            break;
          }
          case kRoad: R = 128; G = 116; B = 96; break;
          case kRock: R = 128 + n * 60; G = 122 + n * 60; B = 112 + n * 60; break;
          case kSand: R = 204 + n * 30; G = 188 + n * 30; B = 138 + n * 30; break;
          case kWaterBed: R = 70; G = 90; B = 80; break;
          // pale dry grass and olive woods: every side's colour on the map stands out against them
          case kForest: R = 104 + n * 30; G = 122 + n * 36; B = 76; break;
          case kCement: R = 150 + n * 20; G = 146 + n * 20; B = 140 + n * 20; break;
          default: R = 166 + n * 40; G = 168 + n * 44; B = 116 + n * 30; break;
        }
        t.colour[i] = rgb(R * shade, G * shade, B * shade);
        uint8_t ch = ground[i];
        // Picks one of four grass tiles or two field tiles by position. Only the character
        // changes; ground keeps the plain kind.
        if (ch == kGrass || ch == kField) ch = static_cast<uint8_t>(ch + (hash(c, r, seed) & (ch == kGrass ? 3 : 1)));
        t.chars[i] = ch;
      }
    for (int k = 0; k < 256; ++k) {  // the character map's palette shows each tile's kind
      const uint32_t v = k == 0 ? 0 : rgb(40 + (k * 37) % 200, 60 + (k * 71) % 180, 50 + (k * 53) % 190);
      t.char_palette[k * 3] = static_cast<uint8_t>(v >> 16);
      t.char_palette[k * 3 + 1] = static_cast<uint8_t>(v >> 8);
      t.char_palette[k * 3 + 2] = static_cast<uint8_t>(v);
    }
  }
};

}  // namespace

// Masking wraps both values, negative ones too, and the row fills the upper ten bits: column 2,
// row 3 gives 3 * 1024 + 2 = 3074.
int demo_Texel(int col, int row) { return ((row & 1023) << 10) | (col & 1023); }
// Returns the middle of the cell at 256 units per cell, so column 0 gives 128.
int32_t demo_WorldX(double col) { return static_cast<int32_t>(std::lround((col + 0.5) * 256)); }
// Rows count southwards while world y grows northwards, hence the sign: row 0 gives -128 and row 2
// gives -640.
int32_t demo_WorldY(double row) { return static_cast<int32_t>(std::lround(-(row + 0.5) * 256)); }
// Both waves complete whole cycles over the map, 2 and 5, so the river meets itself at the seam.
// The centre stays between columns 425 and 575. Heights, fields and the bridge all use this
// function and so move together.
double demo_RiverCentre(double row) { return 500 + 55 * std::sin(row * 2 * kPi / N * 2) + 20 * std::sin(row * 2 * kPi / N * 5); }

DemoTerrain demo_Valley(int water_level) {
  Painter p;
  const double wl = water_level / 255.0;
  for (int r = 0; r < N; ++r)
    for (int c = 0; c < N; ++c) {
      const size_t i = p.at(c, r);
      const double rc = demo_RiverCentre(r);
      double dx = std::abs(c - rc);
      // Takes the shorter way round, since the map wraps from east to west.
      dx = std::min(dx, N - dx);
      // Rises from 0 at the river to 1 at 420 cells away. The exponent above 1 keeps the ground
      // near the river flat.
      const double valley = std::pow(std::min(dx / 420.0, 1.0), 1.6);
      double h = 0.24 + 0.55 * valley + 0.28 * (fbm(c, r, 11) - 0.5) + 0.12 * valley * (fbm(c, r, 29) - 0.5);
      if (dx < 9) h = wl - 0.06;  // the river bed
      else if (dx < 14) { h = std::min(h, wl + 0.02); p.ground[i] = kSand; }
      const double lake = std::hypot(c - 780.0, r - 230.0);
      // The lake bed rises from 0.05 below the water level at the centre to 0.01 below at the rim,
      // about 2.5 height steps, so it is under water right up to the sand. Taking the minimum only
      // ever lowers land.
      if (lake < 70) h = std::min(h, wl - 0.05 + lake / 70 * 0.04);
      else if (lake < 78) { h = std::min(h, wl + 0.03); p.ground[i] = kSand; }
      p.h[i] = h;
      // Rock replaces whatever was set before, while forest grows only on grass, which keeps the
      // sand banks bare.
      if (h > 0.72) p.ground[i] = kRock;
      else if (p.ground[i] == kGrass && fbm(c, r, 51) > 0.62 && h > wl + 0.05) p.ground[i] = kForest;
    }
  // fields in the flat lowland east of the river
  for (int r = 560; r < 860; ++r)
    for (int c = 0; c < N; ++c) {
      const size_t i = p.at(c, r);
      if (c > demo_RiverCentre(r) + 30 && c < demo_RiverCentre(r) + 330 && p.ground[i] == kGrass && (c / 80 + r / 60) % 4 != 3)
        p.ground[i] = kField;
    }
  // Roads come after fields and woods so that they paint over them, and before finish, which reads
  // their surface and height. The second call covers the river and its 14-cell banks and lifts
  // them about 12 steps above the water.
  p.road(0, kValleyRoadRow, 1023, kValleyRoadRow, 2.5, 0);
  p.road(demo_RiverCentre(kValleyRoadRow) - 16, kValleyRoadRow, demo_RiverCentre(kValleyRoadRow) + 16, kValleyRoadRow,
         2.5, wl + 0.05);  // the bridge
  p.road(demo_RiverCentre(kValleyRoadRow) + 60, kValleyRoadRow, 930, 900, 2.0, 0);
  p.road(demo_RiverCentre(kValleyRoadRow) - 80, kValleyRoadRow, 200, 150, 2.0, 0);
  p.finish(water_level, 3);
  // A member of a local object is not moved implicitly, so without std::move the large maps would
  // be copied.
  return std::move(p.t);
}

DemoTerrain demo_Coast(int water_level) {
  Painter p;
  const double wl = water_level / 255.0;
  for (int r = 0; r < N; ++r)
    for (int c = 0; c < N; ++c) {
      const size_t i = p.at(c, r);
      // The noise is read along a single line by row, so the coastline also closes at the seam.
      // The shore stays between columns 490 and 790, which keeps the road at column 420 on its
      // land side.
      const double shore = 640 + 70 * std::sin(r * 2 * kPi / N * 3) + 40 * (fbm(r, 3, 5) - 0.5) * 4;
      const double land = (shore - c) / 640.0;  // 1 far inland, below 0 in the sea
      // The power is taken only for positive land, as a negative base with a fractional exponent
      // yields no number. The sea bed starts 0.1 below the water level and deepens away from the
      // shore.
      double h = land > 0 ? 0.2 + 0.6 * std::pow(land, 0.7) + 0.25 * (fbm(c, r, 17) - 0.5) : wl - 0.1 + land * 0.2;
      if (land > 0 && land < 0.03) { h = std::min(h, wl + 0.04); p.ground[i] = kSand; }
      if (c > N - 40) h = wl - 0.12;  // the sea wraps to the western edge's land through a strait
      p.h[i] = h;
      if (h > 0.7) p.ground[i] = kRock;
      else if (p.ground[i] == kGrass && fbm(c, r, 91) > 0.63) p.ground[i] = kForest;
      // Paving replaces everything but rock within 45 cells of the crossing of the two roads,
      // which are painted over it afterwards.
      if (std::hypot(c - 420.0, r - 520.0) < 45 && p.ground[i] != kRock) p.ground[i] = kCement;  // the village
    }
  p.road(0, 520, 560, 520, 2.0, 0);
  p.road(420, 0, 420, 1023, 2.0, 0);
  p.finish(water_level, 9);
  return std::move(p.t);
}

std::vector<uint32_t> demo_Tiles() {
  // Tiles lie one after another, 4096 pixels each, with transparency in the top byte. The loop
  // starts at 1, so tile 0 stays fully transparent.
  std::vector<uint32_t> px(64 * 64 * 256, 0);
  for (int t = 1; t < 256; ++t) {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint32_t h = hash(x, y, static_cast<uint32_t>(t) * 31u);
        double r = 0, g = 0, b = 0, a = 0;
        switch (t) {
          case 1: case 2: case 3: case 4: {  // grass blades
            // The tile number shifts the pattern, so the four grass tiles differ, and the hash
            // frays the edges of the blades.
            const bool blade = ((x * 5 + (h & 7) + t * 3) % 9) < 2 && ((y + x * 3 + t) % 16) < 11;
            r = 60; g = 140 + (h & 31); b = 40; a = blade ? 150 : 20;
            break;
          }
          case 5: case 6:  // furrows of a field
            r = 150; g = 130; b = 70; a = (y % 8) < 3 ? 120 : 25;
            break;
          case 7:  // gravel of a road
            r = g = b = 90 + (h & 63); a = (h & 3) == 0 ? 130 : 40;
            break;
          case 8:  // cracked rock
            r = g = b = 100 + (h & 31); a = ((x + y) % 13 == 0 || (x - y + 64) % 17 == 0) ? 160 : 30;
            break;
          case 9:  // sand ripples
            r = 230; g = 210; b = 160; a = (static_cast<int>(y + 4 * std::sin(x / 6.0)) % 7) < 2 ? 90 : 15;
            break;
          case 10:  // pebbles under water
            r = 60; g = 80; b = 90; a = (h & 15) == 0 ? 120 : 0;
            break;
          case 11:  // forest floor
            r = 40; g = 70 + (h & 31); b = 30; a = (h & 1) ? 140 : 60;
            break;
          case 12:  // paving
            r = g = b = 170; a = (x % 16 == 0 || y % 16 == 0) ? 140 : 10;
            break;
          default:
            r = (t * 37) % 255; g = (t * 91) % 255; b = (t * 53) % 255; a = (x + y) % 8 == 0 ? 120 : 0;
            break;
        }
        // Tile 7, row 1, column 2 lands at 7 * 4096 + 64 + 2 = 28738. The alpha values above all
        // lie within 0 to 160, so they need no clamping.
        px[static_cast<size_t>(t) * 4096 + static_cast<size_t>(y) * 64 + static_cast<size_t>(x)] =
            static_cast<uint32_t>(a) << 24 | rgb(r, g, b);
      }
  }
  return px;
}
