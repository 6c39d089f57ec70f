// Line test against one triangle: box pre-check, plane crossing, then the three edge planes.
#include "mesh/CollisionTriangle.h"

void CollisionTriangle::Set(V3D a, V3D b, V3D c) {
  box.SetEmpty();
  box.Grow(a);
  box.Grow(b);
  box.Grow(c);
  plane.FromPoints(a, b, c);
  V3D n = plane.normal;
  // This point order turns every edge plane's normal towards the inside.
  edgePlanes[0].FromPoints(b, a, a + n);
  edgePlanes[1].FromPoints(c, b, b + n);
  edgePlanes[2].FromPoints(a, c, c + n);
}

bool CollisionTriangle::HitByLine(V3D origin, V3D direction) const {
  if (origin.x < box.min.x && direction.x <= 0.0f) return false;
  if (origin.y < box.min.y && direction.y <= 0.0f) return false;
  if (origin.z < box.min.z && direction.z <= 0.0f) return false;
  if (origin.x > box.max.x && direction.x >= 0.0f) return false;
  if (origin.y > box.max.y && direction.y >= 0.0f) return false;
  if (origin.z > box.max.z && direction.z >= 0.0f) return false;
  V3D hit = kZero;
  if (!plane.IntersectLine(origin, direction, hit)) return false;
  for (const Plane& edge : edgePlanes) {
    if (edge.Distance(hit) < 0.0f) return false;
  }
  return true;
}
