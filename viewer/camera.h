// The viewer's camera: it circles the model's vertical axis (Y) at a distance
// and a height, looking at a point on that axis. Distances and heights are in
// the model's own units.
#pragma once

#include <cstdint>

constexpr float kCameraStartDistance = 50.0f;
constexpr float kCameraStartAngle = 1.5555556f;  // 28 steps, in radians
constexpr float kCameraAngleStep = 10.0f / 180.0f;
constexpr float kCameraDistanceStep = 100.0f;
constexpr float kProjectionFov = 3.14159265f / 2;
constexpr float kProjectionNear = 1.0f;
constexpr float kProjectionFar = 60000.0f;

// The mouse: a drag across the picture turns the camera like the arrow keys,
// this much per pixel; each wheel notch brings the eye a tenth of its distance
// closer to the target (or as far back again: the distance divided by this
// factor, or multiplied), within as many notches either way.
constexpr float kCameraDragStep = 0.01f;
constexpr float kCameraWheelFactor = 1.0f / 0.9f;
constexpr int kCameraWheelNotches = 40;
constexpr int kCameraWheelDelta = 120;  // one notch of a wheel's turn

struct Camera {
  float distance = kCameraStartDistance;  // radius of the circle; not bounded, may pass through the target
  float angle = kCameraStartAngle;        // position on the circle
  float height = 0;                       // Y of the eye
  float target_height = 0;                // Y of the point looked at
  // the wheel's notches from the eye where the wheel began (its distance and
  // its height above the target), so that as many notches back return to it
  int wheel_notches = 0;
  float wheel_distance = 0, wheel_rise = 0;
};

// Places the camera for a model with these bounds (X, Y, Z as the model reader
// records them, Y up). The extent of an axis is |minimum| + |maximum|; the
// distance is the largest extent, on a tie the vertical one, then X. The
// target is at half the vertical extent; the eye half as high again above
// the vertical extent.
enum class CameraAxis { kX, kZ, kY };
CameraAxis camera_Place(const float min[3], const float max[3], Camera& camera);

enum class CameraKey { kUp, kDown, kLeft, kRight };
// Up comes closer, Down goes back, Left and Right turn by one step. Keys do
// nothing while no model is ready or a mouse button is held; true when the
// camera moved.
bool camera_Key(Camera& camera, CameraKey key, bool model_ready, bool mouse_held);

// A drag of the held left button by dx pixels to the right turns the camera
// as Right does (the model turns with the mouse). True when the camera moved.
bool camera_Drag(Camera& camera, int dx, bool model_ready);

// The whole notches of a wheel turn, keeping the part of a notch left over in
// *rest for the next turn. A turn away from the user (positive) counts forward.
int camera_WheelNotches(int delta, int& rest);
// Forward notches move the eye towards the target along its line of sight,
// backward ones away, each by kCameraWheelFactor, at most kCameraWheelNotches
// from where the wheel began. True when the camera moved.
bool camera_Wheel(Camera& camera, int notches, bool model_ready);

struct Vec3 {
  float x, y, z;
};
Vec3 camera_Eye(const Camera& camera);
Vec3 camera_Target(const Camera& camera);

// Row-major 4 x 4 matrices for row vectors, laid out as Direct3D's.
struct Matrix4 {
  float m[4][4];
};
// A left-handed view from eye to target with the given up direction, no roll.
Matrix4 camera_ViewMatrix(Vec3 eye, Vec3 target, Vec3 up);
// A perspective with the same field of view across and down.
Matrix4 camera_ProjectionMatrix(float fov, float near_plane, float far_plane);
