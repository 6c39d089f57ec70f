// Collision planes by the cube-map cells of their triangles' directions from the mesh centre.
#include "figure/CollisionPlaneBuckets.h"

#include <algorithm>
#include <cmath>

#include "mesh/DynamicMesh.h"

int CollisionPlaneBuckets::Bucket(V3D d) {
  const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  int face;
  float u, v, major;
  if (ax >= ay && ax >= az) {
    face = d.x < 0.0f ? 1 : 0;
    major = ax;
    u = d.y;
    v = d.z;
  } else if (ay >= az) {
    face = d.y < 0.0f ? 3 : 2;
    major = ay;
    u = d.x;
    v = d.z;
  } else {
    face = d.z < 0.0f ? 5 : 4;
    major = az;
    u = d.x;
    v = d.y;
  }
  // The centre itself and directions that are not numbers fall in the first cell.
  if (!(major > 0.0f)) return 0;
  auto cell = [](float t) {
    const int c = static_cast<int>((t + 1.0f) * 0.5f * kSide);
    return std::clamp(c, 0, kSide - 1);
  };
  return (face * kSide + cell(u / major)) * kSide + cell(v / major);
}

CollisionPlaneBuckets::CollisionPlaneBuckets(const DynamicMesh& mesh) {
  constexpr int kBuckets = 6 * kSide * kSide;
  Box3 box;
  mesh.CalcBox(box, true);
  centre = box.Centre();
  // One plane per triangle, in triangle order: each goes to the cells of its corners and of
  // its middle, so that a point off a corner finds every triangle that meets there.
  std::vector<std::pair<int, Plane>> sorted;
  uint32_t t = 0;
  for (auto* node = mesh.collisionTriangles.first; node; node = node->next, ++t) {
    if (t >= mesh.triangleCount) break;
    const uint32_t* corner = mesh.indices + 3 * t;
    const V3D a = mesh.vertices[corner[0]].position, b = mesh.vertices[corner[1]].position,
              c = mesh.vertices[corner[2]].position;
    int cells[4] = {Bucket(a - centre), Bucket(b - centre), Bucket(c - centre),
                    Bucket((a + b + c) / 3.0f - centre)};
    std::sort(cells, cells + 4);
    for (int k = 0; k < 4; ++k) {
      if (k == 0 || cells[k] != cells[k - 1]) sorted.push_back({cells[k], node->value.plane});
    }
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  begin.assign(kBuckets + 1, 0);
  for (const auto& entry : sorted) ++begin[entry.first + 1];
  for (int b = 0; b < kBuckets; ++b) begin[b + 1] += begin[b];
  planes.reserve(sorted.size());
  for (const auto& entry : sorted) planes.push_back(entry.second);
}

bool CollisionPlaneBuckets::SurelyOutside(V3D p) const {
  const int bucket = Bucket(p - centre);
  for (uint32_t i = begin[bucket]; i < begin[bucket + 1]; ++i) {
    if (planes[i].Distance(p) > 0.0f) return true;
  }
  return false;
}
