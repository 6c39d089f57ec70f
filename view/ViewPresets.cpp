// View presets: fixed orbit angles about the target.
#include "view/ViewPresets.h"

#include <cmath>

#include "view/Camera.h"

namespace {
// Turns the camera to fixed angles, switches its projection, and converts between focal length and
// field of view. Angles for yaw and pitch are in radians, while the field of view is in degrees.
constexpr float kHalfPi = 1.5707964f;
constexpr float kTopPitch = 1.56f;  // the camera's pitch limit
constexpr double kPi = 3.14159265358979;
}  // namespace

void ApplyViewPreset(Camera& camera, ViewPreset preset) {
  switch (preset) {
    case ViewPreset::kFront:
      camera.yaw = kHalfPi;
      camera.pitch = 0.0f;
      break;
    case ViewPreset::kRight:
      camera.yaw = 0.0f;
      camera.pitch = 0.0f;
      break;
    case ViewPreset::kTop:
      camera.yaw = kHalfPi;
      camera.pitch = kTopPitch;
      break;
    case ViewPreset::kBack:
      camera.yaw = -kHalfPi;
      camera.pitch = 0.0f;
      break;
  }
}

void ToggleProjection(Camera& camera) { camera.orthographic = !camera.orthographic; }

// Dividing by 360 halves the angle as it turns it into radians; 12 is half the picture height. At
// 90 degrees the tangent is 1, giving 12 mm.
float FocalLengthOf(float fov) { return static_cast<float>(12.0 / std::tan(fov * kPi / 360.0)); }

float FieldOfViewOf(float focalLength) {
  return static_cast<float>(360.0 / kPi * std::atan(12.0 / focalLength));
}

void ApplyLens(Camera& camera, float focalLength) {
  // Written negated so that a NaN is refused too.
  if (!(focalLength > 0.0f)) return;
  const double before = std::tan(camera.fov * kPi / 360.0);
  camera.fov = FieldOfViewOf(focalLength);
  const double after = std::tan(camera.fov * kPi / 360.0);
  // Keeps distance times tangent constant: from 90 degrees to 24 mm the tangent halves, so
  // distance 10 becomes 20.
  if (before > 0.0 && after > 0.0) camera.distance = static_cast<float>(camera.distance * before / after);
}
