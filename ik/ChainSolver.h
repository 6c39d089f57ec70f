// Inverse kinematics on the figure tree: which ancestors turn to move a node's pivot, the
// two-bone solution for limbs and cyclic coordinate descent for longer chains, and the clamp
// of a node's turn to its joint limits. Collisions, undo and input are the pose tool's.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "ik/JointLimits.h"
#include "view/V3D.h"

class Branch;

class ChainSolver {
 public:
  // Passes of cyclic coordinate descent per solve, at most.
  static constexpr int kCcdPasses = 10;

  // Takes the rest pose (every node's present local) and the limits, and builds every node's
  // chain; limits must outlive the solver. Call once the figure is loaded.
  void Setup(Branch* root, const std::vector<Branch*>& nodes,
             const std::unordered_map<Branch*, JointLimits>* limits);

  // The nodes that turn to move node's pivot, the uppermost first, each the parent of the
  // next and the last node's parent: the run of ancestors up to the first that branches
  // (the upper arm and forearm for a hand, thigh and shin for a foot). When that run is a
  // single node of a limb (a name with a side word: the upper arm for a forearm, the thigh for
  // a shin) it turns alone; a single node of the middle line gives every ancestor below the
  // root (neck, chest and abdomen for the head), and is empty when fewer than two would turn
  // (the chest). The root never turns.
  // Built once by Setup; empty for a node not in the tree then.
  const std::vector<Branch*>& Chain(Branch* node) const;

  // Turns node's chain so that its pivot goes to target and gives node the world rotation of
  // worldRotation (a world matrix; its translation is ignored). Two nodes: the two-bone
  // solution; more: at most kCcdPasses passes of descent. With limits every turned node, node
  // itself too, is clamped (and a clamped two-bone chain is refined by descent). Leaves the
  // matrices of the figure up to date; returns whether the pivot reached the target.
  // Without a chain nothing changes and the answer is false.
  bool Reach(Branch* node, V3D target, const float* worldRotation, bool useLimits);
  // Swings the middle node of node's two-node chain (the elbow for a hand) by angle radians
  // about the line from the upper pivot to node's pivot, which stays; node keeps the world
  // rotation of worldRotation. With limits the turned nodes are clamped and descent brings the
  // pivot back as near as they allow. False, nothing changed, without a two-node chain or when
  // the line has no length.
  bool Swing(Branch* node, float angle, const float* worldRotation, bool useLimits);

  // node's local clamped to its limits, if it has any; true when it changed.
  bool Clamp(Branch* node);
  bool HasLimits(Branch* node) const;
  // How near a pivot counts as at its target: 1e-4 of the figure's rest diagonal.
  float Tolerance() const { return tolerance; }
  const float* RestLocal(Branch* node) const;

 private:
  Branch* root = nullptr;
  const std::unordered_map<Branch*, JointLimits>* limits = nullptr;
  std::unordered_map<Branch*, std::array<float, 16>> rest;
  // For the middle node of a two-node chain: the direction, in the upper node's frame, that
  // a straight chain bends toward (zero when the rest pose gives none).
  std::unordered_map<Branch*, V3D> restBend;
  // The same from the middle node's limits alone (halfway through each range), where it has
  // any: with limits on, the chain always bends that way.
  std::unordered_map<Branch*, V3D> limitBend;
  // The side the chain was last bent to, in the upper node's frame: a limb stretched straight
  // bends back to it rather than to some other side.
  std::unordered_map<Branch*, V3D> lastBend;
  float tolerance = 1e-4f;
  std::unordered_map<Branch*, std::vector<Branch*>> chains;

  std::vector<Branch*> BuildChain(Branch* node) const;
  const JointLimits* LimitsOf(Branch* node) const;
  V3D RestBendOf(Branch* upper, Branch* middle, Branch* end) const;
  V3D LimitBendOf(Branch* upper, Branch* middle, Branch* end) const;
  // The side the chain's middle pivot lies on now, in the upper node's frame; zero when straight.
  V3D BendOf(Branch* upper, Branch* middle, Branch* end) const;
  void RememberBend(const std::vector<Branch*>& chain, Branch* node);
  bool Solve(Branch* node, V3D target, const float* keep, bool useLimits);
  void Descend(const std::vector<Branch*>& chain, Branch* node, V3D target, bool useLimits);
};

// Gives node the world rotation of world (its translation ignored) by changing only the
// rotation part of its local; the parent's matrices must be up to date. Marks node dirty.
void SetWorldRotation(Branch* node, const float* world);
