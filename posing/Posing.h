// The posing geometry and the left-button rules as plain functions: the end drag, the axis
// drag, the ray-sphere point and the click/drag state machine. XMLHierarchy applies them to
// the tree; nothing here touches the tree, the window or OpenGL.
#pragma once

#include <cstdint>

#include "platform/InputState.h"
#include "view/Camera.h"
#include "view/V2D.h"
#include "view/V3D.h"

// The point where the ray from origin along direction leaves the sphere (the larger root
// first, then the smaller); the sphere's point nearest to origin when the line misses it;
// (0, 0, 0) when both roots lie behind origin.
V3D RaySphere(V3D centre, float radius, V3D origin, V3D direction);

// The rotation matrix of the posing drags about the unit axis a, with k the cosine and s the
// sine as the drags define them (column-major, R[1] = t ax ay - s az).
void PosingRotation(V3D a, float k, float s, float* r);

// One end drag step: from the node's world matrix (rotation and pivot), its axis direction
// in its own frame and its length, the world matrix that turns the end towards the mouse
// (ndc) as seen by camera; far puts it on the far side of the sphere of reach. False when the
// pose stays: degenerate geometry, a zero length or an axis that is not finite.
bool MoveEndMatrix(const float* world, V3D direction, float length, const Camera& camera,
                   V2D mouse, bool far, float* result);

// One axis drag step: the world matrix that turns the node about its own world axis by the
// angle the mouse swept from previous to mouse around it, in the plane through the pivot.
// False when the pose stays (ray parallel to the plane, a turn below 0.001 rad, no axis).
bool RotateAboutAxisMatrix(const float* world, V3D direction, const Camera& camera,
                           V2D previous, V2D mouse, float* result);

// Client pixels to normalised device coordinates: (2x / width - 1, 1 - 2y / height).
V2D PixelsToNdc(int16_t x, int16_t y, int width, int height);

// The left button over the update steps: idle, pressed, dragging.
struct LeftButtonState {
  int16_t pressX = 0;
  int16_t pressY = 0;
  int16_t lastX = 0;  // mouse position at the end of the previous step
  int16_t lastY = 0;
  bool leftWasDown = false;
  bool dragging = false;  // moved more than kDragThreshold pixels since the press
  bool axisMode = false;  // CTRL was down at the press: the drag turns about the axis
};

constexpr int kDragThreshold = 5;  // pixels per axis; 5 itself is still a click

enum class LeftButtonAction { kNone, kClick, kMoveEnd, kRotateAboutAxis };

// One step: updates state from input and says what the step does. For kRotateAboutAxis the
// previous position is (previousX, previousY), the last step's mouse; the others use the
// present mouse position.
LeftButtonAction StepLeftButton(LeftButtonState& state, const InputState& input,
                                int16_t* previousX, int16_t* previousY);
