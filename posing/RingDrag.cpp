// Ring drags: the hovered and grabbed ring, and the turns a drag along it makes.
#include "posing/RingDrag.h"

#include <cmath>

#include "figure/Branch.h"
#include "platform/Notice.h"
#include "posing/PoseTool.h"
#include "view/Camera.h"
#include "view/Matrix.h"

namespace {
// Turns below this many radians wait for more of the drag, so that slow drags still turn.
constexpr float kMinRingTurn = 0.001f;
}  // namespace

void RingDrag::CycleAxes() {
  switch (axes) {
    case RingAxes::kOff:
      axes = RingAxes::kLocal;
      PrintNotice("rotation rings: the part's axes");
      break;
    case RingAxes::kLocal:
      axes = RingAxes::kView;
      PrintNotice("rotation rings: the view's axes");
      break;
    case RingAxes::kView:
      axes = RingAxes::kOff;
      PrintNotice("rotation rings off");
      break;
  }
  // The indices name rings of the old frame, so a drag in progress ends here and nothing is
  // highlighted until Hover runs again.
  hovered = grabbed = kNoRing;
}

Rings RingDrag::RingsOf(Branch* node, const Camera& camera, int clientHeight) const {
  if (axes == RingAxes::kOff || !node) return Rings{};
  const float* world = node->GetMatrix();
  if (!world) return Rings{};
  return RingsAbout(world, camera, clientHeight, axes);
}

void RingDrag::Hover(Branch* node, const Camera& camera, V2D mouse, int width, int height) {
  // While a ring is held, hovered keeps its value, so after Release the highlight falls back to it
  // until the next Hover.
  if (grabbed != kNoRing) return;
  hovered = HitRing(RingsOf(node, camera, height), camera, mouse, width, height);
}

// No hit test is made here: the ring is the one the last Hover found, so Hover must run first.
bool RingDrag::Press(Branch* node, const Camera& camera, V2D mouse, int clientHeight) {
  grabbed = kNoRing;
  if (hovered == kNoRing) return false;
  const Rings rings = RingsOf(node, camera, clientHeight);
  // The rings are rebuilt because node may have changed since Hover; without a node or matrix the
  // radius is 0 and nothing is grabbed.
  if (!(rings[hovered].radius > 0.0f)) return false;
  grabbed = hovered;
  ring = rings[grabbed];
  previous = mouse;
  return true;
}

bool RingDrag::DragStep(PoseTool& tool, Branch* node, const Camera& camera, V2D mouse,
                        bool collisions) {
  if (grabbed == kNoRing || !node) return false;
  float angle = 0.0f;
  if (!RingDragAngle(ring, camera, previous, mouse, &angle)) return false;
  // Returning before previous moves lets small sweeps add up: at 0.0004 rad a step, the third
  // measures 0.0012 and turns.
  if (!(std::fabs(angle) >= kMinRingTurn)) return false;
  previous = mouse;
  node->UpdateMatrices();
  const float* world = node->GetMatrix();
  if (!world) return false;
  float trial[16];
  // The angle covers only the sweep since previous, so it is applied to the present matrix, not
  // the one at the press.
  WorldTurnedAboutPivot(world, ring.axis, angle, trial);
  tool.DragStep(node);
  tool.step.TryWorld(node, trial, collisions);
  return true;
}
