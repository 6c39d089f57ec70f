// Which parts collide: the pairs in which a vertex of a collision part of a moved subtree lies
// inside another collision part. Branch::TryCollision answers with the first pair; the posing
// code compares the pairs before and after a move (ContactSet).
#pragma once

#include <cstdint>
#include <vector>

class Branch;
class BroadPhase;
class Leaf;

struct CollisionPair {
  const Leaf* owner;   // the part of the moved subtree whose vertex is inside
  const Leaf* volume;  // the part it is inside
  // The owner's vertex found inside: tried first when the pair is checked again with this
  // one known. A hint only: pairs compare by their parts.
  uint32_t vertex = 0;
  bool operator==(const CollisionPair& other) const {
    return owner == other.owner && volume == other.volume;
  }
};

enum class PairScope {
  kAll,          // every pair
  kAllButKnown,  // only pairs not in known
  kKnownOnly,    // only pairs in known
  kUntilNew,     // every pair, up to and including the first not in known
};

// The pairs between mover's subtree and other's subtree (mover's world matrices refreshed
// first), in the order the check meets them: volumes in other's leaf order, then owners in
// mover's. firstOnly stops at the first. A part never collides with itself, and the end
// marker never with the part it hangs below (it sits on that part's own end). Nothing is
// printed; other null finds nothing. Only parts whose world boxes meet come to the vertex
// test: phase (not owned) holds other's boxes from call to call, brought up to date here;
// without one (null) they are made for the call. The phase's neighbours, when set, are never
// a pair.
std::vector<CollisionPair> FindCollisionPairs(Branch* mover, Branch* other,
                                              const std::vector<CollisionPair>& known,
                                              PairScope scope, bool firstOnly);
std::vector<CollisionPair> FindCollisionPairs(Branch* mover, Branch* other,
                                              const std::vector<CollisionPair>& known,
                                              PairScope scope, bool firstOnly, BroadPhase* phase);

// The console line of a collision: collisione del "OWNER" con il "VOLUME"; a pair without a
// volume is the floor's: floor: "OWNER" would pass below the floor.
void PrintCollision(const CollisionPair& pair);
// A part's name, "" for none.
const char* NameOf(const Leaf* leaf);
