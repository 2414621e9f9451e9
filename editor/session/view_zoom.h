// The zoom steps and the zoom about a point: the keys step by a tenth; the
// mouse wheel steps along one ladder of scales, three steps to a doubling,
// through the start scale, so a step in and a step out return to the very
// same scale, and it keeps the world point under the cursor where it is.
#pragma once

#include <cstdint>
#include <string>

#include "core/map/view_state.h"

constexpr float kZoomStart = 0.001f;  // the view's first scale, on the ladder
constexpr int kZoomStepsPerDoubling = 3;
constexpr int kWheelDelta = 120;  // one notch of the wheel

// The next scale of the ladder above or below zoom (a scale off the ladder
// steps to the nearest one on that side). The limits are the caller's.
float view_ZoomUp(float zoom);
float view_ZoomDown(float zoom);

// Changes the zoom to new_zoom and moves the centre so that the world point
// shown at pixel (px, py) of a surface of width × height stays at that pixel
// (within the rounding of the centre to whole units).
void view_ZoomAbout(ViewState& v, int width, int height, int px, int py, float new_zoom);

// Whole wheel notches in a wheel message's delta; what is left of a notch
// (from wheels that turn finer) waits in rest for the next message. Positive
// steps zoom in.
int view_WheelSteps(int& rest, int delta);

// The zoom readout beside the grid label: the scale against the start scale,
// in percent to three significant digits.
std::string view_ZoomText(float zoom);

// Zoom keys and wheel: the next scale of the zoom ladder (view_zoom.h), and
// whether the map is redrawn (a zoom clamped to a limit is not).
constexpr float kZoomMax = 1000.0f;
constexpr float kZoomMin = 0.0001f;
struct ZoomStep {
  float zoom;
  bool redraw;
};
ZoomStep view_KeyZoomIn(float zoom);
ZoomStep view_KeyZoomOut(float zoom);
ZoomStep view_WheelZoomIn(float zoom);
ZoomStep view_WheelZoomOut(float zoom);
