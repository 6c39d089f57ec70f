// The coarse pass of the collision check: a world box round each part of a figure, sorted
// along one axis, so that the parts near a box are found without visiting the others. The
// boxes follow the parts' matrices; the triangle test that follows is Collision's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "view/Box3.h"

class Branch;
class CollisionPlaneBuckets;
class JointNeighbours;
class Leaf;

class BroadPhase {
 public:
  BroadPhase();
  ~BroadPhase();
  // Part indices and the pairs the queries give.
  using Index = uint32_t;
  struct Pair {
    Index a, b;
    bool operator==(const Pair& other) const { return a == other.a && b == other.b; }
  };

  // Takes root's parts (those ForEachLeaf visits, in that order: a part's index is its place
  // there) and boxes each part whose matrix, inverse or stored box changed since the last
  // Sync. Only the moved parts' boxes and places in the sorted list change; a different list
  // of parts (another figure, the end marker hung elsewhere) is taken afresh. Null holds none.
  void Sync(Branch* root);

  // The pose as of the last Sync becomes the remembered one; AsRemembered tells whether the
  // pose as of the last Sync is that one bit for bit (the same parts in the same order, the
  // end marker below the same node, the same matrices, inverses, stored boxes and collision
  // switches), so that what was found for it still holds. The parts' geometry is taken as
  // fixed once they are set up.
  void Remember();
  bool AsRemembered() const;

  Index Count() const { return static_cast<Index>(leaves.size()); }
  const Leaf* LeafAt(Index index) const { return leaves[index]; }
  // The part's index, or Count() when it is not held.
  Index IndexOf(const Leaf* leaf) const;
  // The world box a part's points stay in: both its vertices under its matrix and every
  // point that its inverse matrix takes into its stored box, with room for the float
  // rounding of those transforms. Unbounded parts (a singular or non-finite matrix) get
  // the box of everything; a part with an empty stored box contains nothing (Contains false).
  const Box3& BoxOf(Index index) const { return boxes[index]; }
  bool Contains(Index index) const { return kinds[index] != Kind::kNothing; }

  // Appends the indices of the parts whose boxes overlap box (closed intervals, touching
  // counts), unbounded parts included, in increasing order. A box with a coordinate that is
  // not a number overlaps every part.
  void Query(const Box3& box, std::vector<Index>* out) const;
  // Appends every pair (a, b) with a in parts, b any other held part, whose boxes overlap;
  // a's in the order given, b's increasing for each a.
  void Pairs(const std::vector<Index>& parts, std::vector<Pair>* out) const;

  // Part index's collision planes by direction, for the inside test: made on first use, and
  // again when the part's mesh or its planes were replaced; the phase owns them.
  const CollisionPlaneBuckets& PlanesOf(Index index);
  // The bounds of part index's stored positions in blocks of block vertices (the last one
  // shorter), kept as PlanesOf keeps its planes.
  const std::vector<Box3>& BlockBoxesOf(Index index, size_t block);

  // Pairs of parts the collision check leaves out while the caller sets it (not owned; null:
  // none): the pose step's joint neighbours while joint limits keep them apart.
  const JointNeighbours* neighbours = nullptr;

  // The world box of part, as BoxOf gives it, for a part not held; false when it is unbounded.
  static bool WorldBox(const Leaf& part, Box3* box);
  // A box round every TransformPoint(m, v) for v in local; false when it is not finite.
  static bool ImageBox(const float* m, const Box3& local, Box3* box);

 private:
  enum class Kind : uint8_t { kBounded, kUnbounded, kNothing };
  struct Entry {
    float min;  // of the box along the sorting axis
    Index index;
    Box3 box;  // a copy, so that a sweep reads the list alone
    bool operator<(const Entry& other) const {
      return min < other.min || (min == other.min && index < other.index);
    }
  };
  struct Seen {
    std::array<float, 16> matrix, inverse;
    Box3 stored;
    bool collision;
  };
  void Rebuild();
  // Boxes part index from its leaf; true when its box changed.
  bool Measure(Index index);
  static bool SameAsSeen(const Leaf& leaf, const Seen& seen);
  static bool Same(const Seen& a, const Seen& b);
  // Before part index's Seen changes: keeps the count of parts that differ from the
  // remembered pose.
  void NoteChange(Index index, const Seen& now);

  std::vector<const Leaf*> leaves;  // not owned
  std::vector<Seen> seen;           // what each part's box was made from
  std::vector<Box3> boxes;
  std::vector<Kind> kinds;
  std::unordered_map<const Leaf*, Index> indexOf;
  int axis = 0;                 // the sorting axis: the one the boxes spread most along
  std::vector<Entry> sorted;    // bounded parts by their box's minimum on axis
  double widest = 0.0;          // no bounded box is wider than this on axis
  std::vector<Index> unbounded;  // increasing
  std::vector<const Leaf*> scratch;  // Sync's list of parts, kept for its capacity
  struct Planes {
    const void* mesh = nullptr;    // what they were made from
    const void* first = nullptr;   // the mesh's first collision plane then
    std::shared_ptr<const CollisionPlaneBuckets> buckets;
    const void* vertices = nullptr;  // the mesh's vertices when the block boxes were made
    size_t block = 0;
    std::vector<Box3> blockBoxes;
  };
  std::vector<Planes> planes;
  const void* markerHost = nullptr;  // the node the end marker hung below at the last Sync
  // The remembered pose: what each part that changed since looked like then, and how many
  // of those differ now. A new list of parts forgets it.
  bool remembered = false;
  std::unordered_map<Index, Seen> rememberedSeen;
  size_t differing = 0;
};
