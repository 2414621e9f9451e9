/*
 * Turns mouse input into changes of an Interaction and tells the caller what to do next. Its tool
 * and drag fields are the shared state: move and paste start from a command, follow ia_MouseMove
 * and end with a left press, whereas rectangles, painting and zooming last from press to release.
 * ia_LeftDown and ia_RightDown return actions for the caller to perform, for example by calling
 * ia_ApplyMove, while ia_LeftUp changes the selection itself.
 */
#include "editor/session/interaction.h"

#include <algorithm>

#include "core/mission/mission_ops.h"
#include "editor/session/key_help.h"
#include "core/map/terrain.h"

MousePoint ia_MousePoint(uint32_t lparam) {
  MousePoint pt;
  // The halves are signed, since a captured mouse can report points left of or above the window:
  // 0xFFF6000A gives x 10 and y -10.
  pt.x = static_cast<int16_t>(lparam & 0xFFFFu);
  pt.y = static_cast<int16_t>((lparam >> 16) & 0xFFFFu);
  return pt;
}

bool ia_Active(const Interaction& ia) { return ia.tool != kToolNone || ia.drag != kDragNone; }

bool ia_StartMove(Interaction& ia, const Mission& page) {
  if (ia_Active(ia)) return false;
  // The anchor is the reference item's position, so the offset is how far that item travels. Zero
  // offsets make the preview start in place.
  const int ref = mission_ReferenceItem(page);
  if (ref < 0 || ref >= page.item_count) return false;
  ia.tool = kToolMove;
  ia.anchor_x = page.items[ref].x;
  ia.anchor_y = page.items[ref].y;
  ia.offset_x = ia.offset_y = 0;
  return true;
}

bool ia_StartPaste(Interaction& ia, const Mission& clipboard) {
  if (ia_Active(ia) || clipboard.item_count < 1) return false;
  ia.tool = kToolPaste;
  // With a zero anchor the offset computed in ia_MouseMove is the snapped world position itself.
  ia.anchor_x = ia.anchor_y = 0;
  ia.offset_x = ia.offset_y = 0;
  return true;
}

ToolPreview ia_Preview(const Interaction& ia, const Mission* clipboard) {
  ToolPreview p;
  if (ia.tool == kToolMove) {
    p.kind = ToolPreviewKind::kMove;
  } else if (ia.tool == kToolPaste && clipboard) {
    p.kind = ToolPreviewKind::kPaste;
    p.clipboard = clipboard;
  } else {
    return p;
  }
  p.dx = ia.offset_x;
  p.dy = ia.offset_y;
  return p;
}

void ia_SnappedWorld(const Surface& s, const ViewState& v, MousePoint pt, int32_t& x, int32_t& y) {
  map_ScreenToWorld(s, v, pt.x, pt.y, x, y);
  if (v.snap_to_grid) {
    x = map_Snap(x, v.grid_size);
    y = map_Snap(y, v.grid_size);
  }
}

LeftDownAction ia_LeftDown(Interaction& ia, bool shift, bool ctrl, const ToolState& tools, MousePoint pt) {
  switch (ia.tool) {
    case kToolNone: {
      // A press during another drag is ignored, so two drags never run at once.
      if (ia.drag != kDragNone) return LeftDownAction::kNothing;
      Gesture gesture = Gesture::kPick;
      keyhelp_GestureOf(MouseButton::kLeft, shift, ctrl, gesture);
      if (gesture == Gesture::kAddRectangle || gesture == Gesture::kRemoveRectangle) {
        ia.tool = gesture == Gesture::kAddRectangle ? kToolAddRectangle : kToolRemoveRectangle;
        ia.rect_start_x = ia.rect_corner_x = pt.x;
        ia.rect_start_y = ia.rect_corner_y = pt.y;
        return LeftDownAction::kStartRectangle;
      }
      // Insert mode takes precedence over paint mode; with neither, the press toggles an item.
      if (tools.insert_mode) return LeftDownAction::kInsert;
      if (tools.paint_mode) {
        ia.drag = kDragPaint;
        return LeftDownAction::kPaint;
      }
      return LeftDownAction::kToggle;
    }
    case kToolMove:
      return ia.drag == kDragNone ? LeftDownAction::kApplyMove : LeftDownAction::kNothing;
    case kToolPaste:
      return ia.drag == kDragNone ? LeftDownAction::kApplyPaste : LeftDownAction::kNothing;
    default:
      return LeftDownAction::kNothing;
  }
}

