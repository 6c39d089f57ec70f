// The light's drag rules on the polled input.
#include "light/LightManager.h"

#include <cmath>

namespace {
constexpr float kPixelsPerRadian = 100.0f;
constexpr float kPixelsPerIntensity = 500.0f;
constexpr float kPitchLimit = 1.56f;
}  // namespace

LightManager::LightManager(const InputState& input) : lastX(input.mouseX), lastY(input.mouseY) {
  UpdateDirection();
}

void LightManager::UpdateDirection() {
  direction = {std::sin(yaw) * std::cos(pitch), std::cos(yaw) * std::cos(pitch), std::sin(pitch)};
}

void LightManager::Update(const InputState& input) {
  const int dx = input.mouseX - lastX;
  const int dy = input.mouseY - lastY;
  // A drag starts where the button went down: the pointer's way there is not a drag.
  if (input.rightDown && rightWasDown) {
    if (input.ctrlDown) {
      intensity += dy / kPixelsPerIntensity;
      if (!(intensity > 0.0f)) {
        intensity = 0.0f;
      } else if (intensity > 1.0f) {
        intensity = 1.0f;
      }
    } else {
      yaw += dx / kPixelsPerRadian;
      pitch += dy / kPixelsPerRadian;
      if (pitch > kPitchLimit) pitch = kPitchLimit;
      if (pitch < -kPitchLimit) pitch = -kPitchLimit;
      UpdateDirection();
    }
  }
  lastX = input.mouseX;
  lastY = input.mouseY;
  rightWasDown = input.rightDown;
}
