// The view keys of the posing tool: front, right and top views around the camera's target at
// its distance, and the switch between perspective and orthographic projection.
#pragma once

class Camera;

enum class ViewPreset {
  kFront,  // from +x, where the program's first view stands: the figure file's front
  kRight,  // from +y, the right-hand side of the front view
  kTop,    // from above, the front at the bottom of the screen
};

// Sets yaw and pitch; target, distance, field of view and clipping stay. The top view stops at
// the camera's pitch limit, so the view basis stays the one orbiting gives.
void ApplyViewPreset(Camera& camera, ViewPreset preset);
// Perspective <-> orthographic; the target keeps its size on screen, the field of view stays.
void ToggleProjection(Camera& camera);
