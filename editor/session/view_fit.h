// Views worked out from the page: Zoom to Fit (the whole mission in the map
// with a margin), the world point at a map pixel for the status bar, and the
// Measure tool's distance and heading.
#pragma once

#include <cstdint>
#include <string>

#include "core/map/view_state.h"
#include "core/mission/mission.h"

constexpr int kFitMargin = 24;        // pixels kept free around the items
constexpr float kFitMaxZoom = 0.25f;  // a single item or a tight group is not blown up past this

// Centres the view on the items' bounding box and sets the largest zoom that
// shows all of them in a map of width × height pixels. Without items the view
// goes back to the start centre and zoom. The limits are those of the keys.
void view_FitItems(ViewState& v, const Mission& m, int width, int height);

// The view that centres an item at the same zoom.
void view_CentreOn(ViewState& v, int32_t x, int32_t y);

// "Distance 123.4 m, heading 45°": from (x0, y0) to (x1, y1) in 1/256 m; the
// heading in whole degrees clockwise from north.
double measure_Distance(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int measure_Heading(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
std::string measure_Text(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// The status bar's parts: "X 12.5 m, Y -3.0 m", "Zoom 100 %", "3 selected".
std::string status_PositionText(int32_t x, int32_t y);
std::string status_ZoomText(float zoom);
std::string status_SelectionText(int selected);
