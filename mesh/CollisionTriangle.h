// One mesh triangle prepared for line tests: its bounding box, its plane and three planes
// through its edges, so a line test is a few comparisons and dot products.
#pragma once

#include "mesh/Plane.h"
#include "view/Box3.h"

// What a mesh keeps of each triangle for collisions: its plane, all that the inside test
// reads. The box and edge planes follow from the mesh's own corners when a line test needs
// them (a CollisionTriangle made on the spot), so they are not stored a second time.
struct CollisionPlane {
  Plane plane;
};

// A plain value, made from three corners for a line test.
struct CollisionTriangle {
  Box3 box;             // bounds of the three corners; empty by default
  Plane plane;          // normal towards the side that sees a, b, c counter-clockwise
  Plane edgePlanes[3];  // through a-b, b-c, c-a, perpendicular to the triangle, normals inwards

  // Fills every field from the three corner positions.
  void Set(V3D a, V3D b, V3D c);
  // The plane Set gives, bit for bit, on four triangles at once (out[k] from a[k], b[k], c[k]).
  static void SetPlaneFour(const V3D* a, const V3D* b, const V3D* c, CollisionPlane* out);
  // Whether the infinite line crosses the triangle (an edge counts). The box pre-check only
  // rejects when origin is beyond a box face and direction does not lead back, so a crossing
  // behind origin still counts when origin lies within the box's extent on every axis.
  // at, when given, receives the crossing point.
  bool HitByLine(V3D origin, V3D direction, V3D* at = nullptr) const;
  // The box pre-check of HitByLine alone: true when the line cannot reach box.
  static bool BoxTurnsAway(const Box3& box, V3D origin, V3D direction);
};
