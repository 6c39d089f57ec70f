// The orbit camera: mouse-driven orbit, pan, zoom and field of view, the projection and view it
// loads each frame, and the pick rays built from the view of the last frame.
#pragma once

#include <cstdint>

#include "platform/InputState.h"
#include "view/Box3.h"
#include "view/V2D.h"
#include "view/V3D.h"

class Camera {
 public:
  // One update step from the mouse: drag first, then the wheel, whose notches it counts down
  // to 0 in input.wheel. The client size scales the pan. A drag moves by the pointer's
  // movement since the step in which the middle button went down, not before. With the
  // options below, an orbit turns the whole view about orbitPivot and the wheel moves toward
  // the point under the mouse.
  void Update(InputState& input, int clientWidth, int clientHeight);
  // Computes eye, basis and scales from the orbit fields without touching OpenGL. Apply calls
  // it; the scene calls it once after framing, so an update before the first frame has scales.
  void ComputeView();
  // The framing of a figure of the given diagonal around centre, from the present view
  // direction: distance 2 diagonals with the start-up lens (38 degrees), as much farther or
  // nearer with another lens as keeps the figure's size on screen; near and far planes at 0.01
  // and 10 diagonals, zoom bounds at 0.01 and 100 diagonals; then ComputeView.
  void Frame(V3D centre, float diagonal);
  // Frames box (a figure or one part of it) as Frame does its diagonal, but never so near that
  // a corner of the box leaves the picture; the clipping planes and zoom bounds come from
  // sceneDiagonal (the whole figure's), so that the rest stays drawn around a close look.
  // Needs aspect and fov; an empty box changes nothing.
  void FrameBox(const Box3& box, float sceneDiagonal);
  // Frames a part's box so that its picture fills kPartShare of the picture's height or width,
  // whichever comes first (0.72), with any lens; clipping and zoom bounds as FrameBox.
  void FramePart(const Box3& box, float sceneDiagonal);
  // Whether every corner of box lies in front of the eye and inside the picture, as the view
  // fields stand (ComputeView).
  bool Sees(const Box3& box) const;
  // Loads projection and view into the projection matrix and recomputes the view fields.
  // Needs the GL context current.
  void Apply();

  // The point at depth t along forward on the ray through the screen position ndc.
  V3D RayPoint(V2D ndc, float t) const;
  // direction is not normalised. Orthographic: the ray starts in the eye's plane and runs
  // along forward.
  void PickRay(V2D ndc, V3D& origin, V3D& direction) const;
  // The point the outlines are seen from: the eye, or orthographically a point so far back
  // along the view that every line of sight is parallel to forward.
  V3D OutlineEye() const;

  V3D eye = kZero;
  V3D right = kZero;
  V3D up = kZero;
  V3D forward = kZero;
  float xScale = 0.0f;
  float yScale = 0.0f;
  int16_t lastMouseX = 0;
  int16_t lastMouseY = 0;
  // The middle button at the previous step: the step it goes down in takes the reference.
  bool middleWasDown = false;
  V3D target = kZero;
  float distance = 0.0f;
  float yaw = 0.0f;
  float pitch = 0.0f;
  float zNear = 0.0f;
  float zFar = 0.0f;
  // The wheel's zoom stops at these distances (0: no bound), so that the figure cannot be lost
  // by zooming through it or away from it.
  float minDistance = 0.0f;
  float maxDistance = 0.0f;
  float fov = 0.0f;
  float aspect = 0.0f;
  // Orthographic projection whose half height, distance / yScale, is the height the
  // perspective view shows at the target: switching keeps the target's size on screen.
  bool orthographic = false;
  // Options of the tool panel: orbit about orbitPivot (the selection, set by the scene each
  // step; hasOrbitPivot false: the target), and zoom toward the point under the mouse.
  bool orbitAboutSelection = false;
  bool zoomTowardMouse = false;
  bool hasOrbitPivot = false;
  V3D orbitPivot = kZero;

 private:
  // The least distance from the target (the view basis as it stands) at which every corner of
  // box lies within share of the picture's half width and half height.
  float FitDistance(const Box3& box, float share) const;
  // The orbit's turn, applied about orbitPivot: the target moves with the eye as one body.
  void Orbit(float dYaw, float dPitch);
  // One notch's change of distance from before to distance, toward the point under ndc.
  void ZoomToward(V2D ndc, float before);
};
