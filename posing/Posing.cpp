// Posing geometry: rotations that turn a node about its pivot so that its end follows the
// mouse, or about its own axis by the angle the mouse swept; the left-button state machine.
#include "posing/Posing.h"

#include <cmath>
#include <cstdlib>

#include "mesh/Plane.h"
#include "view/Matrix.h"

namespace {
// Smallest |N x W| that still defines a rotation axis.
constexpr float kMinAxisSine = 0.0001f;
// How far k^2 + s^2 may stray from 1 before the rotation counts as broken.
constexpr float kUnitTolerance = 0.001f;
// Axis drag steps below this many radians are dropped, not carried over.
constexpr float kMinTurn = 0.001f;
constexpr float kPi = 3.14159265f;

// The world axis, end point to pivot; not finite when the node has none.
V3D WorldAxis(const float* world, V3D direction) {
  return Normalize(TransformDirection(world, direction));
}

}  // namespace

V3D RaySphere(V3D centre, float radius, V3D origin, V3D direction) {
  const V3D d = origin - centre;
  const float a = Dot(direction, direction);
  const float b = 2.0f * Dot(d, direction);
  const float e = Dot(d, d) - radius * radius;
  const float disc = b * b - 4.0f * a * e;
  if (disc < 0.0f) return centre + radius * d / Length(d);
  const float q = std::sqrt(disc);
  float t = (q - b) / (2.0f * a);
  if (t < 0.0f) t = (-b - q) / (2.0f * a);
  if (t < 0.0f) return kZero;
  return origin + t * direction;
}

void PosingRotation(V3D a, float k, float s, float* r) {
  const float t = 1.0f - k;
  for (int i = 0; i < 16; ++i) r[i] = 0.0f;
  r[0] = k + t * a.x * a.x;
  r[1] = t * a.x * a.y - s * a.z;
  r[2] = t * a.x * a.z + s * a.y;
  r[4] = t * a.x * a.y + s * a.z;
  r[5] = k + t * a.y * a.y;
  r[6] = t * a.y * a.z - s * a.x;
  r[8] = t * a.x * a.z - s * a.y;
  r[9] = t * a.y * a.z + s * a.x;
  r[10] = k + t * a.z * a.z;
  r[15] = 1.0f;
}

bool MoveEndMatrix(const float* world, V3D direction, float length, const Camera& camera,
                   V2D mouse, bool far, float* result) {
  const V3D p = Translation(world);
  const V3D w = WorldAxis(world, direction);
  // Without a length or an axis there is no sphere of reach to follow.
  if (!(length > 0.0f) || !std::isfinite(length) || !IsFinite(w)) return false;
  // Orthographically the mouse point lies in the plane through the pivot facing the view,
  // and every line of sight runs along forward.
  const float depth =
      camera.orthographic ? Dot(p - camera.eye, camera.forward) : Length(p - camera.eye);
  const V3D q = camera.RayPoint(mouse, depth);
  V3D n;
  if (Length(p - q) < length) {
    V3D r = far ? q - camera.eye : camera.eye - q;
    if (camera.orthographic) r = far ? camera.forward : -camera.forward;
    const V3D x = RaySphere(p, length, q, r);
    n = Normalize(p - x);
  } else {
    n = Normalize(p - q);
  }
  if (!IsFinite(n)) return false;
  V3D a = Cross(n, w);
  const float s = Length(a);
  if (!(s >= kMinAxisSine)) return false;
  a = a / s;
  const float k = Dot(w, n);
  if (std::fabs(k * k + s * s - 1.0f) > kUnitTolerance) return false;
  float rotation[16];
  PosingRotation(a, k, s, rotation);
  RotateAboutPivot(rotation, world, Translation(world), result);
  return true;
}

bool RotateAboutAxisMatrix(const float* world, V3D direction, const Camera& camera,
                           V2D previous, V2D mouse, float* result) {
  const V3D p = Translation(world);
  const V3D w = WorldAxis(world, direction);
  if (!IsFinite(w)) return false;
  Plane plane;
  plane.normal = w;
  plane.distance = Dot(w, p);
  const V3D reference = std::fabs(w.z) < 0.99f ? kAxisZ : kAxisY;
  const V3D e1 = Normalize(Cross(w, reference));
  const V3D e2 = Normalize(Cross(w, e1));
  V3D origin, ray, x1, x2;
  camera.PickRay(previous, origin, ray);
  if (!plane.IntersectLine(origin, ray, x1)) return false;
  camera.PickRay(mouse, origin, ray);
  if (!plane.IntersectLine(origin, ray, x2)) return false;
  x1 = x1 - p;
  x2 = x2 - p;
  const float a1 = std::atan2(Dot(x1, e2), Dot(x1, e1));
  const float a2 = std::atan2(Dot(x2, e2), Dot(x2, e1));
  float delta = a2 - a1;
  // Across the cut of atan2 a tiny sweep reads as nearly a full turn and would pass the
  // threshold; the rotation itself is the same either way.
  if (delta > kPi) delta -= 2.0f * kPi;
  if (delta < -kPi) delta += 2.0f * kPi;
  if (!(std::fabs(delta) >= kMinTurn)) return false;
  float rotation[16];
  PosingRotation(w, std::cos(delta), -std::sin(delta), rotation);
  RotateAboutPivot(rotation, world, Translation(world), result);
  return true;
}

V2D PixelsToNdc(int16_t x, int16_t y, int width, int height) {
  long double nx = 2.0L * x / width - 1.0L;
  long double ny = 1.0L - 2.0L * y / height;
  return {static_cast<float>(nx), static_cast<float>(ny)};
}

LeftButtonAction StepLeftButton(LeftButtonState& state, const InputState& input,
                                int16_t* previousX, int16_t* previousY) {
  LeftButtonAction action = LeftButtonAction::kNone;
  if (previousX) *previousX = state.lastX;
  if (previousY) *previousY = state.lastY;
  if (!state.leftWasDown && input.leftDown) {
    state.dragging = false;
    state.pressX = state.lastX = input.mouseX;
    state.pressY = state.lastY = input.mouseY;
    state.axisMode = input.ctrlDown;
  } else if (state.leftWasDown) {
    if (!state.dragging && (std::abs(input.mouseX - state.pressX) > kDragThreshold ||
                            std::abs(input.mouseY - state.pressY) > kDragThreshold)) {
      state.dragging = true;
    }
    if (state.dragging && input.leftDown) {
      action = state.axisMode ? LeftButtonAction::kRotateAboutAxis : LeftButtonAction::kMoveEnd;
    } else if (!input.leftDown && !state.dragging) {
      action = LeftButtonAction::kClick;
    }
  }
  state.leftWasDown = input.leftDown;
  state.lastX = input.mouseX;
  state.lastY = input.mouseY;
  return action;
}