int ia_ToggleAt(const Surface& s, const ViewState& v, Mission& page, MousePoint pt) {
  // A negative index means no item was picked; it is passed on so the caller can tell.
  const int i = map_PickNearest(s, v, page, pt.x, pt.y);
  if (i >= 0) mission_Toggle(page, i);
  return i;
}

void ia_ApplyMove(Interaction& ia, Mission& page) {
  ia.tool = kToolNone;
  // The offsets come from the last ia_MouseMove, so the items land where the preview showed them.
  // Pasting instead works out its position from the point of the click.
  mission_MoveSelected(page, ia.offset_x, ia.offset_y, 0);
}

void ia_ApplyPaste(Interaction& ia, const Surface& s, const ViewState& v, Mission& page, const Mission& clipboard,
                   MousePoint pt) {
  ia.tool = kToolNone;
  int32_t x = 0, y = 0;
  ia_SnappedWorld(s, v, pt, x, y);
  mission_Paste(page, clipboard, x, y, 0);
}

std::vector<int> ia_ItemsInside(const Surface& s, const ViewState& v, const Mission& m, const BandRect& r) {
  // The corners come in drag order and are sorted first: dragging from (50,40) to (10,20) gives x
  // 10..50 and y 20..40. Items on the edge count as inside, and items not shown are skipped.
  const int left = std::min(r.x0, r.x1), right = std::max(r.x0, r.x1);
  const int top = std::min(r.y0, r.y1), bottom = std::max(r.y0, r.y1);
  const Projection p = map_Projection(s, v);
  std::vector<int> inside;
  for (int i = 0; i < m.item_count; ++i) {
    if (!map_ItemShown(m, i, v.show_flags)) continue;
    const int x = map_ProjectX(p, m.items[i].x), y = map_ProjectY(p, m.items[i].y);
    if (x >= left && x <= right && y >= top && y <= bottom) inside.push_back(i);
  }
  return inside;
}

namespace {

BandRect bandOf(const Interaction& ia) {
  return BandRect{ia.rect_start_x, ia.rect_start_y, ia.rect_corner_x, ia.rect_corner_y};
}

}  // namespace

LeftUpOutcome ia_LeftUp(Interaction& ia, const Surface& s, const ViewState& v, Mission& page) {
  LeftUpOutcome out;
  if (ia.tool == kToolAddRectangle || ia.tool == kToolRemoveRectangle) {
    out.action = LeftUpAction::kEndRectangle;
    // The release brings no point of its own; the corner set by the last ia_MouseMove decides.
    out.band = bandOf(ia);
    out.selected = ia.tool == kToolAddRectangle;
    out.inside = ia_ItemsInside(s, v, page, out.band);
    for (int i : out.inside) {
      if (out.selected) mission_Select(page, i);
      else mission_Unselect(page, i);
    }
    ia.tool = kToolNone;
    return out;
  }
  if (ia.drag == kDragPaint) {
    ia.drag = kDragNone;
    out.action = LeftUpAction::kEndPaint;
  }
  return out;
}

