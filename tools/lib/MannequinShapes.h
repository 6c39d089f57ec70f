// The mannequin's building pieces: surfaces of revolution (a meridian profile turned about an
// axis) under a scaled frame, exactly convex once sampled.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/Mannequin.h"
#include "view/V3D.h"

constexpr double kPi = 3.14159265358979323846;

// Mesh densities: the big trunk pieces and the head get the most, the joint balls the least.
constexpr int kTrunkSegments = 48, kTrunkRings = 24;
constexpr int kLimbSegments = 36, kLimbRings = 20;
constexpr int kEndSegments = 32, kEndRings = 18;
constexpr int kBallSegments = 24, kBallRings = 11;

// The end points stand this far beyond the head top, the fingertips and the toes: the program
// hangs its marker sphere (radius a hundredth of the figure's diagonal, about 0.19 here, and
// itself a collision part) there, and a marker inside its own part would refuse every turn
// of that part while collisions are on.
constexpr float kEndClearance = 0.3f;

// A point of a meridian: distance along the axis, distance from it, and the outward normal
// in the same two components.
struct ProfilePoint {
  double axial, radius, normalAxial, normalRadial;
};

// Pole to pole over a unit sphere, `rings` rings between the poles.
std::vector<ProfilePoint> SphereProfile(int rings);
// The convex hull of a sphere of radius `ra` at axial 0 and one of radius `rb` at `length`.
std::vector<ProfilePoint> TaperedCapsuleProfile(double length, double ra, double rb, int rings);

// Where a profile is placed: the axis and a side direction (made perpendicular to the axis),
// with scales across the side, along the axis and across the third direction (axis x side),
// which keeps the frame right-handed so that the winding stays counter-clockwise outside.
struct Placement {
  V3D origin;
  V3D axis;
  V3D sideHint;
  V3D scale;  // side, axial, depth
};

// Turns the profile about the axis in `segments` steps: one vertex per pole, `segments` per
// ring; the quads between rings are planar trapezoids, so the mesh is exactly convex.
MannequinPart Revolve(const std::string& name, bool collision, const std::vector<ProfilePoint>& profile,
                      int segments, const Placement& at);
// A joint ball, out of collisions.
MannequinPart Ball(const std::string& name, V3D centre, float radius, int segments = kBallSegments,
                   int rings = kBallRings);
MannequinPart Ellipsoid(const std::string& name, V3D centre, V3D radii);
// A tapered capsule from the sphere at `a` (radius `ra`) to the one at `b` (radius `rb`),
// squeezed across by `sideScale` along `sideHint` and by `depthScale` across both.
MannequinPart Capsule(const std::string& name, V3D a, float ra, V3D b, float rb, V3D sideHint,
                      float sideScale, float depthScale, int segments, int rings);
