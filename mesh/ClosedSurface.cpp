// The closed-surface test: position numbers from the merging grid, then every edge sorted
// beside its reverse.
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

SurfaceFacing FacingOfSurface(const Vertex* vertices, uint32_t vertexCount,
                              const uint32_t* indices, uint32_t triangleCount) {
  // The edge keys hold two position numbers of 31 bits.
  if (!vertices || !indices || triangleCount == 0 || vertexCount >= (1u << 31)) {
    return SurfaceFacing::kOpen;
  }
  const std::vector<uint32_t> number = PositionNumbers(vertices, vertexCount);
  // Each edge as (lower, higher) number with the direction it is crossed in the lowest bit;
  // sorted, an edge's crossings come together and must pair up one way and the other.
  std::vector<uint64_t> edges;
  edges.reserve(3 * static_cast<size_t>(triangleCount));
  double volume = 0.0;  // six times the enclosed volume
  for (uint32_t t = 0; t < triangleCount; ++t) {
    const uint32_t* corner = indices + 3 * static_cast<size_t>(t);
    if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) {
      return SurfaceFacing::kOpen;
    }
    const uint32_t n[3] = {number[corner[0]], number[corner[1]], number[corner[2]]};
    if (n[0] == n[1] || n[1] == n[2] || n[2] == n[0]) continue;
    for (int e = 0; e < 3; ++e) {
      const uint32_t a = n[e];
      const uint32_t b = n[(e + 1) % 3];
      const uint64_t low = std::min(a, b);
      const uint64_t high = std::max(a, b);
      edges.push_back((low << 33) | (high << 1) | (a < b ? 1u : 0u));
    }
    const V3D& p = vertices[corner[0]].position;
    const V3D& q = vertices[corner[1]].position;
    const V3D& r = vertices[corner[2]].position;
    volume += static_cast<double>(p.x) * (static_cast<double>(q.y) * r.z - static_cast<double>(q.z) * r.y) +
              static_cast<double>(p.y) * (static_cast<double>(q.z) * r.x - static_cast<double>(q.x) * r.z) +
              static_cast<double>(p.z) * (static_cast<double>(q.x) * r.y - static_cast<double>(q.y) * r.x);
  }
  if (edges.empty()) return SurfaceFacing::kOpen;
  std::sort(edges.begin(), edges.end());
  for (size_t start = 0; start < edges.size();) {
    size_t end = start;
    int balance = 0;
    while (end < edges.size() && (edges[end] >> 1) == (edges[start] >> 1)) {
      balance += (edges[end] & 1u) ? 1 : -1;
      ++end;
    }
    if (balance != 0) return SurfaceFacing::kOpen;
    start = end;
  }
  if (volume > 0.0) return SurfaceFacing::kOutward;
  if (volume < 0.0) return SurfaceFacing::kInward;
  return SurfaceFacing::kOpen;  // flat: no inside to speak of
}

SurfaceFacing FacingAfterTransform(SurfaceFacing facing, float determinant) {
  if (facing == SurfaceFacing::kOpen || !(determinant < 0.0f)) return facing;
  return facing == SurfaceFacing::kOutward ? SurfaceFacing::kInward : SurfaceFacing::kOutward;
}
