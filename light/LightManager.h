// The one movable light: its direction (where shadows fall) and its intensity (the grey of
// shadowed surfaces), turned and dimmed with the right mouse button.
#pragma once

#include <cstdint>

#include "platform/InputState.h"
#include "view/V3D.h"

class LightManager {
 public:
  // Starts from the mouse position at creation, so the first drag step does not jump.
  explicit LightManager(const InputState& input);
  virtual ~LightManager() = default;

  void UpdateDirection();
  // One update step: right drag turns the light, CTRL + right drag changes the intensity,
  // by the pointer's movement since the step in which the button went down.
  void Update(const InputState& input);

  float yaw = 0.7854f;
  float pitch = 1.0472f;
  float intensity = 0.5f;
  V3D direction = kZero;  // unit, from the scene towards the light
  int16_t lastX = 0;
  int16_t lastY = 0;
  bool rightWasDown = false;  // at the previous step: the press step takes the reference
};
