/*
 * Draws the marker labels in two layers: first the path lines and area outlines through
 * map_DrawLine, then the symbols with their numbers, which therefore lie on top. Both layers use
 * one projection made from the surface and view. The two colour functions turn a path or area
 * number into a colour for line and label alike. Symbols and digits are set pixel by pixel through
 * put.
 */
#include "core/map/map_labels.h"

#include <memory>

#include "core/mission/mission_derived.h"

#include <algorithm>
#include <string>

#include "core/data/item_defs.h"

namespace {

constexpr uint32_t kOutline = 0x000000;

// Five rows of three columns for each digit, the top row in the high bits.
constexpr uint16_t kDigits[10] = {
    0x7B6F,  // 0: 111 101 101 101 111
    0x2C97,  // 1: 010 110 010 010 111
    0x73E7,  // 2: 111 001 111 100 111
    0x73CF,  // 3: 111 001 111 001 111
    0x5BC9,  // 4: 101 101 111 001 001
    0x79CF,  // 5: 111 100 111 001 111
    0x79EF,  // 6: 111 100 111 101 111
    0x7249,  // 7: 111 001 001 001 001
    0x7BEF,  // 8: 111 101 111 101 111
    0x7BCF,  // 9: 111 101 111 001 111
};

// Drops pixels off the surface, so drawDigit and drawSymbol can run over its edges without checks
// of their own.
void put(Surface& s, int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  s.rows[y][x] = colour;
}

// Bit 14 is the top left pixel and bit 0 the bottom right. Digit 7 at row 1, column 2 reads bit 14
// - 3 - 2 = 9, which is set. Row and column must be inside the 5 by 3 cell, or the shift leaves
// the pattern.
bool digitBit(int digit, int row, int col) { return (kDigits[digit] >> (14 - row * 3 - col)) & 1; }

void drawDigit(Surface& s, int x, int y, int digit, uint32_t colour) {
  // the border first: every pixel next to a lit one
  for (int r = -1; r <= 5; ++r)
    for (int c = -1; c <= 3; ++c) {
      // The range test comes before digitBit because this loop also visits the ring around the
      // cell.
      bool lit = r >= 0 && r < 5 && c >= 0 && c < 3 && digitBit(digit, r, c);
      if (lit) continue;
      bool near = false;
      for (int dr = -1; dr <= 1 && !near; ++dr)
        for (int dc = -1; dc <= 1 && !near; ++dc) {
          const int rr = r + dr, cc = c + dc;
          near = rr >= 0 && rr < 5 && cc >= 0 && cc < 3 && digitBit(digit, rr, cc);
        }
      if (near) put(s, x + c, y + r, kOutline);
    }
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c)
      if (digitBit(digit, r, c)) put(s, x + c, y + r, colour);
}

// A square for a waypoint, a diamond for an area corner, centred on (cx, cy), with a dark rim.
void drawSymbol(Surface& s, int cx, int cy, bool diamond, uint32_t colour) {
  const int h = kLabelSymbolSize / 2;
  for (int dy = -h - 1; dy <= h + 1; ++dy)
    for (int dx = -h - 1; dx <= h + 1; ++dx) {
      const int d = diamond ? (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) : std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
      // With h = 3 the square is filled to distance 2 and rimmed at 3, 7 pixels across; the
      // diamond is filled to 3 and rimmed at 4, 9 across. The loops reach h + 1 for the diamond's
      // tips.
      const int inner = diamond ? h + 1 : h;
      if (d < inner) put(s, cx + dx, cy + dy, colour);
      else if (d == inner) put(s, cx + dx, cy + dy, kOutline);
    }
}

bool onSurface(const Surface& s, int x, int y) {
  // A marker centred up to 22 pixels outside is kept, as part of its label may still show.
  const int m = kLabelSymbolSize + 16;
  return x > -m && y > -m && x < s.width + m && y < s.height + m;
}

}  // namespace

// Colours repeat after six: paths 1 and 7 both get 0xFF8000.
uint32_t map_PathLabelColour(int32_t path) {
  // warm and light colours for the paths
  static const uint32_t kPaths[6] = {0xFFD000, 0xFF8000, 0xFFFFFF, 0x80FF40, 0xFFA0A0, 0xC0FF00};
  const uint32_t n = static_cast<uint32_t>(path < 0 ? -path : path);
  return kPaths[n % 6];
}

