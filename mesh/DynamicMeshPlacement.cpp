// DynamicMesh operations on a built mesh that measure it, move its geometry, place it in the
// world and ask ray and inside questions.
#include "mesh/DynamicMesh.h"

#include <limits>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "view/Matrix.h"

void DynamicMesh::CalcBox(Box3& box, bool local) const {
  box.SetEmpty();
  if (creating) {
    Refuse("CalcBox", "while creating");
    return;
  }
  for (uint32_t i = 0; i < vertexCount; ++i) {
    const V3D& p = vertices[i].position;
    box.Grow(local ? p : TransformPoint(matrix, p));
  }
}

void DynamicMesh::TransformAll(const float* transform) {
  if (creating) {
    Refuse("TransformAll", "while creating");
    return;
  }
  // Normals take the inverse transpose of the linear part, the transpose when it is singular.
  float inverse[16];
  const float* source = MatrixAffineInverse(transform, inverse) ? inverse : transform;
  float normalMatrix[16] = {};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) normalMatrix[4 * c + r] = source[4 * r + c];
  }
  normalMatrix[15] = 1.0f;
  for (uint32_t i = 0; i < vertexCount; ++i) {
    vertices[i].position = TransformPoint(transform, vertices[i].position);
    vertices[i].normal = TransformDirection(normalMatrix, vertices[i].normal);
  }
  DropPlaneArrays();
  drawing.MarkStale();
  SetCollisionPlanes();
  facing = FacingAfterTransform(facing, MatrixLinearDeterminant(transform));
}

void DynamicMesh::SetCollisionPlanes() {
  V3D a[4], b[4], c[4];
  CollisionPlane* target[4];
  int filled = 0;
  uint32_t k = 0;
  for (auto* node = collisionTriangles.first; node && k < triangleCount; node = node->next, ++k) {
    const uint32_t* corner = indices + 3 * static_cast<size_t>(k);
    a[filled] = vertices[corner[0]].position;
    b[filled] = vertices[corner[1]].position;
    c[filled] = vertices[corner[2]].position;
    target[filled] = &node->value;
    if (++filled == 4) {
      CollisionPlane four[4];
      CollisionTriangle::SetPlaneFour(a, b, c, four);
      for (int i = 0; i < 4; ++i) *target[i] = four[i];
      filled = 0;
    }
  }
  for (int i = 0; i < filled; ++i) target[i]->plane.FromPoints(a[i], b[i], c[i]);
}

void DynamicMesh::SetMatrix(const float* m) {
  MatrixCopy(m, matrix);
  if (!MatrixAffineInverse(matrix, inverseMatrix)) MatrixCopy(matrix, inverseMatrix);
}

void DynamicMesh::ChangeMatrix(const float* m) {
  if (creating) {
    Refuse("ChangeMatrix", "while creating");
    return;
  }
  float target[16];
  MatrixCopy(m, target);  // m may be this mesh's own matrix
  float change[16];
  MatrixChange(target, change);
  TransformAll(change);
  SetMatrix(target);
}

void DynamicMesh::MatrixChange(const float* m, float* change) const {
  float toNew[16];
  if (!MatrixAffineInverse(m, toNew)) MatrixCopy(m, toNew);
  MatrixMultiply(toNew, matrix, change);
}

void DynamicMesh::ChanceCentre() {
  if (creating) {
    Refuse("ChanceCentre", "while creating");
    return;
  }
  Box3 box;
  CalcBox(box, false);
  float centre[16];
  MatrixTranslation({(box.min.x + box.max.x) / 2.0f, (box.min.y + box.max.y) / 2.0f,
                     (box.min.z + box.max.z) / 2.0f},
                    centre);
  ChangeMatrix(centre);
}

namespace {
// Calls hit(t) for each triangle the line o + t d crosses (mesh coordinates), in triangle
// order, until it returns false.
template <typename Hit>
void ForEachLineCrossing(const Vertex* vertices, const uint32_t* indices, uint32_t triangleCount,
                         V3D o, V3D d, Hit hit) {
  for (uint32_t k = 0; k < triangleCount; ++k) {
    const uint32_t* corner = indices + 3 * static_cast<size_t>(k);
    const V3D a = vertices[corner[0]].position;
    const V3D b = vertices[corner[1]].position;
    const V3D c = vertices[corner[2]].position;
    // Most triangles are rejected by their box before the planes are worth making.
    Box3 box;
    box.Grow(a);
    box.Grow(b);
    box.Grow(c);
    if (CollisionTriangle::BoxTurnsAway(box, o, d)) continue;
    CollisionTriangle triangle;
    triangle.Set(a, b, c);
    V3D at = kZero;
    if (triangle.HitByLine(o, d, &at) && !hit(Dot(at - o, d) / Dot(d, d))) return;
  }
}
}  // namespace

