// The closed-surface test: position numbers from the merging grid, then every edge's
// crossings counted one way and the other.
#include "mesh/ClosedSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/VertexMatch.h"

namespace {
bool PositionsMatch(V3D a, V3D b) {
  constexpr float t = kCompareTolerance;
  return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t && std::fabs(a.z - b.z) <= t;
}

uint32_t Root(std::vector<uint32_t>& parent, uint32_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// One number per position, within the merging tolerance: corners that differ only in their
// normal (a crease), or by the rounding of two computations of one point, share it.
std::vector<uint32_t> PositionNumbers(const Vertex* vertices, uint32_t vertexCount) {
  std::vector<uint32_t> parent(vertexCount);
  std::vector<uint32_t> next(vertexCount, kNoEntry);
  PositionGrid grid(vertexCount);
  for (uint32_t i = 0; i < vertexCount; ++i) {
    parent[i] = i;
    const V3D p = vertices[i].position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    grid.ForEachCellNear(p, [&](uint32_t head) {
      for (uint32_t k = head; k != kNoEntry; k = next[k]) {
        if (!PositionsMatch(vertices[k].position, p)) continue;
        const uint32_t a = Root(parent, i);
        const uint32_t b = Root(parent, k);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
      }
    });
    uint32_t& head = grid.Head(p);
    next[i] = head;
    head = i;
  }
  for (uint32_t i = 0; i < vertexCount; ++i) parent[i] = Root(parent, i);
  return parent;
}
}  // namespace

namespace {
// Each undirected edge's balance: crossings from its lower to its higher position number
// count +1, the other way -1. Open addressing on the pair, sized for twice the crossings so
// that it is never more than half full (a probe always ends), and no sort of every edge is
// needed: the closed-surface test runs on every mesh of a figure while it loads.
class EdgeBalances {
 public:
  explicit EdgeBalances(size_t edges) {
    size_t size = 16;
    shift = 60;
    while (size < 2 * edges) {
      size *= 2;
      --shift;
    }
    keys.assign(size, kEmpty);
    balances.assign(size, 0);
    mask = size - 1;
  }
  void Cross(uint32_t a, uint32_t b) {
    const uint64_t key = (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
    // The product's top bits: a multiplicative hash.
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
    while (keys[slot] != key && keys[slot] != kEmpty) slot = (slot + 1) & mask;
    keys[slot] = key;
    balances[slot] += a < b ? 1 : -1;
  }
  bool AllPaired() const {
    for (int32_t balance : balances)
      if (balance != 0) return false;
    return true;
  }

 private:
  // No edge joins a position to itself, so (n, n) is never a key.
  static constexpr uint64_t kEmpty = ~0ull;
  std::vector<uint64_t> keys;
  std::vector<int32_t> balances;
  size_t mask = 0;
  int shift = 60;
};
}  // namespace

SurfaceFacing FacingOfSurface(const Vertex* vertices, uint32_t vertexCount,
                              const uint32_t* indices, uint32_t triangleCount) {
  if (!vertices || !indices || triangleCount == 0 || vertexCount >= (1u << 31)) {
    return SurfaceFacing::kOpen;
  }
  const std::vector<uint32_t> number = PositionNumbers(vertices, vertexCount);
  // Closed and wound one way: every edge crossed as often one way as the other.
  EdgeBalances edges(3 * static_cast<size_t>(triangleCount));
  bool anyEdge = false;
  double volume = 0.0;  // six times the enclosed volume
  for (uint32_t t = 0; t < triangleCount; ++t) {
    const uint32_t* corner = indices + 3 * static_cast<size_t>(t);
    if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) {
      return SurfaceFacing::kOpen;
    }
    const uint32_t n[3] = {number[corner[0]], number[corner[1]], number[corner[2]]};
    if (n[0] == n[1] || n[1] == n[2] || n[2] == n[0]) continue;
    anyEdge = true;
    for (int e = 0; e < 3; ++e) edges.Cross(n[e], n[(e + 1) % 3]);
    const V3D& p = vertices[corner[0]].position;
    const V3D& q = vertices[corner[1]].position;
    const V3D& r = vertices[corner[2]].position;
    volume += static_cast<double>(p.x) * (static_cast<double>(q.y) * r.z - static_cast<double>(q.z) * r.y) +
              static_cast<double>(p.y) * (static_cast<double>(q.z) * r.x - static_cast<double>(q.x) * r.z) +
              static_cast<double>(p.z) * (static_cast<double>(q.x) * r.y - static_cast<double>(q.y) * r.x);
  }
  if (!anyEdge || !edges.AllPaired()) return SurfaceFacing::kOpen;
  if (volume > 0.0) return SurfaceFacing::kOutward;
  if (volume < 0.0) return SurfaceFacing::kInward;
  return SurfaceFacing::kOpen;  // flat: no inside to speak of
}

SurfaceFacing FacingAfterTransform(SurfaceFacing facing, float determinant) {
  if (facing == SurfaceFacing::kOpen || !(determinant < 0.0f)) return facing;
  return facing == SurfaceFacing::kOutward ? SurfaceFacing::kInward : SurfaceFacing::kOutward;
}
