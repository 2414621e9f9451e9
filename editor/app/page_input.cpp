// The map window's mouse: the procedure turns each mouse message into the
// interaction's decisions and draws what they answer.
#include "editor/app/page_input.h"

#include "editor/app/comforts.h"
#include "editor/session/pick_rule.h"

#include <cstdlib>

#include "editor/app/item_dialogs.h"
#include "editor/forms/item_forms.h"
#include "core/mission/mission_ops.h"
#include "editor/resources/resource.h"
#include "editor/session/interaction.h"
#include "editor/app/keys.h"
#include "core/map/terrain.h"
#include "editor/app/history_steps.h"

namespace {

// Fetched from app_Get() and not from a parameter, which is why page_ToolActive and
// page_DragActive can ignore their argument.
Interaction& state() { return app_Get().session.interaction; }

// The popup menus' commands that go on to the main window; the rest are ignored.
const WPARAM kForwarded[] = {CMD_COPY,         CMD_NUMERIC_MOVE,    CMD_EXIT,         CMD_CUT,
                             CMD_PASTE,        CMD_DELETE,          CMD_INSERT_MODE,  CMD_MOVE,
                             CMD_UNHIDE_ALL,   CMD_HIDE_SELECTED,   CMD_HIDE_UNSELECTED,
                             CMD_VIEW_BY_TYPE, CMD_VIEW_BY_SIDE,    CMD_SELECT_TYPE,
                             CMD_ITEM_ATTRIBUTES};

// Combined with the pixels below by exclusive-or, so this is the colour seen only over black. Over
// white (255, 255, 255) the line becomes (255, 255, 55), since 255 xor 200 is 55.
constexpr COLORREF kRubberBandColour = RGB(0, 0, 200);

// The key state comes from the mouse message itself, so it is that of the moment of the click even
// when the message is handled late.
bool shiftHeld(WPARAM wp) { return (wp & MK_SHIFT) != 0; }
bool ctrlHeld(WPARAM wp) { return (wp & MK_CONTROL) != 0; }

Mission& page(EditorApp& a) { return session_CurrentMission(a.session); }
const Surface& surface(const EditorApp& a) { return a.surface; }

// Expensive redraws wait while the mouse has moved again.
bool moreMouseMovesQueued() { return (HIWORD(GetQueueStatus(QS_MOUSEMOVE)) & QS_MOUSEMOVE) != 0; }

// Copies the buffer as it stands, without redrawing the map. Whatever drawItems or showPreview has
// just put there becomes visible, and a rubber band, which exists only in the window, is covered.
void blitBackBuffer(EditorApp& a, HWND w) {
  WindowDc dc(w);
  if (dc.get()) win_BlitDibSurface(a.back_buffer, dc.get(), 0, 0);
}

// Drawn twice with exclusive-or, the band is gone again.
void drawBand(HWND w, const BandRect& r) {
  WindowDc dc(w);
  if (!dc.get()) return;
  GdiObject pen(CreatePen(PS_SOLID, 1, kRubberBandColour));
  SelectInDc use_pen(dc.get(), pen.get());
  SetROP2(dc.get(), R2_XORPEN);
  // Polyline does not close a figure by itself, so the first corner is repeated as the fifth
  // point.
  const POINT corners[5] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}, {r.x0, r.y0}};
  Polyline(dc.get(), corners, 5);
  SetROP2(dc.get(), R2_COPYPEN);
}

// Draws the items into the back buffer, in the preview colour or in their own.
void drawItems(EditorApp& a, const std::vector<int>& items, bool preview) {
  // Only the back buffer changes here; the callers follow with blitBackBuffer to bring the items
  // to the window.
  const Surface& s = surface(a);
  if (!a.back_buffer.bitmap) return;
  const ViewState& v = a.session.view;
  const Projection p = map_Projection(s, v);
  for (int i : items) map_DrawItem(a.surface, p, v, page(a), i, preview);
}

void centreOn(EditorApp& a, MousePoint pt) {
  ia_Centre(surface(a), a.session.view, pt);
  app_InvalidateCenterInfo(a);
  app_RedrawMap(a);
}

// The insertion of an insert-mode click: the snapped point, the dialog's
// choice, the new item with its models and facing.
void insertAt(EditorApp& a, MousePoint pt) {
  // Opened before the dialog and before any change, and alive until whichever return is taken, so
  // the whole insertion lies inside it.
  EditScope change(a, EditKind::kInsert);
  int32_t x = 0, y = 0;
  ia_SnappedWorld(surface(a), a.session.view, pt, x, y);
  const InsertItemState& st = dlg_InsertItem(a);
  if (st.cancelled) return;
  Mission& m = page(a);
  // A negative result means that no item was added, so there are no models to load and nothing new
  // to draw.
  if (form_InsertItem(m, st, x, y, 0, static_cast<uint32_t>(std::rand())) < 0) return;
  // The models are loaded before the redraw, which is the first to draw the new item.
  app_LoadModels(a, m);
  app_RedrawMap(a);
}

