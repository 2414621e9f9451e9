/*
 * Drives the editor's mouse handling with made-up points and checks the state it leaves. A button
 * press picks an action and updates the tool and drag held in an Interaction; mouse moves then
 * update a band, zoom, preview or paint drag, and releasing the button ends a drag. Moves and
 * pastes are carried out by a separate call after the left press has named them. World coordinates
 * count 256 units per metre with y upwards, while screen y runs downwards. No window is involved:
 * a Surface over a plain pixel array supplies the size for the projection.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/item_defs.h"
#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "editor/session/interaction.h"
#include "core/map/terrain.h"
#include "tests/unit/builders.h"

namespace {

// An 800 × 600 back buffer at one pixel per metre, centred on the origin:
// the pixel (400 + a, 300 − b) shows the world point (a m, b m).
class Interact : public ::testing::Test {
 protected:
  // Declared first, so it is built before the missions below and destroyed after them.
  ItemTableOwner items_;
  void SetUp() override {
    // The buffer gets its full size before its address is passed on; resizing it later would
    // invalidate that pointer.
    pixels_.assign(static_cast<size_t>(kW) * kH, 0);
    surface_Init(s_, pixels_.data(), kW, kH);
    // Zoom is pixels per world unit, so 256 units, one metre, cover one pixel.
    v_.zoom = 1.0f / 256;
  }
  // an item shown at the pixel (px, py)
  int addAt(int px, int py, int32_t type = 2001) {
    // Inverts the projection for the starting view: pixel (300, 250) becomes x = -100 * 256 and y
    // = 50 * 256. It no longer holds once a test changes zoom or centre.
    return mission_AddNewItem(*page_, type, (px - kW / 2) * 256, (kH / 2 - py) * 256, 0);
  }
  std::vector<int> selection() const { return std::vector<int>(page_->selected, page_->selected + page_->selected_count); }
  static MousePoint at(int x, int y) { return MousePoint{x, y}; }

  static constexpr int kW = 800, kH = 600;
  ScopedMission page_;
  ScopedMission clip_;
  std::vector<uint32_t> pixels_;
  Surface s_;
  ViewState v_;
  Interaction ia_;
};

TEST_F(Interact, MousePointWordsAreSigned) {
  // The low 16 bits are x and the high 16 bits y: 0x0020 is 32 and 0x0010 is 16. Each half is
  // sign-extended by itself, which turns 0xFFFF into -1 and 0xFFFE into -2 in the case below.
  EXPECT_EQ(ia_MousePoint(0x00100020u).x, 32);
  EXPECT_EQ(ia_MousePoint(0x00100020u).y, 16);
  // a captured mouse left of and above the window
  EXPECT_EQ(ia_MousePoint(0xFFFEFFFFu).x, -1);
  EXPECT_EQ(ia_MousePoint(0xFFFEFFFFu).y, -2);
}

TEST_F(Interact, ClickSelectsWithinLessThan256Pixels) {
  addAt(400, 300);
  // The distance is round and the limit strict: the squared distance must stay below 256² = 65536.
  // So 255 pixels along an axis pick the item, 256 do not, and the two diagonal cases fall just on
  // either side.
  struct Case {
    int x, y;
    bool picked;
  } cases[] = {
      {400 + 256, 300, false}, {400 + 255, 300, true}, {400, 300 - 256, false},
      {400, 300 + 255, true},  {400 + 181, 300 + 181, true},  // 181² × 2 = 65522
      {400 + 182, 300 + 181, false},                            // 65885
  };
  for (const Case& c : cases) {
    // The click toggles, so without this a second hit would remove the item again and the count
    // would be 0.
    mission_UnselectAll(*page_);
    EXPECT_EQ(ia_ToggleAt(s_, v_, *page_, at(c.x, c.y)) == 0, c.picked) << c.x << "," << c.y;
    EXPECT_EQ(page_->selected_count, c.picked ? 1 : 0);
  }
}

TEST_F(Interact, TiesGoToTheEarlierItem) {
  addAt(390, 300);
  addAt(410, 300);
  // Both items are 10 pixels away and the lower index wins. One pixel to the right the distances
  // are 11 and 9, so the nearer item 1 is taken in spite of its index.
  EXPECT_EQ(ia_ToggleAt(s_, v_, *page_, at(400, 300)), 0);
  EXPECT_EQ(ia_ToggleAt(s_, v_, *page_, at(401, 300)), 1);
}

TEST_F(Interact, OnlyShownItemsInsideTheBackBufferArePicked) {
  const int outside = addAt(-10, 300);  // projected left of the buffer, 15 pixels from the click
  (void)outside;
  // The item is well within the picking distance, so -1 shows that being outside the buffer rules
  // it out by itself.
  EXPECT_EQ(ia_ToggleAt(s_, v_, *page_, at(5, 300)), -1);
  const int hidden = addAt(100, 100);
  page_->items[hidden].hidden = 1;
  EXPECT_EQ(ia_ToggleAt(s_, v_, *page_, at(100, 100)), -1);
  // Shown again, so that the next click can fail only because of the view flag for people.
  page_->items[hidden].hidden = 0;
  v_.show_flags &= ~kShowPeople;
  EXPECT_EQ(ia_ToggleAt(s_, v_, *page_, at(100, 100)), -1);
  EXPECT_EQ(page_->selected_count, 0);
}

TEST_F(Interact, ToggleAppendsAndRemovesWithoutClearingTheRest) {
  addAt(100, 100);
  addAt(200, 100);
  addAt(300, 100);
  ia_ToggleAt(s_, v_, *page_, at(300, 100));
  ia_ToggleAt(s_, v_, *page_, at(100, 100));
  ia_ToggleAt(s_, v_, *page_, at(200, 100));
  // The selection keeps the order of the clicks, not that of the table. Removing item 0 closes the
  // gap, and toggling it once more puts it at the end, which makes it the reference item.
  EXPECT_EQ(selection(), (std::vector<int>{2, 0, 1}));
  ia_ToggleAt(s_, v_, *page_, at(100, 100));
  EXPECT_EQ(selection(), (std::vector<int>{2, 1}));
  ia_ToggleAt(s_, v_, *page_, at(100, 100));
  EXPECT_EQ(selection(), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(mission_ReferenceItem(*page_), 0);
}

TEST_F(Interact, ScreenToWorldTruncatesTowardsZero) {
  // A click one pixel right of the middle is a third of a unit away. The fraction is dropped from
  // the whole sum, -1000 + 0.33, and not from the offset alone, which would give -1000.
  v_.zoom = 3.0f;  // three pixels per world unit
  struct Case {
    int sx, sy;
    int32_t x, y;
  } cases[] = {
      {401, 300, -999, 1000},  // -999.67 truncates to -999, not down to -1000
      {399, 301, -1000, 999},  // 999.67 to 999
      {404, 296, -998, 1001},
      {396, 304, -1001, 998},
  };
  for (const Case& c : cases) {
    // ia_Centre moves the centre, so every case has to start from the same one.
    v_.centre_x = -1000;
    v_.centre_y = 1000;
    ia_Centre(s_, v_, at(c.sx, c.sy));
    EXPECT_EQ(v_.centre_x, c.x) << c.sx;
    EXPECT_EQ(v_.centre_y, c.y) << c.sy;
  }
}

TEST_F(Interact, SnapGoesToTheNearestMultipleHalvesAwayFromZero) {
  // The grid is 512 m, so 256 m is exactly half and goes outwards on both sides of zero. 767 m is
  // just under one and a half steps and gives one step; 768 m gives two.
  const int32_t g = 512 * 256;
  struct Case {
    int32_t v, snapped;
  } cases[] = {
      {255 * 256, 0}, {256 * 256, g}, {-256 * 256, -g}, {-255 * 256, 0}, {0, 0}, {767 * 256, g}, {768 * 256, 2 * g},
  };
  for (const Case& c : cases) EXPECT_EQ(map_Snap(c.v, g), c.snapped) << c.v;

  // the mouse's world position snaps only when the view snaps
  v_.grid_size = g;
  int32_t x = 0, y = 0;
  // The point is (256 m, -255 m). With a grid size but no snapping it comes back unchanged; with
  // snapping x lies on the half and goes up to 512 m, while y falls short of it and goes to 0.
  ia_SnappedWorld(s_, v_, at(400 + 256, 300 + 255), x, y);
  EXPECT_EQ(x, 256 * 256);
  EXPECT_EQ(y, -255 * 256);
  v_.snap_to_grid = 1;
  ia_SnappedWorld(s_, v_, at(400 + 256, 300 + 255), x, y);
  EXPECT_EQ(x, g);
  EXPECT_EQ(y, 0);
}

TEST_F(Interact, LeftDownByToolAndState) {
  // The rows fix what wins when several things apply. A running zoom drag blocks the press, an
  // active move or paste tool ignores the modifiers, Shift goes before Ctrl, both go before the
  // modes, and insert goes before paint. Only painting starts a drag here; the rectangle is held
  // as a tool.
  struct Case {
    int32_t tool, drag;
    bool shift, ctrl;
    int32_t insert, paint;
    LeftDownAction action;
    int32_t tool_after, drag_after;
  } cases[] = {
      {kToolNone, kDragZoom, true, false, 0, 0, LeftDownAction::kNothing, kToolNone, kDragZoom},
      {kToolNone, kDragNone, true, true, 1, 1, LeftDownAction::kStartRectangle, kToolAddRectangle, kDragNone},
      {kToolNone, kDragNone, false, true, 1, 1, LeftDownAction::kStartRectangle, kToolRemoveRectangle, kDragNone},
      {kToolNone, kDragNone, false, false, 1, 1, LeftDownAction::kInsert, kToolNone, kDragNone},
      {kToolNone, kDragNone, false, false, 0, 1, LeftDownAction::kPaint, kToolNone, kDragPaint},
      {kToolNone, kDragNone, false, false, 0, 0, LeftDownAction::kToggle, kToolNone, kDragNone},
      {kToolMove, kDragNone, true, false, 1, 0, LeftDownAction::kApplyMove, kToolMove, kDragNone},
      {kToolMove, kDragZoom, false, false, 0, 0, LeftDownAction::kNothing, kToolMove, kDragZoom},
      {kToolPaste, kDragNone, false, true, 0, 0, LeftDownAction::kApplyPaste, kToolPaste, kDragNone},
      {kToolAddRectangle, kDragNone, false, false, 0, 0, LeftDownAction::kNothing, kToolAddRectangle, kDragNone},
  };
  for (const Case& c : cases) {
    Interaction ia;
    ia.tool = c.tool;
    ia.drag = c.drag;
    ToolState tools;
    tools.insert_mode = c.insert;
    tools.paint_mode = c.paint;
    EXPECT_EQ(ia_LeftDown(ia, c.shift, c.ctrl, tools, at(12, 34)), c.action) << c.tool << " " << c.drag;
    EXPECT_EQ(ia.tool, c.tool_after);
    EXPECT_EQ(ia.drag, c.drag_after);
    if (c.action == LeftDownAction::kStartRectangle) {
      // The start and the moving corner are both set by the press, so the band begins with no
      // size. One coordinate of each is looked at.
      EXPECT_EQ(ia.rect_start_x, 12);
      EXPECT_EQ(ia.rect_corner_y, 34);
    }
  }
}

TEST_F(Interact, ShiftDragAddsInTableOrderAndKeepsTheSelectionOrder) {
  addAt(100, 100);  // 0
  addAt(150, 120);  // 1
  addAt(200, 200);  // 2: on the border
  addAt(201, 150);  // 3: just outside
  addAt(120, 110);  // 4
  // Item 4 lies inside the band to come and item 3 outside, so the test can tell additions from
  // what was already selected.
  mission_Select(*page_, 4);
  mission_Select(*page_, 3);
  Interaction& ia = ia_;
  ASSERT_EQ(ia_LeftDown(ia, true, false, ToolState(), at(200, 200)), LeftDownAction::kStartRectangle);
  MoveOutcome m = ia_MouseMove(ia, s_, v_, at(150, 150));
  EXPECT_EQ(m.action, MoveAction::kRubberBand);
  // The outcome carries the band before and after this move, so the caller learns both areas from
  // one call.
  EXPECT_EQ(m.old_band.x1, 200);
  EXPECT_EQ(m.new_band.x1, 150);
  ia_MouseMove(ia, s_, v_, at(100, 100));  // corners in any order
  const LeftUpOutcome up = ia_LeftUp(ia, s_, v_, *page_);
  EXPECT_EQ(up.action, LeftUpAction::kEndRectangle);
  EXPECT_TRUE(up.selected);
  // The border belongs to the band: item 2 sits exactly on the corner (200, 200) and counts, while
  // item 3 at x = 201 does not.
  EXPECT_EQ(up.inside, (std::vector<int>{0, 1, 2, 4}));
  // Items 4 and 3 keep their places, and 4 is not entered twice although the band covers it. The
  // others follow in table order.
  EXPECT_EQ(selection(), (std::vector<int>{4, 3, 0, 1, 2}));
  EXPECT_EQ(ia.tool, kToolNone);

  // the same band again changes nothing
  ia_LeftDown(ia, true, false, ToolState(), at(100, 100));
  ia_MouseMove(ia, s_, v_, at(200, 200));
  ia_LeftUp(ia, s_, v_, *page_);
  EXPECT_EQ(selection(), (std::vector<int>{4, 3, 0, 1, 2}));

  // Ctrl removes only the items inside
  ia_LeftDown(ia, false, true, ToolState(), at(140, 100));
  // The band spans (140, 100) to (210, 160). Items 0 and 4 lie left of it and item 2 below it, so
  // 1 and 3 go, and the three that remain keep their order.
  ia_MouseMove(ia, s_, v_, at(210, 160));
  const LeftUpOutcome removed = ia_LeftUp(ia, s_, v_, *page_);
  EXPECT_FALSE(removed.selected);
  EXPECT_EQ(removed.inside, (std::vector<int>{1, 3}));
  EXPECT_EQ(selection(), (std::vector<int>{4, 0, 2}));
}

TEST_F(Interact, RubberBandSkipsItemsNotShown) {
  addAt(100, 100);
  const int hidden = addAt(110, 110);
  // Bit n of the mask hides layer n, so this hides layer 2 and with it the second item, although
  // both lie inside the band.
  page_->general.hidden_layers = 1 << 2;
  page_->items[hidden].layer = 2;
  EXPECT_EQ(ia_ItemsInside(s_, v_, *page_, BandRect{90, 90, 120, 120}), (std::vector<int>{0}));
}

TEST_F(Interact, ZoomDragFollowsXFrom2To1024) {
  v_.zoom = 0.01f;
  ASSERT_EQ(ia_RightDown(ia_, true, false, v_.zoom, *page_, at(100, 50)), RightDownAction::kStartZoomDrag);
  EXPECT_EQ(ia_.drag, kDragZoom);
  // The start x becomes the divisor of the zoom ratio. Setting its lowest bit turns 100 into 101
  // and keeps it from being zero when a drag starts at the left edge.
  EXPECT_EQ(ia_.x_at_drag_start, 101);  // lowest bit set
  // The new zoom is x / 101 times the zoom at the start of the drag, so x = 202 doubles it to
  // 0.02. Positions below 2 or above 1024 leave the zoom alone.
  struct Case {
    int x;
    float zoom;
  } cases[] = {
      {1, 0.01f}, {1025, 0.01f}, {0, 0.01f}, {2, 2.0f / 101 * 0.01f}, {1024, 1024.0f / 101 * 0.01f}, {202, 2.0f * 0.01f},
  };
  for (const Case& c : cases) {
    // The result is worked out from the zoom at the drag's start, not from this value. Resetting
    // it lets the ignored positions be told from one that kept an earlier result.
    v_.zoom = 0.01f;
    EXPECT_EQ(ia_MouseMove(ia_, s_, v_, at(c.x, 0)).action, MoveAction::kZoom);
    EXPECT_FLOAT_EQ(v_.zoom, c.zoom) << c.x;
  }
  // no upper limit, but never below 0.0001
  ia_.zoom_at_drag_start = 1000.0f;
  ia_MouseMove(ia_, s_, v_, at(1024, 0));
  EXPECT_GT(v_.zoom, 1000.0f);
  // 2 / 101 * 0.0001 is about 0.000002 and so below the limit. Such a result is discarded and not
  // raised to the limit, which is why the view keeps 0.5.
  ia_.zoom_at_drag_start = 0.0001f;
  v_.zoom = 0.5f;
  ia_MouseMove(ia_, s_, v_, at(2, 0));
  EXPECT_FLOAT_EQ(v_.zoom, 0.5f);
  // Returns true only when there was a zoom drag to end, so a second release reports false.
  EXPECT_TRUE(ia_RightUp(ia_));
  EXPECT_EQ(ia_.drag, kDragNone);
  EXPECT_FALSE(ia_RightUp(ia_));
}

TEST_F(Interact, RightDownByModifiersAndState) {
  // Shift comes before Ctrl and starts a zoom even during a move, leaving the tool active for
  // afterwards. While painting, Shift and Ctrl do nothing, but a plain press cancels. With nothing
  // to cancel, a popup is chosen.
  struct Case {
    int32_t tool, drag;
    bool shift, ctrl, selected;
    RightDownAction action;
    int32_t tool_after, drag_after;
  } cases[] = {
      {kToolNone, kDragNone, true, true, false, RightDownAction::kStartZoomDrag, kToolNone, kDragZoom},
      {kToolMove, kDragNone, true, false, true, RightDownAction::kStartZoomDrag, kToolMove, kDragZoom},
      {kToolNone, kDragPaint, true, false, false, RightDownAction::kNothing, kToolNone, kDragPaint},
      {kToolNone, kDragPaint, false, true, false, RightDownAction::kNothing, kToolNone, kDragPaint},
      {kToolNone, kDragNone, false, true, false, RightDownAction::kCentre, kToolNone, kDragNone},
      {kToolMove, kDragNone, false, false, true, RightDownAction::kCancel, kToolNone, kDragNone},
      {kToolPaste, kDragNone, false, false, false, RightDownAction::kCancel, kToolNone, kDragNone},
      {kToolNone, kDragPaint, false, false, false, RightDownAction::kCancel, kToolNone, kDragNone},
      {kToolNone, kDragNone, false, false, true, RightDownAction::kPopupItem, kToolNone, kDragNone},
      {kToolNone, kDragNone, false, false, false, RightDownAction::kPopup, kToolNone, kDragNone},
  };
  // The item lies close to the point pressed below. Without a selection the result is still the
  // plain popup, so the choice depends on the selection and not on what is under the mouse.
  addAt(10, 10);
  for (const Case& c : cases) {
    Interaction ia;
    ia.tool = c.tool;
    ia.drag = c.drag;
    mission_UnselectAll(*page_);
    if (c.selected) mission_Select(*page_, 0);
    EXPECT_EQ(ia_RightDown(ia, c.shift, c.ctrl, 1.0f, *page_, at(5, 5)), c.action) << c.tool << " " << c.drag;
    EXPECT_EQ(ia.tool, c.tool_after);
    EXPECT_EQ(ia.drag, c.drag_after);
  }
  EXPECT_TRUE(ia_MiddleDown(Interaction(), false, false));
  EXPECT_FALSE(ia_MiddleDown(Interaction(), true, false));
  EXPECT_FALSE(ia_MiddleDown(Interaction(), false, true));
  Interaction dragging;
  dragging.drag = kDragZoom;
  EXPECT_FALSE(ia_MiddleDown(dragging, false, false));
}

TEST_F(Interact, MoveToolMovesTheSelectionBySnappedOffset) {
  const int a = addAt(300, 300);
  const int b = addAt(350, 250);
  page_->items[a].z = 77;
  v_.snap_to_grid = 1;
  v_.grid_size = 256 * 16;  // 16 m
  EXPECT_FALSE(ia_StartMove(ia_, *page_));  // no selection
  mission_Select(*page_, b);
  mission_Select(*page_, a);
  // Item b was selected first and a last, so a at (-100 m, 0) becomes the anchor from which the
  // offset is measured.
  ASSERT_TRUE(ia_StartMove(ia_, *page_));
  EXPECT_EQ(ia_.anchor_x, page_->items[a].x);  // the reference item, selected last
  EXPECT_FALSE(ia_StartMove(ia_, *page_));
  // page_ stands in for a clipboard that holds items, so the refusal can only come from the move
  // already running.
  EXPECT_FALSE(ia_StartPaste(ia_, *page_));
  EXPECT_TRUE(ia_Active(ia_));

  // the mouse at (+107 m, +9 m) from the origin snaps to (112 m, 16 m)
  EXPECT_EQ(ia_MouseMove(ia_, s_, v_, at(507, 291)).action, MoveAction::kMovePreview);
  // The anchor is snapped, not the distance: from (-100 m, 0) to (112 m, 16 m) the offset is 212 m
  // and 16 m.
  const int32_t dx = 112 * 256 - page_->items[a].x, dy = 16 * 256 - page_->items[a].y;
  EXPECT_EQ(ia_.offset_x, dx);
  EXPECT_EQ(ia_.offset_y, dy);
  const ToolPreview p = ia_Preview(ia_, clip_.get());
  EXPECT_EQ(p.kind, ToolPreviewKind::kMove);
  EXPECT_EQ(p.dx, dx);

  const int32_t bx = page_->items[b].x, by = page_->items[b].y;
  // Pressed far from the last mouse position on purpose: the move applies the offset stored by
  // ia_MouseMove and does not look at this point.
  ASSERT_EQ(ia_LeftDown(ia_, false, false, ToolState(), at(0, 0)), LeftDownAction::kApplyMove);
  ia_ApplyMove(ia_, *page_);
  EXPECT_EQ(page_->items[a].x, 112 * 256);
  EXPECT_EQ(page_->items[a].y, 16 * 256);
  EXPECT_EQ(page_->items[a].z, 77);
  // Item b takes the same offset and is not snapped itself. It goes from (-50 m, 50 m) to (162 m,
  // 66 m), off the 16 m grid, so the items keep their distances.
  EXPECT_EQ(page_->items[b].x, bx + dx);
  EXPECT_EQ(page_->items[b].y, by + dy);
  EXPECT_FALSE(ia_Active(ia_));
  EXPECT_EQ(ia_Preview(ia_, clip_.get()).kind, ToolPreviewKind::kNone);
}

TEST_F(Interact, RightClickDuringAMoveMovesNothing) {
  const int a = addAt(300, 300);
  mission_Select(*page_, a);
  const int32_t x = page_->items[a].x;
  ASSERT_TRUE(ia_StartMove(ia_, *page_));
  // Moving the mouse changes only the offset kept in the Interaction. The items are not touched
  // before ia_ApplyMove, so cancelling has nothing to put back.
  ia_MouseMove(ia_, s_, v_, at(500, 100));
  EXPECT_EQ(ia_RightDown(ia_, false, false, v_.zoom, *page_, at(500, 100)), RightDownAction::kCancel);
  EXPECT_EQ(page_->items[a].x, x);
  EXPECT_FALSE(ia_Active(ia_));
  EXPECT_EQ(ia_Preview(ia_, clip_.get()).kind, ToolPreviewKind::kNone);
}

TEST_F(Interact, PasteLandsTheReferenceItemOnTheClickedPoint) {
  const int a = addAt(300, 300);
  const int b = addAt(310, 300);
  page_->items[a].z = 5;
  page_->items[a].hidden = 1;
  mission_Select(*page_, a);
  mission_Select(*page_, b);
  mission_CopyCommand(*page_, *clip_);
  // Set after the copy, so the pasted items can get layer 4 only from the page at the time of
  // pasting, not from the clipboard.
  page_->general.default_layer = 4;

  ScopedMission empty;
  EXPECT_FALSE(ia_StartPaste(ia_, *empty));
  ASSERT_TRUE(ia_StartPaste(ia_, *clip_));
  EXPECT_EQ(ia_MouseMove(ia_, s_, v_, at(600, 100)).action, MoveAction::kPastePreview);
  // Pixel (600, 100) is the world point (200 m, 200 m), and for a paste the offset equals that
  // point.
  EXPECT_EQ(ia_.offset_x, 200 * 256);
  EXPECT_EQ(ia_.offset_y, 200 * 256);
  const ToolPreview p = ia_Preview(ia_, clip_.get());
  EXPECT_EQ(p.kind, ToolPreviewKind::kPaste);
  EXPECT_EQ(p.clipboard, clip_.get());

  ASSERT_EQ(ia_LeftDown(ia_, false, false, ToolState(), at(600, 100)), LeftDownAction::kApplyPaste);
  ia_ApplyPaste(ia_, s_, v_, *page_, *clip_, at(600, 100));
  ASSERT_EQ(page_->item_count, 4);
  EXPECT_EQ(selection(), (std::vector<int>{2, 3}));
  EXPECT_EQ(page_->items[3].x, 200 * 256);  // the reference item of the copy
  EXPECT_EQ(page_->items[3].y, 200 * 256);
  // Item a stood 10 m left of the reference item b, so its copy lands at 190 m when b's copy lands
  // at 200 m. The copy is shown although a was hidden, and its id is one more than its index.
  EXPECT_EQ(page_->items[2].x, 190 * 256);
  EXPECT_EQ(page_->items[2].z, 5);
  EXPECT_EQ(page_->items[2].hidden, 0);
  EXPECT_EQ(page_->items[2].layer, 4);
  EXPECT_EQ(page_->items[2].id, 3);
  EXPECT_FALSE(ia_Active(ia_));
}

TEST_F(Interact, PasteIntoAFullTableAddsNothing) {
  const int a = addAt(300, 300);
  mission_Select(*page_, a);
  // The copy has to be taken before the page is filled; after that the clipboard still holds one
  // item while the page has room for none.
  mission_CopyCommand(*page_, *clip_);
  while (page_->item_count < kMaxItems) addAt(1, 1);
  const int32_t last_x = page_->items[kMaxItems - 1].x;
  // Starting succeeds since only the clipboard is asked. That the page is full shows when the
  // paste is applied: the table stays as it was and nothing is left selected.
  ASSERT_TRUE(ia_StartPaste(ia_, *clip_));
  ia_ApplyPaste(ia_, s_, v_, *page_, *clip_, at(600, 100));
  EXPECT_EQ(page_->item_count, kMaxItems);
  EXPECT_EQ(page_->items[kMaxItems - 1].x, last_x);
  EXPECT_EQ(page_->selected_count, 0);
}

TEST_F(Interact, PaintingMarksTheMapChangedButInvalidatesOnlyOnChange) {
  std::unique_ptr<TerrainMaps> t = terrain_NewMaps();
  t->character_map_changed = false;
  // (−3.5 m, +2.5 m): row (−y >> 8) & 1023 = 1021, column (x >> 8) & 1023 = 1020
  v_.zoom = 1.0f;
  // One pixel is now one world unit, so 896 and 640 pixels are 3.5 m and 2.5 m. The point lies
  // outside the buffer, and painting there still works.
  const MousePoint pt = at(400 - 896, 300 - 640);
  int32_t x = 0, y = 0;
  map_ScreenToWorld(s_, v_, pt.x, pt.y, x, y);
  ASSERT_EQ(x, -896);
  ASSERT_EQ(y, 640);
  // The shift rounds down: -640 >> 8 is -3 and -896 >> 8 is -4. The mask wraps these to 1021 and
  // 1020, so the map repeats beyond its edges.
  const int texel = 1021 * kTerrainSize + 1020;
  t->character_map[texel] = 3;
  EXPECT_TRUE(ia_Paint(s_, v_, *t, 9, pt));
  EXPECT_EQ(t->character_map[texel], 9);
  EXPECT_TRUE(t->character_map_changed);
  // Cleared to show that painting the same value again sets the flag once more, while the return
  // value says that no texel changed.
  t->character_map_changed = false;
  EXPECT_FALSE(ia_Paint(s_, v_, *t, 9, pt));
  EXPECT_TRUE(t->character_map_changed);
}

TEST_F(Interact, PaintDragRunsFromLeftDownToLeftUp) {
  ToolState tools;
  tools.paint_mode = 1;
  // These calls get no terrain: they only report that painting is due and keep the drag state. The
  // state ends with the button, so the next move and a second release both report nothing.
  ASSERT_EQ(ia_LeftDown(ia_, false, false, tools, at(1, 1)), LeftDownAction::kPaint);
  EXPECT_EQ(ia_MouseMove(ia_, s_, v_, at(2, 2)).action, MoveAction::kPaint);
  EXPECT_EQ(ia_LeftUp(ia_, s_, v_, *page_).action, LeftUpAction::kEndPaint);
  EXPECT_EQ(ia_MouseMove(ia_, s_, v_, at(3, 3)).action, MoveAction::kNothing);
  EXPECT_EQ(ia_LeftUp(ia_, s_, v_, *page_).action, LeftUpAction::kNothing);
}

}  // namespace
