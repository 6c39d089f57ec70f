// Framing with any lens: the share of the picture a framed box fills, the start-up distance
// with the start-up lens, part framing, the in-view test, and the orbit and zoom options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/Approx.h"
#include "view/Camera.h"
#include "view/ViewPresets.h"

namespace {
constexpr float kLenses[] = {18, 35, 50, 85};
constexpr float kAspect = 4.0f / 3.0f;

// A standing figure of the mannequin's size: 17.5 high, arms' span 7.5, 2 deep.
const Box3 kFigure = {{-1, -3.75f, 0}, {1, 3.75f, 17.5f}};
// A hand hanging by the thigh, far off the figure's centre.
const Box3 kHand = {{-0.3f, 2.9f, 6.6f}, {0.4f, 3.4f, 8.6f}};

Camera FrontCamera(float focalLength) {
  Camera camera;
  camera.fov = 38.0f;
  camera.aspect = kAspect;
  ApplyViewPreset(camera, ViewPreset::kFront);
  ApplyLens(camera, focalLength);
  camera.ComputeView();
  return camera;
}

// The share of the picture's height and width that box's projected corners span.
void ProjectedShare(const Camera& camera, const Box3& box, float* height, float* width) {
  float top = -1e30f, bottom = 1e30f, left = 1e30f, rightmost = -1e30f;
  for (int i = 0; i < 8; ++i) {
    const V3D corner = {i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                        i & 4 ? box.max.z : box.min.z};
    const V3D offset = corner - camera.eye;
    const float depth = camera.orthographic ? camera.distance : Dot(offset, camera.forward);
    const float y = Dot(offset, camera.up) * camera.yScale / depth;
    const float x = Dot(offset, camera.right) * camera.xScale / depth;
    top = std::max(top, y);
    bottom = std::min(bottom, y);
    rightmost = std::max(rightmost, x);
    left = std::min(left, x);
  }
  *height = (top - bottom) / 2.0f;
  *width = (rightmost - left) / 2.0f;
}
}  // namespace

TEST(CameraFraming, TheFigureFillsTheSameShareOfThePictureWithEveryLens) {
  for (bool orthographic : {false, true}) {
    for (float lens : kLenses) {
      SCOPED_TRACE(testing::Message() << lens << " mm" << (orthographic ? " orthographic" : ""));
      Camera camera = FrontCamera(lens);
      camera.orthographic = orthographic;
      camera.FrameBox(kFigure, kFigure.Diagonal());
      float height = 0.0f, width = 0.0f;
      ProjectedShare(camera, kFigure, &height, &width);
      EXPECT_GE(height, 0.6f);
      EXPECT_LE(height, 0.9f);
      EXPECT_TRUE(camera.Sees(kFigure));
      ExpectNear(camera.target, kFigure.Centre(), 1e-5f);
    }
  }
}

TEST(CameraFraming, TheStartUpLensKeepsTwoDiagonals) {
  // The e2e pictures are of this framing: the start-up lens must not move the camera.
  Camera camera;
  camera.fov = 38.0f;
  camera.aspect = kAspect;
  ApplyViewPreset(camera, ViewPreset::kFront);
  camera.ComputeView();
  camera.FrameBox(kFigure, kFigure.Diagonal());
  EXPECT_EQ(camera.distance, 2.0f * kFigure.Diagonal());
}

TEST(CameraFraming, ABoxThatTheRuleWouldCutIsMovedBackUntilItFits) {
  // A figure with its arms spread in a window twice as high as wide: two diagonals leave the
  // hands outside.
  const Box3 spread = {{-1, -10, 0}, {1, 10, 17.5f}};
  for (float lens : kLenses) {
    SCOPED_TRACE(testing::Message() << lens << " mm");
    Camera camera = FrontCamera(lens);
    camera.aspect = 0.5f;
    camera.Frame(spread.Centre(), spread.Diagonal());
    EXPECT_FALSE(camera.Sees(spread));
    camera.FrameBox(spread, spread.Diagonal());
    EXPECT_TRUE(camera.Sees(spread));
    float height = 0.0f, width = 0.0f;
    ProjectedShare(camera, spread, &height, &width);
    EXPECT_NEAR(width, 0.95f, 0.01f);
  }
}

TEST(CameraFraming, APartFillsMostOfThePictureAndTheFigureStaysDrawn) {
  for (float lens : kLenses) {
    SCOPED_TRACE(testing::Message() << lens << " mm");
    Camera camera = FrontCamera(lens);
    camera.FramePart(kHand, kFigure.Diagonal());
    ExpectNear(camera.target, kHand.Centre(), 1e-5f);
    float height = 0.0f, width = 0.0f;
    ProjectedShare(camera, kHand, &height, &width);
    EXPECT_GE(std::max(height, width), 0.6f);
    EXPECT_LE(std::max(height, width), 0.9f);
    EXPECT_TRUE(camera.Sees(kHand));
    // The clipping planes are the figure's: the rest of it is neither cut near nor far.
    EXPECT_NEAR(camera.zNear, 0.01f * kFigure.Diagonal(), 1e-5f);
    EXPECT_NEAR(camera.zFar, 10.0f * kFigure.Diagonal(), 1e-3f);
    Camera whole = FrontCamera(lens);
    whole.FrameBox(kFigure, kFigure.Diagonal());
    EXPECT_LT(camera.distance, 0.3f * whole.distance);
  }
}

