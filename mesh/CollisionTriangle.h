// One mesh triangle prepared for line tests: its bounding box, its plane and three planes
// through its edges, so a line test is a few comparisons and dot products.
#pragma once

#include "mesh/Plane.h"
#include "view/Box3.h"

// A plain value, copied member by member into MyList<CollisionTriangle>.
struct CollisionTriangle {
  Box3 box;             // bounds of the three corners; empty by default
  Plane plane;          // normal towards the side that sees a, b, c counter-clockwise
  Plane edgePlanes[3];  // through a-b, b-c, c-a, perpendicular to the triangle, normals inwards

  // Fills every field from the three corner positions.
  void Set(V3D a, V3D b, V3D c);
  // Set on four triangles at once (out[k] from a[k], b[k], c[k]), bit for bit as Set.
  static void SetFour(const V3D* a, const V3D* b, const V3D* c, CollisionTriangle* out);
  // Whether the infinite line crosses the triangle (an edge counts). The box pre-check only
  // rejects when origin is beyond a box face and direction does not lead back, so a crossing
  // behind origin still counts when origin lies within the box's extent on every axis.
  bool HitByLine(V3D origin, V3D direction) const;
};
