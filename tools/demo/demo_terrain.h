// Procedural terrains of the demo game: hills, a river or the sea, roads,
// fields and forests, with matching elevation and character maps.
#pragma once

#include <cstdint>
#include <vector>

struct DemoTerrain {
  std::vector<uint32_t> colour;   // 1024 × 1024, 0x00RRGGBB
  std::vector<uint8_t> height;    // elevation, 0..255
  std::vector<uint16_t> height16;  // the same with a finer low byte
  std::vector<uint8_t> chars;     // character map indexes
  uint8_t char_palette[768] = {};
  std::vector<uint8_t> water;     // 1 where the terrain is under water
};

DemoTerrain demo_Valley(int water_level);
DemoTerrain demo_Coast(int water_level);
// 256 character tiles of 64 × 64 pixels with alpha, stacked: 64 wide, 16384 high, 0xAARRGGBB.
std::vector<uint32_t> demo_Tiles();

// Texel of a world position, and the world position of a texel centre.
int demo_Texel(int col, int row);
int32_t demo_WorldX(double col);
int32_t demo_WorldY(double row);

// Where the valley's features are, in texels.
double demo_RiverCentre(double row);
constexpr int kValleyRoadRow = 520;
