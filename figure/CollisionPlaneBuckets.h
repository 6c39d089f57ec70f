// The collision planes of one mesh sorted by the direction in which their triangles lie from
// the mesh's centre, so that a point outside the mesh is most often shown outside by the few
// planes of the triangles beneath it, before the whole inside test runs.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/Plane.h"
#include "view/V3D.h"

class DynamicMesh;

class CollisionPlaneBuckets {
 public:
  // Copies the mesh's collision planes; the mesh is not kept.
  explicit CollisionPlaneBuckets(const DynamicMesh& mesh);
  // True only when a plane of the mesh has p (mesh coordinates) in front, as Plane::Distance
  // tells, and so DynamicMesh::IsInside(p, true) is false. False tells nothing.
  bool SurelyOutside(V3D p) const;

 private:
  static constexpr int kSide = 12;  // cells along each edge of a cube face
  static int Bucket(V3D direction);
  V3D centre = kZero;
  std::vector<uint32_t> begin;  // 6 kSide kSide + 1 offsets into planes
  std::vector<Plane> planes;    // by bucket
};
