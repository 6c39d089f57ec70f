// The view keys of the posing tool: front, right and top views around the camera's target at
// its distance, and the switch between perspective and orthographic projection.
#pragma once

class Camera;

enum class ViewPreset {
  kFront,  // from +x, where the program's first view stands: the figure file's front
  kRight,  // from +y, the right-hand side of the front view
  kTop,    // from above, the front at the bottom of the screen
  kBack,   // from -x, behind the figure
};

// Sets yaw and pitch; target, distance, field of view and clipping stay. The top view stops at
// the camera's pitch limit, so the view basis stays the one orbiting gives.
void ApplyViewPreset(Camera& camera, ViewPreset preset);
// Perspective <-> orthographic; the target keeps its size on screen, the field of view stays.
void ToggleProjection(Camera& camera);

// The focal length (mm) that gives the vertical field of view fov (degrees) on a picture 24 mm
// high, and back.
float FocalLengthOf(float fov);
float FieldOfViewOf(float focalLength);
// Puts a lens of focalLength mm on the camera; the distance follows as the wheel's field of view
// change does, so the target keeps its size on screen.
void ApplyLens(Camera& camera, float focalLength);
