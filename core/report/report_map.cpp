// The report's map picture: the terrain under the whole mission.
#include <algorithm>

#include "core/report/report.h"

namespace {
constexpr double kMinZoom = 0.0001, kMaxZoom = 0.05;  // within the editor's limits
constexpr int64_t kMinSpan = 64 * kWorldUnitsPerMetre;     // at least 64 m across
constexpr int64_t kEmptySpan = 2048 * kWorldUnitsPerMetre; // the mission area, without items
}  // namespace

ViewState report_MapView(const Mission& m, int width, int height) {
  ViewState v;
  // the terrain, water and detail only: the report draws the rest above it
  v.show_flags = kShowWater | kShowCharacters;
  v.grid_visible = 0;
  v.view_mode = kViewColour;
  int64_t span = kEmptySpan;
  if (m.item_count > 0) {
    int64_t x0 = m.items[0].x, x1 = x0, y0 = m.items[0].y, y1 = y0;
    for (int i = 1; i < m.item_count && i < kMaxItems; ++i) {
      x0 = std::min<int64_t>(x0, m.items[i].x);
      x1 = std::max<int64_t>(x1, m.items[i].x);
      y0 = std::min<int64_t>(y0, m.items[i].y);
      y1 = std::max<int64_t>(y1, m.items[i].y);
    }
    v.centre_x = static_cast<int32_t>((x0 + x1) / 2);
    v.centre_y = static_cast<int32_t>((y0 + y1) / 2);
    // a tenth of the span as margin on each side
    span = std::max<int64_t>(kMinSpan, std::max(x1 - x0, y1 - y0) * 12 / 10);
  }
  const double zoom = static_cast<double>(std::min(width, height)) / static_cast<double>(span);
  v.zoom = static_cast<float>(std::clamp(zoom, kMinZoom, kMaxZoom));
  return v;
}

std::vector<uint32_t> report_DrawMap(const Mission& m, const TerrainMaps* maps, const ViewState& v, int width,
                                     int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  Surface s;
  if (!surface_Init(s, pixels.data(), width, height)) return pixels;
  map_Redraw(s, v, m, maps);
  return pixels;
}

