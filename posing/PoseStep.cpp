// The pose step: locals kept and put back, the pins' solve, the collision test against the
// contacts from before the step, and the undo step of a drag.
#include "posing/PoseStep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "figure/Branch.h"
#include "figure/BroadPhase.h"
#include "figure/FloorContact.h"
#include "figure/Leaf.h"
#include "ik/ChainSolver.h"
#include "posing/Pins.h"
#include "posing/PoseHistory.h"
#include "view/LocalBlend.h"
#include "view/Matrix.h"

namespace {
bool Differs(const float* kept, const Branch* node) {
  return std::memcmp(kept, node->local, sizeof node->local) != 0;
}

}  // namespace

std::vector<CollisionPair> PairsOfSubtree(Branch* top, const std::vector<CollisionPair>& pairs) {
  class Parts : public Branch::LeafFunc {
   public:
    void operator()(Leaf& leaf) override { leaves.insert(&leaf); }
    std::set<const Leaf*> leaves;
  };
  Parts parts;
  top->ForEachLeaf(parts);
  std::vector<CollisionPair> kept;
  for (const CollisionPair& pair : pairs) {
    if (parts.leaves.count(pair.owner)) kept.push_back(pair);
  }
  return kept;
}

PoseStep::PoseStep(ChainSolver& solver, Pins& pins, PoseHistory& history,
                   const bool& limitsEnabled)
    : solver(solver), pins(pins), history(history), limitsEnabled(limitsEnabled) {}

void PoseStep::Setup(Branch* figureRoot, const std::vector<Branch*>& figureNodes) {
  root = figureRoot;
  nodes = figureNodes;
  order.clear();
  for (size_t i = 0; i < nodes.size(); ++i) order[nodes[i]] = i;
  stepBefore.clear();
  dragNode = nullptr;
  dragBefore.clear();
  dragContacts.clear();
  contacts.Clear();
  lastTest.Clear();
  before.clear();
  present.clear();
  phase.Sync(nullptr);  // nothing of another tree's parts stays
  stepMoves.clear();
  trialMoves.clear();
  belowFloor.clear();
  neighbours.Build(nodes);
  neighboursSkipped = false;
  phase.neighbours = nullptr;
  floorHeight = 0.0f;
  if (root) {
    root->UpdateMatrices();
    LowestPoint(root, &floorHeight);
  }
}

void PoseStep::FollowLimits() {
  const bool skip = neighboursApart && limitsEnabled;
  // Sets found with neighbour pairs (or without) are not those of the other rule.
  if (skip != neighboursSkipped) ClearContacts();
  neighboursSkipped = skip;
  phase.neighbours = skip ? &neighbours : nullptr;
}

bool PoseStep::IsAncestorOrSelf(const Branch* up, const Branch* node) const {
  for (; node; node = node->parent) {
    if (node == up) return true;
  }
  return false;
}

PoseStep::Changing PoseStep::MayChange(const std::vector<Branch*>& moves, bool tightPins) const {
  // Short lists (a chain, a few pins' chains): a search beats a hash set.
  Changing list;
  auto has = [&list](const Branch* node) {
    for (const auto& entry : list) {
      if (entry.second == node) return true;
    }
    return false;
  };
  auto add = [&](Branch* node) {
    auto found = order.find(node);
    if (found != order.end() && !has(node)) list.push_back({found->second, node});
  };
  for (Branch* node : moves) add(node);
  // A pin is solved when its part stands off it after the change: when something above it
  // (or a pin solved before it) turns, or when it stood off already.
  auto mayMove = [&](const Pin& pin) {
    for (const Branch* node = pin.node; node; node = node->parent) {
      if (node->dirty || has(node)) return true;
    }
    const float* world = pin.node->GetMatrix();
    return !world || !Pins::Holds(world, pin, solver.Tolerance());
  };
  const std::vector<Pin>& all = pins.All();
  std::vector<bool> taken(all.size(), false);
  for (bool grew = !all.empty(); grew;) {
    grew = false;
    for (size_t i = 0; i < all.size(); ++i) {
      if (taken[i] || (tightPins && !mayMove(all[i]))) continue;
      taken[i] = true;
      grew = true;
      for (Branch* node : solver.Chain(all[i].node)) add(node);
      add(all[i].node);
    }
  }
  std::sort(list.begin(), list.end());
  return list;
}

