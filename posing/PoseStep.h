// One pose change from start to end: the locals it may change kept before it, the limits and
// the pins after it, the contacts it makes tested against those before it, taken back when
// refused, and the undo step it (or a whole drag) makes. The operations say what changes.
#pragma once

#include <array>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "figure/BroadPhase.h"
#include "figure/Collision.h"
#include "figure/ContactSet.h"
#include "figure/JointNeighbours.h"
#include "figure/PoseChange.h"
#include "posing/DragRefusals.h"
#include "posing/Pins.h"

class Branch;
class ChainSolver;
class PoseHistory;

// Of pairs found for an ancestor of top (or top), those whose moving part lies in top's
// subtree: what the same check finds for top itself, since a pair's test depends only on its
// two parts.
std::vector<CollisionPair> PairsOfSubtree(Branch* top, const std::vector<CollisionPair>& pairs);

class PoseStep {
 public:
  // The solver, pins, history and limits switch are the pose tool's and outlive the step.
  PoseStep(ChainSolver& solver, Pins& pins, PoseHistory& history, const bool& limitsEnabled);
  PoseStep(const PoseStep&) = delete;
  PoseStep& operator=(const PoseStep&) = delete;

  // The tree below root (not owned, may be null) and its nodes in pre-order.
  void Setup(Branch* root, const std::vector<Branch*>& nodes);

  // Before a change of moves' locals: keeps them and those of every chain the pins may turn
  // after it; with collisions on, the contacts of the pose before it that the test may need.
  // tested is a node the caller tests itself (the ordinary drag's).
  void Begin(const std::vector<Branch*>& moves, bool collisions, const Branch* tested = nullptr);
  // After the change of moved (null: of several nodes): moved's pin follows it, the other pins
  // are solved back, and with collisions on the whole step is taken back when a part that
  // changed (but tested) comes into a collision it was not in before. False, with the pair in
  // *refused, when it was taken back.
  bool Settle(Branch* moved, bool collisions, CollisionPair* refused,
              const Branch* tested = nullptr);
  // Settle for an operation of its own (not a drag step): a refusal prints the collision line.
  bool SettleOrReport(Branch* moved, bool collisions);
  // The ordinary drag step: node gets the world matrix world, clamped to its limits, tested
  // against the contacts its drag began with, then settled. False when taken back; a refusal
  // is counted in refusals.
  bool TryWorld(Branch* node, const float* world, bool collisions);
  // node clamped to its limits when limits are on.
  void Clamp(Branch* node);
  // After Begin of a move of the root (not yet settled) from its pivot at from: with pins, the
  // root goes back along its way to the farthest place where every pinned part is solved back
  // to within kPinReach of its pin, so that a move does not tear a limb from its pin.
  void KeepPinsReached(V3D from);
  static constexpr float kPinReach = 1e-3f;

  // A drag of node begins (nothing when one is in progress or node is null): its steps, up to
  // EndDrag, are one undo step.
  void DragStep(Branch* node);
  void EndDrag();
  // The left button is up: the ordinary drag's contacts go, and its refusals are counted out.
  void ReleaseButton();
  // The contacts carried through a drag go (the collision test was switched: the pose may
  // have changed while it was off).
  void ClearContacts();

  // changes (after matrices) applied as one undo step, the pins solved back when solvePins;
  // with newPins, the pins become those (a pose file's) within the same step.
  void Apply(const std::vector<PoseChange>& changes, bool solvePins,
             const std::vector<Pin>* newPins = nullptr);
  // The history's last step taken back or done again with the pins it changed, and the pins
  // made since solved back after it (not recorded); false when there is none.
  bool Undo();
  bool Redo();
  // The changes the last Begin's step made.
  std::vector<PoseChange> StepChanges() const;
  // How many steps have begun: a caller tells whether an operation began one.
  size_t Begins() const { return begins; }
  // The last Begin's step, locals and pins, recorded as one undo step.
  void Record();

  // Refused steps of the present drag and their console trace.
  DragRefusals refusals;

  // The contact rules of a drag with collisions on. A refused drag step is cut in half up to
  // halvings times, until a part of it is free: a drag against a part comes to rest touching
  // it. With floorHeld, no part goes below floorHeight (the rest pose's lowest point, set by
  // Setup) unless it was below before the step. With neighboursApart, a part is not tested
  // against its parent's or children's parts while limits are on (the limits keep them apart).
  int halvings = 6;
  bool floorHeld = true;
  float floorHeight = 0.0f;
  bool neighboursApart = true;
  // After every settled step (with or without collisions) the root moves up or down so that
  // the lowest point touches the floor, unless a pin holds a part where it is.
  bool keepOnFloor = false;

  // The figure moved (by its root) so that its lowest point touches the floor, as one undo
  // step; the pins are solved back. False when there is nothing to move.
  bool DropToFloor();