bool DynamicMesh::IsHitByRay(V3D origin, V3D direction) const {
  V3D o = TransformPoint(inverseMatrix, origin);
  V3D d = TransformDirection(inverseMatrix, direction);
  if (!vertices || !indices) return false;
  bool crossed = false;
  ForEachLineCrossing(vertices, indices, triangleCount, o, d, [&](float) {
    crossed = true;
    return false;
  });
  return crossed;
}

bool DynamicMesh::NearestRayHit(V3D origin, V3D direction, float* t) const {
  // The line's parameter is the same in mesh and world coordinates: the matrix is affine.
  V3D o = TransformPoint(inverseMatrix, origin);
  V3D d = TransformDirection(inverseMatrix, direction);
  if (!vertices || !indices) return false;
  bool crossed = false;
  float nearest = std::numeric_limits<float>::infinity();
  ForEachLineCrossing(vertices, indices, triangleCount, o, d, [&](float at) {
    crossed = true;
    if (at >= 0.0f && at < nearest) nearest = at;
    return true;
  });
  if (crossed) *t = nearest;
  return crossed;
}

bool DynamicMesh::IsInsideByWalk(V3D point, bool local) const {
  V3D p = local ? point : TransformPoint(inverseMatrix, point);
  for (auto* node = collisionTriangles.first; node; node = node->next) {
    if (node->value.plane.Distance(p) > 0.0f) return false;
  }
  return true;
}

struct DynamicMesh::PlaneArrays {
  std::vector<float> nx, ny, nz, d;  // padded to whole groups of four with planes no point is outside
  size_t lastOutside = 0;
};

void DynamicMesh::DropPlaneArrays() {
  delete planeArrays;
  planeArrays = nullptr;
}

// The answer is whether no plane has the point in front, so the planes may be asked in any
// order; each distance is computed as Plane::Distance does, so each answer is the same.
bool DynamicMesh::IsInside(V3D point, bool local) const {
  V3D p = local ? point : TransformPoint(inverseMatrix, point);
  if (!planeArrays) {
    planeArrays = new PlaneArrays;
    for (auto* node = collisionTriangles.first; node; node = node->next) {
      const Plane& plane = node->value.plane;
      planeArrays->nx.push_back(plane.normal.x);
      planeArrays->ny.push_back(plane.normal.y);
      planeArrays->nz.push_back(plane.normal.z);
      planeArrays->d.push_back(plane.distance);
    }
    while (planeArrays->d.size() % 4 != 0) {
      planeArrays->nx.push_back(0.0f);
      planeArrays->ny.push_back(0.0f);
      planeArrays->nz.push_back(0.0f);
      planeArrays->d.push_back(0.0f);  // distance 0 - 0: never in front
    }
  }
  PlaneArrays& arrays = *planeArrays;
  const size_t count = arrays.d.size();
  if (count == 0) return true;
  auto outside = [&](size_t i) {
    return arrays.nx[i] * p.x + arrays.ny[i] * p.y + arrays.nz[i] * p.z - arrays.d[i] > 0.0f;
  };
  if (outside(arrays.lastOutside)) return false;
#if defined(__SSE2__)
  const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), pz = _mm_set1_ps(p.z);
  const __m128 zero = _mm_setzero_ps();
  for (size_t i = 0; i < count; i += 4) {
    __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&arrays.nx[i]), px),
                                       _mm_mul_ps(_mm_loadu_ps(&arrays.ny[i]), py)),
                            _mm_mul_ps(_mm_loadu_ps(&arrays.nz[i]), pz));
    int mask = _mm_movemask_ps(_mm_cmpgt_ps(_mm_sub_ps(dot, _mm_loadu_ps(&arrays.d[i])), zero));
    if (mask) {
      arrays.lastOutside = i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
      return false;
    }
  }
#else
  for (size_t i = 0; i < count; ++i) {
    if (outside(i)) {
      arrays.lastOutside = i;
      return false;
    }
  }
#endif
  return true;
}
