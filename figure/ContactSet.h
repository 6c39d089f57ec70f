// The collision rule of posing: a move is refused only when it makes a pair of parts collide
// that did not collide before it. Parts that touch or overlap at rest (as figures made in 3D
// suites often do) may then move apart or stay in contact, instead of freezing.
#pragma once

#include <vector>

#include "figure/Collision.h"

class Branch;
class BroadPhase;

class ContactSet {
 public:
  // Takes the pairs colliding now between mover's subtree and root's (mover's matrices
  // refreshed first), as the state before a move of mover. phase (not owned, may be null)
  // holds root's part boxes for the check.
  void Capture(Branch* mover, Branch* root, BroadPhase* phase = nullptr);
  // Takes pairs, known to be those colliding now between mover's subtree and root's, as if
  // Capture had found them.
  void Take(const Branch* mover, std::vector<CollisionPair> pairs);
  // Whether the set was captured for mover and still stands for its pose.
  bool CapturedFor(const Branch* mover) const { return captured && mover == this->mover; }
  // With mover's trial pose in its local matrices (Capture was called before the trial was
  // set): whether a pair collides that did not before; the first such pair into *pair when it
  // does. An allowed trial becomes the state before the next move: the pairs that parted are
  // dropped. Not captured for mover, every collision refuses. One check either way.
  bool Refuses(Branch* mover, Branch* root, CollisionPair* pair, BroadPhase* phase = nullptr);
  void Clear();

  const std::vector<CollisionPair>& Pairs() const { return pairs; }

 private:
  std::vector<CollisionPair> pairs;
  const Branch* mover = nullptr;  // not owned
  bool captured = false;
};
