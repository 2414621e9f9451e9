// Terrain loading: the terrain definition (".trn"), the colour, elevation,
// character-tile and character-map images of a page, the outline map, the
// character-tile preparation and blend, and writing the character map back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "core/data/tokenizer.h"

constexpr int kTerrainSize = 1024;  // texels per side, one per metre
constexpr int kTerrainTexels = kTerrainSize * kTerrainSize;
constexpr int kTileSize = 64;
constexpr int kTileCount = 256;
constexpr int kTilePixels = kTileSize * kTileSize;
constexpr int kStripWidth = 768;
constexpr int kStripHeight = 256;
constexpr uint32_t kOutlineColour = 0x404040;

struct SurfaceType {
  uint8_t r, g, b, kind;
};

struct TerrainDef {
  SurfaceType types[100];
  char terrain_name[80];
  char terrain_creator[36];
  char color_map[16];
  char elev_map[16];
  char detail_map[16];
  char detail_color[16];
  char detail_elev[16];
  char detail_shade[16];
  char char_data[16];
  char sky_map[16];
  char sky_palette[16];
  char water_map[16];
  char water_palette[16];
  char moon_sun_object[16];
  char star_field[16];
  int32_t camouflage;
  int32_t sky_height;
  int32_t sun_slope;
  int32_t water_height;  // the value × 32768
  int32_t water_opacity;  // 16.16
  int32_t filter[3];
  int32_t saturation;
  int32_t gamma;
  int32_t horizon;  // 16.16
  int32_t turbidity[3];
  int32_t type_count;
  int32_t scale_bits;
  uint32_t fog_color;
  int32_t fog_level;
};

// One page's terrain images (row 0 is the northern edge; they repeat every 1024 m).
// The map view keeps pictures made from the colour, elevation and outline
// images; whoever changes those images afterwards calls terrain_Touch.
struct TerrainMaps {
  uint32_t colour[kTerrainTexels];
  uint32_t elevation[kTerrainTexels];  // height in the second byte
  uint32_t outline[kTerrainTexels];
  uint8_t character_map[kTerrainTexels];
  uint8_t character_palette[768];
  uint32_t tiles[kTileCount * kTilePixels];      // prepared for blending, at terrain_TileSlot
  uint32_t raw_tiles[kTileCount * kTilePixels];  // as read
  uint32_t strip[kStripWidth * kStripHeight];  // the strip viewer describes it as it blits it
  bool detail_present;
  bool character_map_changed;
  int32_t water_level;
  uint32_t revision;  // new for every load and every terrain_Touch
  char character_map_file[16];
  TerrainDef def;  // the definition of the terrain these images were loaded from

  // Allocated cleared without touching the memory, so that images never
  // loaded or drawn cost nothing (terrain_NewMaps).
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
};

// What terrain_Load reads. Parts not asked for are left as they were.
enum TerrainPart : uint32_t {
  kTerrainColour = 0x1,
  kTerrainElevation = 0x2,
  kTerrainOutline = 0x4,     // with the elevation it is made from
  kTerrainCharacters = 0x8,  // the character map and the prepared tiles
  kTerrainStrip = 0x10,      // the tiles as read and the strip viewer's image
  kTerrainAllParts = 0x1F,
};

void terrain_DefDefaults(TerrainDef& def);
// Reads "<name>.trn" into def (defaults when it is found nowhere); the reader's
// result code, and in *status the line it stopped at.
int terrain_ReadDef(const char* terrain_name, TerrainDef& def, ParseStatus* status = nullptr);

std::unique_ptr<TerrainMaps> terrain_NewMaps();
// Back to the state of new maps: every image, the palette, the character map's
// file name and change flag, the definition and the water level zeroed (a
// cleared page, and a page about to read another mission).
void terrain_Reset(TerrainMaps& maps);
// Marks the colour, elevation and outline images as changed.
void terrain_Touch(TerrainMaps& maps);
// Loads the named terrain and its definition into maps; false when its
// definition cannot be read (the caller reports *status). A terrain without a
// definition file loads with the defaults (status code kParseCannotOpen).
// false_colour_r16 is the editor's "/16" option. The images asked for are
// replaced, cleared where nothing was read.
bool terrain_Load(TerrainMaps& maps, const char* terrain_name, bool false_colour_r16 = false,
                  ParseStatus* status = nullptr, uint32_t parts = kTerrainAllParts);
// What the last terrain_Load of this thread could not load, one line a part:
// the part (definition, colour map, elevation, detail, character tiles), its
// file and why ("colour map hill.jpg: truncated"); empty when all loaded.
const std::string& terrain_LoadProblems();
// Writes the character map as a 1024 × 1024 PCX to its file name; clears the changed flag.
bool terrain_WriteCharacterMap(TerrainMaps& maps);
bool terrain_WriteCharacterMapTo(TerrainMaps& maps, const char* path);

void terrain_BuildOutline(const uint32_t* elevation, uint32_t* outline);

