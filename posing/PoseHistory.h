// Undo and redo of pose changes: each step is the set of nodes whose local matrix it changed,
// with the matrix before and after. Selection and camera are not part of it.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "figure/PoseChange.h"

class Branch;


class PoseHistory {
 public:
  // Steps kept; the oldest goes first when a new one would exceed it.
  static constexpr size_t kMaxSteps = 1000;

  // Records a step whose changes are already applied. Changes whose matrices are equal bit
  // for bit are dropped; a step left empty is no step (and keeps the redo steps). Otherwise
  // the redo steps go. Returns whether a step was recorded.
  bool Push(std::vector<PoseChange> step);
  // Puts the last step's before matrices back (and marks those nodes dirty); false when
  // there is nothing to undo.
  bool Undo();
  // Applies the last undone step's after matrices again; false when there is nothing.
  bool Redo();
  size_t UndoSteps() const { return undo.size(); }
  size_t RedoSteps() const { return redo.size(); }

 private:
  std::deque<std::vector<PoseChange>> undo;
  std::vector<std::vector<PoseChange>> redo;
};

// The change of one node from before to its present local matrix.
PoseChange ChangeOf(Branch* node, const float* before);
