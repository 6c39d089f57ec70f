// Where an IK drag puts its target: the point under the mouse in the plane facing the camera,
// or the present point pushed along the view by the mouse's upward travel; refusals leave the
// target as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "posing/DragTarget.h"
#include "support/Approx.h"

namespace {
// The eye 10 behind the origin, looking along +y with z up and a 90 degree view both ways:
// in perspective the screen point (x, y) lies on the ray eye + t (x, 1, y); orthographically
// the ray starts at eye + 10 (x, 0, y) and runs along +y.
//
//        z (up)
//        |
//   eye (0,-10,0) ----> y (forward)      x (right) into the page
Camera LookingAlongY(bool orthographic, float forwardLength = 1.0f) {
  Camera camera;
  camera.eye = {0, -10, 0};
  camera.forward = {0, forwardLength, 0};
  camera.right = {1, 0, 0};
  camera.up = {0, 0, 1};
  camera.xScale = 1.0f;
  camera.yScale = 1.0f;
  camera.distance = 10.0f;
  camera.orthographic = orthographic;
  return camera;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
const V3D kUntouched = {99, 99, 99};
}  // namespace

TEST(DragTarget, PutsTheTargetWhereTheMouseSays) {
  struct Case {
    const char* name;
    bool orthographic;
    float forwardLength;
    V3D present;
    V2D previous, mouse;
    bool alongView;
    V3D expected;
  };
  // |(3, 5, 1) - eye| = sqrt(9 + 225 + 1).
  const float fromEye = std::sqrt(235.0f);
  const Case cases[] = {
      {"the screen's centre meets the plane straight ahead", false, 1, {3, 5, 1}, {0, 0}, {0, 0},
       false, {0, 5, 0}},
      // The plane y = 5 is 15 from the eye: the ray spreads 15 times the screen point.
      {"off centre the ray spreads with depth", false, 1, {3, 5, 1}, {0, 0}, {0.5f, 0.25f}, false,
       {7.5f, 5, 3.75f}},
      {"left and down are negative", false, 1, {0, -5, 0}, {0, 0}, {-0.5f, -0.5f}, false,
       {-2.5f, -5, -2.5f}},
      {"the previous mouse does not matter in the plane", false, 1, {3, 5, 1}, {0.9f, -0.9f},
       {0.5f, 0.25f}, false, {7.5f, 5, 3.75f}},
      {"orthographic rays are parallel", true, 1, {3, 5, 1}, {0, 0}, {0.5f, 0.25f}, false,
       {5, 5, 2.5f}},
      // Half the screen height up (ndc travels 1 of its 2): half the distance farther.
      {"up moves it away along the view", false, 1, {0, 5, 0}, {0.3f, -0.2f}, {0.9f, 0.3f}, true,
       {0, 12.5f, 0}},
      {"down brings it nearer", false, 1, {0, 5, 0}, {0, 0.5f}, {0, 0}, true, {0, -2.5f, 0}},
      {"one screen height moves it twice its distance", false, 1, {3, 5, 1}, {0, -1}, {0, 1}, true,
       {3, 5 + 2 * fromEye, 1}},
      {"no upward travel leaves it", false, 1, {3, 5, 1}, {-0.5f, 0.2f}, {0.5f, 0.2f}, true,
       {3, 5, 1}},
      {"the view's length does not scale the push", false, 3, {0, 5, 0}, {0.3f, -0.2f},
       {0.9f, 0.3f}, true, {0, 12.5f, 0}},
      {"orthographic pushes by the distance from the eye too", true, 1, {0, 5, 0}, {0, 0},
       {0, 0.5f}, true, {0, 12.5f, 0}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    V3D target = kUntouched;
    ASSERT_TRUE(DragTarget(LookingAlongY(row.orthographic, row.forwardLength), row.present,
                           row.previous, row.mouse, row.alongView, &target));
    ExpectNear(target, row.expected, 1e-4f);
  }
}

TEST(DragTarget, RefusesWithoutTouchingTheTarget) {
  struct Case {
    const char* name;
    V3D forward;
    V3D present;
    V2D previous, mouse;
    bool alongView;
  };
  const Case cases[] = {
      {"a present point that is not a number", {0, 1, 0}, {kNaN, 5, 0}, {0, 0}, {0, 0}, false},
      {"an infinite present point", {0, 1, 0}, {0, kInfinity, 0}, {0, 0}, {0, 0}, true},
      {"no view direction", {0, 0, 0}, {0, 5, 0}, {0, 0}, {0, 0}, false},
      {"a view direction that is not a number", {0, kNaN, 0}, {0, 5, 0}, {0, 0}, {0, 0}, true},
      {"a mouse that is not a number", {0, 1, 0}, {0, 5, 0}, {0, 0}, {kNaN, 0}, false},
      {"a mouse travel that is not a number", {0, 1, 0}, {0, 5, 0}, {0, 0}, {0, kNaN}, true},
      // The ray runs a ten-millionth off the plane: seen edge-on.
      {"a ray along the plane", {0, 1, 0}, {0, 5, 0}, {0, 0}, {1e7f, 0}, false},
      {"a push past the floats", {0, 1, 0}, {0, 5, 0}, {0, -1e38f}, {0, 1e38f}, true},
      {"a hit past the floats", {0, 1, 0}, {0, 1e34f, 0}, {0, 0}, {5e5f, 0}, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Camera camera = LookingAlongY(false);
    camera.forward = row.forward;
    V3D target = kUntouched;
    EXPECT_FALSE(DragTarget(camera, row.present, row.previous, row.mouse, row.alongView, &target));
    EXPECT_EQ(target.x, kUntouched.x);
    EXPECT_EQ(target.y, kUntouched.y);
    EXPECT_EQ(target.z, kUntouched.z);
  }
}
