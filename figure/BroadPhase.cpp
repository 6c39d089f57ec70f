// Part boxes in world space and the sweep along one axis that finds the overlapping ones.
#include "figure/BroadPhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "figure/Branch.h"
#include "figure/CollisionPlaneBuckets.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "mesh/DynamicMesh.h"

namespace {
// Keeps a conservative world box round each part and a list of those boxes sorted along one axis,
// so overlapping parts can be found by a short sweep. Sync gathers the parts, then either rebuilds
// everything or measures again just the parts whose inputs changed and merges them back into the
// sorted list. Measure records what each box was made from, and that record drives both the change
// test and the comparison with a remembered pose. Queries read the boxes as the last Sync left
// them, so Sync has to run after the matrices are updated and before anything is asked.
constexpr float kInf = std::numeric_limits<float>::infinity();

// A bound on the relative rounding of TransformPoint (three products and three sums in
// float, each within 2^-24): four times what they can reach.
constexpr double kRounding = 1e-6;
// Inverses worse conditioned than this are not trusted to bound anything.
constexpr double kWorstCondition = 1e4;

// One interval per axis, in double.
struct Span {
  double lo[3], hi[3];
};

// Stands in when no finite bound can be given: it overlaps every box without NaN coordinates, so a
// failed bound costs extra triangle tests but loses no contact.
Box3 Everything() {
  Box3 box;
  box.min = {-kInf, -kInf, -kInf};
  box.max = {kInf, kInf, kInf};
  return box;
}

// The image of the box [lo - grow, hi + grow] under the affine map (a, t): rows a[r][k].
Span Image(const double a[3][3], const double t[3], const Span& box, const double grow[3]) {
  // Works from centre and half width, so a negative coefficient needs no swapping of ends. With
  // row (-2, 0, 0), t = 0 and x in [1, 3], the centre is -4 and the radius 2, giving [-6, -2].
  Span out;
  for (int r = 0; r < 3; ++r) {
    double centre = t[r], radius = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double c = 0.5 * (box.lo[k] + box.hi[k]);
      const double h = 0.5 * (box.hi[k] - box.lo[k]) + grow[k];
      centre += a[r][k] * c;
      radius += std::fabs(a[r][k]) * h;
    }
    out.lo[r] = centre - radius;
    out.hi[r] = centre + radius;
  }
  return out;
}

double RowSum(const double a[3][3], int r) {
  return std::fabs(a[r][0]) + std::fabs(a[r][1]) + std::fabs(a[r][2]);
}

// The largest absolute row sum, which is the matrix norm that goes with the largest-coordinate
// length of a vector. PreImage relies on that pairing with MaxAbs.
double Norm(const double a[3][3]) { return std::max({RowSum(a, 0), RowSum(a, 1), RowSum(a, 2)}); }

double MaxAbs(const Span& span) {
  double most = 0.0;
  for (int r = 0; r < 3; ++r) most = std::max({most, std::fabs(span.lo[r]), std::fabs(span.hi[r])});
  return most;
}

// The linear part and translation of a column-major float matrix.
void Split(const float* m, double a[3][3], double t[3]) {
  // Column k starts at m[4 * k], so a[1][2] is m[9]; the bottom row is ignored because the map is
  // taken as affine.
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) a[r][k] = m[4 * k + r];
    t[r] = m[12 + r];
  }
}