// Character tiles: prepared once, blended per pixel by the map view.
uint32_t terrain_PreparePixel(uint32_t raw);
uint32_t terrain_BlendPixel(uint32_t prepared_tile, uint32_t colour);
void terrain_BlendRowScalar(const uint32_t* tile, const uint32_t* colour, uint32_t* out, int n);
// Where the prepared pixel i of the tile images (tile × 4096 + row × 64 +
// column) is kept in TerrainMaps::tiles: a row's columns interleaved by 16
// (column c at (c mod 16) × 4 + c / 16), so that the pixels 16 columns apart
// that a zoomed-out view takes from one tile share a cache line; and each
// tile's rows turned over by its number (row r at r xor the tile's low six
// bits), so that the same row of many tiles, which a screen row takes, does
// not fall into one cache set (the tiles lie 16 KiB apart).
constexpr uint32_t terrain_TileSlot(uint32_t i) {
  return (i & ~4095u) | ((((i >> 6) ^ (i >> 12)) & 63u) << 6) | ((i & 15u) << 2) | ((i >> 4) & 3u);
}
// The slot of a tile's row 0 column 0 as the map view's rows take it: the
// row r of the tile lies at terrain_TileRow(tile) xor (r × 64).
constexpr uint32_t terrain_TileRow(uint32_t tile) { return tile << 12 | (tile & 63u) << 6; }

// The fastest blend the processor offers (SIMD where available); same results.
using BlendRowFn = void (*)(const uint32_t* tile, const uint32_t* colour, uint32_t* out, int n);
BlendRowFn terrain_BlendRow();
bool terrain_HasSimdBlend();
void terrain_BlendRowSimd(const uint32_t* tile, const uint32_t* colour, uint32_t* out, int n);
// The map view's character-tile rows. A texel's colour is widened once into
// four 16-bit lanes (w257 of each byte; stored as two 32-bit words, lanes 0
// and 1 in the first); each screen row then blends its tile pixels
// tiles[tile_index[i] ^ sub_row] over the widened colours wide[2i], wide[2i+1],
// and where water[i] is set (all bits; water may be null) halves the result
// and adds the tint. The same pixels as terrain_BlendPixel.
inline uint64_t terrain_WidenColour(uint32_t colour) {
  uint64_t wide = 0;
  for (int k = 0; k < 4; ++k) wide |= static_cast<uint64_t>((((colour >> (8 * k)) & 0xFFu) * 257u) >> 1) << (16 * k);
  return wide;
}
using BlendTileRowFn = void (*)(const uint32_t* tiles, const uint32_t* tile_index, uint32_t sub_row,
                                const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int n);
BlendTileRowFn terrain_BlendTileRow();  // the fastest the processor offers
void terrain_BlendTileRowScalar(const uint32_t* tiles, const uint32_t* tile_index, uint32_t sub_row,
                                const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int n);
void terrain_BlendTileRowSimd(const uint32_t* tiles, const uint32_t* tile_index, uint32_t sub_row,
                              const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int n);
void terrain_BlendTileRowAvx2(const uint32_t* tiles, const uint32_t* tile_index, uint32_t sub_row,
                              const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int n);
// The same rows where four screen pixels cover each texel (a zoom of 1/64):
// the tile columns of a texel's pixels lie 16 apart, and so side by side in
// the tile layout. Run r (screen pixels 4r to 4r + 3) takes the four tile
// pixels from tiles[run_tile[r] ^ sub_row] on (run_tile[r] a multiple of 4)
// over its widened colour wide[2r], wide[2r+1], tinted where water[r] is set
// (all bits; water may be null). The same pixels as terrain_BlendTileRowScalar.
using BlendTileQuadsFn = void (*)(const uint32_t* tiles, const uint32_t* run_tile, uint32_t sub_row,
                                  const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int runs);
BlendTileQuadsFn terrain_BlendTileQuads();  // the fastest the processor offers
void terrain_BlendTileQuadsScalar(const uint32_t* tiles, const uint32_t* run_tile, uint32_t sub_row,
                                  const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int runs);
void terrain_BlendTileQuadsSimd(const uint32_t* tiles, const uint32_t* run_tile, uint32_t sub_row,
                                const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int runs);
void terrain_BlendTileQuadsAvx2(const uint32_t* tiles, const uint32_t* run_tile, uint32_t sub_row,
                                const uint32_t* wide, const uint32_t* water, uint32_t tint, uint32_t* out, int runs);
// A row of the picture's texels by column: out[i] = in[column[i]], every
// column below kTerrainSize (the row's texels). The columns' plan, made once
// for all the rows that take the same columns, tells the AVX2 kernel how each
// eight pixels take their texels (the others need none: it may be null).
constexpr size_t terrain_GatherPlanWords(int n) { return n > 0 ? 9 * (static_cast<size_t>(n) / 8) : 0; }
void terrain_GatherPlan(const uint32_t* column, int n, uint32_t* plan);
using GatherRowFn = void (*)(const uint32_t* in, const uint32_t* column, const uint32_t* plan, uint32_t* out, int n);
GatherRowFn terrain_GatherRow();  // the fastest the processor offers
void terrain_GatherRowScalar(const uint32_t* in, const uint32_t* column, const uint32_t* plan, uint32_t* out, int n);
void terrain_GatherRowAvx2(const uint32_t* in, const uint32_t* column, const uint32_t* plan, uint32_t* out, int n);
// The AVX2 versions run only where this says so (never in builds without them).
bool terrain_HasAvx2();
