// The map view's software rasteriser: terrain, grid, boundary squares,
// waypoint paths, items, selection, area triggers and tool previews drawn into
// a 32-bit surface (0x00RRGGBB, top row first).
#pragma once

#include <cstdint>
#include <vector>

#include "core/mission/mission.h"
#include "core/map/view_state.h"

struct TerrainMaps;

constexpr int kMaxSurfaceRows = 1024;
constexpr uint32_t kPreviewColour = 0xF1E800;   // 241, 232, 0
constexpr uint32_t kSelectedColour = 0xCD40FC;  // 205, 64, 252
constexpr int kCullRight = 1200;  // fixed bounds that do not follow the window
constexpr int kCullBottom = 1024;

// The terrain as a view mode shows it under water of a level, the tint
// included; made again when the maps, their revision, the mode or the level change.
struct TerrainPicture {
  const TerrainMaps* maps = nullptr;
  uint32_t revision = 0;
  int32_t view_mode = -1;
  uint32_t level = 0;
  std::vector<uint32_t> texels;
};

struct Surface {
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes per row
  uint32_t* pixels = nullptr;
  uint32_t* rows[kMaxSurfaceRows] = {};
  std::vector<uint32_t> scratch;  // the terrain pass's row buffers and column tables
  TerrainPicture picture;         // kept between redraws
};

// Sets up the row table over a buffer of width × height pixels (height at most 1024).
bool surface_Init(Surface& s, uint32_t* pixels, int width, int height);

// The per-redraw projection values.
struct Projection {
  float centre_x = 0, centre_y = 0, zoom = 0.001f;
  int half_width = 0, half_height = 0;
  int view_mode = 0;
};
Projection map_Projection(const Surface& s, const ViewState& v);
int map_ProjectX(const Projection& p, int32_t x);
int map_ProjectY(const Projection& p, int32_t y);

enum class ToolPreviewKind { kNone, kMove, kPaste };
struct ToolPreview {
  ToolPreviewKind kind = ToolPreviewKind::kNone;
  int32_t dx = 0, dy = 0;
  const Mission* clipboard = nullptr;
};

uint32_t map_ColourOfIndex(int32_t index);
bool map_ItemShown(const Mission& m, int index, uint32_t show_flags);
uint32_t map_ItemColour(const MissionItem& it, bool preview, int32_t view_by);

void map_DrawLine(Surface& s, const Projection& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  uint32_t colour);
// A line between two screen points, clipped to the surface.
void map_DrawScreenLine(Surface& s, int x0, int y0, int x1, int y1, uint32_t colour);
void map_DrawItem(Surface& s, const Projection& p, const ViewState& v, const Mission& m, int index,
                  bool preview, int32_t dx = 0, int32_t dy = 0);
void map_DrawSelectionOverlay(Surface& s, const Projection& p, const ViewState& v,
                              const Mission& source, int32_t dx, int32_t dy);
void map_DrawTerrain(Surface& s, const Projection& p, const ViewState& v, const Mission& m,
                     const TerrainMaps* t);
// Whether the terrain view blends the character tiles at this view (where the
// terrain has them): a caller that will only draw can leave them unloaded.
bool map_DrawsCharacterTiles(const ViewState& v);

// The whole redraw of a page as it stands: the waypoint paths (when markers
// are shown) and the area triggers (when they are shown) from the markers'
// present places.
void map_Redraw(Surface& s, const ViewState& v, const Mission& m, const TerrainMaps* t,
                const ToolPreview& preview = ToolPreview());

// Helpers of the map interaction.
void map_ScreenToWorld(const Surface& s, const ViewState& v, int sx, int sy, int32_t& x, int32_t& y);
int32_t map_Snap(int32_t value, int32_t grid);
// The nearest shown item within 256 pixels, or -1.
int map_PickNearest(const Surface& s, const ViewState& v, const Mission& m, int sx, int sy);