void PoseStep::Keep(const Changing& changing, KeptLocals* kept) const {
  kept->clear();
  kept->reserve(changing.size());
  for (const auto& [place, node] : changing) {
    Kept entry;
    entry.order = place;
    entry.node = node;
    MatrixCopy(node->local, entry.local.data());
    kept->push_back(entry);
  }
}

std::vector<PoseChange> PoseStep::ChangesSince(const KeptLocals& kept) {
  std::vector<PoseChange> changes;
  for (const Kept& entry : kept) {
    if (Differs(entry.local.data(), entry.node)) changes.push_back(ChangeOf(entry.node, entry.local.data()));
  }
  return changes;
}

std::vector<PoseChange> PoseStep::StepChanges() const { return ChangesSince(stepBefore); }

std::vector<Branch*> PoseStep::ChangedTops(const KeptLocals& kept, const Branch* tested) const {
  // kept is in pre-order: a changed node's subtree follows it, and testing the uppermost
  // changed node tests everything below it.
  std::vector<Branch*> tops;
  for (const Kept& entry : kept) {
    Branch* node = entry.node;
    if (node == root || node == tested) continue;
    if (!tops.empty() && IsAncestorOrSelf(tops.back(), node->parent)) continue;
    if (Differs(entry.local.data(), node)) tops.push_back(node);
  }
  return tops;
}

void PoseStep::Restore(const KeptLocals& kept) {
  for (const Kept& entry : kept) {
    if (!Differs(entry.local.data(), entry.node)) continue;
    MatrixCopy(entry.local.data(), entry.node->local);
    entry.node->dirty = true;
  }
  UpdateMatrices();
}

void PoseStep::UpdateMatrices() {
  if (root) root->UpdateMatrices();
}

void PoseStep::Begin(const std::vector<Branch*>& moves, bool collisions, const Branch* tested) {
  ++begins;
  FollowLimits();
  std::vector<Branch*> withRoot;
  if (StaysOnFloor() && std::find(moves.begin(), moves.end(), root) == moves.end()) {
    withRoot = moves;
    withRoot.push_back(root);
  }
  const Changing changing = MayChange(withRoot.empty() ? moves : withRoot, false);
  Keep(changing, &stepBefore);
  if (&moves != &stepMoves) stepMoves = moves;
  stepPins = pins.All();
  if (dragNode) {
    for (const Kept& entry : stepBefore) dragBefore.try_emplace(entry.node, entry);
  }
  before.clear();
  belowFloor.clear();
  if (collisions && root) {
    CaptureBefore(pins.Empty() ? changing : MayChange(moves, true), tested);
    if (floorHeld) CaptureBelowFloor(changing);
  }
}

void PoseStep::CaptureBelowFloor(const Changing& changing) {
  UpdateMatrices();
  const Branch* last = nullptr;
  for (const auto& entry : changing) {
    // In pre-order a subtree follows its top: one pass over it covers its nodes.
    if (last && IsAncestorOrSelf(last, entry.second)) continue;
    last = entry.second;
    PartsBelowFloor(entry.second, floorHeight, &belowFloor, &phase);
  }
}

std::vector<Branch*> PoseStep::FloorTops() const {
  std::vector<Branch*> tops;
  for (const Kept& entry : stepBefore) {
    Branch* node = entry.node;
    if (!tops.empty() && IsAncestorOrSelf(tops.back(), node)) continue;
    if (Differs(entry.local.data(), node)) tops.push_back(node);
  }
  return tops;
}

bool PoseStep::GoesBelowFloor(CollisionPair* pair) {
  for (Branch* top : FloorTops()) {
    const Leaf* part = NewPartBelowFloor(top, floorHeight, belowFloor, &phase);
    if (part) {
      *pair = {part, nullptr, 0};
      return true;
    }
  }
  return false;
}

void PoseStep::MoveFraction(const KeptLocals& trial, float t) {
  for (const Kept& entry : trial) {
    auto start = std::find_if(stepBefore.begin(), stepBefore.end(),
                              [&entry](const Kept& kept) { return kept.node == entry.node; });
    if (start == stepBefore.end()) continue;
    BlendLocal(start->local.data(), entry.local.data(), t, entry.node->local);
    entry.node->dirty = true;
    Clamp(entry.node);
  }
}

