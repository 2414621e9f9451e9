/*
 * Keeps the eye on a circle around the vertical axis and turns that state into matrices. Placing
 * the camera on a model sets the distance and heights but leaves the angle; keys, drags and wheel
 * turns then change the state in place, and the eye and target points are worked out from it on
 * request. The wheel scales a base taken while its notch count is 0, so other changes of distance
 * or height must set that count to 0.
 */
#include "viewer/camera.h"

#include <algorithm>
#include <cmath>

namespace {

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 scale(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(Vec3 a) { return std::sqrt(dot(a, a)); }

Matrix4 identity() {
  Matrix4 r = {};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

}  // namespace

CameraAxis camera_Place(const float min[3], const float max[3], Camera& camera) {
  // the reader records X, Y (up), Z
  const float x = std::fabs(min[0]) + std::fabs(max[0]);
  const float y = std::fabs(min[1]) + std::fabs(max[1]);
  const float z = std::fabs(min[2]) + std::fabs(max[2]);
  // Z holds unless another axis wins. Extents of 20, 40 and 60 give kZ, distance 60, target height
  // 20 and eye height 50.
  CameraAxis axis = CameraAxis::kZ;
  camera.distance = z;
  if (y >= x && y >= z) {
    axis = CameraAxis::kY;
    camera.distance = y;
  } else if (x >= z) {
    axis = CameraAxis::kX;
    camera.distance = x;
  }
  camera.target_height = y / 2;
  camera.height = camera.target_height * 0.5f + y;
  camera.wheel_notches = 0;
  return axis;
}

bool camera_Key(Camera& camera, CameraKey key, bool model_ready, bool mouse_held) {
  if (!model_ready || mouse_held) return false;
  switch (key) {
    case CameraKey::kUp: camera.distance -= kCameraDistanceStep; break;
    case CameraKey::kDown: camera.distance += kCameraDistanceStep; break;
    case CameraKey::kLeft: camera.angle += kCameraAngleStep; break;
    case CameraKey::kRight: camera.angle -= kCameraAngleStep; break;
  }
  camera.wheel_notches = 0;  // the wheel counts from here on
  return true;
}

bool camera_Drag(Camera& camera, int dx, bool model_ready) {
  if (!model_ready || dx == 0) return false;
  // The wheel's base holds no angle, so its count can stand.
  camera.angle -= static_cast<float>(dx) * kCameraDragStep;
  return true;
}

int camera_WheelNotches(int delta, int& rest) {
  // From rest 0, a delta of 50 gives no notch and keeps 50; a further 80 makes 130, which is one
  // notch and rest 10.
  rest += delta;
  const int notches = rest / kCameraWheelDelta;  // towards zero: a part notch stays
  rest -= notches * kCameraWheelDelta;
  return notches;
}

bool camera_Wheel(Camera& camera, int notches, bool model_ready) {
  if (!model_ready) return false;
  if (camera.wheel_notches == 0) {
    camera.wheel_distance = camera.distance;
    camera.wheel_rise = camera.height - camera.target_height;
  }
  const int to = std::clamp(camera.wheel_notches + notches, -kCameraWheelNotches, kCameraWheelNotches);
  if (to == camera.wheel_notches) return false;
  camera.wheel_notches = to;
  // Scaling the base instead of the current values keeps rounding errors from piling up. Two
  // notches forward give 0.81, so a base distance of 100 becomes 81.
  const float scale = std::pow(kCameraWheelFactor, static_cast<float>(-to));
  camera.distance = camera.wheel_distance * scale;
  camera.height = camera.target_height + camera.wheel_rise * scale;
  return true;
}

Vec3 camera_Eye(const Camera& camera) {
  return {camera.distance * std::cos(camera.angle), camera.height, camera.distance * std::sin(camera.angle)};
}

Vec3 camera_Target(const Camera& camera) { return {0, camera.target_height, 0}; }

Matrix4 camera_ViewMatrix(Vec3 eye, Vec3 target, Vec3 up) {
  Vec3 view = sub(target, eye);
  const float view_length = length(view);
  // An eye on the target has no direction, and the division below would be by zero.
  if (view_length < 1e-6f) return identity();
  view = scale(view, 1 / view_length);
  // the up direction made square to the view; when they are parallel, the
  // first axis that is not serves instead
  Vec3 true_up = sub(up, scale(view, dot(up, view)));
  if (length(true_up) < 1e-6f) {
    const Vec3 fallback[2] = {{0, 1, 0}, {0, 0, 1}};
    for (const Vec3& f : fallback) {
      true_up = sub(f, scale(view, dot(f, view)));
      if (length(true_up) >= 1e-6f) break;
    }
  }
  true_up = scale(true_up, 1 / length(true_up));
  // Both inputs are unit length and square to each other, so the result needs no scaling; up along
  // Y and view along Z give right along X.
  const Vec3 right = cross(true_up, view);
  Matrix4 r = identity();
  const Vec3 axes[3] = {right, true_up, view};
  for (int c = 0; c < 3; ++c) {
    r.m[0][c] = axes[c].x;
    r.m[1][c] = axes[c].y;
    r.m[2][c] = axes[c].z;
    // This row shifts the eye to the origin of view space.
    r.m[3][c] = -dot(eye, axes[c]);
  }
  return r;
}

Matrix4 camera_ProjectionMatrix(float fov, float near_plane, float far_plane) {
  // The angle is in radians and must not be 0; a quarter turn gives a factor of 1.
  const float c = std::cos(fov / 2) / std::sin(fov / 2);
  const float q = far_plane / (far_plane - near_plane);
  Matrix4 r = {};
  r.m[0][0] = c;
  r.m[1][1] = c;
  r.m[2][2] = q;
  r.m[2][3] = 1;
  // After the division by w, which is the view depth, the near plane lands on 0 and the far plane
  // on 1.
  r.m[3][2] = -q * near_plane;
  return r;
}
