// The undo and redo stacks of pose changes and of the pins they moved.
#include "posing/PoseHistory.h"

#include <cstring>
#include <utility>

#include "figure/Branch.h"
#include "view/Matrix.h"

namespace {
// Compares bits, not values: 0.0 and -0.0 differ, so such a change is still kept.
bool SameBits(const float* a, const float* b) { return std::memcmp(a, b, 16 * sizeof *a) == 0; }
}  // namespace

bool PoseHistory::Push(std::vector<PoseChange> step, StepPins stepPins) {
  std::vector<PoseChange> kept;
  for (const PoseChange& change : step) {
    if (!SameBits(change.before, change.after)) kept.push_back(change);
  }
  // A step that only changed pins is recorded, with an empty list of changes.
  if (kept.empty() && Pins::Same(stepPins.before, stepPins.after)) return false;
  // The redo steps lead on from a pose that this step has replaced.
  redo.clear();
  undo.push_back({std::move(kept), std::move(stepPins)});
  if (undo.size() > kMaxSteps) undo.pop_front();
  return true;
}

bool PoseHistory::Undo(Pins* pins, std::vector<Pin>* standing) {
  if (undo.empty()) return false;
  Step step = std::move(undo.back());
  undo.pop_back();
  // Backwards, so that a node changed twice in one step ends at its first before.
  for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
    MatrixCopy(change->before, change->node->local);
    change->node->dirty = true;
  }
  if (pins) pins->Revert(step.pins.after, step.pins.before);
  // Must be copied before the step is moved to the redo stack below.
  if (standing) *standing = step.pins.before;
  redo.push_back(std::move(step));
  return true;
}

bool PoseHistory::Redo(Pins* pins, std::vector<Pin>* standing) {
  if (redo.empty()) return false;
  Step step = std::move(redo.back());
  redo.pop_back();
  // Forwards, the reverse of Undo, so that a node changed twice ends at its last after.
  for (const PoseChange& change : step.changes) {
    MatrixCopy(change.after, change.node->local);
    change.node->dirty = true;
  }
  if (pins) pins->Revert(step.pins.before, step.pins.after);
  if (standing) *standing = step.pins.after;
  // Needs no limit check: redo holds only steps taken from undo, and Push clears it, so both
  // together stay within kMaxSteps.
  undo.push_back(std::move(step));
  return true;
}

// Call it once node->local has its new value, with before copied earlier.
PoseChange ChangeOf(Branch* node, const float* before) {
  PoseChange change;
  change.node = node;
  MatrixCopy(before, change.before);
  MatrixCopy(node->local, change.after);
  return change;
}
