#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/data/item_defs.h"
#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "core/map/map_render.h"
#include "core/map/terrain.h"
#include "tests/unit/builders.h"

namespace {

class Render : public ::testing::Test {
 protected:
  ItemTableOwner items_;
  void SetUp() override {
    maps_ = terrain_NewMaps();
    pixels_.assign(static_cast<size_t>(kW) * kH, 0x123456);
    surface_Init(s_, pixels_.data(), kW, kH);
    v_.grid_visible = 0;
    v_.zoom = 1.0f / 64;  // four screen pixels per metre
  }
  void redraw() { map_Redraw(s_, v_, *m_, maps_.get()); }
  int count(uint32_t colour) const {
    return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), colour));
  }
  uint32_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * kW + static_cast<size_t>(x)]; }
  static constexpr int kW = 160, kH = 120;
  ScopedMission m_;
  std::unique_ptr<TerrainMaps> maps_;
  std::vector<uint32_t> pixels_;
  Surface s_;
  ViewState v_;
};

TEST_F(Render, TerrainWrapsEvery1024Metres) {
  for (int i = 0; i < kTerrainTexels; ++i) maps_->colour[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  v_.centre_x = 5000;
  v_.centre_y = -7000;
  redraw();
  const std::vector<uint32_t> first = pixels_;
  v_.centre_x += 1024 * 256;
  v_.centre_y -= 1024 * 256;
  redraw();
  EXPECT_EQ(first, pixels_);
  // texel row 0 is the northern edge: the centre pixel shows the texel at (x / 256, -y / 256)
  EXPECT_EQ(at(kW / 2, kH / 2), maps_->colour[27 * kTerrainSize + 19]);  // 7000 / 256 = 27, 5000 / 256 = 19
}

TEST_F(Render, WaterThreshold) {
  for (int i = 0; i < kTerrainTexels; ++i) {
    maps_->colour[i] = 0x808080;
    maps_->elevation[i] = 6u << 8;
  }
  maps_->water_level = 5;
  redraw();
  EXPECT_EQ(at(0, 0), 0x808080u);
  maps_->water_level = 6;
  redraw();
  EXPECT_EQ(at(0, 0), 0x40757F8Du);  // half the colour plus the water tint 0x40353F4D
  v_.show_flags &= ~kShowWater;
  redraw();
  EXPECT_EQ(at(0, 0), 0x808080u);
  v_.show_flags |= kShowWater;
  m_->general.attrib = 1;  // the mission's override: 0 means no water
  redraw();
  EXPECT_EQ(at(0, 0), 0x808080u);
  v_.view_mode = kViewDepth;
  m_->general.water_level = 7;
  redraw();
  EXPECT_EQ(at(0, 0), 0x4035424Du);  // the depth view's 0x600 halved, tinted
}

TEST_F(Render, FirstRedrawTintsWhatItShowsAsThePictureDoes) {
  // a single redraw of a water view tints the texels it shows; the next one
  // makes the picture; both give the same pixels in every view and zoom
  for (int i = 0; i < kTerrainTexels; ++i) {
    maps_->colour[i] = static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFF;
    maps_->elevation[i] = (static_cast<uint32_t>(i) * 40503u >> 3 & 0xFF) << 8;
    maps_->outline[i] = i % 3 ? 0 : kOutlineColour;
  }
  maps_->water_level = 100;
  for (const int32_t mode : {kViewColour, kViewDepth, kViewOutline}) {
    for (const float zoom : {1.0f / 64, 1.0f / 256, 0.002f, 0.0007f}) {
      v_.view_mode = mode;
      v_.zoom = zoom;
      terrain_Touch(*maps_);
      redraw();
      EXPECT_TRUE(s_.picture.texels.empty());  // no picture yet
      const std::vector<uint32_t> first = pixels_;
      redraw();
      EXPECT_EQ(s_.picture.texels.size(), static_cast<size_t>(kTerrainTexels));
      EXPECT_EQ(first, pixels_) << mode << " " << zoom;
    }
  }
}

TEST_F(Render, TerrainPictureFollowsTouchModeAndLevel) {
  // the water-tinted picture kept with the surface is made again for a
  // changed image (after terrain_Touch), view mode or water level
  for (int i = 0; i < kTerrainTexels; ++i) {
    maps_->colour[i] = 0x808080;
    maps_->elevation[i] = 6u << 8;
  }
  maps_->water_level = 6;
  const uint32_t tinted = 0x40757F8D;  // 0x808080 halved and tinted
  redraw();
  EXPECT_EQ(at(1, 1), tinted);
  for (int i = 0; i < kTerrainTexels; ++i) maps_->colour[i] = 0x404040;
  terrain_Touch(*maps_);
  redraw();
  EXPECT_EQ(at(1, 1), 0x40555F6Du);
  v_.view_mode = kViewDepth;
  redraw();
  EXPECT_EQ(at(1, 1), 0x4035424Du);
  maps_->water_level = 5;
  redraw();
  EXPECT_EQ(at(1, 1), 0x600u);
  v_.view_mode = kViewColour;
  redraw();
  EXPECT_EQ(at(1, 1), 0x404040u);
}

TEST_F(Render, BoundarySquaresAt1024And2048Metres) {
  v_.view_mode = kViewNone;
  v_.zoom = 1.0f / 8192;  // 32 pixels per 1024 m, the centre at (80, 60)
  std::fill(pixels_.begin(), pixels_.end(), 0);
  redraw();
  const uint32_t green = 0x00FF00, red = 0xFF0000;
  for (int y : {28, 60, 92}) {
    EXPECT_EQ(at(48, y), green) << y;
    EXPECT_EQ(at(112, y), green) << y;
  }
  EXPECT_EQ(at(80, 28), green);
  EXPECT_EQ(at(80, 92), green);
  for (int y : {0, 60, 119}) {
    EXPECT_EQ(at(16, y), red) << y;
    EXPECT_EQ(at(144, y), red) << y;
  }
  EXPECT_EQ(at(80, 60), 0u);
  EXPECT_EQ(at(47, 60), 0u);
  EXPECT_EQ(at(49, 60), 0u);
}

TEST_F(Render, ViewModeNoneKeepsThePicture) {
  v_.view_mode = kViewNone;
  redraw();
  EXPECT_EQ(at(3, 3), 0x123456u);
}

TEST_F(Render, CharacterTilesOnlyWhenZoomedIn) {
  maps_->detail_present = true;
  for (int i = 0; i < kTileCount * kTilePixels; ++i) maps_->tiles[i] = terrain_PreparePixel(0xFFFFFFFF);
  v_.show_flags |= kShowCharacters;
  v_.zoom = 1.0f / 256;  // b = 65536: one pixel per metre, no tiles
  redraw();
  EXPECT_EQ(at(5, 5), 0u);
  v_.zoom = 1.0f / 128;
  redraw();
  EXPECT_EQ(at(5, 5), 0xFEFEFEu);  // the opaque white tile over black
}

TEST_F(Render, OneMemberPathDrawsNothingAndLoopsCloseTheRing) {
  v_.view_mode = kViewNone;
  v_.show_flags &= ~kShowMarkers;
  const int a = mission_AddNewItem(*m_, 6005, -1024, 0, 0);
  m_->items[a].waypoint_id = 3;
  m_->paths[3].color = 3;  // red
  v_.show_flags |= kShowMarkers;
  redraw();
  EXPECT_EQ(count(0xFF0000), 0);
  const int b = mission_AddNewItem(*m_, 6005, 1024, 0, 0);
  m_->items[b].waypoint_id = 3;
  m_->items[b].wpnumber = 1;
  std::fill(pixels_.begin(), pixels_.end(), 0);
  redraw();
  EXPECT_GT(count(0xFF0000), 0);
}

TEST_F(Render, ConeOfOneDegreeIsOneRadiusLine) {
  v_.view_mode = kViewNone;
  const int i = mission_AddNewItem(*m_, 2001, 0, 0, 0);
  m_->items[i].fov = 1;
  m_->items[i].heading = 90;  // looking east
  std::fill(pixels_.begin(), pixels_.end(), 0);
  redraw();
  const uint32_t green = 0x00FF00;  // people by type
  // the radius line runs 8 m (32 pixels) east from the centre
  EXPECT_EQ(at(kW / 2 + 31, kH / 2), green);
  EXPECT_EQ(at(kW / 2 + 20, kH / 2 - 3), 0u);
  v_.show_flags &= ~kShowFovCones;
  std::fill(pixels_.begin(), pixels_.end(), 0);
  redraw();
  EXPECT_EQ(at(kW / 2 + 31, kH / 2), 0u);
}

// Symbols and cones as plainly defined: every point cut to whole world units
// (clamped to the 32-bit range), projected by map_ProjectX/Y, and joined by
// map_DrawScreenLine; culled by the fixed bounds first.
int32_t worldUnits(double v) {
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (!(v < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(v);
}
struct PlainDrawing {
  Surface& s;
  const Projection& p;
  uint32_t colour;
  void line(double x0, double y0, double x1, double y1) const {
    map_DrawScreenLine(s, map_ProjectX(p, worldUnits(x0)), map_ProjectY(p, worldUnits(y0)),
                       map_ProjectX(p, worldUnits(x1)), map_ProjectY(p, worldUnits(y1)), colour);
  }
  static double radians(int64_t degrees) { return static_cast<double>(degrees) * 0.01745327777777778; }
  void symbol(double x, double y, int32_t heading, double scale) const {
    const double a = radians(90 - static_cast<int64_t>(heading)), c = std::cos(a), sn = std::sin(a);
    const double ca = (256 * c) * scale, sa = (256 * sn) * scale;
    line(x, y, x + (256 * 1.3 * c) * scale, y + (256 * 1.3 * sn) * scale);
    line(x + ca, y + sa, x - sa, y + ca);
    line(x - sa, y + ca, x - ca, y - sa);
    line(x - ca, y - sa, x + sa, y - ca);
    line(x + sa, y - ca, x + ca, y + sa);
  }
  void cone(double x, double y, int32_t heading, int32_t f, double radius) const {
    if (f == 0) return;
    const auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
    const int32_t start = wrap(int64_t{wrap(90 - int64_t{f / 2})} - heading);
    const int32_t end = wrap(int64_t{wrap(int64_t{f / 2} - heading)} + 90);
    double px = x, py = y;
    const auto to = [&](int32_t t) {
      const double nx = x + radius * std::cos(radians(t)), ny = y + radius * std::sin(radians(t));
      line(px, py, nx, ny);
      px = nx;
      py = ny;
    };
    int guard = 0;
    for (int32_t t = start; t < end && guard < 4000; t = wrap(int64_t{t} + 10), ++guard) to(t);
    to(end);
    line(x, y, px, py);  // back from the centre
  }
};

TEST_F(Render, SymbolsAndConesEqualTheirPlainDefinition) {
  // on the surface, across its edges, far off it, and at the ends of the
  // world's range (a preview moved past them), at zooms from far to near
  struct Case {
    int32_t type, x, y, dx, dy, heading, fov, range_m, centre_x, centre_y;
    float zoom;
  };
  const Case cases[] = {
      {2001, 1000, -2000, 0, 0, 37, 180, 0, 0, 0, 0.002f},
      {2001, 0, 0, 0, 0, -123, 360, 0, 0, 0, 1.0f / 64},
      {2001, -20000, 100, 0, 0, 90, 45, 0, 0, 0, 0.004f},        // across the left edge
      {1001, 0, 15000, 0, 0, 200, 0, 0, 0, 0, 1.0f / 40},        // across the top
      {6005, 5000, 5000, 0, 0, 1000, 0, 0, 0, 0, 0.01f},         // a heading beyond the table
      {6006, 100, 100, 0, 0, 10, 0, 30, 0, 0, 0.002f},           // a range circle inside
      {6006, 100, 100, 0, 0, 10, 0, 300, 0, 0, 0.002f},          // and across every edge
      {2001, INT32_MAX - 100, 0, 1000, 0, 15, 300, 0, INT32_MAX, 0, 0.002f},
      {2001, 0, INT32_MAX - 300, 0, 500, -40, 90, 0, 0, INT32_MAX, 0.01f},
      {2002, INT32_MIN + 100, INT32_MIN + 50, -1000, -900, 5, 120, 0, INT32_MIN, INT32_MIN, 0.002f},
      {2001, INT32_MAX, INT32_MAX, INT32_MAX, 0, 77, 200, 0, INT32_MAX, INT32_MAX, 1e-8f},
      {6006, -1000, 2000, 0, 0, 0, 0, 2000000, -1000, 2000, 1e-6f},
      {2001, 0, 0, 0, 0, INT32_MAX, INT32_MIN, 0, 0, 0, 0.02f},  // wrapping angles
      {2001, 0, 0, 0, 0, 94 - INT32_MAX, 6, 0, 0, 0, 0.02f},     // an arc whose steps wrap
  };
  v_.view_mode = kViewNone;
  std::vector<uint32_t> plain(pixels_.size());
  Surface ps;
  surface_Init(ps, plain.data(), kW, kH);
  int drawn = 0;
  for (const Case& c : cases) {
    m_ = ScopedMission();
    const int i = mission_AddNewItem(*m_, c.type, c.x, c.y, 0);
    MissionItem& it = m_->items[i];
    it.heading = c.heading;
    it.fov = c.fov;
    if (c.range_m) {
      it.item_class = kClassMarker;
      it.type_id = kRangeMarkerType;
      it.wpdistance = c.range_m;
    }
    v_.zoom = c.zoom;
    v_.centre_x = c.centre_x;
    v_.centre_y = c.centre_y;
    const Projection p = map_Projection(s_, v_);
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::fill(plain.begin(), plain.end(), 0);
    map_DrawItem(s_, p, v_, *m_, i, false, c.dx, c.dy);
    const double x = static_cast<double>(c.x) + c.dx, y = static_cast<double>(c.y) + c.dy, sr = 512.0 * p.zoom;
    const double sx = p.half_width + p.zoom * (x - p.centre_x), sy = p.half_height - p.zoom * (y - p.centre_y);
    if (!(sx + sr < 0 || sx - sr > kCullRight || sy + sr < 0 || sy - sr > kCullBottom)) {
      const PlainDrawing d{ps, p, map_ItemColour(it, false, v_.view_by)};
      d.symbol(x, y, c.heading, c.range_m ? 0.5468 : 1.0);
      if (c.range_m) d.cone(x, y, c.heading, 360, c.range_m * 256.0);
      else if (it.item_class == kClassPerson) d.cone(x, y, c.heading, c.fov, 8 * 256.0);
    }
    drawn += std::count(plain.begin(), plain.end(), 0u) < static_cast<std::ptrdiff_t>(plain.size());
    for (size_t k = 0; k < plain.size(); ++k) if (plain[k] != pixels_[k]) printf("DIFF %d %d: drawn %x plain %x\n", int(k % kW), int(k / kW), pixels_[k], plain[k]);
    EXPECT_EQ(pixels_, plain) << c.type << " at " << c.x << ", " << c.y << " zoom " << c.zoom;
  }
  EXPECT_GE(drawn, 12);  // not a comparison of empty surfaces
}

TEST_F(Render, CullingUsesFixedBounds) {
  std::vector<uint32_t> wide(1600 * 20, 0);
  Surface s;
  surface_Init(s, wide.data(), 1600, 20);
  ViewState v;
  v.view_mode = kViewNone;
  v.grid_visible = 0;
  v.zoom = 1.0f / 256;
  v.centre_x = 0;
  mission_AddNewItem(*m_, 1001, (1250 - 800) * 256, 0, 0);  // 1250 pixels from the left
  map_Redraw(s, v, *m_, nullptr);
  EXPECT_EQ(std::count(wide.begin(), wide.end(), 0xFF0000u), 0);
  m_->items[0].x = (1100 - 800) * 256;
  map_Redraw(s, v, *m_, nullptr);
  EXPECT_GT(std::count(wide.begin(), wide.end(), 0xFF0000u), 0);
}

TEST_F(Render, OverlayColourWinsOverSelectedColour) {
  v_.view_mode = kViewNone;
  const int i = mission_AddNewItem(*m_, 1001, 0, 0, 0);
  m_->items[i].state = kItemStateSelected;
  std::fill(pixels_.begin(), pixels_.end(), 0);
  redraw();
  EXPECT_GT(count(kSelectedColour), 0);
  mission_Select(*m_, i);
  std::fill(pixels_.begin(), pixels_.end(), 0);
  redraw();
  EXPECT_EQ(count(kSelectedColour), 0);
  EXPECT_GT(count(kPreviewColour), 0);
}

TEST_F(Render, ItemShownTest) {
  const int i = mission_AddNewItem(*m_, 1001, 0, 0, 0);
  EXPECT_TRUE(map_ItemShown(*m_, i, kShowInitial));
  EXPECT_FALSE(map_ItemShown(*m_, i, kShowInitial & ~kShowVehicles));
  EXPECT_FALSE(map_ItemShown(*m_, i, kShowInitial & ~kShowTeamGreen));
  m_->general.hidden_layers = 1;
  EXPECT_FALSE(map_ItemShown(*m_, i, kShowInitial));
  m_->general.hidden_layers = 0;
  m_->items[i].team = 40;  // beyond every team bit
  EXPECT_FALSE(map_ItemShown(*m_, i, kShowInitial));
  // the numbers of a file at their limits: no overflow (the sanitizer build checks), nothing shown
  for (const int32_t n : {INT32_MAX, INT32_MIN, -17}) {
    MissionItem& it = m_->items[i];
    it.team = n;
    EXPECT_FALSE(map_ItemShown(*m_, i, kShowInitial)) << n;
    it.layer = n;
    it.group_id = n;
    it.waypoint_id = n;
    it.wpnumber = n;
    redraw();
  }
}

TEST(Lines, EndsIncludedClippingAndOnePixel) {
  std::vector<uint32_t> px(20 * 10, 0);
  Surface s;
  surface_Init(s, px.data(), 20, 10);
  map_DrawScreenLine(s, 2, 3, 6, 3, 9);
  EXPECT_EQ(std::count(px.begin(), px.end(), 9u), 5);
  map_DrawScreenLine(s, 10, 5, 10, 5, 7);
  EXPECT_EQ(std::count(px.begin(), px.end(), 7u), 1);
  map_DrawScreenLine(s, -100, -100, -5, -50, 8);  // both ends beyond the same side
  EXPECT_EQ(std::count(px.begin(), px.end(), 8u), 0);
  map_DrawScreenLine(s, -1000000, 5, 1000000, 5, 6);  // clipped to the whole row
  EXPECT_EQ(std::count(px.begin(), px.end(), 6u), 20);
  map_DrawScreenLine(s, 0, 0, 19, 9, 5);  // the longer axis steps every pixel
  EXPECT_EQ(std::count(px.begin(), px.end(), 5u), 20);
}

TEST(Interaction, SnapScreenToWorldAndPick) {
  const int32_t g = 131072;  // 512 m
  EXPECT_EQ(map_Snap(255 * 256, g), 0);
  EXPECT_EQ(map_Snap(256 * 256, g), g);
  EXPECT_EQ(map_Snap(-256 * 256, g), -g);
  std::vector<uint32_t> px(1000 * 600, 0);
  Surface s;
  surface_Init(s, px.data(), 1000, 600);
  ViewState v;
  v.zoom = 1.0f;  // a pixel per world unit
  int32_t x, y;
  map_ScreenToWorld(s, v, 510, 290, x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  ItemTableOwner items;
  ScopedMission m;
  mission_AddNewItem(*m, 1001, 256, 0, 0);   // 256 pixels right of the centre
  EXPECT_EQ(map_PickNearest(s, v, *m, 500, 300), -1);
  m->items[0].x = 255;
  EXPECT_EQ(map_PickNearest(s, v, *m, 500, 300), 0);
  mission_AddNewItem(*m, 1001, -255, 0, 0);  // the same distance: the earlier item wins
  EXPECT_EQ(map_PickNearest(s, v, *m, 500, 300), 0);
}

}  // namespace
