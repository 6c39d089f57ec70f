// Rotation rings as geometry: which ring a mouse point is on, and the angle a drag along a
// ring sweeps about its axis.
#include <gtest/gtest.h>

#include <cmath>

#include "posing/Posing.h"
#include "posing/RotationRings.h"
#include "support/Approx.h"
#include "support/PosingHelpers.h"
#include "view/Camera.h"
#include "view/Matrix.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kClient = 200;

// From (0, -20, 0) along +y (x to the right, z up) on a 200 x 200 client: a pixel at the
// origin is 0.2 units, so the axis rings about the origin have radius 12 (60 px), the view
// ring 14.4 (72 px). Seen from there the X ring is a vertical line through the centre, the Z
// ring a horizontal one, the Y ring and the view ring circles.
Camera FrontCamera(bool orthographic) {
  Camera camera = MakeCamera({0, -20, 0}, kAxisY, kAxisX, kAxisZ);
  camera.aspect = 1.0f;
  camera.distance = 20.0f;
  camera.orthographic = orthographic;
  return camera;
}

Rings IdentityRings(const Camera& camera, RingAxes axes = RingAxes::kLocal) {
  float world[16];
  MatrixIdentity(world);
  return RingsAbout(world, camera, kClient, axes);
}

// A client pixel at (dx, dy) from the centre of the client (y down), in ndc.
V2D FromCentre(float dx, float dy) {
  return {2.0f * (kClient / 2 + dx) / kClient - 1.0f, 1.0f - 2.0f * (kClient / 2 + dy) / kClient};
}

V2D OnCircle(float pixels, float degrees) {
  const float a = degrees * kPi / 180.0f;
  return FromCentre(pixels * std::cos(a), -pixels * std::sin(a));
}

TEST(RotationRings, SizedOnScreenAboutThePivot) {
  const Camera camera = FrontCamera(false);
  float world[16];
  MatrixIdentity(world);
  world[12] = 1.0f;
  world[14] = 2.0f;
  const Rings rings = RingsAbout(world, camera, kClient, RingAxes::kLocal);
  for (const Ring& ring : rings) ExpectNear(ring.centre, {1, 0, 2});
  EXPECT_NEAR(rings[0].radius, 12.0f, 1e-4f);
  EXPECT_NEAR(rings[kScreenRing].radius, 14.4f, 1e-4f);
  ExpectNear(rings[0].axis, kAxisX);
  ExpectNear(rings[1].axis, kAxisY);
  ExpectNear(rings[2].axis, kAxisZ);
  // The outer ring turns about the view direction, toward the viewer.
  ExpectNear(rings[kScreenRing].axis, {0, -1, 0});
}

// The part's own axes or the view's: a part turned 90 degrees about z has its x ring along
// the world's y, while the view's x ring stays along the view's right.
TEST(RotationRings, LocalOrViewAxes) {
  const Camera camera = FrontCamera(false);
  float world[16];
  PosingRotation(kAxisZ, 0.0f, -1.0f, world);
  const Rings local = RingsAbout(world, camera, kClient, RingAxes::kLocal);
  const Rings view = RingsAbout(world, camera, kClient, RingAxes::kView);
  ExpectNear(local[0].axis, kAxisY);
  ExpectNear(local[1].axis, {-1, 0, 0});
  ExpectNear(view[0].axis, camera.right);
  ExpectNear(view[1].axis, camera.up);
  ExpectNear(view[2].axis, {0, -1, 0});
}

TEST(RotationRings, HitWithinAFewPixelsNearestFirst) {
  struct Row {
    const char* name;
    V2D mouse;
    int ring;
  };
  const Row rows[] = {
      {"on the Y circle", OnCircle(60, 45), 1},
      {"3 px outside the Y circle", OnCircle(63, 120), 1},
      {"4 px inside the Y circle", OnCircle(56, 200), 1},
      {"on the X ring's line", FromCentre(0, -30), 0},
      {"3 px beside the Z ring's line", FromCentre(30, 3), 2},
      {"on the view ring", OnCircle(72, 30), kScreenRing},
      {"nearer the Y circle than the view ring", OnCircle(64, 45), 1},
      {"nearer the view ring than the Y circle", OnCircle(69, 45), kScreenRing},
      {"6 px from both circles", OnCircle(66, 45), kNoRing},
      {"inside, away from every ring", FromCentre(20, -20), kNoRing},
      {"8 px outside the view ring", OnCircle(80, 10), kNoRing},
  };
  for (bool orthographic : {false, true}) {
    const Camera camera = FrontCamera(orthographic);
    const Rings rings = IdentityRings(camera);
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.name << (orthographic ? ", orthographic" : ""));
      EXPECT_EQ(HitRing(rings, camera, row.mouse, kClient, kClient), row.ring);
    }
  }
}

