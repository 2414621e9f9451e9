// Marker labels over the map picture: every shown waypoint marker and area
// corner as a symbol large enough to see and hit, with the number of its path
// or area beside it; paths and areas in colours of their own, the path lines
// and area outlines traced again in those colours. Drawn only when the view
// asks for them (ViewState::marker_labels), after the picture itself, which
// stays byte for byte as it is without them.
#pragma once

#include <cstdint>

#include "core/map/map_render.h"

constexpr int kLabelSymbolSize = 7;  // pixels across a marker symbol

// The colour of path n's labels and of area n's; the two sets share no colour.
uint32_t map_PathLabelColour(int32_t path);
uint32_t map_AreaLabelColour(int32_t area);

// Writes a decimal number in the labels' small digits with its left top at
// (x, y), clipped to the surface, with a dark border around each digit.
void map_DrawLabelNumber(Surface& s, int x, int y, int32_t number, uint32_t colour);

// The labels of a page; the derived paths and area extents must be current.
void map_DrawMarkerLabels(Surface& s, const ViewState& v, const Mission& m);
