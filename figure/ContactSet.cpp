// Pairs in contact before a move, and the check of a trial against them.
#include "figure/ContactSet.h"

#include <utility>

#include "figure/Branch.h"

void ContactSet::Capture(Branch* mover, Branch* root) {
  pairs = FindCollisionPairs(mover, root, {}, PairScope::kAll, false);
  this->mover = mover;
  captured = true;
}

void ContactSet::Take(const Branch* mover, std::vector<CollisionPair> known) {
  pairs = std::move(known);
  this->mover = mover;
  captured = true;
}

bool ContactSet::Refuses(Branch* mover, Branch* root, CollisionPair* pair) {
  // Without the pairs from before the trial every collision counts.
  static const std::vector<CollisionPair> kNone;
  const bool known = CapturedFor(mover);
  const std::vector<CollisionPair> fresh =
      FindCollisionPairs(mover, root, known ? pairs : kNone, PairScope::kAllButKnown, true);
  if (!fresh.empty()) {
    if (pair) *pair = fresh.front();
    return true;
  }
  // No pair outside the set collides; of those in it, those that still collide stay.
  if (known && !pairs.empty()) {
    pairs = FindCollisionPairs(mover, root, pairs, PairScope::kKnownOnly, false);
  }
  return false;
}

void ContactSet::Clear() {
  pairs.clear();
  mover = nullptr;
  captured = false;
}