void paintAt(EditorApp& a, HWND w, MousePoint pt) {
  Page& p = session_Current(a.session);
  if (!p.terrain) return;
  // the character the page's strip viewer chose
  const uint8_t character = static_cast<uint8_t>(p.strip.current_character);
  // The window is only invalidated, not redrawn at once. Windows delivers WM_PAINT when no other
  // messages wait, so several points of a quick stroke can share one redraw.
  if (ia_Paint(surface(a), a.session.view, *p.terrain, character, pt)) InvalidateRect(w, nullptr, FALSE);
}

void onLeftDown(EditorApp& a, HWND w, WPARAM wp, LPARAM lp) {
  Interaction& ia = state();
  const MousePoint pt = ia_MousePoint(static_cast<uint32_t>(lp));
  // ia_LeftDown decides from the keys, the tool mode and the running interaction what the press
  // means; the cases below only carry it out.
  switch (ia_LeftDown(ia, shiftHeld(wp), ctrlHeld(wp), a.session.tool, pt)) {
    case LeftDownAction::kStartRectangle:
      // With the capture, moves and the button's release reach this window even outside its area.
      // onLeftUp gives it back when the rectangle ends.
      SetCapture(w);
      break;
    case LeftDownAction::kInsert:
      insertAt(a, pt);
      break;
    case LeftDownAction::kPaint:
      edit_BeginStroke(a);  // the stroke becomes one step when the button comes up
      paintAt(a, w, pt);
      break;
    case LeftDownAction::kToggle: {
      // within reach of an item: it is toggled; on open ground the selection is cleared
      const bool had_selection = page(a).selected_count > 0;
      // The pick changes the selection, so had_selection has to be read before it. A negative
      // index means open ground.
      const int i = pick_Click(surface(a), a.session.view, page(a), pt);
      if (i >= 0) {
        // One item changed, so it alone is drawn over the old picture, in the colour of its new
        // state. Clearing a selection can change many items and takes the full redraw below, which
        // is skipped when nothing was selected.
        drawItems(a, {i}, mission_IsSelected(page(a), i));
        blitBackBuffer(a, w);
      } else if (had_selection) {
        app_RedrawMap(a);
      }
      app_RefreshInfo(a);
      status_Update(a);
      break;
    }
    case LeftDownAction::kApplyMove: {
      EditScope change(a, EditKind::kMove);
      // No mouse point is passed: the move uses what earlier mouse moves left in the interaction,
      // whereas the paste below also takes the point of the click.
      ia_ApplyMove(ia, page(a));
      app_RedrawMap(a);
      app_RefreshInfo(a);
      break;
    }
    case LeftDownAction::kApplyPaste: {
      EditScope change(a, EditKind::kPaste);
      ia_ApplyPaste(ia, surface(a), a.session.view, page(a), *a.session.clipboard, pt);
      app_RedrawMap(a);
      app_RefreshInfo(a);
      break;
    }
    case LeftDownAction::kNothing:
      break;
  }
}

// Shows the selection of source at the interaction's current offset: the page itself for a move,
// the clipboard for a paste. The overlay is drawn over the present picture and copied first, then
// a full paint replaces it.
void showPreview(EditorApp& a, HWND w, const Mission& source) {
  if (a.back_buffer.bitmap) {
    const Surface& s = surface(a);
    const Interaction& ia = state();
    map_DrawSelectionOverlay(a.surface, map_Projection(s, a.session.view), a.session.view, source,
                             ia.offset_x, ia.offset_y);
    blitBackBuffer(a, w);
  }
  // the paint redraws the map with the preview
  InvalidateRect(w, nullptr, FALSE);
  // Forces the paint now instead of when the queue is empty; paintMap then draws the map together
  // with page_Preview.
  UpdateWindow(w);
}

void onMouseMove(EditorApp& a, HWND w, LPARAM lp) {
  const MousePoint pt = ia_MousePoint(static_cast<uint32_t>(lp));
  // The interaction takes in each move, even when the drawing for it is skipped below. The last
  // move in the queue therefore draws the final position.
  const MoveOutcome out = ia_MouseMove(state(), surface(a), a.session.view, pt);
  switch (out.action) {
    case MoveAction::kZoom:
      app_UpdateZoomText(a);
      // The zoom text follows each move; only the map waits.
      if (!moreMouseMovesQueued()) app_RedrawMap(a);
      break;
    case MoveAction::kMovePreview:
      if (!moreMouseMovesQueued()) showPreview(a, w, page(a));
      break;
    case MoveAction::kPastePreview:
      if (!moreMouseMovesQueued()) showPreview(a, w, *a.session.clipboard);
      break;
    case MoveAction::kRubberBand:
      // The old band is drawn again to erase it, then the new one is put up. The last band stays
      // in the window until onLeftUp removes it the same way.
      drawBand(w, out.old_band);
      drawBand(w, out.new_band);
      break;
    case MoveAction::kPaint:
      paintAt(a, w, pt);
      break;
    case MoveAction::kNothing:
      break;
  }
}

