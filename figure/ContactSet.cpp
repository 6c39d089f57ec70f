// Pairs in contact before a move, and the check of a trial against them.
#include "figure/ContactSet.h"

#include <algorithm>
#include <utility>

#include "figure/Branch.h"

void ContactSet::Capture(Branch* mover, Branch* root, BroadPhase* phase) {
  pairs = FindCollisionPairs(mover, root, {}, PairScope::kAll, false, phase);
  this->mover = mover;
  captured = true;
}

void ContactSet::Take(const Branch* mover, std::vector<CollisionPair> known) {
  pairs = std::move(known);
  this->mover = mover;
  captured = true;
}

bool ContactSet::Refuses(Branch* mover, Branch* root, CollisionPair* pair, BroadPhase* phase) {
  // Without the pairs from before the trial every collision counts.
  static const std::vector<CollisionPair> kNone;
  const bool known = CapturedFor(mover);
  const std::vector<CollisionPair>& before = known ? pairs : kNone;
  // One pass: every pair colliding now, in the order of the check, up to the first new one.
  std::vector<CollisionPair> now =
      FindCollisionPairs(mover, root, before, PairScope::kUntilNew, false, phase);
  if (!now.empty() && std::find(before.begin(), before.end(), now.back()) == before.end()) {
    if (pair) *pair = now.back();
    return true;
  }
  // Every pair colliding now was in the set: those that parted are dropped.
  if (known) pairs = std::move(now);
  return false;
}

void ContactSet::Clear() {
  pairs.clear();
  mover = nullptr;
  captured = false;
}