void PoseStep::CaptureBefore(const Changing& changing, const Branch* tested) {
  // Only a part that becomes a top of the step needs the contacts from before it; one whose
  // drag carries a set, or that an exact set of an ancestor covers, needs no new one.
  auto covered = [&](Branch* node) {
    if (!dragNode) return false;
    auto carried = dragContacts.find(node);
    if (carried != dragContacts.end() && carried->second.CapturedFor(node)) return true;
    for (const Branch* up = node; up; up = up->parent) {
      if (present.count(up)) return true;
    }
    return false;
  };
  bool updated = false;
  std::vector<Branch*> taken;
  for (const auto& entry : changing) {
    Branch* node = entry.second;
    if (node == root || node == tested || covered(node)) continue;
    bool below = false;
    for (Branch* up : taken) below = below || IsAncestorOrSelf(up, node);
    if (below) continue;
    if (!updated) UpdateMatrices();
    updated = true;
    before[node] = FindCollisionPairs(node, root, {}, PairScope::kAll, false, &phase);
    taken.push_back(node);
  }
}

bool PoseStep::PairsBefore(Branch* top, std::vector<CollisionPair>* pairs) const {
  for (const Branch* up = top; up; up = up->parent) {
    auto taken = before.find(up);
    if (taken != before.end()) {
      *pairs = PairsOfSubtree(top, taken->second);
      return true;
    }
    auto left = present.find(up);
    if (dragNode && left != present.end()) {
      *pairs = PairsOfSubtree(top, left->second);
      return true;
    }
  }
  return false;
}

bool PoseStep::ChangedPartCollides(const Branch* tested, CollisionPair* pair) {
  const std::vector<Branch*> tops = ChangedTops(stepBefore, tested);
  if (tops.empty()) {
    // A step that changed no local leaves the pose as it was, and the sets exact for it.
    if (!ChangesSince(stepBefore).empty()) present.clear();
    return false;
  }
  // Only contacts the step makes count. During a drag each part's contacts are taken at its
  // first step and carried on (as the ordinary drag does); otherwise, and for a part the drag
  // had not turned yet, they are those of the pose before the step.
  if (!dragNode) dragContacts.clear();
  std::vector<ContactSet*> sets;
  for (Branch* top : tops) {
    ContactSet& set = dragContacts[top];
    std::vector<CollisionPair> pairs;
    // Begin took a set for every part that can change: a part without one would have
    // every collision refuse it.
    if (!set.CapturedFor(top) && PairsBefore(top, &pairs)) set.Take(top, std::move(pairs));
    sets.push_back(&set);
  }
  for (size_t i = 0; i < tops.size(); ++i) {
    if (sets[i]->Refuses(tops[i], root, pair, &phase)) {
      // The step goes back: the sets that let it pass dropped pairs that come back with it.
      dragContacts.clear();
      return true;
    }
  }
  // Each top's test left its set exact for the new pose: the next step's may start from it.
  present.clear();
  if (dragNode) {
    for (size_t i = 0; i < tops.size(); ++i) present[tops[i]] = sets[i]->Pairs();
  }
  return false;
}

void PoseStep::KeepPinsReached(V3D from) {
  if (!root || pins.Empty()) return;
  const V3D to = Translation(root->local);
  auto place = [&](float t) {
    Restore(stepBefore);
    const V3D at = from + (to - from) * t;
    root->local[12] = at.x;
    root->local[13] = at.y;
    root->local[14] = at.z;
    root->dirty = true;
    UpdateMatrices();
  };
  auto reached = [&](float t) {
    place(t);
    pins.Solve(solver, limitsEnabled, nullptr);
    for (const Pin& pin : pins.All()) {
      const float* world = pin.node->GetMatrix();
      if (!world || Length(Translation(world) - Translation(pin.world)) > kPinReach) return false;
    }
    return true;
  };
  // Reached: the pins stand solved, and the step's settle leaves them so.
  if (reached(1.0f)) return;
  // Bisection along the way: the pins held at the start, and the solve is continuous in the
  // root's place.
  float low = 0.0f, high = 1.0f;
  for (int i = 0; i < 16; ++i) {
    const float middle = 0.5f * (low + high);
    (reached(middle) ? low : high) = middle;
  }
  // The pins are solved again by the step's settle, from the pose before it.
  place(low);
}