MoveOutcome ia_MouseMove(Interaction& ia, const Surface& s, ViewState& v, MousePoint pt) {
  MoveOutcome out;
  // Zooming is handled before the tools because it can start while a move or paste is pending,
  // which then resumes after the release.
  if (ia.drag == kDragZoom) {
    if (pt.x >= kZoomDragMinX && pt.x <= kZoomDragMaxX) {
      // The zoom is always worked out from the start of the drag, so rounding does not build up.
      // From x 201 to 402 it doubles; results below kMinZoom leave the view as it is.
      const float z = static_cast<float>(pt.x) / static_cast<float>(ia.x_at_drag_start) * ia.zoom_at_drag_start;
      if (z >= kMinZoom) v.zoom = z;
    }
    out.action = MoveAction::kZoom;
    return out;
  }
  if (ia.tool == kToolMove || ia.tool == kToolPaste) {
    int32_t x = 0, y = 0;
    ia_SnappedWorld(s, v, pt, x, y);
    // the offsets wrap like the 32-bit positions they are added to
    ia.offset_x = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(ia.anchor_x));
    ia.offset_y = static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(ia.anchor_y));
    out.action = ia.tool == kToolMove ? MoveAction::kMovePreview : MoveAction::kPastePreview;
    return out;
  }
  if (ia.tool == kToolAddRectangle || ia.tool == kToolRemoveRectangle) {
    // The old band has to be read before the corner changes, so the caller gets both outlines.
    out.old_band = bandOf(ia);
    ia.rect_corner_x = pt.x;
    ia.rect_corner_y = pt.y;
    out.new_band = bandOf(ia);
    out.action = MoveAction::kRubberBand;
    return out;
  }
  if (ia.drag == kDragPaint && ia.tool == kToolNone) out.action = MoveAction::kPaint;
  return out;
}

bool ia_Paint(const Surface& s, const ViewState& v, TerrainMaps& t, uint8_t character, MousePoint pt) {
  int32_t x = 0, y = 0;
  map_ScreenToWorld(s, v, pt.x, pt.y, x, y);
  // row from the negated y (row 0 is the northern edge), both by arithmetic shifts
  const int32_t neg_y = static_cast<int32_t>(0u - static_cast<uint32_t>(y));
  const int row = (neg_y >> 8) & (kTerrainSize - 1);
  // Each cell spans 256 world units. The mask wraps positions beyond the map and needs
  // kTerrainSize to be a power of two: x -1 shifts to -1 and becomes the last column.
  const int column = (x >> 8) & (kTerrainSize - 1);
  uint8_t& texel = t.character_map[row * kTerrainSize + column];
  t.character_map_changed = true;
  // False tells the caller that the cell already held this character.
  if (texel == character) return false;
  texel = character;
  return true;
}

RightDownAction ia_RightDown(Interaction& ia, bool shift, bool ctrl, float zoom, const Mission& page, MousePoint pt) {
  Gesture gesture = Gesture::kMenuOrCancel;
  keyhelp_GestureOf(MouseButton::kRight, shift, ctrl, gesture);
  if (gesture != Gesture::kMenuOrCancel) {
    if (ia.drag != kDragNone) return RightDownAction::kNothing;
    if (gesture == Gesture::kZoomDrag) {
      ia.drag = kDragZoom;
      ia.zoom_at_drag_start = zoom;
      // Setting the lowest bit keeps the start from being zero, which ia_MouseMove divides by; a
      // start at 200 becomes 201.
      ia.x_at_drag_start = pt.x | 1;
      return RightDownAction::kStartZoomDrag;
    }
    return RightDownAction::kCentre;
  }
  // Cancelling drops the tool and any drag together; a menu is offered only when nothing was
  // active.
  if (ia_Active(ia)) {
    ia.tool = kToolNone;
    ia.drag = kDragNone;
    return RightDownAction::kCancel;
  }
  return page.selected_count > 0 ? RightDownAction::kPopupItem : RightDownAction::kPopup;
}

bool ia_RightUp(Interaction& ia) {
  // Only the drag ends here; a pending move or paste keeps its tool.
  if (ia.drag != kDragZoom) return false;
  ia.drag = kDragNone;
  return true;
}

bool ia_MiddleDown(const Interaction& ia, bool shift, bool ctrl) {
  Gesture gesture = Gesture::kPick;
  // Only a drag blocks centring, so the view can be recentred while a move or paste is pending.
  return ia.drag == kDragNone && keyhelp_GestureOf(MouseButton::kMiddle, shift, ctrl, gesture) &&
         gesture == Gesture::kCentre;
}

void ia_Centre(const Surface& s, ViewState& v, MousePoint pt) {
  int32_t x = 0, y = 0;
  // The conversion depends on the present centre, so both coordinates go into locals before the
  // view is changed.
  map_ScreenToWorld(s, v, pt.x, pt.y, x, y);
  v.centre_x = x;
  v.centre_y = y;
}
