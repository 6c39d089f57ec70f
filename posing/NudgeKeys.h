// The keyboard nudges of the selected part: the arrows turn it about the view's up axis
// (Left, Right) or right axis (Up, Down), Page Up and Page Down twist it about its own axis;
// 5 degrees a press, 1 with SHIFT, each press one undo step through the pose tool.
#pragma once

#include "platform/InputState.h"
#include "view/V3D.h"

class Branch;
class Camera;
class PoseTool;

constexpr float kNudgeDegrees = 5.0f;
constexpr float kFineNudgeDegrees = 1.0f;

// The world axis and the angle (radians, right-handed about it) of one nudge of node seen by
// camera: Left/Right turn its near side that way, Up/Down likewise, Page Up twists it
// clockwise as seen from its end (Page Down the other way). False when the key has no nudge, or node has no
// world matrix or no axis of its own (for a twist).
enum class Nudge { kLeft, kRight, kUp, kDown, kTwistPlus, kTwistMinus };
bool NudgeTurn(Nudge nudge, bool fine, Branch& node, const Camera& camera, V3D* axis,
               float* radians);

class NudgeKeys {
 public:
  // The press edges of one step; nothing while the left button is held (a drag is one step)
  // or without a selection.
  void Handle(const InputState& input, PoseTool& tool, Branch* selection, const Camera& camera,
              bool collisions);

 private:
  KeyEdge left, right, up, down, pageUp, pageDown;
};
