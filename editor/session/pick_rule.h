// Which item a left click on the map picks: the nearest shown item, but only
// when it lies within a few pixels of the click; a click on open ground
// farther than that from every shown item picks none and clears the selection.
#pragma once

#include "core/map/map_render.h"
#include "editor/session/interaction.h"

constexpr int kPickRadius = 16;  // pixels

// The nearest shown item within kPickRadius pixels of pt, or -1.
int pick_Near(const Surface& s, const ViewState& v, const Mission& m, MousePoint pt);

// A plain left click: toggles the picked item's selection; with none near,
// every item is unselected. The picked index, or -1 when it cleared.
int pick_Click(const Surface& s, const ViewState& v, Mission& m, MousePoint pt);