void onLeftUp(EditorApp& a, HWND w) {
  // Called on each release, whatever the press had started, and before the early return below,
  // because a paint stroke does not end in kEndRectangle.
  edit_EndStroke(a);
  const LeftUpOutcome out = ia_LeftUp(state(), surface(a), a.session.view, page(a));
  if (out.action != LeftUpAction::kEndRectangle) return;
  // Erases the last band; the items inside are then drawn in the colour of their new state,
  // without redrawing the whole map.
  drawBand(w, out.band);
  drawItems(a, out.inside, out.selected);
  blitBackBuffer(a, w);
  app_RefreshInfo(a);
  ReleaseCapture();
}

void onRightDown(EditorApp& a, HWND w, WPARAM wp, LPARAM lp) {
  const MousePoint pt = ia_MousePoint(static_cast<uint32_t>(lp));
  const RightDownAction action = ia_RightDown(state(), shiftHeld(wp), ctrlHeld(wp), a.session.view.zoom, page(a), pt);
  switch (action) {
    case RightDownAction::kStartZoomDrag:
      SetCapture(w);
      break;
    case RightDownAction::kCentre:
      centreOn(a, pt);
      break;
    case RightDownAction::kCancel:
      // The test is needed because the move and paste tools start from commands and take no
      // capture.
      if (GetCapture() == w) ReleaseCapture();  // a cancelled rubber band lets the mouse go
      app_InvalidateMap(a);
      break;
    case RightDownAction::kPopupItem:
    case RightDownAction::kPopup: {
      HMENU menu = action == RightDownAction::kPopupItem ? a.mouse_menu_item : a.mouse_menu;
      if (!menu) break;
      POINT screen = {pt.x, pt.y};
      // Mouse messages give window coordinates, but TrackPopupMenu expects those of the screen.
      ClientToScreen(w, &screen);
      // This window owns the menu, so the chosen command comes back to it as WM_COMMAND and goes
      // through onCommand.
      TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, w, nullptr);
      break;
    }
    case RightDownAction::kNothing:
      break;
  }
}

void onRightUp(EditorApp& a) {
  // False when the release ends nothing; then there is neither a capture to give back nor a map to
  // redraw.
  if (!ia_RightUp(state())) return;
  if (!a.session.tool.hold) app_RedrawMap(a);
  ReleaseCapture();
}

void onCommand(EditorApp& a, WPARAM wp, LPARAM lp) {
  for (WPARAM id : kForwarded) {
    // The whole wParam is compared, not just its low word. A menu choice has a high word of 0 and
    // matches; an accelerator has 1 there and would not.
    if (wp != id) continue;
    if (a.main) SendMessageA(a.main, WM_COMMAND, wp, lp);
    return;
  }
}

}  // namespace

bool page_HandleMessage(EditorApp& a, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  result = 0;
  switch (msg) {
    case WM_LBUTTONDOWN:
      onLeftDown(a, w, wp, lp);
      return true;
    case WM_LBUTTONDBLCLK:  // a second press: in insert mode the dialog opens again
      // The window class asks for double clicks, so Windows sends this message in place of the
      // second press. Sending it on as WM_LBUTTONDOWN takes it through the whole window procedure,
      // including the steps that come before this function.
      SendMessageA(w, WM_LBUTTONDOWN, wp, lp);
      return true;
    case WM_MOUSEMOVE:
      onMouseMove(a, w, lp);
      return true;
    case WM_LBUTTONUP:
      onLeftUp(a, w);
      return true;
    case WM_RBUTTONDOWN:
      onRightDown(a, w, wp, lp);
      return true;
    case WM_RBUTTONUP:
      onRightUp(a);
      return true;
    case WM_MBUTTONDOWN:
      if (ia_MiddleDown(state(), shiftHeld(wp), ctrlHeld(wp))) centreOn(a, ia_MousePoint(static_cast<uint32_t>(lp)));
      return true;
    // Handled without any action, which keeps these messages from the default procedure.
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
      return true;
    case WM_COMMAND:
      onCommand(a, wp, lp);
      return true;
    case WM_MOUSEWHEEL:
      keys_OnMouseWheel(a, wp, lp);
      return true;
    default:
      return false;
  }
}

ToolPreview page_Preview(const EditorApp& a) { return ia_Preview(state(), a.session.clipboard.get()); }

bool page_ToolActive(const EditorApp&) { return ia_Active(state()); }

bool page_DragActive(const EditorApp&) { return state().drag != kDragNone; }

void page_StartMove(EditorApp& a) { ia_StartMove(state(), page(a)); }

void page_StartPaste(EditorApp& a) {
  // Without a clipboard the tool does not start, so the paste cases above can rely on one being
  // there.
  if (a.session.clipboard) ia_StartPaste(state(), *a.session.clipboard);
}
