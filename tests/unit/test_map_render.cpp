#include <gtest/gtest.h>

#include <algorithm>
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
