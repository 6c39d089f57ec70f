// The corner comparison shared by the merging octree and EndCreate, and the fast search for
// the first matching vertex that stands in for a linear scan per corner.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/Vertex.h"

// All six components agree within 0.001 (never true for a non-finite component).
inline bool VerticesMatch(const Vertex& a, const Vertex& b) {
  constexpr float t = kCompareTolerance;
  return std::fabs(a.position.x - b.position.x) <= t && std::fabs(a.position.y - b.position.y) <= t &&
         std::fabs(a.position.z - b.position.z) <= t && std::fabs(a.normal.x - b.normal.x) <= t &&
         std::fabs(a.normal.y - b.normal.y) <= t && std::fabs(a.normal.z - b.normal.z) <= t;
}

// For every k, the smallest j with VerticesMatch(vertices[j], vertices[k]), exactly what a
// scan from index 0 finds; DynamicMesh::kNoVertex when none matches (a non-finite vertex).
std::vector<uint32_t> FirstMatchingVertices(const Vertex* vertices, uint32_t count);