TEST(RotationRings, NoHitWithoutRings) {
  const Camera camera = FrontCamera(false);
  EXPECT_EQ(HitRing(Rings{}, camera, OnCircle(60, 45), kClient, kClient), kNoRing);
  EXPECT_EQ(HitRing(IdentityRings(camera), camera, OnCircle(60, 45), 0, 0), kNoRing);
}

// The angle is right-handed about the ring's axis: a quarter turn counter-clockwise on screen
// is +90 degrees about an axis toward the viewer and -90 about one away from it. An edge-on
// ring turns by the mouse's travel along the way its near side moves, over its radius.
TEST(RotationRings, DragAngleAboutTheRingsAxis) {
  struct Row {
    const char* name;
    int ring;
    V2D from, to;
    float degrees;
  };
  const float halfRadian = 0.5f * 180.0f / kPi;
  const Row rows[] = {
      {"view ring, a quarter counter-clockwise", kScreenRing, OnCircle(72, 0), OnCircle(72, 90),
       90},
      {"view ring, clockwise", kScreenRing, OnCircle(72, 0), OnCircle(72, -30), -30},
      {"view ring, inside the ring", kScreenRing, OnCircle(20, 10), OnCircle(40, 50), 40},
      {"Y ring (axis away from the viewer)", 1, OnCircle(60, 0), OnCircle(60, 90), -90},
      {"Y ring across the cut", 1, OnCircle(60, 170), OnCircle(60, -170), -20},
      {"X ring edge-on, 30 px down", 0, FromCentre(0, -40), FromCentre(0, -10), halfRadian},
      {"X ring edge-on, 30 px up", 0, FromCentre(0, 10), FromCentre(0, -20), -halfRadian},
      {"Z ring edge-on, 30 px right", 2, FromCentre(-20, 0), FromCentre(10, 0), halfRadian},
  };
  for (bool orthographic : {false, true}) {
    const Camera camera = FrontCamera(orthographic);
    const Rings rings = IdentityRings(camera);
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.name << (orthographic ? ", orthographic" : ""));
      float angle = 0.0f;
      ASSERT_TRUE(RingDragAngle(rings[row.ring], camera, row.from, row.to, &angle));
      EXPECT_NEAR(angle * 180.0f / kPi, row.degrees, 0.05f);
    }
  }
}

// Physically: the near side of the X ring (toward the eye, -y) moves down under a positive
// turn about +x, so the edge-on rule and the turn agree.
TEST(RotationRings, TurnAboutPivotIsRightHandedAndKeepsThePivot) {
  float world[16];
  MatrixIdentity(world);
  world[12] = 1.0f;
  world[13] = 2.0f;
  world[14] = 3.0f;
  float turned[16];
  WorldTurnedAboutPivot(world, kAxisX, kPi / 2, turned);
  ExpectNear(TransformDirection(turned, {0, -1, 0}), {0, 0, -1});
  ExpectNear(Translation(turned), {1, 2, 3});
  WorldTurnedAboutPivot(world, kAxisZ, kPi / 2, turned);
  ExpectNear(TransformDirection(turned, kAxisX), kAxisY);
}

TEST(RotationRings, NoAngleWhenTheMouseCannotTellIt) {
  const Camera camera = FrontCamera(false);
  const Rings rings = IdentityRings(camera);
  float angle = 7.0f;
  // On the ring's centre the direction to the mouse is not defined.
  EXPECT_FALSE(RingDragAngle(rings[kScreenRing], camera, FromCentre(0, 0), OnCircle(72, 10),
                             &angle));
  EXPECT_FALSE(RingDragAngle(Ring{}, camera, OnCircle(72, 0), OnCircle(72, 10), &angle));
  EXPECT_EQ(angle, 7.0f);
}

}  // namespace
