// View presets: fixed orbit angles about the target.
#include "view/ViewPresets.h"

#include "view/Camera.h"

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kTopPitch = 1.56f;  // the camera's pitch limit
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
  }
}

void ToggleProjection(Camera& camera) { camera.orthographic = !camera.orthographic; }
