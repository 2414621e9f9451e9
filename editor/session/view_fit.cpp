/*
 * Works out the zoom-to-fit view, the distance and heading between two world points, and the
 * status bar's texts. Coordinates are widened to int64 or double before they are added or
 * subtracted, because points far apart in the int32 range would overflow otherwise.
 */
#include "editor/session/view_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/data/text_format.h"
#include "core/data/text_table.h"
#include "editor/session/interaction.h"
#include "editor/session/view_zoom.h"

namespace {
constexpr char kStatus[] = "Status Bar";
constexpr float kMaxZoom = 1000.0f;

// A number with one decimal, as text (the table's formats take it as %s).
std::string oneDecimal(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}
}  // namespace

// Zoom is pixels per world unit, so each axis allows its room divided by its extent and the
// smaller result wins. Items 10000 units apart on x in a map 1048 pixels wide leave 1000 pixels
// and allow 0.1, stored as about 0.0999.
void view_FitItems(ViewState& v, const Mission& m, int width, int height) {
  if (m.item_count <= 0) {
    v.centre_x = 0;
    v.centre_y = 0;
    v.zoom = kZoomStart;
    return;
  }
  int64_t x0 = m.items[0].x, x1 = x0, y0 = m.items[0].y, y1 = y0;
  for (int i = 1; i < m.item_count; ++i) {
    x0 = std::min<int64_t>(x0, m.items[i].x);
    x1 = std::max<int64_t>(x1, m.items[i].x);
    y0 = std::min<int64_t>(y0, m.items[i].y);
    y1 = std::max<int64_t>(y1, m.items[i].y);
  }
  v.centre_x = static_cast<int32_t>((x0 + x1) / 2);
  v.centre_y = static_cast<int32_t>((y0 + y1) / 2);
  // At least one pixel is kept, so a map smaller than its two margins cannot give a zero or
  // negative zoom.
  const double room_x = std::max(1, width - 2 * kFitMargin), room_y = std::max(1, height - 2 * kFitMargin);
  double zoom = kFitMaxZoom;
  // An axis without extent is skipped, which avoids a division by zero; a single item therefore
  // starts from kFitMaxZoom.
  if (x1 > x0) zoom = std::min(zoom, room_x / static_cast<double>(x1 - x0));
  if (y1 > y0) zoom = std::min(zoom, room_y / static_cast<double>(y1 - y0));
  // a little under, so that the rounding of the projection keeps the outermost items inside
  v.zoom = std::clamp(static_cast<float>(zoom * 0.999), kMinZoom, kMaxZoom);
}

void view_CentreOn(ViewState& v, int32_t x, int32_t y) {
  v.centre_x = x;
  v.centre_y = y;
}

double measure_Distance(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const double dx = (static_cast<double>(x1) - x0) / 256.0, dy = (static_cast<double>(y1) - y0) / 256.0;
  return std::sqrt(dx * dx + dy * dy);
}

int measure_Heading(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  if (dx == 0 && dy == 0) return 0;
  // With dx as the first argument, +y is 0 degrees and +x is 90.
  double deg = std::atan2(dx, dy) * 180.0 / 3.14159265358979323846;  // clockwise from north
  if (deg < 0) deg += 360.0;
  int whole = static_cast<int>(std::lround(deg));
  // 359.6 rounds to 360, which is returned as 0.
  return whole >= 360 ? whole - 360 : whole;
}

std::string measure_Text(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return text_Format(text_GetOr(kStatus, "MEASURE", "Distance %s m, heading %i\xB0"),
                     {oneDecimal(measure_Distance(x0, y0, x1, y1)), measure_Heading(x0, y0, x1, y1)});
}

std::string status_PositionText(int32_t x, int32_t y) {
  return text_Format(text_GetOr(kStatus, "POSITION", "X %s m, Y %s m"), {oneDecimal(x / 256.0), oneDecimal(y / 256.0)});
}

std::string status_ZoomText(float zoom) { return view_ZoomText(zoom); }

std::string status_SelectionText(int selected) {
  return text_Format(text_GetOr(kStatus, "SELECTED", "%i selected"), {selected});
}
