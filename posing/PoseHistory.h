// Undo and redo of pose changes: each step is the set of nodes whose local matrix it changed,
// with the matrix before and after, and the pins before and after it. Selection and camera
// are not part of it.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "figure/PoseChange.h"
#include "posing/Pins.h"

class Branch;

// The pins, in their order, before and after one step; both empty for a step made without any.
struct StepPins {
  std::vector<Pin> before;
  std::vector<Pin> after;
};

class PoseHistory {
 public:
  // Steps kept; the oldest goes first when a new one would exceed it.
  static constexpr size_t kMaxSteps = 1000;

  // Records a step whose changes are already applied. Changes whose matrices are equal bit
  // for bit are dropped; a step left empty, with the pins as they were, is no step (and keeps
  // the redo steps). Otherwise the redo steps go. Returns whether a step was recorded.
  bool Push(std::vector<PoseChange> step, StepPins stepPins = {});
  // Puts the last step's before matrices back (and marks those nodes dirty) and, with pins,
  // the pins it changed as they were (Pins::Revert); *standing (when not null) gets the pins
  // as they were before it, which hold the pose put back. False when there is nothing to undo.
  bool Undo(Pins* pins = nullptr, std::vector<Pin>* standing = nullptr);
  // Applies the last undone step's after matrices and pins again, as Undo; false when there
  // is nothing.
  bool Redo(Pins* pins = nullptr, std::vector<Pin>* standing = nullptr);
  size_t UndoSteps() const { return undo.size(); }
  size_t RedoSteps() const { return redo.size(); }

 private:
  struct Step {
    std::vector<PoseChange> changes;
    StepPins pins;
  };
  std::deque<Step> undo;
  std::vector<Step> redo;
};

// The change of one node from before to its present local matrix.
PoseChange ChangeOf(Branch* node, const float* before);
