// View presets and the orthographic projection: the eye on the expected axis at the same
// distance, and orthographic rays that keep the target plane where the perspective shows it.
#include <gtest/gtest.h>

#include <cmath>

#include "support/Approx.h"
#include "view/Camera.h"
#include "view/ViewPresets.h"

namespace {
// Orbited away from every preset, looking at (1, 2, 3) from 12 units.
Camera OrbitedCamera() {
  Camera camera;
  camera.fov = 38.0f;
  camera.yaw = 4.0f;
  camera.pitch = -0.7f;
  camera.aspect = 4.0f / 3.0f;
  camera.target = {1, 2, 3};
  camera.distance = 12.0f;
  camera.zNear = 0.12f;
  camera.zFar = 120.0f;
  camera.ComputeView();
  return camera;
}
}  // namespace

TEST(ViewPresets, PutTheEyeOnTheExpectedAxisAtTheSameDistance) {
  struct Case {
    const char* name;
    ViewPreset preset;
    V3D towardsEye;   // from the target
    V3D screenRight;  // the view's right vector
    float tolerance;  // the top view stops at the pitch limit, 0.6 degrees short of the pole
  };
  const Case cases[] = {
      {"front", ViewPreset::kFront, kAxisX, kAxisY, 1e-6f},
      {"right", ViewPreset::kRight, kAxisY, {-1, 0, 0}, 1e-6f},
      {"top", ViewPreset::kTop, kAxisZ, kAxisY, 0.011f},
      {"back", ViewPreset::kBack, {-1, 0, 0}, {0, -1, 0}, 1e-6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera camera = OrbitedCamera();
    ApplyViewPreset(camera, c.preset);
    camera.ComputeView();
    const V3D offset = camera.eye - camera.target;
    EXPECT_NEAR(Length(offset), 12.0f, 1e-5f);
    ExpectNear(offset / Length(offset), c.towardsEye, c.tolerance);
    ExpectNear(camera.right, c.screenRight, 1e-5f);
    ExpectNear(camera.target, {1, 2, 3}, 0.0f);
    EXPECT_EQ(camera.fov, 38.0f);
    EXPECT_EQ(camera.zNear, 0.12f);
  }
  // The top view's front (+x) is at the bottom of the screen.
  Camera top = OrbitedCamera();
  ApplyViewPreset(top, ViewPreset::kTop);
  top.ComputeView();
  EXPECT_LT(top.up.x, -0.99f);
}

TEST(ViewPresets, OrthographicKeepsTheTargetPlaneWhereThePerspectiveShowsIt) {
  Camera perspective = OrbitedCamera();
  Camera orthographic = perspective;
  ToggleProjection(orthographic);
  ASSERT_TRUE(orthographic.orthographic);
  const V2D points[] = {{0, 0}, {1, 1}, {-1, 0.5f}, {0.3f, -0.8f}};
  for (const V2D& ndc : points) {
    SCOPED_TRACE(testing::Message() << ndc.x << "," << ndc.y);
    // In the plane through the target both views show the same point.
    ExpectNear(orthographic.RayPoint(ndc, 12.0f), perspective.RayPoint(ndc, 12.0f), 1e-5f);
    // Every orthographic pick ray runs along forward from the eye's plane, through the
    // points RayPoint gives at any depth.
    V3D origin, direction;
    orthographic.PickRay(ndc, origin, direction);
    ExpectNear(direction, orthographic.forward, 0.0f);
    EXPECT_NEAR(Dot(origin - orthographic.eye, orthographic.forward), 0.0f, 1e-5f);
    ExpectNear(origin + 5.0f * direction, orthographic.RayPoint(ndc, 5.0f), 1e-5f);
  }
  // The outlines are seen from far back along the view: parallel lines of sight.
  const V3D outlineEye = orthographic.OutlineEye();
  ExpectNear(Normalize(orthographic.target - outlineEye), orthographic.forward, 1e-5f);
  EXPECT_GT(Length(outlineEye - orthographic.target), 100.0f * orthographic.distance);
  ExpectNear(perspective.OutlineEye(), perspective.eye, 0.0f);
  // And back to perspective.
  ToggleProjection(orthographic);
  EXPECT_FALSE(orthographic.orthographic);
}

// The panel's lenses: the help header's focal length comes back, and the target keeps its size
// on screen (its half height at the target, distance * tan(fov / 2), stays).
TEST(ViewPresets, ALensSetsTheFieldOfViewAndKeepsTheTargetsSize) {
  EXPECT_NEAR(FocalLengthOf(38.0f), 34.85f, 0.01f);
  for (float mm : {18.0f, 24.0f, 35.0f, 50.0f, 85.0f, 135.0f}) {
    SCOPED_TRACE(mm);
    Camera camera = OrbitedCamera();
    const double before = camera.distance * std::tan(camera.fov * 3.14159265 / 360.0);
    ApplyLens(camera, mm);
    EXPECT_NEAR(FocalLengthOf(camera.fov), mm, mm * 1e-5f);
    EXPECT_NEAR(camera.distance * std::tan(camera.fov * 3.14159265 / 360.0), before, 1e-4);
    ExpectNear(camera.target, {1, 2, 3}, 0.0f);
  }
  Camera camera = OrbitedCamera();
  ApplyLens(camera, 0.0f);
  EXPECT_EQ(camera.fov, 38.0f) << "no lens of 0 mm";
}
