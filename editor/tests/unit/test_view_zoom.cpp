// The zoom ladder, the zoom about the cursor and the wheel; the mouse gesture
// table and the texts of Keys and Mouse; where the save and export dialogs start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/mission/mission.h"
#include "editor/session/file_start.h"
#include "editor/session/key_help.h"
#include "core/map/map_render.h"
#include "editor/session/view_zoom.h"
#include "tests/unit/builders.h"

namespace {

// Calls the helpers directly and compares what they return, without opening a window. The ladder
// tests feed each returned scale into the next call, while the cursor test takes a view through
// map_ScreenToWorld, view_ZoomAbout and map_Projection to see where a world point lands. Several
// tests walk a local table of cases, so a new case is usually one more row. The tests keep no
// variables in common, but the wording checks depend on the text table in force, which two of them
// replace through a local DefaultTexts after checking the default wording.
TEST(ZoomLadder, StepsInThenOutReturnToTheSameScaleExactly) {
  float high = kZoomStart;
  for (int i = 0; i < 26; ++i) high = view_ZoomUp(high);  // some 8.7 doublings up
  for (float start : {kZoomStart, view_ZoomUp(kZoomStart), view_ZoomDown(view_ZoomDown(kZoomStart)), high}) {
    float z = start;
    for (int i = 0; i < 3; ++i) z = view_WheelZoomIn(z).zoom;
    EXPECT_GT(z, start);
    for (int i = 0; i < 3; ++i) z = view_WheelZoomOut(z).zoom;
    // The comparison is exact on purpose: a ladder that multiplied and divided the running scale
    // would gather rounding error and could miss the start by a last digit.
    EXPECT_EQ(z, start);
    // The reverse order, out before in, makes the rungs below the start return exactly too.
    for (int i = 0; i < 5; ++i) z = view_WheelZoomOut(z).zoom;
    for (int i = 0; i < 5; ++i) z = view_WheelZoomIn(z).zoom;
    EXPECT_EQ(z, start);
  }
  // three steps (wheel notches) make a doubling; a scale off the ladder steps onto it
  float z = kZoomStart;
  for (int i = 0; i < kZoomStepsPerDoubling; ++i) z = view_ZoomUp(z);
  EXPECT_FLOAT_EQ(z, 2 * kZoomStart);
  // a scale off the ladder (after a zoom drag) steps onto the ladder on either side
  const float off = 0.0013f;
  // The rung above 0.0013 steps down to the rung below it, so the two are neighbours and an
  // off-ladder start skips no rung.
  EXPECT_EQ(view_ZoomDown(view_ZoomUp(off)), view_ZoomDown(off));
  EXPECT_LT(view_ZoomDown(off), off);
  EXPECT_GT(view_ZoomUp(off), off);
}

TEST(ZoomLadder, StepsPastALimitStopAtItWithoutARedraw) {
  // 999 lies less than one step below kZoomMax, so a full step would overshoot and the result is
  // cut to the limit. The scale does change a little, yet redraw stays false.
  const ZoomStep in = view_WheelZoomIn(999.0f);
  EXPECT_EQ(in.zoom, kZoomMax);
  EXPECT_FALSE(in.redraw);
  const ZoomStep out = view_WheelZoomOut(0.000101f);
  EXPECT_EQ(out.zoom, kZoomMin);
  EXPECT_FALSE(out.redraw);
  // from a limit the ladder goes on
  const ZoomStep back = view_WheelZoomOut(kZoomMax);
  EXPECT_TRUE(back.redraw);
  EXPECT_LT(back.zoom, kZoomMax);
  // The limit need not be a rung itself: one step out and one step in must still end on exactly
  // kZoomMax.
  EXPECT_EQ(view_WheelZoomIn(back.zoom).zoom, kZoomMax);
  EXPECT_GT(view_WheelZoomIn(kZoomMin).zoom, kZoomMin);
}

TEST(ZoomAbout, ThePointUnderTheCursorStaysAndTheCentreMovesTowardsIt) {
  std::vector<uint32_t> pixels(800 * 600);
  Surface s;
  ASSERT_TRUE(surface_Init(s, pixels.data(), 800, 600));
  struct Case {
    int x, y;
    int32_t centre_x, centre_y;
    float zoom;
  };
  // An off-centre pixel, a pixel near a corner with a far-off centre, and the exact middle of the
  // 800 x 600 surface, which is the special case below.
  const Case cases[] = {{650, 120, 0, 0, kZoomStart}, {10, 590, -90000, 400000, 0.02f}, {400, 300, 512, -512, 3.0f}};
  for (const Case& c : cases) {
    for (bool in : {true, false}) {
      ViewState v;
      v.centre_x = c.centre_x;
      v.centre_y = c.centre_y;
      v.zoom = c.zoom;
      int32_t wx = 0, wy = 0;
      // The world point has to be read before the zoom, since it is the fixed point that both
      // later checks measure against.
      map_ScreenToWorld(s, v, c.x, c.y, wx, wy);
      // Widening to 64 bits before subtracting keeps the difference of two 32-bit coordinates from
      // overflowing.
      const int64_t before = std::llabs(static_cast<int64_t>(wx) - v.centre_x) + std::llabs(static_cast<int64_t>(wy) - v.centre_y);
      view_ZoomAbout(v, s.width, s.height, c.x, c.y, in ? view_ZoomUp(c.zoom) : view_ZoomDown(c.zoom));
      const Projection p = map_Projection(s, v);
      // World points and pixels are whole numbers, so rounding may move the point by one pixel.
      EXPECT_NEAR(map_ProjectX(p, wx), c.x, 1) << c.x << (in ? " in" : " out");
      EXPECT_NEAR(map_ProjectY(p, wy), c.y, 1) << c.y << (in ? " in" : " out");
      const int64_t after = std::llabs(static_cast<int64_t>(wx) - v.centre_x) + std::llabs(static_cast<int64_t>(wy) - v.centre_y);
      if (c.x == 400 && c.y == 300) {
        EXPECT_EQ(after, before);  // the centre pixel: the centre stays
      } else if (in) {
        EXPECT_LT(after, before);
      } else {
        // Zooming out shows more world per pixel, so the centre must move away from the point to
        // leave it at the same pixel.
        EXPECT_GT(after, before);
      }
    }
  }
}

TEST(Wheel, WholeNotchesStepAndFinerTurnsAddUp) {
  struct Case {
    std::vector<int> deltas;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {{120}, {1}}, {{-240}, {-2}}, {{60, 60, 30}, {0, 1, 0}}, {{40, -40, -120}, {0, 0, -1}}, {{200, 40}, {1, 1}},
  };
  for (const Case& c : cases) {
    // The remainder belongs to one sequence of turns and starts at zero for each case. With 200
    // then 40, the first call gives one step and keeps 80, and the second reaches 120 and gives
    // another.
    int rest = 0;
    std::vector<int> steps;
    for (int d : c.deltas) steps.push_back(view_WheelSteps(rest, d));
    EXPECT_EQ(steps, c.steps);
  }
}

TEST(ZoomReadout, PercentOfTheStartScaleAndOverridable) {
  EXPECT_EQ(view_ZoomText(kZoomStart), "Zoom 100%");
  EXPECT_EQ(view_ZoomText(2 * kZoomStart), "Zoom 200%");
  // A third of a doubling is a factor of about 1.26, and two thirds about 1.587, shown as 159
  // without a decimal. Small values do keep one, as 12.3 below shows.
  EXPECT_EQ(view_ZoomText(view_ZoomUp(kZoomStart)), "Zoom 126%");
  EXPECT_EQ(view_ZoomText(view_ZoomUp(view_ZoomUp(kZoomStart))), "Zoom 159%");
  EXPECT_EQ(view_ZoomText(kZoomMin), "Zoom 10%");
  EXPECT_EQ(view_ZoomText(0.0001234f), "Zoom 12.3%");
  EXPECT_EQ(view_ZoomText(kZoomMax), "Zoom 100000000%");
  // The percent sign belongs to the default text and not to the number put into it, so this
  // template gives x100.
  DefaultTexts own{TextTableBuilder().add("Med Window Text", "ZOOM_READOUT", "x%s")};
  EXPECT_EQ(view_ZoomText(kZoomStart), "x100");
}

TEST(MouseGestures, TheTableDecidesEachButtonWithItsKeys) {
  struct Case {
    MouseButton button;
    bool shift, ctrl;
    bool found;
    Gesture gesture;
  };
  const Case cases[] = {
      {MouseButton::kLeft, false, false, true, Gesture::kPick},
      {MouseButton::kLeft, true, false, true, Gesture::kAddRectangle},
      {MouseButton::kLeft, false, true, true, Gesture::kRemoveRectangle},
      {MouseButton::kLeft, true, true, true, Gesture::kAddRectangle},  // Shift decides
      {MouseButton::kRight, false, false, true, Gesture::kMenuOrCancel},
      {MouseButton::kRight, true, true, true, Gesture::kZoomDrag},
      {MouseButton::kRight, false, true, true, Gesture::kCentre},
      {MouseButton::kMiddle, false, false, true, Gesture::kCentre},
      {MouseButton::kMiddle, true, false, false, Gesture::kPick},
      {MouseButton::kWheel, false, true, true, Gesture::kWheelZoom},
  };
  for (const Case& c : cases) {
    Gesture g = Gesture::kPick;
    EXPECT_EQ(keyhelp_GestureOf(c.button, c.shift, c.ctrl, g), c.found);
    // The gesture counts only when one was found; kPick in the Shift + middle row is a filler that
    // is not compared.
    if (c.found) {
      EXPECT_EQ(g, c.gesture);
    }
  }
}

TEST(KeysAndMouse, EveryMouseRowHasALineAndTheTableOverridesItsTexts) {
  const std::vector<std::string> lines = keyhelp_Lines(keyhelp_MouseEntries());
  // An ASSERT, because the indexed lines below rely on the list having its full length.
  ASSERT_EQ(lines.size(), keyhelp_MouseRows().size());
  EXPECT_EQ(lines[1], "Shift + left drag\tSelect the items in an area");
  EXPECT_EQ(lines.back(), "Wheel\tZoom in and out about the point under the cursor");
  DefaultTexts own{TextTableBuilder()
                       .add("Keys and Mouse", "KEY_SHIFT", "Umschalt")
                       .add("Keys and Mouse", "MOUSE_ADD_AREA", "Bereich wählen")};
  // The entries are built again to pick up the new texts. Only the two overridden parts change,
  // and "left drag" keeps its default.
  EXPECT_EQ(keyhelp_Lines(keyhelp_MouseEntries())[1], "Umschalt + left drag\tBereich wählen");
}

TEST(KeysAndMouse, MenuEntriesAndTooltipsShowTheirKeys) {
  EXPECT_EQ(keyhelp_MenuText("&Delete", "Del"), "&Delete\tDel");
  // An entry that already carries its keys after a tab must not get them twice.
  EXPECT_EQ(keyhelp_MenuText("&Undo\tCtrl+Z", "Ctrl+Z"), "&Undo\tCtrl+Z");
  // With no keys there is no trailing tab either.
  EXPECT_EQ(keyhelp_MenuText("&Briefing...", ""), "&Briefing...");
  EXPECT_EQ(keyhelp_Tooltip("Colour map", "F1"), "Colour map (F1)");
  EXPECT_EQ(keyhelp_Tooltip("Grid", ""), "Grid");
}

TEST(FileStart, TheDialogsStartInThePagesFolderWithItsName) {
  struct Case {
    const char* page;
    const char* extension;
    const char* directory;
    const char* name;
  };
  // A null extension keeps the name as it is. Otherwise only the part after the last dot is
  // replaced, so op.v2.mis becomes op.v2.bms, and a name without a dot gains the extension. A
  // drive root keeps its backslash, because C: alone means the current folder of that drive. An
  // empty page or a path ending in a separator gives an empty name, not a bare .bms.
  const Case cases[] = {
      {"C:\\missions\\ashfall.mis", nullptr, "C:\\missions", "ashfall.mis"},
      {"C:\\missions\\ashfall.mis", ".bms", "C:\\missions", "ashfall.bms"},
      {"C:\\ashfall.mis", ".bms", "C:\\", "ashfall.bms"},
      {"/home/d/op.v2.mis", ".bms", "/home/d", "op.v2.bms"},
      {"ashfall", ".bms", "", "ashfall.bms"},
      {"", ".bms", "", ""},
      {"C:\\missions\\", ".bms", "C:\\missions", ""},
  };
  for (const Case& c : cases) {
    const FileStart s = filestart_Of(c.page, c.extension);
    EXPECT_EQ(s.directory, c.directory) << c.page;
    EXPECT_EQ(s.name, c.name) << c.page;
  }
}

}  // namespace
