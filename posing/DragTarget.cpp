// The target of an IK drag step in the camera-facing plane, or along the view.
#include "posing/DragTarget.h"

#include <cmath>

bool DragTarget(const Camera& camera, V3D present, V2D previous, V2D mouse, bool alongView,
                V3D* target) {
  if (!IsFinite(present) || !IsFinite(camera.forward) || !(Length(camera.forward) > 0.0f)) {
    return false;
  }
  const V3D normal = Normalize(camera.forward);
  if (alongView) {
    const float travel = mouse.y - previous.y;
    const float distance = Length(present - camera.eye);
    const V3D moved = present + normal * (travel * distance);
    if (!IsFinite(moved)) return false;
    *target = moved;
    return true;
  }
  V3D origin, direction;
  camera.PickRay(mouse, origin, direction);
  const float across = Dot(normal, direction);
  if (!(std::fabs(across) > 1e-6f * Length(direction))) return false;
  const float t = Dot(normal, present - origin) / across;
  const V3D hit = origin + direction * t;
  if (!IsFinite(hit)) return false;
  *target = hit;
  return true;
}