TEST(CameraFraming, SeesTellsABoxInsideFromOnePartlyOutside) {
  Camera camera = FrontCamera(35);
  camera.FrameBox(kFigure, kFigure.Diagonal());
  struct Row {
    const char* name;
    V3D shift;
    bool seen;
  };
  const Row rows[] = {
      {"as framed", kZero, true},
      {"a little up", {0, 0, 2}, true},
      {"half out at the top", {0, 0, 12}, false},
      {"off to the side", {0, 25, 0}, false},
      {"behind the eye", {80, 0, 0}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Box3 moved = {kFigure.min + row.shift, kFigure.max + row.shift};
    EXPECT_EQ(camera.Sees(moved), row.seen);
  }
}

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Where on the screen (device coordinates) the camera's view puts p.
V2D ScreenOf(const Camera& camera, V3D p) {
  const V3D offset = p - camera.eye;
  const float depth = camera.orthographic ? camera.distance : Dot(offset, camera.forward);
  return {Dot(offset, camera.right) * camera.xScale / depth,
          Dot(offset, camera.up) * camera.yScale / depth};
}
}  // namespace

TEST(CameraOptions, OrbitAboutTheSelectionKeepsItsPlaceOnTheScreen) {
  const V3D pivot = {0.2f, 3.1f, 7.5f};
  for (bool aboutSelection : {false, true}) {
    SCOPED_TRACE(aboutSelection ? "about the selection" : "about the target");
    Camera camera = FrontCamera(35);
    camera.FrameBox(kFigure, kFigure.Diagonal());
    camera.orbitAboutSelection = aboutSelection;
    camera.hasOrbitPivot = true;
    camera.orbitPivot = pivot;
    const V2D before = ScreenOf(camera, pivot);
    const float eyeToPivot = Length(pivot - camera.eye);
    InputState input;
    input.mouseX = 400;
    input.mouseY = 300;
    camera.Update(input, kWidth, kHeight);
    input.middleDown = true;
    camera.Update(input, kWidth, kHeight);
    input.mouseX += 40;
    input.mouseY += 25;
    camera.Update(input, kWidth, kHeight);
    camera.ComputeView();
    const V2D after = ScreenOf(camera, pivot);
    EXPECT_NEAR(camera.yaw, 1.5707964f + 0.4f, 1e-5f);
    if (aboutSelection) {
      EXPECT_NEAR(after.x, before.x, 1e-4f);
      EXPECT_NEAR(after.y, before.y, 1e-4f);
      EXPECT_NEAR(Length(pivot - camera.eye), eyeToPivot, 1e-3f);
    } else {
      // The pivot, off the target, swings across the screen.
      EXPECT_GT(std::fabs(after.x - before.x), 5e-3f);
      ExpectNear(camera.target, kFigure.Centre(), 1e-5f);
    }
  }
}

TEST(CameraOptions, ZoomTowardTheMouseKeepsThePointUnderIt) {
  struct Row {
    const char* name;
    bool orthographic;
    int notches;
  };
  const Row rows[] = {{"in", false, 3}, {"out", false, -2}, {"orthographic in", true, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Camera camera = FrontCamera(50);
    camera.orthographic = row.orthographic;
    camera.FrameBox(kFigure, kFigure.Diagonal());
    camera.zoomTowardMouse = true;
    InputState input;
    input.mouseX = 620;
    input.mouseY = 130;
    const V2D ndc = {2.0f * input.mouseX / kWidth - 1.0f, 1.0f - 2.0f * input.mouseY / kHeight};
    // The point under the mouse in the target's plane.
    const V3D point = camera.RayPoint(ndc, camera.distance);
    const float before = camera.distance;
    input.wheel = static_cast<int16_t>(row.notches);
    camera.Update(input, kWidth, kHeight);
    camera.ComputeView();
    EXPECT_NEAR(camera.distance, before * std::pow(0.9f, static_cast<float>(row.notches)),
                1e-3f * before);
    const V2D after = ScreenOf(camera, point);
    EXPECT_NEAR(after.x, ndc.x, 1e-4f);
    EXPECT_NEAR(after.y, ndc.y, 1e-4f);
    // Without the option the target stays: the point under the mouse moves away from it.
    Camera plain = FrontCamera(50);
    plain.orthographic = row.orthographic;
    plain.FrameBox(kFigure, kFigure.Diagonal());
    input.wheel = static_cast<int16_t>(row.notches);
    plain.Update(input, kWidth, kHeight);
    plain.ComputeView();
    ExpectNear(plain.target, kFigure.Centre(), 1e-5f);
    EXPECT_GT(std::fabs(ScreenOf(plain, point).x - ndc.x), 1e-2f);
  }
}
