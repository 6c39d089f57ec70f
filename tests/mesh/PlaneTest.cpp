// Plane and CollisionTriangle: the numbers of the unit triangle and the line test table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "mesh/CollisionTriangle.h"
#include "mesh/Plane.h"
#include "support/Approx.h"

namespace {

//  (0,1,0) c
//          |  \   (0.5,0.5,0) lies on edge b-c
//  (0,0,0) a--b (1,0,0)      seen counter-clockwise from +z
CollisionTriangle UnitTriangle() {
  CollisionTriangle t;
  t.Set({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  return t;
}

TEST(Plane, FromPointsGivesUnitNormalAndDistance) {
  Plane plane;
  plane.FromPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ExpectNear(plane.normal, kAxisZ);
  EXPECT_FLOAT_EQ(plane.distance, 0.0f);
  EXPECT_FLOAT_EQ(plane.Distance({0.25f, 0.25f, 5.0f}), 5.0f);

  plane.FromPoints({0, 0, 2}, {0, 1, 2}, {1, 0, 2});  // clockwise from +z: normal down
  ExpectNear(plane.normal, -kAxisZ);
  // The stored distance is the normal dotted with a point of the plane, (0,0,-1) with (0,0,2) =
  // -2. Distance subtracts it from the point's own dot product: 0 - (-2) = 2, so the origin is in
  // front.
  EXPECT_FLOAT_EQ(plane.distance, -2.0f);
  EXPECT_FLOAT_EQ(plane.Distance({0, 0, 0}), 2.0f);
}

// Points that span no area have no normal to scale. FromPoints has to answer with exact zeros, as
// dividing by the zero length would give NaN and fail both EXPECT_EQ checks.
TEST(Plane, CollinearPointsGiveTheZeroPlane) {
  const V3D rows[][3] = {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},   // on a line
                         {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}},   // two equal
                         {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};  // one point
  for (const auto& row : rows) {
    Plane plane;
    plane.FromPoints(row[0], row[1], row[2]);
    EXPECT_EQ(plane.normal, kZero);
    EXPECT_EQ(plane.distance, 0.0f);
    // A marker value, to show that a refused line leaves hit as it was.
    V3D hit = {9, 9, 9};
    EXPECT_FALSE(plane.IntersectLine({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit, (V3D{9, 9, 9}));
  }
}

TEST(Plane, IntersectLineCrossesOnEitherSideAndRefusesParallel) {
  Plane plane;
  plane.FromPoints({0, 0, 1}, {1, 0, 1}, {0, 1, 1});  // z = 1
  struct Row {
    const char* name;
    // The direction is not scaled to unit length: the limit applies to its plain dot product with
    // the normal and lies between 0.0009 and 0.0011. The last row is perpendicular to the plane
    // and only short.
    V3D origin, direction;
    bool crosses;
    V3D hit;
  } rows[] = {
      {"ahead", {2, 3, 5}, {0, 0, -2}, true, {2, 3, 1}},
      {"behind the origin", {2, 3, 5}, {0, 0, 1}, true, {2, 3, 1}},
      {"slanted", {0, 0, 0}, {1, 1, 1}, true, {1, 1, 1}},
      {"parallel", {0, 0, 0}, {1, 0, 0}, false, {9, 9, 9}},
      {"in the plane", {0, 0, 1}, {0, 1, 0}, false, {9, 9, 9}},
      {"almost parallel", {0, 0, 0}, {1, 0, 0.0009f}, false, {9, 9, 9}},
      {"just steep enough", {0, 0, 0}, {0, 0, 0.0011f}, true, {0, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    V3D hit = {9, 9, 9};
    // In the row behind the origin the line parameter is (1 - 5) / 1 = -4, so the plane cuts a
    // whole line, not a ray.
    EXPECT_EQ(plane.IntersectLine(row.origin, row.direction, hit), row.crosses);
    ExpectNear(hit, row.hit, 1e-4f);
  }
}

TEST(CollisionTriangle, SetGivesBoxPlaneAndInwardEdgePlanes) {
  CollisionTriangle t = UnitTriangle();
  ExpectNear(t.box.min, {0, 0, 0});
  ExpectNear(t.box.max, {1, 1, 0});
  ExpectNear(t.plane.normal, kAxisZ);
  EXPECT_NEAR(t.plane.distance, 0.0f, kTestTolerance);
  const float s = 1.0f / std::sqrt(2.0f);
  ExpectNear(t.edgePlanes[0].normal, {0, 1, 0});
  EXPECT_NEAR(t.edgePlanes[0].distance, 0.0f, kTestTolerance);
  ExpectNear(t.edgePlanes[1].normal, {-s, -s, 0});
  // The inward normal dotted with b is -s. The inner point (0.25, 0.25, 0) then measures -0.5s + s
  // = 0.5s, positive for inside.
  EXPECT_NEAR(t.edgePlanes[1].distance, -s, kTestTolerance);
  ExpectNear(t.edgePlanes[2].normal, {1, 0, 0});
  EXPECT_NEAR(t.edgePlanes[2].distance, 0.0f, kTestTolerance);
}

TEST(CollisionTriangle, HitByLine) {
  CollisionTriangle unit = UnitTriangle();
  // Box (0,0,0)-(1,1,1): an origin inside the box's extent hits even behind itself.
  CollisionTriangle slanted;
  // The plane is z = x + y. The last row starts 0.5 above it in z and moves away along the normal,
  // so the crossing lies behind, near (0.37, 0.37, 0.73), still within the triangle.
  slanted.Set({0, 0, 0}, {1, 0, 1}, {0, 1, 1});
  struct Row {
    const char* name;
    const CollisionTriangle& triangle;
    V3D origin, direction;
    bool hits;
  } rows[] = {
      {"straight down", unit, {0.25f, 0.25f, 5}, {0, 0, -1}, true},
      {"from below", unit, {0.25f, 0.25f, -5}, {0, 0, 1}, true},
      {"box: above, going up", unit, {0.25f, 0.25f, 5}, {0, 0, 1}, false},
      {"box: beside in x", unit, {2, 2, 5}, {0, 0, -1}, false},
      {"box: beside in y, going away", unit, {0.25f, -1, 5}, {0, -1, -1}, false},
      {"behind the b-c edge plane", unit, {0.75f, 0.75f, 5}, {0, 0, -1}, false},
      {"exactly on the b-c edge", unit, {0.5f, 0.5f, 5}, {0, 0, -1}, true},
      {"on corner a", unit, {0, 0, 5}, {0, 0, -1}, true},
      {"parallel above", unit, {0.25f, 0.25f, 0.5f}, {1, 0, 0}, false},
      {"in the plane", unit, {-1, 0.25f, 0}, {1, 0, 0}, false},
      {"crossing behind the origin", slanted, {0.2f, 0.2f, 0.9f}, slanted.plane.normal, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Against the b-c edge plane (0.5, 0.5) measures 0 and still counts as inside, while (0.75,
    // 0.75) measures about -0.35 and misses.
    EXPECT_EQ(row.triangle.HitByLine(row.origin, row.direction), row.hits);
  }
}

TEST(CollisionTriangle, FlattenedTriangleIsNeverHit) {
  CollisionTriangle t;
  t.Set({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  EXPECT_EQ(t.plane.normal, kZero);
  for (const Plane& edge : t.edgePlanes) EXPECT_EQ(edge.normal, kZero);
  // Both lines pass through (0.5, 0, 0), a point of the flattened segment and of its box, so the
  // miss has to come from the zero planes.
  EXPECT_FALSE(t.HitByLine({0.5f, 0, 1}, {0, 0, -1}));
  EXPECT_FALSE(t.HitByLine({0.5f, 1, 0}, {0, -1, 0}));
}

}  // namespace

// Four planes at once give the bytes of four Set calls' planes: ordinary triangles, collinear and
// repeated corners (zero planes), and magnitudes whose products overflow or underflow.
TEST(CollisionTriangle, SetPlaneFourMatchesSetBitForBit) {
  std::mt19937 random(31);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  // At 1e19 products of edges can pass the float maximum of about 3.4e38, at 3e38 the corner
  // differences can overflow already, and at 1e-30 products fall to zero.
  const float scales[] = {1.0f, 1e-3f, 1e3f, 1e19f, 1e-19f, 1e-30f, 3e38f};
  for (int round = 0; round < 2000; ++round) {
    V3D a[4], b[4], c[4];
    for (int k = 0; k < 4; ++k) {
      const float s = scales[random() % 7];
      a[k] = V3D{unit(random), unit(random), unit(random)} * s;
      b[k] = V3D{unit(random), unit(random), unit(random)} * s;
      c[k] = V3D{unit(random), unit(random), unit(random)} * s;
      // Rounding can leave c a little off the line in the first case, so it can also yield
      // slivers.
      switch (random() % 6) {
        case 0: c[k] = a[k] + (b[k] - a[k]) * 2.0f; break;  // collinear
        case 1: b[k] = a[k]; break;                          // repeated corner
        default: break;
      }
    }
    CollisionPlane four[4];
    CollisionTriangle::SetPlaneFour(a, b, c, four);
    for (int k = 0; k < 4; ++k) {
      CollisionTriangle one;
      one.Set(a[k], b[k], c[k]);
      // Bytes are compared because == would accept 0.0 for -0.0 and refuse identical NaNs.
      ASSERT_EQ(std::memcmp(&one.plane, &four[k].plane, sizeof one.plane), 0) << round << " " << k;
    }
  }
}
