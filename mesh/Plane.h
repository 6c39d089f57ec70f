// A plane through three points with a signed distance and a line intersection; the geometry
// behind picking, collision and posing.
#pragma once

#include "view/V3D.h"

// The points p with normal . p = distance. Fields are public: posing fills them directly.
struct Plane {
  V3D normal = kZero;    // of unit length when built from three non-collinear points
  float distance = 0.0f;

  // Makes this the plane through the three points, normal (p1 - p0) x (p2 - p0) normalised.
  // Collinear points (or a normal that cannot be normalised) give the zero plane: normal
  // (0, 0, 0), distance 0, which no line crosses and every point lies on.
  void FromPoints(V3D p0, V3D p1, V3D p2);
  // Signed distance normal . p - distance, positive on the side the normal points to.
  float Distance(V3D p) const;
  // Crossing of the infinite line through origin along direction, in front of or behind
  // origin. False (hit untouched) when |normal . direction| < 0.001.
  bool IntersectLine(V3D origin, V3D direction, V3D& hit) const;
};
