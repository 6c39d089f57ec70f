// Surfaces of revolution under a scaled frame: ellipsoids and tapered capsules, exactly convex
// once sampled, the pieces the mannequin is built of.
#include "tools/lib/MannequinShapes.h"

#include <cmath>

#include "view/Matrix.h"

namespace {

ProfilePoint ArcPoint(double centre, double radius, double latitude) {
  double s = std::sin(latitude), c = std::cos(latitude);
  if (std::fabs(latitude) >= kPi / 2) c = 0.0;  // the poles lie exactly on the axis
  return {centre + radius * s, radius * c, s, c};
}

}  // namespace

// Pole to pole over a unit sphere, `rings` rings between the poles.
std::vector<ProfilePoint> SphereProfile(int rings) {
  std::vector<ProfilePoint> profile;
  for (int k = 0; k <= rings + 1; ++k) profile.push_back(ArcPoint(0.0, 1.0, -kPi / 2 + kPi * k / (rings + 1)));
  return profile;
}

// The convex hull of a sphere of radius `ra` at axial 0 and one of radius `rb` at `length`:
// two caps joined by a cone where both share the normal of latitude alpha. The rings are
// shared out by arc length; the cone needs none between its two rims.
std::vector<ProfilePoint> TaperedCapsuleProfile(double length, double ra, double rb, int rings) {
  double alpha = std::asin((ra - rb) / length);
  double arcA = ra * (alpha + kPi / 2), arcB = rb * (kPi / 2 - alpha);
  int ringsA = static_cast<int>(std::lround(rings * arcA / (arcA + arcB)));
  if (ringsA < 2) ringsA = 2;
  if (ringsA > rings - 2) ringsA = rings - 2;
  int ringsB = rings - ringsA;
  std::vector<ProfilePoint> profile;
  for (int k = 0; k <= ringsA; ++k)
    profile.push_back(ArcPoint(0.0, ra, -kPi / 2 + (alpha + kPi / 2) * k / ringsA));
  for (int k = 0; k <= ringsB; ++k)
    profile.push_back(ArcPoint(length, rb, alpha + (kPi / 2 - alpha) * k / ringsB));
  return profile;
}

namespace {

void SetColumns(V3D x, V3D y, V3D z, V3D translation, float* m) {
  MatrixIdentity(m);
  const V3D columns[4] = {x, y, z, translation};
  for (int c = 0; c < 4; ++c) {
    m[4 * c] = columns[c].x;
    m[4 * c + 1] = columns[c].y;
    m[4 * c + 2] = columns[c].z;
  }
}

}  // namespace

// Turns the profile about the axis in `segments` steps: one vertex per pole, `segments` per
// ring; the quads between rings are planar trapezoids, so the mesh is exactly convex.
MannequinPart Revolve(const std::string& name, bool collision, const std::vector<ProfilePoint>& profile,
                      int segments, const Placement& at) {
  V3D axis = Normalize(at.axis);
  V3D side = Normalize(at.sideHint - axis * Dot(at.sideHint, axis));
  V3D depth = Cross(axis, side);
  // Profile coordinates (radial cos, axial, radial sin) go to (side, axis, depth), scaled.
  // Normals go through the inverse transpose, which for scaled orthonormal columns divides.
  float frame[16], normalFrame[16];
  SetColumns(side * at.scale.x, axis * at.scale.y, depth * at.scale.z, at.origin, frame);
  SetColumns(side / at.scale.x, axis / at.scale.y, depth / at.scale.z, kZero, normalFrame);

  MannequinPart part;
  part.name = name;
  part.collision = collision;
  auto addVertex = [&](const ProfilePoint& p, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    V3D local = {static_cast<float>(p.radius * c), static_cast<float>(p.axial), static_cast<float>(p.radius * s)};
    V3D normal = {static_cast<float>(p.normalRadial * c), static_cast<float>(p.normalAxial),
                  static_cast<float>(p.normalRadial * s)};
    part.positions.push_back(TransformPoint(frame, local));
    part.normals.push_back(Normalize(TransformDirection(normalFrame, normal)));
  };
  const int rings = static_cast<int>(profile.size()) - 2;
  addVertex(profile.front(), 0.0);
  for (int i = 1; i <= rings; ++i)
    for (int j = 0; j < segments; ++j) addVertex(profile[i], 2 * kPi * j / segments);
  addVertex(profile.back(), 0.0);

  const unsigned top = 1 + static_cast<unsigned>(rings * segments);
  auto ring = [&](int i, int j) { return 1 + static_cast<unsigned>((i - 1) * segments + j % segments); };
  auto add = [&](unsigned a, unsigned b, unsigned c) { part.triangles.insert(part.triangles.end(), {a, b, c}); };
  for (int j = 0; j < segments; ++j) add(0, ring(1, j + 1), ring(1, j));
  for (int i = 1; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      add(ring(i, j), ring(i, j + 1), ring(i + 1, j + 1));
      add(ring(i, j), ring(i + 1, j + 1), ring(i + 1, j));
    }
  }
  for (int j = 0; j < segments; ++j) add(top, ring(rings, j), ring(rings, j + 1));
  return part;
}

MannequinPart Ball(const std::string& name, V3D centre, float radius, int segments, int rings) {
  return Revolve(name, false, SphereProfile(rings), segments,
                 {centre, kAxisY, kAxisX, {radius, radius, radius}});
}

MannequinPart Ellipsoid(const std::string& name, V3D centre, V3D radii) {
  return Revolve(name, true, SphereProfile(kTrunkRings), kTrunkSegments,
                 {centre, kAxisY, kAxisX, {radii.x, radii.y, radii.z}});
}

// A tapered capsule from the sphere at `a` (radius `ra`) to the one at `b` (radius `rb`),
// squeezed across by `sideScale` along `sideHint` and by `depthScale` across both.
MannequinPart Capsule(const std::string& name, V3D a, float ra, V3D b, float rb, V3D sideHint,
                      float sideScale, float depthScale, int segments, int rings) {
  float length = Length(b - a);
  return Revolve(name, true, TaperedCapsuleProfile(length, ra, rb, rings), segments,
                 {a, b - a, sideHint, {sideScale, 1.0f, depthScale}});
}
