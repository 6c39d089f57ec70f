// Part-to-part collision: the moved subtree's collision vertices against the volumes of the
// other collision parts. The pairs found (and, for TryCollision, one console line) come out;
// the caller decides.
#include "figure/Collision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <utility>
#include <set>
#include <vector>

#include "figure/Branch.h"
#include "figure/BroadPhase.h"
#include "figure/CollisionPlaneBuckets.h"
#include "figure/JointNeighbours.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "mesh/DynamicMesh.h"
#include "platform/Notice.h"
#include "view/Matrix.h"

namespace {

// Gathered vertices are asked in blocks: a block whose every point is sure to land outside a
// leaf's box is passed over whole, which changes no answer, since each of its points would
// have failed the box comparison.
constexpr size_t kBlock = 64;

struct BlockBounds {
  V3D min, max;  // round the block's world positions
  bool finite = true;  // no coordinate is infinite or not a number: only then is it bounded
};

// Whether every point of bounds, taken through m by TransformPoint, is surely outside box on
// some axis. The image of the block is bounded in double precision and widened by far more
// than the rounding of TransformPoint's four float operations can move a point.
bool SurelyOutside(const float* m, const BlockBounds& bounds, const Box3& box) {
  if (!bounds.finite) return false;
  const double lo[3] = {bounds.min.x, bounds.min.y, bounds.min.z};
  const double hi[3] = {bounds.max.x, bounds.max.y, bounds.max.z};
  const double boxMin[3] = {box.min.x, box.min.y, box.min.z};
  const double boxMax[3] = {box.max.x, box.max.y, box.max.z};
  for (int r = 0; r < 3; ++r) {
    double low = m[12 + r], high = m[12 + r];
    double magnitude = std::fabs(static_cast<double>(m[12 + r]));
    for (int k = 0; k < 3; ++k) {
      const double a = m[4 * k + r];
      low += std::min(a * lo[k], a * hi[k]);
      high += std::max(a * lo[k], a * hi[k]);
      magnitude += std::fabs(a) * std::max(std::fabs(lo[k]), std::fabs(hi[k]));
    }
    const double margin = 1e-5 * magnitude + 1e-30;
    if (!std::isfinite(low) || !std::isfinite(high)) return false;
    if (high + margin < boxMin[r] || low - margin > boxMax[r]) return true;
  }
  return false;
}
bool Overlaps(const BlockBounds& bounds, const Box3& box) {
  return bounds.min.x <= box.max.x && bounds.max.x >= box.min.x && bounds.min.y <= box.max.y &&
         bounds.max.y >= box.min.y && bounds.min.z <= box.max.z && bounds.max.z >= box.min.z;
}

// The moved parts' vertices in runs, one per part, each starting a block: the blocks are
// bounded from the stored positions under the part's matrix, and a block's world positions
// are computed only when a test reaches it, once per call, exactly as TransformPoint gives
// them.
class VerticesList : public Branch::LeafFunc {
 public:
  struct Run {
    const Leaf* owner;
    size_t begin, end;
    Box3 box;  // round the run's world positions; everything when one may not be finite
  };
  virtual ~VerticesList() { delete[] vertices; }
  // Counts in a first pass (vertices null) and lays the runs out in a second, so that the
  // arrays are sized exactly.
  void operator()(Leaf& leaf) override {
    if (!leaf.collision || !leaf.mesh || leaf.mesh->vertexCount == 0) return;
    const DynamicMesh* mesh = leaf.mesh;
    const size_t padded = (mesh->vertexCount + kBlock - 1) / kBlock * kBlock;
    if (!vertices) {
      count += padded;
      return;
    }
    Run run = {&leaf, count, count + mesh->vertexCount, Box3()};
    // The stored positions' blocks are the phase's to keep when the part is one of its own.
    const BroadPhase::Index index = phase ? phase->IndexOf(&leaf) : 0;
    const std::vector<Box3>* kept =
        phase && index < phase->Count() ? &phase->BlockBoxesOf(index, kBlock) : nullptr;
    bool finite = true;
    for (size_t b = run.begin; b < run.end; b += kBlock) {
      Box3 local;
      if (kept) {
        local = (*kept)[(b - run.begin) / kBlock];
      } else {
        for (size_t i = b; i < std::min(b + kBlock, run.end); ++i) local.Grow(mesh->vertices[i - run.begin].position);
      }
      BlockBounds& bounds = blocks[b / kBlock];
      Box3 world;
      bounds.finite = IsFinite(local.min) && IsFinite(local.max) && BroadPhase::ImageBox(mesh->matrix, local, &world);
      bounds.min = world.min;
      bounds.max = world.max;
      finite = finite && bounds.finite;
      run.box.Grow(world.min);
      run.box.Grow(world.max);
    }
    if (!finite) {
      const float inf = std::numeric_limits<float>::infinity();
      run.box.min = {-inf, -inf, -inf};
      run.box.max = {inf, inf, inf};
    }
    runs.push_back(run);
    meshes.push_back(mesh);
    count += padded;
  }
  void Allocate() {
    vertices = new V3D[count]();
    blocks.assign(count / kBlock, BlockBounds());
    ready.assign(count / kBlock, false);
    count = 0;
  }
  // The world position of vertex i of run r.
  const V3D& At(size_t r, size_t i) {
    const size_t b = i / kBlock;
    if (!ready[b]) {
      ready[b] = true;
      const Run& run = runs[r];
      const DynamicMesh* mesh = meshes[r];
      for (size_t k = b * kBlock; k < std::min((b + 1) * kBlock, run.end); ++k) {
        vertices[k] = TransformPoint(mesh->matrix, mesh->vertices[k - run.begin].position);
      }
    }
    return vertices[i];
  }
  BroadPhase* phase = nullptr;  // not owned; may be null
  size_t count = 0;
  V3D* vertices = nullptr;  // owned
  std::vector<Run> runs;
  std::vector<const DynamicMesh*> meshes;  // of each run
  std::vector<BlockBounds> blocks;
  std::vector<bool> ready;  // whether a block's world positions are there
};

// A volume's planes by direction, asked for only when a point gets as far as the inside test
// and only for meshes large enough that the whole test costs more than the lookup; without
// a phase, none.
class LazyPlanes {
 public:
  LazyPlanes(BroadPhase* phase, BroadPhase::Index index) : phase(phase), index(index) {}
  const CollisionPlaneBuckets* Get(const DynamicMesh& mesh) {
    if (!asked) {
      asked = true;
      if (phase && mesh.triangleCount >= kFewTriangles) planes = &phase->PlanesOf(index);
    }
    return planes;
  }

