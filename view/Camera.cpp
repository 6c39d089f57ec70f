// Orbit camera: the update rules on the polled input and the view the frame loads.
#include "view/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/GL.h"

namespace {
constexpr float kPixelsPerRadian = 100.0f;
constexpr float kPitchLimit = 1.56f;
constexpr float kZoomPerNotch = 0.9f;
constexpr float kFovLowest = 1.0f;
constexpr float kFovHighest = 170.0f;
constexpr float kNearPerDistance = 0.01f;
constexpr float kFarPerDistance = 10.0f;
constexpr float kPi = 3.1415927f;
// Framing and zoom bounds, in figure diagonals.
constexpr float kFramingDistance = 2.0f;
constexpr float kNearestZoom = 0.01f;
constexpr float kFarthestZoom = 100.0f;
// The lens the framing distance is measured for: other lenses keep the framed share.
constexpr float kFramingFov = 38.0f;
// The share of the picture (half height or half width) that a framed box may fill at most.
constexpr float kFitShare = 0.95f;
// The share a framed part fills: about what the figure's framing gives the mannequin.
constexpr float kPartShare = 0.72f;
// How far back, in view distances, the orthographic view's outline eye stands.
constexpr float kOrthoOutlineDistance = 1000.0f;

float HalfFovTangent(float fovDegrees) { return std::tan(fovDegrees * kPi / 360.0f); }

// How much farther than with the framing lens a lens of fov must stand to show as much; 1
// without a usable field of view.
float LensFactor(float fov) {
  const float factor = HalfFovTangent(kFramingFov) / HalfFovTangent(fov);
  return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

// Corner i (0..7) of box: bit 0 picks max x, bit 1 max y, bit 2 max z.
V3D Corner(const Box3& box, int i) {
  return {i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
          i & 4 ? box.max.z : box.min.z};
}

// Never degenerate: pitch stays short of the poles.
V3D ProvisionalUp(float yaw, float pitch) {
  return {-std::sin(pitch) * std::sin(yaw), -std::sin(pitch) * std::cos(yaw), std::cos(pitch)};
}
}  // namespace

void Camera::Update(InputState& input, int clientWidth, int clientHeight) {
  const int dx = input.mouseX - lastMouseX;
  const int dy = input.mouseY - lastMouseY;

  // A drag starts where the button went down: the pointer's way there is not a drag.
  if (input.middleDown && middleWasDown) {
    if (input.ctrlDown) {
      target.z += 2.0f * dy * distance / (clientHeight * yScale);
      const float k = -2.0f * dx * distance / (clientWidth * xScale);
      target += k * right;
    } else {
      Orbit(dx / kPixelsPerRadian, dy / kPixelsPerRadian);
    }
  }
  const bool towardMouse = zoomTowardMouse && clientWidth > 0 && clientHeight > 0;
  const V2D ndc = {2.0f * input.mouseX / (towardMouse ? clientWidth : 1) - 1.0f,
                   1.0f - 2.0f * input.mouseY / (towardMouse ? clientHeight : 1)};

  if (input.wheel != 0) {
    if (input.ctrlDown) {
      const float t0 = HalfFovTangent(fov);
      for (; input.wheel > 0; --input.wheel) {
        if (fov < kFovHighest) fov += 1.0f;
      }
      for (; input.wheel < 0; ++input.wheel) {
        if (fov > kFovLowest) fov -= 1.0f;
      }
      // The target keeps its size on screen.
      distance = t0 * distance / HalfFovTangent(fov);
    } else {
      // Each bound stops only the zoom towards it.
      for (; input.wheel > 0; --input.wheel) {
        if (!(minDistance > 0.0f) || distance > minDistance) {
          const float before = distance;
          distance = std::max(distance * kZoomPerNotch, minDistance);
          if (towardMouse) ZoomToward(ndc, before);
        }
      }
      for (; input.wheel < 0; ++input.wheel) {
        if (!(maxDistance > 0.0f) || distance < maxDistance) {
          const float before = distance;
          distance = distance / kZoomPerNotch;
          if (maxDistance > 0.0f) distance = std::min(distance, maxDistance);
          if (towardMouse) ZoomToward(ndc, before);
        }
      }
    }
    zNear = kNearPerDistance * distance;
    zFar = kFarPerDistance * distance;
  }

  lastMouseX = input.mouseX;
  lastMouseY = input.mouseY;
  middleWasDown = input.middleDown;
}

void Camera::Orbit(float dYaw, float dPitch) {
  const bool aboutPivot = orbitAboutSelection && hasOrbitPivot && IsFinite(orbitPivot);
  // Without the pivot the view fields stay the last frame's: picking matches the picture.
  float inView[3] = {0.0f, 0.0f, 0.0f};
  if (aboutPivot) {
    ComputeView();
    const V3D offset = target - orbitPivot;
    inView[0] = Dot(offset, right);
    inView[1] = Dot(offset, up);
    inView[2] = Dot(offset, forward);
  }
  yaw += dYaw;
  pitch += dPitch;
  if (pitch > kPitchLimit) pitch = kPitchLimit;
  if (pitch < -kPitchLimit) pitch = -kPitchLimit;
  if (!aboutPivot) return;
  // The target keeps its place in the turned view basis, so the pivot stays where it was on
  // the screen while everything turns about it.
  ComputeView();
  target = orbitPivot + inView[0] * right + inView[1] * up + inView[2] * forward;
  ComputeView();
}

void Camera::ZoomToward(V2D ndc, float before) {
  if (!(before > 0.0f) || !(xScale > 0.0f) || !(yScale > 0.0f)) return;
  ComputeView();
  // The point under the mouse in the target's plane stays under the mouse: the target moves
  // toward it by the share the distance shrank.
  const V3D inPlane = before * (ndc.x * right / xScale + ndc.y * up / yScale);
  const V3D moved = target + (1.0f - distance / before) * inPlane;
  if (IsFinite(moved)) target = moved;
}

void Camera::Frame(V3D centre, float diagonal) {
  target = centre;
  // Equal tangents give exactly 1: the start-up lens keeps its framing bit for bit.
  distance = kFramingDistance * diagonal * LensFactor(fov);
  zNear = kNearPerDistance * diagonal;
  zFar = kFarPerDistance * diagonal;
  minDistance = kNearestZoom * diagonal;
  maxDistance = kFarthestZoom * diagonal;
  ComputeView();
}

void Camera::FrameBox(const Box3& box, float sceneDiagonal) {
  if (box.min.x > box.max.x) return;
  Frame(box.Centre(), sceneDiagonal);
  const float rule = kFramingDistance * box.Diagonal() * LensFactor(fov);
  const float least = std::max(rule, FitDistance(box, kFitShare));
  if (std::isfinite(least) && least > 0.0f) distance = least;
  ComputeView();
}

void Camera::FramePart(const Box3& box, float sceneDiagonal) {
  if (box.min.x > box.max.x) return;
  Frame(box.Centre(), sceneDiagonal);
  const float least = FitDistance(box, kPartShare);
  if (std::isfinite(least) && least > 0.0f) distance = least;
  ComputeView();
}

float Camera::FitDistance(const Box3& box, float share) const {
  float least = 0.0f;
  // Each corner asks for the distance at which it stands on the picture's allowed edge.
  const float tangent = HalfFovTangent(fov) * share;
  const float across[2] = {tangent * aspect, tangent};
  for (int i = 0; i < 8; ++i) {
    const V3D corner = Corner(box, i);
    const V3D offset = corner - target;
    const float towardEye = -Dot(offset, forward);
    const float side[2] = {std::fabs(Dot(offset, right)), std::fabs(Dot(offset, up))};
    for (int k = 0; k < 2; ++k) {
      if (!(across[k] > 0.0f)) continue;
      const float needed = (orthographic ? 0.0f : towardEye) + side[k] / across[k];
      least = std::max(least, needed);
    }
  }
  return least;
}

bool Camera::Sees(const Box3& box) const {
  if (box.min.x > box.max.x) return true;
  for (int i = 0; i < 8; ++i) {
    const V3D corner = Corner(box, i);
    const V3D offset = corner - eye;
    const float depth = Dot(offset, forward);
    if (!orthographic && !(depth > zNear)) return false;
    const float scale = orthographic ? distance : depth;
    if (!(std::fabs(Dot(offset, right) * xScale) <= scale)) return false;
    if (!(std::fabs(Dot(offset, up) * yScale) <= scale)) return false;
  }
  return true;
}

void Camera::ComputeView() {
  const V3D u0 = ProvisionalUp(yaw, pitch);
  eye = target + distance * V3D{std::cos(pitch) * std::sin(yaw),
                                std::cos(pitch) * std::cos(yaw), std::sin(pitch)};
  yScale = 1.0f / HalfFovTangent(fov);
  xScale = yScale / aspect;
  forward = Normalize(target - eye);
  right = Normalize(Cross(forward, u0));
  up = Normalize(Cross(right, forward));
}

void Camera::Apply() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (orthographic) {
    const double halfHeight = distance * HalfFovTangent(fov);
    glOrtho(-halfHeight * aspect, halfHeight * aspect, -halfHeight, halfHeight, zNear, zFar);
  } else {
    gluPerspective(fov, aspect, zNear, zFar);
  }
  ComputeView();
  const V3D u0 = ProvisionalUp(yaw, pitch);
  // The view stays in the projection matrix: mesh draws own the model-view matrix.
  gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, u0.x, u0.y, u0.z);
}

V3D Camera::RayPoint(V2D ndc, float t) const {
  if (orthographic) {
    return eye + t * forward + distance * (ndc.x * right / xScale + ndc.y * up / yScale);
  }
  return eye + t * (forward + ndc.x * right / xScale + ndc.y * up / yScale);
}

void Camera::PickRay(V2D ndc, V3D& origin, V3D& direction) const {
  if (orthographic) {
    origin = RayPoint(ndc, 0.0f);
    direction = forward;
    return;
  }
  origin = eye;
  direction = RayPoint(ndc, 1.0f) - eye;
}

V3D Camera::OutlineEye() const {
  if (!orthographic) return eye;
  return eye - (kOrthoOutlineDistance * distance) * forward;
}
