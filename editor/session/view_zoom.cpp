#include "editor/session/view_zoom.h"

#include <cmath>
#include <cstdio>

#include "core/data/text_format.h"
#include "editor/session/shell_texts.h"

namespace {

constexpr int32_t kFarthest = 2147483647;

// 2 to the power k / 3, as the same double every time it is asked for.
double stepFactor(int k) {
  static const double kRoots[kZoomStepsPerDoubling] = {
      1.0,
      1.2599210498948732,
      1.5874010519681994,
  };
  const int whole = k >= 0 ? k / kZoomStepsPerDoubling : -((-k + kZoomStepsPerDoubling - 1) / kZoomStepsPerDoubling);
  return std::ldexp(kRoots[k - whole * kZoomStepsPerDoubling], whole);
}

float ladder(int k) { return static_cast<float>(static_cast<double>(kZoomStart) * stepFactor(k)); }

// The step k with ladder(k) <= zoom < ladder(k + 1).
int levelOf(float zoom) {
  if (!(zoom > 0.0f) || !std::isfinite(zoom)) return 0;
  int k = static_cast<int>(std::floor(kZoomStepsPerDoubling * std::log2(static_cast<double>(zoom) / kZoomStart)));
  while (ladder(k + 1) <= zoom) ++k;
  while (ladder(k) > zoom) --k;
  return k;
}

int32_t roundToUnit(double v) {
  if (!(v > -kFarthest)) return -kFarthest;
  if (v > kFarthest) return kFarthest;
  return static_cast<int32_t>(std::lround(v));
}

}  // namespace

float view_ZoomUp(float zoom) { return ladder(levelOf(zoom) + 1); }

float view_ZoomDown(float zoom) {
  const int k = levelOf(zoom);
  return ladder(k) == zoom ? ladder(k - 1) : ladder(k);
}

void view_ZoomAbout(ViewState& v, int width, int height, int px, int py, float new_zoom) {
  if (!(new_zoom > 0.0f) || !(v.zoom > 0.0f)) return;
  const double dx = px - width / 2, dy = height / 2 - py;  // the pixel's offset from the centre, y up
  const double world_x = v.centre_x + dx / v.zoom, world_y = v.centre_y + dy / v.zoom;
  v.centre_x = roundToUnit(world_x - dx / new_zoom);
  v.centre_y = roundToUnit(world_y - dy / new_zoom);
  v.zoom = new_zoom;
}

int view_WheelSteps(int& rest, int delta) {
  rest += delta;
  const int steps = rest / kWheelDelta;
  rest -= steps * kWheelDelta;
  return steps;
}

std::string view_ZoomText(float zoom) {
  // three significant digits, never in exponent form
  double percent = 100.0 * zoom / kZoomStart;
  char number[48];
  if (percent < 999.5) {
    std::snprintf(number, sizeof number, "%.3g", percent);
  } else {
    const double unit = std::pow(10.0, std::floor(std::log10(percent)) - 2);
    percent = std::round(percent / unit) * unit;
    std::snprintf(number, sizeof number, "%.0f", percent);
  }
  return text_Format(shell_ZoomReadoutFormat(), {number});
}

// The keys zoom by a tenth; a step past a limit stops at the limit without a redraw.
ZoomStep view_KeyZoomIn(float zoom) {
  const float z = static_cast<float>(zoom * 1.1);
  if (z > kZoomMax) return {kZoomMax, false};
  return {z, true};
}

ZoomStep view_KeyZoomOut(float zoom) {
  const float z = static_cast<float>(zoom * 0.9);
  if (z >= 0.0001) return {z, true};
  return {kZoomMin, false};
}

// The wheel steps along the ladder of scales, so that a notch in and a notch
// out return to the same scale; the same limits as the keys.
ZoomStep view_WheelZoomIn(float zoom) {
  const float z = view_ZoomUp(zoom);
  if (z > kZoomMax) return {kZoomMax, false};
  return {z, true};
}

ZoomStep view_WheelZoomOut(float zoom) {
  const float z = view_ZoomDown(zoom);
  if (z >= kZoomMin) return {z, true};
  return {kZoomMin, false};
}