void PoseStep::StayOnFloor() {
  if (!StaysOnFloor()) return;
  float lowest = 0.0f;
  if (!LowestPoint(root, &lowest) || lowest == floorHeight) return;
  root->local[14] += floorHeight - lowest;
  root->dirty = true;
  UpdateMatrices();
  // Every part moved: the sets exact for the pose before are not for this one.
  present.clear();
}

bool PoseStep::DropToFloor() {
  if (!root) return false;
  UpdateMatrices();
  float lowest = 0.0f;
  if (!LowestPoint(root, &lowest)) return false;
  Begin({root}, false);
  root->local[14] += floorHeight - lowest;
  root->dirty = true;
  UpdateMatrices();
  pins.Solve(solver, limitsEnabled, nullptr);
  present.clear();
  Record();
  return true;
}

void PoseStep::Clamp(Branch* node) {
  if (limitsEnabled) solver.Clamp(node);
}

bool PoseStep::Settle(Branch* moved, bool collisions, CollisionPair* refused,
                      const Branch* tested) {
  // TryWorld halves its own steps, with its node's test.
  const bool halves = !tested && Halves(collisions);
  if (halves) {
    trialMoves.clear();
    for (Branch* node : stepMoves) {
      auto found = order.find(node);
      if (found == order.end()) continue;
      Kept entry;
      entry.order = found->second;
      entry.node = node;
      MatrixCopy(node->local, entry.local.data());
      trialMoves.push_back(entry);
    }
  }
  if (SettleOnce(moved, collisions, refused, tested)) return true;
  if (!halves) return false;
  // The step goes half as far, and half again, until it is free: it stops at the contact.
  for (int k = 1; k <= halvings; ++k) {
    Begin(stepMoves, collisions);
    MoveFraction(trialMoves, std::ldexp(1.0f, -k));
    if (SettleOnce(moved, collisions, refused, nullptr)) return true;
  }
  return false;
}

bool PoseStep::SettleOnce(Branch* moved, bool collisions, CollisionPair* refused,
                          const Branch* tested) {
  UpdateMatrices();
  if (moved && pins.Has(moved)) pins.Follow(moved);
  pins.Solve(solver, limitsEnabled, moved);
  CollisionPair pair;
  // The floor first: it leaves the contact sets as they were when it refuses.
  const bool refuses = collisions && root &&
                       ((floorHeld && GoesBelowFloor(&pair)) || ChangedPartCollides(tested, &pair));
  if (!collisions || !root) present.clear();
  if (!refuses) {
    before.clear();
    StayOnFloor();
    return true;
  }
  if (refused) *refused = pair;
  Restore(stepBefore);
  // The pins are where they were before the step.
  if (moved && pins.Has(moved)) pins.Follow(moved);
  KeepBeforeAsPresent();
  return false;
}

void PoseStep::KeepBeforeAsPresent() {
  // The locals are those before the step again, bit for bit: what was exact for that pose is
  // exact now.
  if (dragNode) {
    for (auto& entry : before) present[entry.first] = std::move(entry.second);
  }
  before.clear();
}

bool PoseStep::SettleOrReport(Branch* moved, bool collisions) {
  CollisionPair pair;
  if (Settle(moved, collisions, &pair)) return true;
  PrintCollision(pair);
  return false;
}

bool PoseStep::TryWorld(Branch* node, const float* world, bool collisions) {
  FollowLimits();
  const bool check = collisions && root;
  // The contacts before the drag's first step; later steps carry them on.
  if (check && !contacts.CapturedFor(node)) CaptureContacts(node);
  Begin({node}, collisions, node);
  float kept[16], trial[16];
  MatrixCopy(node->local, kept);
  node->SetWorldMatrix(world);
  Clamp(node);
  MatrixCopy(node->local, trial);
  CollisionPair pair;
  if (TryWorldOnce(node, kept, collisions, &pair)) return true;
  if (Halves(collisions)) {
    // Half as far, and half again, until free: the drag stops at the contact.
    for (int k = 1; k <= halvings; ++k) {
      if (!contacts.CapturedFor(node)) CaptureContacts(node);
      Begin({node}, collisions, node);
      BlendLocal(kept, trial, std::ldexp(1.0f, -k), node->local);
      node->dirty = true;
      Clamp(node);
      if (TryWorldOnce(node, kept, collisions, &pair)) return true;
    }
  }
  refusals.Refused(pair);
  return false;
}

