// Pins: parts held at a world pivot and orientation. After a pose change each pinned part is
// solved back to its pin by its chain; a pin out of reach is marked. The undo history keeps the
// pins a step changed; the pose tool decides when to solve and what collisions refuse.
#pragma once

#include <vector>

#include "view/V3D.h"

class Branch;
class ChainSolver;

struct Pin {
  Branch* node;  // not owned
  float world[16];  // the held world matrix: orientation and pivot
  bool reached = true;  // the last solve brought the part back to it
};

class Pins {
 public:
  // Pins node where it stands, or unpins it when it is pinned; false for null.
  bool Toggle(Branch* node);
  // Pins node at world (a pose file's pin); replaces a pin it has.
  void Set(Branch* node, const float* world);
  void Clear();
  bool Has(const Branch* node) const;
  bool Empty() const { return pins.empty(); }
  // Moves node's pin (if any) to where node now stands: a pinned part that is dragged takes
  // its pin along.
  void Follow(Branch* node);
  // Solves every pin but skip's back (in the order they were made), and but those equal to
  // one of standing (null: none), whose pose is known to be the one they were left in. The
  // figure's matrices must be up to date before and are after. Returns whether any part was
  // turned.
  bool Solve(ChainSolver& solver, bool useLimits, const Branch* skip = nullptr,
             const std::vector<Pin>* standing = nullptr);
  // Undoes or redoes a step that turned the pins from into to: each pin the step made, moved
  // or removed is as to has it, and those pins keep to's order; a pin the step left alone
  // stays as it is now, and pins made since (in neither set) stay, after them.
  void Revert(const std::vector<Pin>& from, const std::vector<Pin>& to);
  const std::vector<Pin>& All() const { return pins; }
  // Whether world (a node's world matrix) stands at pin: Solve leaves such a pin alone.
  static bool Holds(const float* world, const Pin& pin, float tolerance);
  // The same node, world matrix bit for bit and reach.
  static bool Same(const Pin& a, const Pin& b);
  static bool Same(const std::vector<Pin>& a, const std::vector<Pin>& b);

 private:
  std::vector<Pin> pins;
};
