// The undo and redo stacks of pose changes.
#include "posing/PoseHistory.h"

#include <cstring>
#include <utility>

#include "figure/Branch.h"
#include "view/Matrix.h"

namespace {
bool SameBits(const float* a, const float* b) { return std::memcmp(a, b, 16 * sizeof *a) == 0; }
}  // namespace

bool PoseHistory::Push(std::vector<PoseChange> step) {
  std::vector<PoseChange> kept;
  for (const PoseChange& change : step) {
    if (!SameBits(change.before, change.after)) kept.push_back(change);
  }
  if (kept.empty()) return false;
  redo.clear();
  undo.push_back(std::move(kept));
  if (undo.size() > kMaxSteps) undo.pop_front();
  return true;
}

bool PoseHistory::Undo() {
  if (undo.empty()) return false;
  std::vector<PoseChange> step = std::move(undo.back());
  undo.pop_back();
  // Backwards, so that a node changed twice in one step ends at its first before.
  for (auto change = step.rbegin(); change != step.rend(); ++change) {
    MatrixCopy(change->before, change->node->local);
    change->node->dirty = true;
  }
  redo.push_back(std::move(step));
  return true;
}

bool PoseHistory::Redo() {
  if (redo.empty()) return false;
  std::vector<PoseChange> step = std::move(redo.back());
  redo.pop_back();
  for (const PoseChange& change : step) {
    MatrixCopy(change.after, change.node->local);
    change.node->dirty = true;
  }
  undo.push_back(std::move(step));
  return true;
}

PoseChange ChangeOf(Branch* node, const float* before) {
  PoseChange change;
  change.node = node;
  MatrixCopy(before, change.before);
  MatrixCopy(node->local, change.after);
  return change;
}