bool PoseStep::TryWorldOnce(Branch* node, const float* kept, bool collisions,
                            CollisionPair* pair) {
  const bool check = collisions && root;
  if (check && contacts.Refuses(node, root, pair, &phase)) {
    MatrixCopy(kept, node->local);
    node->dirty = true;
    KeepBeforeAsPresent();
    return false;
  }
  if (check) {
    // The test left the set exact for the trial pose, which the last box update saw.
    lastTest = contacts;
    phase.Remember();
  }
  // The pins solved back after the turn, tested for the parts they turn.
  if (!SettleOnce(node, collisions, pair, node)) {
    contacts.Clear();  // the step is taken back: its contacts are those before it
    return false;
  }
  return true;
}

void PoseStep::CaptureContacts(Branch* node) {
  if (lastTest.CapturedFor(node)) {
    node->UpdateMatrices();
    phase.Sync(root);
    if (phase.AsRemembered()) {
      contacts = lastTest;
      return;
    }
  }
  contacts.Capture(node, root, &phase);
  lastTest = contacts;
  phase.Remember();
}

void PoseStep::DragStep(Branch* node) {
  if (dragNode || !node) return;
  dragNode = node;
  dragPins = pins.All();
  dragBefore.clear();
  present.clear();
}

void PoseStep::EndDrag() {
  dragContacts.clear();
  present.clear();
  if (!dragNode) return;
  KeptLocals kept;
  for (const auto& entry : dragBefore) kept.push_back(entry.second);
  std::sort(kept.begin(), kept.end(),
            [](const Kept& a, const Kept& b) { return a.order < b.order; });
  history.Push(ChangesSince(kept), {std::move(dragPins), pins.All()});
  dragPins.clear();
  dragNode = nullptr;
  dragBefore.clear();
}

void PoseStep::ReleaseButton() {
  contacts.Clear();
  refusals.EndDrag();
}

void PoseStep::ClearContacts() {
  contacts.Clear();
  lastTest.Clear();
  dragContacts.clear();
  present.clear();
}

void PoseStep::KeepAllForDrag() {
  if (!dragNode) return;
  for (Branch* node : nodes) {
    if (dragBefore.count(node)) continue;
    Kept entry;
    entry.order = order.at(node);
    entry.node = node;
    MatrixCopy(node->local, entry.local.data());
    dragBefore.emplace(node, entry);
  }
}

void PoseStep::Apply(const std::vector<PoseChange>& changes, bool solvePins,
                     const std::vector<Pin>* newPins) {
  std::vector<Branch*> moves;
  for (const PoseChange& change : changes) moves.push_back(change.node);
  Begin(moves, false);
  for (const PoseChange& change : changes) {
    // A node whose local stays keeps its world matrix bit for bit (recomputing it from the
    // parent could differ in the last bit), so a pose read back prints as it was saved.
    if (std::memcmp(change.after, change.node->local, sizeof change.after) == 0) continue;
    MatrixCopy(change.after, change.node->local);
    change.node->dirty = true;
  }
  UpdateMatrices();
  if (newPins) {
    pins.Clear();
    for (const Pin& pin : *newPins) pins.Set(pin.node, pin.world);
  }
  if (solvePins) pins.Solve(solver, limitsEnabled);
  present.clear();
  Record();
}

void PoseStep::Record() { history.Push(StepChanges(), {stepPins, pins.All()}); }

bool PoseStep::Undo() {
  KeepAllForDrag();
  std::vector<Pin> standing;
  if (!history.Undo(&pins, &standing)) return false;
  SolvePins(standing);
  return true;
}

bool PoseStep::Redo() {
  KeepAllForDrag();
  std::vector<Pin> standing;
  if (!history.Redo(&pins, &standing)) return false;
  SolvePins(standing);
  return true;
}

void PoseStep::SolvePins(const std::vector<Pin>& standing) {
  present.clear();
  UpdateMatrices();
  // The pins the step knew stand where the figure is put back; only those made since move it.
  pins.Solve(solver, limitsEnabled, nullptr, &standing);
}