// Cofactors over the determinant. Only an exactly zero or non-finite determinant is refused here;
// nearly singular matrices pass and are left to PreImage's condition test.
bool Invert(const double a[3][3], double inverse[3][3]) {
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  if (!std::isfinite(det) || det == 0.0) return false;
  const double s = 1.0 / det;
  inverse[0][0] = c00 * s;
  inverse[1][0] = c01 * s;
  inverse[2][0] = c02 * s;
  inverse[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * s;
  inverse[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * s;
  inverse[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * s;
  inverse[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * s;
  inverse[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * s;
  inverse[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * s;
  return true;
}

// Where p lies when TransformPoint(inverse, p) lands in box. With A and t the inverse's
// linear part and translation, the computed point is A p + t + e with |e_r| below
// kRounding (sum_k |A_rk| |p_k| + |t_r|), so p lies in A^-1 (box grown by e - t). |p| is
// bounded first, from the box alone, which the condition of A makes sound.
bool PreImage(const float* inverse, const Span& box, Span* out) {
  double a[3][3], t[3], back[3][3];
  Split(inverse, a, t);
  if (!Invert(a, back)) return false;
  // With cond at most 1e4, kRounding * cond is at most 0.01, so the divisor in reach stays at or
  // above 0.99. Raising either constant until their product nears 1 would make that bound
  // meaningless.
  const double cond = Norm(a) * Norm(back);
  if (!std::isfinite(cond) || cond > kWorstCondition) return false;
  const double none[3] = {0.0, 0.0, 0.0};
  // back (q - t) for q in the box: back q - back t.
  double shift[3];
  // Inverts the translation too: q = A p + t gives p = back q - back t, and this is the second
  // term.
  for (int r = 0; r < 3; ++r) shift[r] = -(back[r][0] * t[0] + back[r][1] * t[1] + back[r][2] * t[2]);
  const Span plain = Image(back, shift, box, none);
  const double tMax = std::max({std::fabs(t[0]), std::fabs(t[1]), std::fabs(t[2])});
  // Solves the bound for |p|, which stands on both sides: |p| is at most |plain| + |back| *
  // kRounding * (|A| |p| + |t|). Moving the |p| term to the left gives the division.
  const double reach = (MaxAbs(plain) + Norm(back) * kRounding * tMax) / (1.0 - kRounding * cond);
  double grow[3];
  // The error arises in the space of the box, so the box is grown before it is mapped back; Image
  // then scales the margin along with it.
  for (int r = 0; r < 3; ++r) grow[r] = kRounding * (RowSum(a, r) * reach + std::fabs(t[r]));
  *out = Image(back, shift, box, grow);
  return std::isfinite(MaxAbs(*out));
}

// Where TransformPoint(matrix, v) lands for v in box.
bool ForwardImage(const float* matrix, const Span& box, Span* out) {
  double a[3][3], t[3];
  Split(matrix, a, t);
  double boxMax = 0.0;
  for (int k = 0; k < 3; ++k) boxMax = std::max({boxMax, std::fabs(box.lo[k]), std::fabs(box.hi[k])});
  const double none[3] = {0.0, 0.0, 0.0};
  *out = Image(a, t, box, none);
  // Here the rounding error falls on the result itself, so the margin is added after the mapping,
  // unlike in PreImage.
  for (int r = 0; r < 3; ++r) {
    const double grow = kRounding * (RowSum(a, r) * boxMax + std::fabs(t[r]));
    out->lo[r] -= grow;
    out->hi[r] += grow;
  }
  return std::isfinite(MaxAbs(*out));
}

// Rounded outwards to float, with room for the rounding of the double sums.
float Down(double v) { return std::nextafter(static_cast<float>(v - 1e-9 * std::fabs(v)), -kInf); }
// The cast rounds to the nearest float and may land below v, so one further step up is taken.
// Up(1.0) casts 1.000000001 back to 1.0f and returns the next float above it.
float Up(double v) { return std::nextafter(static_cast<float>(v + 1e-9 * std::fabs(v)), kInf); }

float Along(const V3D& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Closed intervals, so touching boxes count. A NaN coordinate makes a comparison false and would
// hide the overlap, which is why Query deals with such boxes beforehand.
bool Overlap(const Box3& a, const Box3& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool HasNaN(const Box3& box) {
  return std::isnan(box.min.x) || std::isnan(box.min.y) || std::isnan(box.min.z) ||
         std::isnan(box.max.x) || std::isnan(box.max.y) || std::isnan(box.max.z);
}

// The parts ForEachLeaf visits, in order.
class PartList : public Branch::LeafFunc {
 public:
  explicit PartList(std::vector<const Leaf*>* parts) : parts(parts) {}
  void operator()(Leaf& leaf) override { parts->push_back(&leaf); }
  std::vector<const Leaf*>* parts;  // borrowed
};
}  // namespace

BroadPhase::BroadPhase() = default;
BroadPhase::~BroadPhase() = default;

// Rebuilds lazily when the mesh pointer or the head of its plane list differs from the one kept;
// planes edited in place behind the same head go unnoticed. The part must have a mesh. The
// reference lasts until the planes are made again or Rebuild drops them.
const CollisionPlaneBuckets& BroadPhase::PlanesOf(Index index) {
  Planes& kept = planes[index];
  const DynamicMesh* mesh = leaves[index]->mesh;
  if (!kept.buckets || kept.mesh != mesh || kept.first != mesh->collisionTriangles.first) {
    kept.mesh = mesh;
    kept.first = mesh->collisionTriangles.first;
    kept.buckets = std::make_shared<CollisionPlaneBuckets>(*mesh);
  }
  return *kept.buckets;
}

const std::vector<Box3>& BroadPhase::BlockBoxesOf(Index index, size_t block) {
  Planes& kept = planes[index];
  const DynamicMesh* mesh = leaves[index]->mesh;
  // Rounds up so the last, shorter block gets a box: 10 vertices in blocks of 4 give (10 + 3) / 4
  // = 3 boxes, the last for vertices 8 and 9. block must not be 0.
  const size_t count = (mesh->vertexCount + block - 1) / block;
  if (kept.vertices != mesh->vertices || kept.block != block || kept.blockBoxes.size() != count) {
    kept.vertices = mesh->vertices;
    kept.block = block;
    kept.blockBoxes.assign(count, Box3());
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) kept.blockBoxes[i / block].Grow(mesh->vertices[i].position);
  }
  return kept.blockBoxes;
}

// On false, box may be untouched or hold non-finite corners, so callers must test the result
// before using it.
bool BroadPhase::ImageBox(const float* m, const Box3& local, Box3* box) {
  const Span span = {{local.min.x, local.min.y, local.min.z}, {local.max.x, local.max.y, local.max.z}};
  Span image;
  if (!ForwardImage(m, span, &image)) return false;
  box->min = {Down(image.lo[0]), Down(image.lo[1]), Down(image.lo[2])};
  box->max = {Up(image.hi[0]), Up(image.hi[1]), Up(image.hi[2])};
  return IsFinite(box->min) && IsFinite(box->max);
}

bool BroadPhase::WorldBox(const Leaf& part, Box3* box) {
  const Box3& stored = part.box;
  const Span local = {{stored.min.x, stored.min.y, stored.min.z},
                      {stored.max.x, stored.max.y, stored.max.z}};
  Span inside, image;
  // The matrix and its inverse are stored separately and each is rounded, so the two images can
  // differ slightly. The union covers both uses: vertices carried out by the matrix and points
  // carried in by the inverse.
  if (!part.mesh || !PreImage(part.mesh->inverseMatrix, local, &inside) ||
      !ForwardImage(part.mesh->matrix, local, &image)) {
    *box = Everything();
    return false;
  }
  box->min = {Down(std::min(inside.lo[0], image.lo[0])), Down(std::min(inside.lo[1], image.lo[1])),
              Down(std::min(inside.lo[2], image.lo[2]))};
  box->max = {Up(std::max(inside.hi[0], image.hi[0])), Up(std::max(inside.hi[1], image.hi[1])),
              Up(std::max(inside.hi[2], image.hi[2]))};
  if (!IsFinite(box->min) || !IsFinite(box->max)) {
    *box = Everything();
    return false;
  }
  return true;
}

// Compares raw bytes, so even a change from 0.0 to -0.0 leads to a new measurement. A leaf without
// a mesh never matches and goes through Measure at each Sync.
bool BroadPhase::SameAsSeen(const Leaf& leaf, const Seen& seen) {
  return leaf.mesh && leaf.collision == seen.collision && std::memcmp(leaf.mesh->matrix, seen.matrix.data(), sizeof seen.matrix) == 0 &&
         std::memcmp(leaf.mesh->inverseMatrix, seen.inverse.data(), sizeof seen.inverse) == 0 &&
         std::memcmp(&leaf.box, &seen.stored, sizeof seen.stored) == 0;
}

bool BroadPhase::Same(const Seen& a, const Seen& b) {
  return a.matrix == b.matrix && a.inverse == b.inverse && a.collision == b.collision &&
         std::memcmp(&a.stored, &b.stored, sizeof a.stored) == 0;
}

// Must run while seen[index] still holds the old state, because the first change after Remember
// saves that state as the remembered one. A part moving from A to B raises differing to 1; moving
// back to A lowers it to 0, so AsRemembered holds again without comparing all parts.
void BroadPhase::NoteChange(Index index, const Seen& now) {
  if (!remembered) return;
  auto [at, first] = rememberedSeen.try_emplace(index, seen[index]);
  const bool wasDiffering = !first && !Same(at->second, seen[index]);
  const bool isDiffering = !Same(at->second, now);
  differing += isDiffering;
  differing -= wasDiffering;
}

void BroadPhase::Remember() {
  remembered = true;
  rememberedSeen.clear();
  differing = 0;
}

bool BroadPhase::AsRemembered() const { return remembered && differing == 0; }

// The result speaks only of the box and its kind. Flipping the collision switch updates seen and
// the differing count yet returns false, since the sorted list need not change.
bool BroadPhase::Measure(Index index) {
  const Leaf& leaf = *leaves[index];
  if (!leaf.mesh) {
    const bool changed = kinds[index] != Kind::kNothing;
    kinds[index] = Kind::kNothing;
    return changed;
  }
  Seen now;
  std::memcpy(now.matrix.data(), leaf.mesh->matrix, sizeof now.matrix);
  std::memcpy(now.inverse.data(), leaf.mesh->inverseMatrix, sizeof now.inverse);
  now.stored = leaf.box;
  now.collision = leaf.collision;
  NoteChange(index, now);
  seen[index] = now;
  const Box3& stored = leaf.box;
  // An empty stored box fails the triangle test's box comparison for every point.
  const bool empty = !(stored.min.x <= stored.max.x && stored.min.y <= stored.max.y &&
                       stored.min.z <= stored.max.z);
  Box3 box;
  const bool bounded = WorldBox(leaf, &box);
  const Kind kind = empty ? Kind::kNothing : bounded ? Kind::kBounded : Kind::kUnbounded;
  const bool changed = kind != kinds[index] || std::memcmp(&box, &boxes[index], sizeof box) != 0;
  boxes[index] = box;
  kinds[index] = kind;
  return changed;
}

// Expects leaves to hold the new list already. The remembered pose is dropped first because its
// indices refer to the old list; this also makes NoteChange do nothing during the measuring below.
void BroadPhase::Rebuild() {
  remembered = false;
  rememberedSeen.clear();
  differing = 0;
  const Index count = Count();
  seen.assign(count, Seen{});
  boxes.assign(count, Box3{});
  kinds.assign(count, Kind::kNothing);
  planes.assign(count, Planes{});
  indexOf.clear();
  indexOf.reserve(count);
  for (Index i = 0; i < count; ++i) {
    indexOf.emplace(leaves[i], i);
    Measure(i);
  }
  // The axis along which the bounded boxes' centres spread most separates them best.
  double lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
  for (Index i = 0; i < count; ++i) {
    if (kinds[i] != Kind::kBounded) continue;
    const V3D centre = boxes[i].Centre();
    for (int r = 0; r < 3; ++r) {
      lo[r] = std::min(lo[r], static_cast<double>(Along(centre, r)));
      hi[r] = std::max(hi[r], static_cast<double>(Along(centre, r)));
    }
  }
  // Ties keep the lower axis, and with no bounded box every spread is minus infinity, so axis
  // stays 0. The choice holds until the next Rebuild, as the entries are sorted by it.
  axis = 0;
  for (int r = 1; r < 3; ++r) {
    if (hi[r] - lo[r] > hi[axis] - lo[axis]) axis = r;
  }
  sorted.clear();
  unbounded.clear();
  widest = 0.0;
  for (Index i = 0; i < count; ++i) {
    if (kinds[i] == Kind::kUnbounded) unbounded.push_back(i);
    if (kinds[i] != Kind::kBounded) continue;
    sorted.push_back({Along(boxes[i].min, axis), i, boxes[i]});
    widest = std::max(widest, static_cast<double>(Along(boxes[i].max, axis)) - Along(boxes[i].min, axis));
  }
  std::sort(sorted.begin(), sorted.end());
}

void BroadPhase::Sync(Branch* root) {
  scratch.clear();
  if (root) {
    PartList list(&scratch);
    root->ForEachLeaf(list);
  }
  // Which parts the end marker may touch depends on where it hangs.
  const void* host = endMarker ? endMarker->parent : nullptr;
  // The order counts as well as the members, since indices are places in this list. The swap hands
  // the old list's storage to scratch for the next Sync.
  if (scratch != leaves || host != markerHost) {
    markerHost = host;
    leaves.swap(scratch);
    Rebuild();
    return;
  }
  std::vector<Index> moved;
  for (Index i = 0; i < Count(); ++i) {
    // Parts whose inputs changed but whose box came out identical stay where they are in the
    // sorted list.
    if (!SameAsSeen(*leaves[i], seen[i]) && Measure(i)) moved.push_back(i);
  }
  if (moved.empty()) return;
  // The moved parts leave the sorted list and come back in their new places; the others keep
  // their order, so one merge restores it.
  std::vector<bool> isMoved(Count(), false);
  for (Index i : moved) isMoved[i] = true;
  sorted.erase(std::remove_if(sorted.begin(), sorted.end(),
                              [&isMoved](const Entry& e) { return isMoved[e.index]; }),
               sorted.end());
  // Kept as a count and not an iterator, because the push_backs below may reallocate the list.
  const size_t kept = sorted.size();
  for (Index i : moved) {
    if (kinds[i] != Kind::kBounded) continue;
    sorted.push_back({Along(boxes[i].min, axis), i, boxes[i]});
    // widest only grows here, even when the widest part shrinks. It remains a valid upper bound,
    // at worst making Query start its sweep earlier.
    widest = std::max(widest, static_cast<double>(Along(boxes[i].max, axis)) - Along(boxes[i].min, axis));
  }
  std::sort(sorted.begin() + kept, sorted.end());
  std::inplace_merge(sorted.begin(), sorted.begin() + kept, sorted.end());
  unbounded.clear();
  for (Index i = 0; i < Count(); ++i) {
    if (kinds[i] == Kind::kUnbounded) unbounded.push_back(i);
  }
}

BroadPhase::Index BroadPhase::IndexOf(const Leaf* leaf) const {
  auto found = indexOf.find(leaf);
  return found == indexOf.end() ? Count() : found->second;
}

// Results are appended and only the new tail is sorted, so whatever out already held stays in
// place.
void BroadPhase::Query(const Box3& box, std::vector<Index>* out) const {
  const size_t first = out->size();
  if (HasNaN(box)) {
    for (Index i = 0; i < Count(); ++i) {
      if (kinds[i] != Kind::kNothing) out->push_back(i);
    }
    return;
  }
  // Every box overlapping the query begins at most widest before it along the axis.
  const double from = static_cast<double>(Along(box.min, axis)) - widest * (1.0 + 1e-9);
  const float to = Along(box.max, axis);
  // With widest 2 and a query starting at 5, the sweep begins just below 3: a box starting earlier
  // ends before 5. It stops at the first entry starting beyond the query's end.
  auto at = std::lower_bound(sorted.begin(), sorted.end(), from,
                             [](const Entry& e, double v) { return static_cast<double>(e.min) < v; });
  for (; at != sorted.end() && at->min <= to; ++at) {
    if (Overlap(at->box, box)) out->push_back(at->index);
  }
  out->insert(out->end(), unbounded.begin(), unbounded.end());
  std::sort(out->begin() + first, out->end());
}

// If a and b are both in parts and overlap, both (a, b) and (b, a) are given.
void BroadPhase::Pairs(const std::vector<Index>& parts, std::vector<Pair>* out) const {
  std::vector<Index> near;
  for (Index a : parts) {
    // The range test lets callers pass on IndexOf's Count() for a part that is not held.
    if (a >= Count() || kinds[a] == Kind::kNothing) continue;
    near.clear();
    if (kinds[a] == Kind::kUnbounded) {
      for (Index i = 0; i < Count(); ++i) {
        if (kinds[i] != Kind::kNothing) near.push_back(i);
      }
    } else {
      Query(boxes[a], &near);
    }
    for (Index b : near) {
      // A part's own box overlaps itself, so the query returns a too and it is dropped here.
      if (b != a) out->push_back({a, b});
    }
  }
}
