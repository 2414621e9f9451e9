// The map window's mouse as plain decisions: the interaction state record and
// what each button and each move does to it, to the page's selection and items,
// to the view and to the character map. The window procedure only turns
// messages into these calls and draws what they answer.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mission/mission.h"
#include "core/map/map_render.h"
#include "core/map/view_state.h"

struct TerrainMaps;

// Tools of the map; 0 is none.
enum : int32_t {
  kToolNone = 0,
  kToolAddRectangle = 3,     // Shift-drag: adds the items inside to the selection
  kToolRemoveRectangle = 4,  // Ctrl-drag: removes them
  kToolMove = 9,
  kToolPaste = 11,
};

// Drags with a button held; 0 is none.
enum : int32_t {
  kDragNone = 0,
  kDragZoom = 2,    // Shift and the right button
  kDragPaint = 15,  // the left button in paint mode
};

constexpr float kMinZoom = 0.0001f;
constexpr int kZoomDragMinX = 2;
constexpr int kZoomDragMaxX = 1024;

// One process-wide record.
struct Interaction {
  int32_t tool = kToolNone;
  int32_t drag = kDragNone;
  int32_t rect_start_x = 0, rect_start_y = 0;    // window pixel where the rectangle began
  int32_t rect_corner_x = 0, rect_corner_y = 0;  // its current opposite corner
  int32_t anchor_x = 0, anchor_y = 0;            // world position the offsets are measured from
  int32_t offset_x = 0, offset_y = 0;            // current tool offset; heights are never offset
  float zoom_at_drag_start = 0.0f;
  int32_t x_at_drag_start = 1;  // with its lowest bit set, never 0
};

struct MousePoint {
  int x = 0, y = 0;
};

// The mouse position of a mouse message's parameter: the low and high words as
// signed 16-bit values, so that a captured mouse left or above the window has a
// negative position.
MousePoint ia_MousePoint(uint32_t lparam);

// A tool or a drag is running.
bool ia_Active(const Interaction& ia);

// The move tool (command 184): only with a selection and nothing active; anchored
// at the reference item. False when refused.
bool ia_StartMove(Interaction& ia, const Mission& page);
// The paste tool (command 161): only with items in the clipboard and nothing active.
bool ia_StartPaste(Interaction& ia, const Mission& clipboard);
// The preview the map draws over the page while the move or paste tool runs.
ToolPreview ia_Preview(const Interaction& ia, const Mission* clipboard);

// The world position of a window pixel, snapped to the grid when the view snaps.
void ia_SnappedWorld(const Surface& s, const ViewState& v, MousePoint pt, int32_t& x, int32_t& y);

// ---- left button

enum class LeftDownAction { kNothing, kStartRectangle, kInsert, kPaint, kToggle, kApplyMove, kApplyPaste };
// Decides what a left press does. Starting a rectangle or painting changes the
// state here; the other actions are run by the calls below.
LeftDownAction ia_LeftDown(Interaction& ia, bool shift, bool ctrl, const ToolState& tools, MousePoint pt);

// Toggles the selection of the nearest shown item; its index, or -1 when no
// item is near enough (nothing changes then).
int ia_ToggleAt(const Surface& s, const ViewState& v, Mission& page, MousePoint pt);
// Ends the move tool: every selected item moves by the current offset, z unchanged.
void ia_ApplyMove(Interaction& ia, Mission& page);
// Ends the paste tool: the clipboard's items land at the snapped point, relative
// to the copy's reference item, and become the selection.
void ia_ApplyPaste(Interaction& ia, const Surface& s, const ViewState& v, Mission& page, const Mission& clipboard,
                   MousePoint pt);

struct BandRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum class LeftUpAction { kNothing, kEndRectangle, kEndPaint };
struct LeftUpOutcome {
  LeftUpAction action = LeftUpAction::kNothing;
  BandRect band;             // the rubber band to erase
  bool selected = false;     // the items inside are now selected (else unselected)
  std::vector<int> inside;   // the shown items inside the band, in table order
};
// Ends a rectangle (adding or removing the shown items inside it) or painting.
LeftUpOutcome ia_LeftUp(Interaction& ia, const Surface& s, const ViewState& v, Mission& page);

// The shown items whose projected position lies inside the rectangle, borders
// included, corners in any order.
std::vector<int> ia_ItemsInside(const Surface& s, const ViewState& v, const Mission& m, const BandRect& r);

// ---- mouse move

enum class MoveAction { kNothing, kZoom, kMovePreview, kPastePreview, kRubberBand, kPaint };
struct MoveOutcome {
  MoveAction action = MoveAction::kNothing;
  BandRect old_band, new_band;  // kRubberBand: erase the old, draw the new
};
// Follows the mouse: the zoom drag (view.zoom changes), the move and paste
// offsets, the rubber band's corner. Painting is run by ia_Paint.
MoveOutcome ia_MouseMove(Interaction& ia, const Surface& s, ViewState& v, MousePoint pt);

// Paints the current character into the character map at the mouse. Always
// marks the map changed; true when a texel changed (the map needs painting).
bool ia_Paint(const Surface& s, const ViewState& v, TerrainMaps& t, uint8_t character, MousePoint pt);

// ---- right and middle buttons

enum class RightDownAction { kNothing, kStartZoomDrag, kCentre, kCancel, kPopupItem, kPopup };
// kPopupItem: the page has selected items (MouseMenuItem), kPopup: it has none (MouseMenu).
RightDownAction ia_RightDown(Interaction& ia, bool shift, bool ctrl, float zoom, const Mission& page, MousePoint pt);
// True when a zoom drag ended.
bool ia_RightUp(Interaction& ia);
// True when the middle button centres the view.
bool ia_MiddleDown(const Interaction& ia, bool shift, bool ctrl);
// The view centre becomes the world position of the pixel (not snapped).
void ia_Centre(const Surface& s, ViewState& v, MousePoint pt);

