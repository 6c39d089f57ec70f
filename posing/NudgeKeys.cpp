// Keyboard nudges: the axis each key turns about and one undo step per press.
#include "posing/NudgeKeys.h"

#include "figure/Branch.h"
#include "posing/PoseTool.h"
#include "view/Camera.h"
#include "view/Matrix.h"

namespace {
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
}  // namespace

bool NudgeTurn(Nudge nudge, bool fine, Branch& node, const Camera& camera, V3D* axis,
               float* radians) {
  const float* world = node.GetMatrix();
  if (!world) return false;
  const float angle = (fine ? kFineNudgeDegrees : kNudgeDegrees) * kRadiansPerDegree;
  // A right-handed turn about up carries the side facing the viewer to the right; one about
  // right carries it down.
  switch (nudge) {
    case Nudge::kLeft: *axis = camera.up; *radians = -angle; break;
    case Nudge::kRight: *axis = camera.up; *radians = angle; break;
    case Nudge::kUp: *axis = camera.right; *radians = -angle; break;
    case Nudge::kDown: *axis = camera.right; *radians = angle; break;
    case Nudge::kTwistPlus:
    case Nudge::kTwistMinus: {
      // direction runs from the end to the pivot, away from an eye at the end.
      *axis = Normalize(TransformDirection(world, node.direction));
      *radians = nudge == Nudge::kTwistPlus ? angle : -angle;
      break;
    }
  }
  return IsFinite(*axis) && Length(*axis) > 0.5f;
}

void NudgeKeys::Handle(const InputState& input, PoseTool& tool, Branch* selection,
                       const Camera& camera, bool collisions) {
  const bool pressed[] = {left.Pressed(input.leftArrowDown), right.Pressed(input.rightArrowDown),
                          up.Pressed(input.upArrowDown),     down.Pressed(input.downArrowDown),
                          pageUp.Pressed(input.pageUpDown),  pageDown.Pressed(input.pageDownDown)};
  if (input.leftDown || !selection) return;
  const Nudge nudges[] = {Nudge::kLeft, Nudge::kRight,     Nudge::kUp,
                          Nudge::kDown, Nudge::kTwistPlus, Nudge::kTwistMinus};
  for (int i = 0; i < 6; ++i) {
    if (!pressed[i]) continue;
    selection->UpdateMatrices();
    V3D axis;
    float radians = 0.0f;
    if (NudgeTurn(nudges[i], input.shiftDown, *selection, camera, &axis, &radians)) {
      tool.TurnAbout(selection, axis, radians, collisions);
    }
  }
}