 private:
  static constexpr uint32_t kFewTriangles = 256;
  BroadPhase* phase;  // not owned; may be null
  BroadPhase::Index index;
  bool asked = false;
  const CollisionPlaneBuckets* planes = nullptr;  // the phase's
};

// One vertex (world position w) against the volume: world is the volume's world box, box
// its stored one.
bool VertexInside(const V3D& w, const DynamicMesh& mesh, const Box3& world, const Box3& box,
                  LazyPlanes& planes) {
  // Written so that a coordinate that is not a number is not passed over.
  if (w.x < world.min.x || w.y < world.min.y || w.z < world.min.z || w.x > world.max.x ||
      w.y > world.max.y || w.z > world.max.z) {
    return false;
  }
  const V3D p = TransformPoint(mesh.inverseMatrix, w);
  if (p.x < box.min.x || p.y < box.min.y || p.z < box.min.z || p.x > box.max.x ||
      p.y > box.max.y || p.z > box.max.z) {
    return false;
  }
  const CollisionPlaneBuckets* near = planes.Get(mesh);
  return !(near && near->SurelyOutside(p)) && mesh.IsInside(p, true);
}

// Whether a vertex of run lies inside volume: the vertices whose world positions are outside
// the volume's world box, alone or a block at a time, are passed over, since they would fail
// the box comparison in the volume's frame.
// hint: a vertex of the run (counted from its start) to try first, or a value past its end.
// The vertex found inside goes to *vertex.
bool RunInside(VerticesList& list, size_t r, const Leaf& volume, const Box3& world,
               LazyPlanes& planes, size_t hint, uint32_t* vertex) {
  const VerticesList::Run& run = list.runs[r];
  const DynamicMesh* mesh = volume.mesh;
  // The stored box is in the mesh's own coordinates, where the test point is taken.
  const Box3 box = volume.GetBox(true);
  // Whether the pair collides does not depend on which vertex shows it: a pair that touched
  // is most often still shown by the same vertex.
  if (hint < run.end - run.begin && VertexInside(list.At(r, run.begin + hint), *mesh, world, box, planes)) {
    *vertex = static_cast<uint32_t>(hint);
    return true;
  }
  for (size_t i = run.begin; i < run.end; ++i) {
    if (i % kBlock == 0) {
      const BlockBounds& block = list.blocks[i / kBlock];
      if ((block.finite && !Overlaps(block, world)) ||
          SurelyOutside(mesh->inverseMatrix, block, box)) {
        i = std::min(i + kBlock, run.end) - 1;
        continue;
      }
    }
    if (VertexInside(list.At(r, i), *mesh, world, box, planes)) {
      *vertex = static_cast<uint32_t>(i - run.begin);
      return true;
    }
  }
  return false;
}

// Which pairs the caller asks about: the scope against the known pairs, and never the end
// marker against the part it hangs below.
class PairFilter {
 public:
  PairFilter(const std::vector<CollisionPair>& known, PairScope scope)
      : scope(scope), sortedKnown(known) {
    // Known pairs are asked once per candidate: sorted, the question is a search.
    std::sort(sortedKnown.begin(), sortedKnown.end(), Before);
  }
  // The vertex that showed a known pair, or a value past every run's end.
  size_t Hint(const CollisionPair& pair) const {
    const CollisionPair* known = Find(pair);
    return known ? known->vertex : ~size_t{0};
  }
  bool Wanted(const CollisionPair& pair) const {
    // A part's end marker sits on the part's own end: touching it there is no collision.
    if (pair.owner == marker && markerHost.count(pair.volume)) return false;
    if (scope == PairScope::kAll || scope == PairScope::kUntilNew) return true;
    return scope == PairScope::kKnownOnly ? IsKnown(pair) : !IsKnown(pair);
  }
  // Whether the pass stops after pair.
  bool Ends(const CollisionPair& pair) const {
    return scope == PairScope::kUntilNew && !IsKnown(pair);
  }
  const Leaf* marker = nullptr;  // the end marker's part when it hangs in the moved subtree
  std::set<const Leaf*> markerHost;  // the parts of the node it hangs below

