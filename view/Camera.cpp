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
// How far back, in view distances, the orthographic view's outline eye stands.
constexpr float kOrthoOutlineDistance = 1000.0f;

float HalfFovTangent(float fovDegrees) { return std::tan(fovDegrees * kPi / 360.0f); }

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
      yaw += dx / kPixelsPerRadian;
      pitch += dy / kPixelsPerRadian;
      if (pitch > kPitchLimit) pitch = kPitchLimit;
      if (pitch < -kPitchLimit) pitch = -kPitchLimit;
    }
  }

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
          distance = std::max(distance * kZoomPerNotch, minDistance);
        }
      }
      for (; input.wheel < 0; ++input.wheel) {
        if (!(maxDistance > 0.0f) || distance < maxDistance) {
          distance = distance / kZoomPerNotch;
          if (maxDistance > 0.0f) distance = std::min(distance, maxDistance);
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

void Camera::Frame(V3D centre, float diagonal) {
  target = centre;
  distance = kFramingDistance * diagonal;
  zNear = kNearPerDistance * diagonal;
  zFar = kFarPerDistance * diagonal;
  minDistance = kNearestZoom * diagonal;
  maxDistance = kFarthestZoom * diagonal;
  ComputeView();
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