uint32_t map_AreaLabelColour(int32_t area) {
  // cold colours for the areas
  static const uint32_t kAreas[6] = {0x00E0FF, 0x4080FF, 0xFF40FF, 0x40FFC0, 0xA080FF, 0x00A0FF};
  const uint32_t n = static_cast<uint32_t>(area < 0 ? -area : area);
  return kAreas[n % 6];
}

// Negative numbers are written as 0. Digits start 4 pixels apart, three columns and one border
// column shared by neighbours.
void map_DrawLabelNumber(Surface& s, int x, int y, int32_t number, uint32_t colour) {
  const std::string digits = std::to_string(number < 0 ? 0 : number);
  for (size_t k = 0; k < digits.size(); ++k) drawDigit(s, x + static_cast<int>(k) * 4, y, digits[k] - '0', colour);
}

void map_DrawMarkerLabels(Surface& s, const ViewState& v, const Mission& m) {
  if (s.width <= 0 || s.height <= 0) return;
  const Projection p = map_Projection(s, v);
  const int waypoint_def = items_FindByNumber(kWaypointMarkerType);
  const int corner_def = items_FindByNumber(kAreaCornerType);

  // the path lines and area outlines again, each in its own colour
  const std::unique_ptr<MissionDerived> derived = mission_Derive(m);
  if (v.show_flags & kShowMarkers) {
    for (int n = 0; n < kMaxPaths; ++n) {
      const PathMembers& path = derived->paths[static_cast<size_t>(n)];
      if (path.count <= 1 || path.count > kMaxPathMembers) continue;
      if (!map_ItemShown(m, path.items[0], v.show_flags)) continue;
      const uint32_t colour = map_PathLabelColour(n);
      // A looping path of 4 markers has 4 lines, the last from marker 3 back to 0 by the modulo
      // below; kPathNoLoop leaves 3.
      const int last = (m.paths[n].attrib & kPathNoLoop) ? path.count - 1 : path.count;
      for (int k = 0; k < last; ++k) {
        const int i = path.items[k], j = path.items[(k + 1) % path.count];
        if (i < 0 || j < 0 || i >= m.item_count || j >= m.item_count) continue;
        map_DrawLine(s, p, m.items[i].x, m.items[i].y, m.items[j].x, m.items[j].y, colour);
      }
    }
  }
  if (v.show_flags & kShowAreaTriggers) {
    for (int n = 1; n < kMaxAreaTriggers; ++n) {
      const AreaExtent& a = derived->areas[static_cast<size_t>(n)];
      if (a.number == 0) continue;
      const uint32_t colour = map_AreaLabelColour(n);
      map_DrawLine(s, p, a.min_x, a.max_y, a.max_x, a.max_y, colour);
      map_DrawLine(s, p, a.max_x, a.max_y, a.max_x, a.min_y, colour);
      map_DrawLine(s, p, a.max_x, a.min_y, a.min_x, a.min_y, colour);
      map_DrawLine(s, p, a.min_x, a.min_y, a.min_x, a.max_y, colour);
    }
  }

  for (int i = 0; i < m.item_count; ++i) {
    const MissionItem& it = m.items[i];
    // A definition index of 0 counts as not found, so items with index 0 are not taken for
    // markers.
    const bool waypoint = waypoint_def != 0 && it.def_index == waypoint_def;
    const bool corner = corner_def != 0 && it.def_index == corner_def;
    if (!waypoint && !corner) continue;
    if (!map_ItemShown(m, i, v.show_flags)) continue;
    const int x = map_ProjectX(p, it.x), y = map_ProjectY(p, it.y);
    if (!onSurface(s, x, y)) continue;
    const int32_t number = waypoint ? it.waypoint_id : it.wpnumber;
    const uint32_t colour = waypoint ? map_PathLabelColour(number) : map_AreaLabelColour(number);
    drawSymbol(s, x, y, corner, colour);
    // The number starts 6 pixels right of the centre and 7 above it; its border begins at 5, just
    // clear of the diamond's rim at 4.
    map_DrawLabelNumber(s, x + kLabelSymbolSize / 2 + 3, y - kLabelSymbolSize / 2 - 4, number, colour);
  }
}