 private:
  struct Kept {
    size_t order;  // the node's place in pre-order
    Branch* node;
    std::array<float, 16> local;
  };
  using KeptLocals = std::vector<Kept>;  // in pre-order
  // Nodes with their places in pre-order, in that order.
  using Changing = std::vector<std::pair<size_t, Branch*>>;
  // The nodes a change of moves may turn, with the chains of the pins that may be solved
  // after it (tightPins: only those whose part can move or stands off its pin).
  Changing MayChange(const std::vector<Branch*>& moves, bool tightPins) const;
  void Keep(const Changing& changing, KeptLocals* kept) const;
  static std::vector<PoseChange> ChangesSince(const KeptLocals& kept);
  std::vector<Branch*> ChangedTops(const KeptLocals& kept, const Branch* tested) const;
  void Restore(const KeptLocals& kept);
  // The contacts of the pose before the step for the parts that may become tops.
  void CaptureBefore(const Changing& changing, const Branch* tested);
  // Pairs of the pose before the step for top, from a set taken for it or an ancestor.
  bool PairsBefore(Branch* top, std::vector<CollisionPair>* pairs) const;
  bool ChangedPartCollides(const Branch* tested, CollisionPair* pair);
  // The ordinary drag's contacts for node's first step: the last test's when the pose is
  // still the one it left, else found.
  void CaptureContacts(Branch* node);
  // A step was taken back: the sets taken before it hold for the present pose.
  void KeepBeforeAsPresent();
  void UpdateMatrices();
  // After undo or redo: pins solved back but those standing, not recorded.
  void SolvePins(const std::vector<Pin>& standing);
  // Before a change that Begin does not see (undo, redo) within a drag: every local is kept
  // for the drag's undo step.
  void KeepAllForDrag();
  bool IsAncestorOrSelf(const Branch* up, const Branch* node) const;
  // Settle's work for one trial: false, with the pose before the step put back, when refused.
  bool SettleOnce(Branch* moved, bool collisions, CollisionPair* refused, const Branch* tested);
  // TryWorld's test of one trial of node from kept.
  bool TryWorldOnce(Branch* node, const float* kept, bool collisions, CollisionPair* pair);
  // Whether a refused step is halved: a drag step with collisions on.
  bool Halves(bool collisions) const { return collisions && root && dragNode && halvings > 0; }
  // The step's moves set the fraction t of the way from their locals before it to trial.
  void MoveFraction(const KeptLocals& trial, float t);
  // The uppermost nodes the step changed (the root and the tested node included): what the
  // floor test looks at.
  std::vector<Branch*> FloorTops() const;
  // With the floor held: the parts below it before the step, and whether the trial takes a
  // part below it that was not; that part into *pair (its volume null).
  void CaptureBelowFloor(const Changing& changing);
  bool GoesBelowFloor(CollisionPair* pair);
  // The root's move onto the floor, when keepOnFloor and no pin; its local is kept when the
  // step may need it.
  void StayOnFloor();
  bool StaysOnFloor() const { return keepOnFloor && root && pins.Empty(); }
  // The neighbours go to the phase while limits are on; the sets found under the other rule
  // are dropped when it switches.
  void FollowLimits();

  ChainSolver& solver;
  Pins& pins;
  PoseHistory& history;
  const bool& limitsEnabled;
  Branch* root = nullptr;  // not owned
  std::vector<Branch*> nodes;
  std::unordered_map<const Branch*, size_t> order;  // pre-order place of each node

  KeptLocals stepBefore;
  size_t begins = 0;
  std::vector<Branch*> stepMoves;  // the last Begin's moves
  KeptLocals trialMoves;  // their locals in the trial a refused drag step halves
  std::vector<const Leaf*> belowFloor;  // before the last Begin's step, with the floor held
  JointNeighbours neighbours;
  bool neighboursSkipped = false;  // the rule the contact sets held were found under
  std::vector<Pin> stepPins;  // before the last Begin's step
  Branch* dragNode = nullptr;
  std::vector<Pin> dragPins;  // before the drag
  // The drag's locals before its first change, by node.
  std::unordered_map<Branch*, Kept> dragBefore;
  // The contacts each part had when the drag first changed it, carried on through the drag.
  std::unordered_map<Branch*, ContactSet> dragContacts;
  // The contacts before the drag's first step of the ordinary drag's node.
  ContactSet contacts;
  // The set the ordinary drag's last test left, exact for the pose phase remembers: a drag
  // that begins in that pose starts from it instead of finding the contacts again.
  ContactSet lastTest;
  // Exact contact sets by node: those taken for the pose before this step, and those of the
  // present pose that the drag's last step left (an accepted one's tops', refreshed by their
  // test; a refused one's, which put the pose before it back).
  std::unordered_map<const Branch*, std::vector<CollisionPair>> before;
  std::unordered_map<const Branch*, std::vector<CollisionPair>> present;
  // The parts' world boxes, kept from step to step: only the moved parts' change.
  BroadPhase phase;
};