 private:
  static bool Before(const CollisionPair& a, const CollisionPair& b) {
    return std::less<const Leaf*>()(a.owner, b.owner) ||
           (a.owner == b.owner && std::less<const Leaf*>()(a.volume, b.volume));
  }
  const CollisionPair* Find(const CollisionPair& pair) const {
    auto at = std::lower_bound(sortedKnown.begin(), sortedKnown.end(), pair, Before);
    return at != sortedKnown.end() && *at == pair ? &*at : nullptr;
  }
  bool IsKnown(const CollisionPair& pair) const { return Find(pair) != nullptr; }
  PairScope scope;
  std::vector<CollisionPair> sortedKnown;
};

// Collects the parts of a node into a set.
class LeafSet : public Branch::LeafFunc {
 public:
  void operator()(Leaf& leaf) override { leaves.insert(&leaf); }
  std::set<const Leaf*> leaves;
};
}  // namespace

const char* NameOf(const Leaf* leaf) { return leaf && leaf->name ? leaf->name : ""; }

std::vector<CollisionPair> FindCollisionPairs(Branch* mover, Branch* other,
                                              const std::vector<CollisionPair>& known,
                                              PairScope scope, bool firstOnly) {
  return FindCollisionPairs(mover, other, known, scope, firstOnly, nullptr);
}

std::vector<CollisionPair> FindCollisionPairs(Branch* mover, Branch* other,
                                              const std::vector<CollisionPair>& known,
                                              PairScope scope, bool firstOnly, BroadPhase* phase) {
  mover->UpdateMatrices();
  VerticesList list;
  mover->ForEachLeaf(list);
  if (!other) return {};
  // Without a phase of the caller's, the boxes are made for this call alone; the planes by
  // direction, which cost more to make than one call saves, are then not used.
  BroadPhase own;
  BroadPhase* boxes = phase ? phase : &own;
  boxes->Sync(other);
  list.phase = phase;
  list.Allocate();
  mover->ForEachLeaf(list);
  PairFilter filter(known, scope);
  if (endMarker && endMarker->parent) {
    const Leaf* marker = endMarker;
    for (const VerticesList::Run& run : list.runs) {
      if (run.owner == marker) filter.marker = marker;
    }
    LeafSet host;
    endMarker->parent->ForEachLeaf(host);
    filter.markerHost = std::move(host.leaves);
  }
  // Only volumes whose world box meets a run's bounds can hold one of its points. They are
  // tested in the order of the whole check: volumes in other's part order, then runs.
  std::vector<std::pair<BroadPhase::Index, uint32_t>> candidates;
  std::vector<BroadPhase::Index> near;
  for (uint32_t r = 0; r < list.runs.size(); ++r) {
    const VerticesList::Run& run = list.runs[r];
    near.clear();
    boxes->Query(run.box, &near);
    for (BroadPhase::Index v : near) {
      const Leaf* volume = boxes->LeafAt(v);
      if (volume == run.owner || !volume->collision || !volume->mesh) continue;
      if (phase && phase->neighbours && phase->neighbours->Neighbours(run.owner, volume)) continue;
      if (filter.Wanted({run.owner, volume})) candidates.push_back({v, r});
    }
  }
  std::sort(candidates.begin(), candidates.end());
  std::vector<CollisionPair> found;
  for (const auto& [v, r] : candidates) {
    const VerticesList::Run& run = list.runs[r];
    const CollisionPair pair = {run.owner, boxes->LeafAt(v)};
    uint32_t vertex = 0;
    LazyPlanes planes(phase, v);
    if (RunInside(list, r, *pair.volume, boxes->BoxOf(v), planes, filter.Hint(pair), &vertex)) {
      found.push_back({pair.owner, pair.volume, vertex});
      if (firstOnly || filter.Ends(found.back())) break;
    }
  }
  return found;
}

bool Branch::TryCollision(Branch* other) {
  const std::vector<CollisionPair> found =
      FindCollisionPairs(this, other, {}, PairScope::kAll, true);
  if (found.empty()) return false;
  PrintCollision(found.front());
  return true;
}

void PrintCollision(const CollisionPair& pair) {
  if (!pair.volume) {
    // The floor holds the part up.
    std::printf("floor: \"%s\" would pass below the floor\n", NameOf(pair.owner));
    std::fflush(stdout);
    ShowNotice(false, "%s would pass below the floor", NameOf(pair.owner));
    return;
  }
  std::printf("collisione del \"%s\" con il \"%s\"\n", NameOf(pair.owner), NameOf(pair.volume));
  std::fflush(stdout);
  ShowNotice(false, "%s would pass into %s", NameOf(pair.owner), NameOf(pair.volume));
}
