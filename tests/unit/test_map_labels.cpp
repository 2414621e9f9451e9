// The marker labels over the map: off, the picture is the renderer's own byte
// for byte; on, every shown waypoint and area corner gets a symbol of at least
// five pixels in its path's or area's colour, and the two sets of colours differ.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/map/map_labels.h"
#include "core/map/map_render.h"
#include "core/mission/mission_ops.h"
#include "tests/unit/builders.h"

namespace {

constexpr int kW = 320, kH = 240;

struct Picture {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kW) * kH, 0);
  Surface s;
  Picture() { surface_Init(s, pixels.data(), kW, kH); }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kW + x]; }
};

// A path of three waypoints and an area of two corners, at one pixel per metre around the origin.
void build(Mission& m) {
  const int32_t kMetre = 256;
  int k = 0;
  for (int32_t x : {-80, -40, 0}) {
    const int i = mission_AddNewItem(m, 6005, x * kMetre, 40 * kMetre, 0);
    m.items[i].waypoint_id = 3;
    m.items[i].wpnumber = ++k;
  }
  for (int32_t x : {40, 100}) {
    const int i = mission_AddNewItem(m, 6013, x * kMetre, (x == 40 ? -20 : -80) * kMetre, 0);
    m.items[i].wpnumber = 3;
  }
}

TEST(MarkerLabels, OffThePictureIsTheRenderersOwn) {
  ItemTableOwner defs;
  ScopedMission m;
  build(*m);
  ViewState v;
  v.zoom = 1.0f / 256;
  v.grid_visible = 0;
  Picture plain, off;
  map_Redraw(plain.s, v, *m, nullptr);
  v.marker_labels = 0;
  map_Redraw(off.s, v, *m, nullptr);
  EXPECT_EQ(plain.pixels, off.pixels);
  // and the flag starts off in a fresh view
  EXPECT_EQ(ViewState().marker_labels, 0);
}

TEST(MarkerLabels, OnSymbolsOfAtLeastFivePixelsInTheirOwnColours) {
  ItemTableOwner defs;
  ScopedMission m;
  build(*m);
  ViewState v;
  v.zoom = 1.0f / 256;
  v.grid_visible = 0;
  v.marker_labels = 1;
  Picture on;
  map_Redraw(on.s, v, *m, nullptr);
  const Projection p = map_Projection(on.s, v);
  for (int i = 0; i < m->item_count; ++i) {
    const bool waypoint = m->items[i].type_id == 6005;
    const uint32_t colour = waypoint ? map_PathLabelColour(3) : map_AreaLabelColour(3);
    const int x = map_ProjectX(p, m->items[i].x), y = map_ProjectY(p, m->items[i].y);
    // a run of at least five pixels of the colour across the symbol's middle
    int run = 0;
    for (int dx = -4; dx <= 4; ++dx) run += on.at(x + dx, y) == colour ? 1 : 0;
    EXPECT_GE(run, 5) << "item " << i;
  }
  std::set<uint32_t> paths, areas;
  for (int n = 0; n < 128; ++n) paths.insert(map_PathLabelColour(n));
  for (int n = 0; n < 100; ++n) areas.insert(map_AreaLabelColour(n));
  for (uint32_t c : paths) EXPECT_EQ(areas.count(c), 0u) << std::hex << c;
}

TEST(MarkerLabels, NumbersAreClippedAtTheEdges) {
  Picture pic;
  map_DrawLabelNumber(pic.s, -2, -2, 1234567890, 0xFFFFFF);
  map_DrawLabelNumber(pic.s, kW - 3, kH - 2, 42, 0xFFFFFF);
  map_DrawLabelNumber(pic.s, 10, 10, 8, 0x123456);
  EXPECT_EQ(pic.at(10, 10), 0x123456u);  // the top left of an 8 is lit
  EXPECT_EQ(pic.at(11, 11), 0u);         // its upper hole stays dark (a border is black too)
}

}  // namespace
