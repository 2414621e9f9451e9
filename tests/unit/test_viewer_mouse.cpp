// The viewer's mouse: a left drag turns the camera, the wheel moves the eye
// along its line of sight, closer or further.
#include <gtest/gtest.h>

#include <cmath>

#include "viewer/camera.h"

namespace {

// A camera placed for a model 40 units high: distance 40, target at 20, eye at 50.
Camera placed() {
  const float min[3] = {-10, 0, -5}, max[3] = {10, 40, 5};
  Camera cam;
  camera_Place(min, max, cam);
  return cam;
}

float eyeToTarget(const Camera& c) {
  const Vec3 e = camera_Eye(c), t = camera_Target(c);
  return std::sqrt((e.x - t.x) * (e.x - t.x) + (e.y - t.y) * (e.y - t.y) + (e.z - t.z) * (e.z - t.z));
}

TEST(CameraMouse, ADragTurnsAsTheArrowKeysDo) {
  Camera cam = placed();
  EXPECT_TRUE(camera_Drag(cam, 30, true));
  EXPECT_FLOAT_EQ(cam.angle, kCameraStartAngle - 30 * kCameraDragStep);  // to the right, as Right turns
  EXPECT_TRUE(camera_Drag(cam, -30, true));
  EXPECT_FLOAT_EQ(cam.angle, kCameraStartAngle);
  EXPECT_FLOAT_EQ(cam.distance, 40);  // turning keeps the distance and the heights
  EXPECT_FLOAT_EQ(cam.height, 50);
  EXPECT_FALSE(camera_Drag(cam, 0, true));
  EXPECT_FALSE(camera_Drag(cam, 12, false));  // no model ready
  EXPECT_FLOAT_EQ(cam.angle, kCameraStartAngle);
}

TEST(CameraMouse, TheWheelMovesTheEyeAlongItsLineOfSight) {
  Camera cam = placed();
  const float start = eyeToTarget(cam);
  const Vec3 eye = camera_Eye(cam);
  ASSERT_TRUE(camera_Wheel(cam, 1, true));
  EXPECT_FLOAT_EQ(eyeToTarget(cam), start / kCameraWheelFactor);  // closer
  EXPECT_FLOAT_EQ(eyeToTarget(cam), start * 0.9f);                // by a tenth of the distance
  const Vec3 nearer = camera_Eye(cam);
  // the same direction from the target: the eye slides towards it, the target stays
  EXPECT_FLOAT_EQ(nearer.x * kCameraWheelFactor, eye.x);
  EXPECT_FLOAT_EQ((nearer.y - 20) * kCameraWheelFactor, eye.y - 20);
  EXPECT_FLOAT_EQ(camera_Target(cam).y, 20);
  ASSERT_TRUE(camera_Wheel(cam, -3, true));
  EXPECT_FLOAT_EQ(eyeToTarget(cam), start * kCameraWheelFactor * kCameraWheelFactor);  // further
}

TEST(CameraMouse, NotchesInThenOutReturnToTheSameEye) {
  Camera cam = placed();
  const Camera start = cam;
  for (int i = 0; i < 5; ++i) camera_Wheel(cam, 1, true);
  for (int i = 0; i < 5; ++i) camera_Wheel(cam, -1, true);
  EXPECT_EQ(cam.distance, start.distance);  // exactly, not nearly
  EXPECT_EQ(cam.height, start.height);
}

TEST(CameraMouse, TheWheelStopsAtItsLimitsAndWaitsForAModel) {
  Camera cam = placed();
  EXPECT_FALSE(camera_Wheel(cam, 1, false));
  EXPECT_FLOAT_EQ(cam.distance, 40);
  EXPECT_TRUE(camera_Wheel(cam, 100, true));
  const float nearest = cam.distance;
  EXPECT_FLOAT_EQ(nearest, 40 * std::pow(kCameraWheelFactor, -static_cast<float>(kCameraWheelNotches)));
  EXPECT_FALSE(camera_Wheel(cam, 1, true));  // already at the limit
  EXPECT_EQ(cam.distance, nearest);
  EXPECT_TRUE(camera_Wheel(cam, -1000, true));
  EXPECT_FLOAT_EQ(cam.distance, 40 * std::pow(kCameraWheelFactor, static_cast<float>(kCameraWheelNotches)));
}

TEST(CameraMouse, AKeyAfterTheWheelIsWhereTheWheelCountsFrom) {
  Camera cam = placed();
  camera_Wheel(cam, 2, true);
  camera_Key(cam, CameraKey::kDown, true, false);
  const float after_key = cam.distance;
  camera_Wheel(cam, 1, true);
  camera_Wheel(cam, -1, true);
  EXPECT_EQ(cam.distance, after_key);
}

TEST(CameraMouse, WheelTurnsCountWholeNotches) {
  struct Case {
    int deltas[3];
    int notches[3];
  };
  const Case cases[] = {
      {{120, -120, 240}, {1, -1, 2}},
      {{60, 60, 60}, {0, 1, 0}},     // a fine wheel's parts add up
      {{-40, -40, -40}, {0, 0, -1}},
      {{100, -100, 130}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    int rest = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(camera_WheelNotches(c.deltas[i], rest), c.notches[i]) << c.deltas[0] << " " << i;
  }
}

}  // namespace
