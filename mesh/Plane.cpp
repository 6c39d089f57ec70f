// Plane through three points, signed distance and line crossing.
#include "mesh/Plane.h"

#include <cmath>

void Plane::FromPoints(V3D p0, V3D p1, V3D p2) {
  V3D n = Cross(p1 - p0, p2 - p0);
  float length = std::sqrt(Dot(n, n));
  V3D unit = n / length;
  // Collinear points (a mesh flattened by a singular transform) would give a non-finite
  // plane; the zero plane is never crossed and excludes no point instead.
  if (!(length > 0.0f) || !IsFinite(unit)) {
    normal = kZero;
    distance = 0.0f;
    return;
  }
  normal = unit;
  distance = Dot(normal, p0);
}

float Plane::Distance(V3D p) const { return Dot(normal, p) - distance; }

bool Plane::IntersectLine(V3D origin, V3D direction, V3D& hit) const {
  float d = Dot(normal, direction);
  if (-0.001f < d && d < 0.001f) return false;
  float t = (distance - Dot(normal, origin)) / d;
  hit = origin + direction * t;
  return true;
}
