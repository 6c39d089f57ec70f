#include <gtest/gtest.h>

#include <cmath>

#include "support/Approx.h"
#include "view/Camera.h"

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr float kPi = 3.1415927f;

// A framed camera looking at the origin from 10 units, with the view fields computed.
struct CameraFixture : ::testing::Test {
  Camera camera;
  InputState input;

  void SetUp() override {
    camera.fov = 38.0f;
    camera.yaw = 1.57f;
    camera.aspect = float(kWidth) / kHeight;
    camera.distance = 10.0f;
    camera.zNear = 0.1f;
    camera.zFar = 100.0f;
    camera.ComputeView();
    input.mouseX = 100;
    input.mouseY = 100;
    Step();
  }
  void Step() { camera.Update(input, kWidth, kHeight); }
  // The step in which the middle button goes down, where the pointer is: the drag's start.
  void PressMiddle() {
    input.middleDown = true;
    Step();
  }
};
}  // namespace

TEST_F(CameraFixture, MiddleDragOrbitsAtHundredPixelsPerRadian) {
  PressMiddle();
  input.mouseX += 50;
  Step();
  EXPECT_NEAR(camera.yaw, 1.57f + 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(camera.pitch, 0.0f);
  EXPECT_FLOAT_EQ(camera.distance, 10.0f);
  EXPECT_FLOAT_EQ(camera.zNear, 0.1f);
}

TEST_F(CameraFixture, PitchStopsShortOfThePoles) {
  PressMiddle();
  input.mouseY += 1000;
  Step();
  EXPECT_FLOAT_EQ(camera.pitch, 1.56f);
  input.mouseY -= 3000;
  Step();
  EXPECT_FLOAT_EQ(camera.pitch, -1.56f);
}

TEST_F(CameraFixture, MovementWithoutButtonOnlyFollowsThePointer) {
  input.mouseX += 300;
  Step();
  PressMiddle();
  input.mouseX += 10;
  Step();
  EXPECT_NEAR(camera.yaw, 1.57f + 0.1f, 1e-6f);
}

TEST_F(CameraFixture, DragStartsAtTheStepOfThePress) {
  // The pointer moves 300 px and the button goes down within one step: no turn and no pan;
  // the drag after the press moves by its own 10 px only.
  input.mouseX += 300;
  input.mouseY += 200;
  PressMiddle();
  EXPECT_FLOAT_EQ(camera.yaw, 1.57f);
  EXPECT_FLOAT_EQ(camera.pitch, 0.0f);
  input.mouseX += 10;
  Step();
  EXPECT_NEAR(camera.yaw, 1.57f + 0.1f, 1e-6f);

  input.middleDown = false;
  Step();
  camera.ComputeView();
  const float xScale = camera.xScale;
  const V3D right = camera.right;
  input.ctrlDown = true;
  input.mouseX -= 300;
  PressMiddle();
  ExpectNear(camera.target, kZero, 1e-6f);
  input.mouseX += 10;
  Step();
  ExpectNear(camera.target, -(2.0f * 10.0f * 10 / (kWidth * xScale)) * right, 1e-5f);
}

TEST_F(CameraFixture, WheelZoomsByNinetyPercentPerNotch) {
  input.wheel = 3;
  Step();
  EXPECT_EQ(input.wheel, 0);
  EXPECT_NEAR(camera.distance, 10.0f * 0.729f, 1e-4f);
  EXPECT_NEAR(camera.zNear, 0.01f * camera.distance, 1e-6f);
  EXPECT_NEAR(camera.zFar, 10.0f * camera.distance, 1e-4f);
  input.wheel = -1;
  Step();
  EXPECT_EQ(input.wheel, 0);
  EXPECT_NEAR(camera.distance, 10.0f * 0.81f, 1e-4f);
  EXPECT_NEAR(camera.zFar, 81.0f, 1e-3f);
}

TEST_F(CameraFixture, FramingSetsTheDistancesAndZoomBoundsFromTheDiagonal) {
  camera.yaw = 0.3f;
  camera.pitch = 0.4f;
  camera.Frame({1, 2, 3}, 5.0f);
  ExpectNear(camera.target, {1, 2, 3}, 1e-6f);
  EXPECT_FLOAT_EQ(camera.distance, 10.0f);
  EXPECT_FLOAT_EQ(camera.zNear, 0.05f);
  EXPECT_FLOAT_EQ(camera.zFar, 50.0f);
  EXPECT_FLOAT_EQ(camera.minDistance, 0.05f);
  EXPECT_FLOAT_EQ(camera.maxDistance, 500.0f);
  // The view direction stays; the eye is where the angles put it.
  EXPECT_FLOAT_EQ(camera.yaw, 0.3f);
  EXPECT_FLOAT_EQ(camera.pitch, 0.4f);
  ExpectNear(camera.eye - camera.target,
             10.0f * V3D{std::cos(0.4f) * std::sin(0.3f), std::cos(0.4f) * std::cos(0.3f),
                         std::sin(0.4f)},
             1e-4f);
}

TEST_F(CameraFixture, ZoomStopsAtItsBounds) {
  camera.Frame(kZero, 5.0f);  // distance 10, bounds 0.05 and 500
  input.wheel = 1000;  // far more notches in than it takes
  Step();
  EXPECT_FLOAT_EQ(camera.distance, 0.05f);
  EXPECT_FLOAT_EQ(camera.zNear, 0.0005f);
  // 60 notches out stand 0.05 / 0.9^60 = 27.8 away: more than the framing's 10, so the whole
  // figure shows again.
  input.wheel = -60;
  Step();
  EXPECT_NEAR(camera.distance, 0.05f / std::pow(0.9f, 60.0f), 1e-2f);
  EXPECT_GT(camera.distance, 10.0f);
  input.wheel = -1000;
  Step();
  EXPECT_FLOAT_EQ(camera.distance, 500.0f);
  input.wheel = 1;
  Step();
  EXPECT_FLOAT_EQ(camera.distance, 450.0f);
  // Without bounds (before any framing) the zoom is free, as the wheel rule says.
  camera.minDistance = camera.maxDistance = 0.0f;
  camera.distance = 1.0f;
  input.wheel = 200;
  Step();
  EXPECT_LT(camera.distance, 1e-8f);
}

TEST_F(CameraFixture, ABoundStopsOnlyTheZoomTowardsIt) {
  // A field-of-view change may leave the distance beyond a bound: zooming back moves on.
  camera.Frame(kZero, 5.0f);
  camera.distance = 800.0f;
  input.wheel = 1;
  Step();
  EXPECT_FLOAT_EQ(camera.distance, 720.0f);
  input.wheel = -1;
  Step();
  EXPECT_FLOAT_EQ(camera.distance, 720.0f);
  camera.distance = 0.01f;
  input.wheel = 1;
  Step();
  EXPECT_FLOAT_EQ(camera.distance, 0.01f);
  input.wheel = -1;
  Step();
  EXPECT_FLOAT_EQ(camera.distance, 0.01f / 0.9f);
}

TEST_F(CameraFixture, CtrlWheelChangesFieldOfViewKeepingTargetSize) {
  struct Case {
    const char* name;
    float fov;
    int wheel;
    float expectedFov;
  };
  const Case cases[] = {
      {"one notch up from 38", 38, 1, 39},
      {"two notches down from 38", 38, -2, 36},
      {"at the top", 170, 2, 170},
      {"at the bottom", 1, -3, 1},
      {"up to the top and no further", 168, 5, 170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera.fov = c.fov;
    camera.distance = 10.0f;
    input.ctrlDown = true;
    input.wheel = static_cast<int16_t>(c.wheel);
    Step();
    EXPECT_EQ(input.wheel, 0);
    EXPECT_FLOAT_EQ(camera.fov, c.expectedFov);
    const double expected =
        10.0 * std::tan(c.fov * kPi / 360.0) / std::tan(c.expectedFov * kPi / 360.0);
    EXPECT_NEAR(camera.distance, expected, 1e-4);
    EXPECT_NEAR(camera.zNear, 0.01 * expected, 1e-5);
  }
  camera.fov = 38;
  camera.distance = 10.0f;
  input.wheel = 1;
  Step();
  EXPECT_NEAR(camera.distance, 10.0 * std::tan(19 * M_PI / 180) / std::tan(19.5 * M_PI / 180),
              1e-4);
}

TEST_F(CameraFixture, PanMovesTheSceneWithThePointer) {
  const float yScale = camera.yScale;
  const float xScale = camera.xScale;
  input.ctrlDown = true;
  PressMiddle();
  input.mouseY += kHeight;
  Step();
  ExpectNear(camera.target, {0, 0, 2.0f * 10.0f / yScale}, 1e-4f);

  const V3D before = camera.target;
  input.mouseX += kWidth;
  Step();
  ExpectNear(camera.target, before - (2.0f * 10.0f / xScale) * camera.right, 1e-4f);
  EXPECT_FLOAT_EQ(camera.yaw, 1.57f);
  EXPECT_FLOAT_EQ(camera.zNear, 0.1f);
}

TEST_F(CameraFixture, DragIsAppliedBeforeTheWheel) {
  // A pan uses the distance, which the wheel of the same step changes afterwards.
  const float yScale = camera.yScale;
  input.ctrlDown = true;
  PressMiddle();
  input.mouseY += kHeight;
  input.wheel = 1;
  Step();
  EXPECT_NEAR(camera.target.z, 2.0f * 10.0f / yScale, 1e-4f);
  EXPECT_FLOAT_EQ(camera.fov, 39.0f);
  EXPECT_LT(camera.distance, 10.0f);
}

TEST_F(CameraFixture, StartViewLooksAlongMinusXWithZUp) {
  camera.target = {1, 2, 3};
  camera.ComputeView();
  ExpectNear(camera.eye, {11, 2, 3}, 1e-2f);
  ExpectNear(camera.forward, {-1, 0, 0}, 1e-3f);
  ExpectNear(camera.up, {0, 0, 1}, 1e-3f);
  ExpectNear(camera.right, {0, 1, 0}, 1e-3f);
  EXPECT_NEAR(camera.yScale, 1.0 / std::tan(19 * M_PI / 180), 1e-4);
  EXPECT_NEAR(camera.xScale, camera.yScale * kHeight / kWidth, 1e-5);
}

TEST_F(CameraFixture, BasisIsOrthonormalAtSteepPitch) {
  const float pitches[] = {-1.56f, -0.7f, 0.3f, 1.56f};
  for (float pitch : pitches) {
    SCOPED_TRACE(pitch);
    camera.pitch = pitch;
    camera.yaw = 4.0f;
    camera.ComputeView();
    EXPECT_NEAR(Length(camera.eye - camera.target), 10.0f, 1e-4f);
    EXPECT_NEAR(Dot(camera.forward, camera.right), 0.0f, 1e-5f);
    EXPECT_NEAR(Dot(camera.forward, camera.up), 0.0f, 1e-5f);
    EXPECT_NEAR(Dot(camera.right, camera.up), 0.0f, 1e-5f);
    EXPECT_NEAR(Length(camera.up), 1.0f, 1e-5f);
    EXPECT_GT(camera.up.z, 0.0f);
  }
}

TEST_F(CameraFixture, PickRayGoesThroughRayPoints) {
  V3D origin, direction;
  camera.PickRay({0, 0}, origin, direction);
  ExpectNear(origin, camera.eye);
  ExpectNear(direction, camera.forward);
  camera.PickRay({0.5f, -0.25f}, origin, direction);
  ExpectNear(origin + 3.0f * direction, camera.RayPoint({0.5f, -0.25f}, 3.0f), 1e-4f);
  // At the top edge the ray leaves at half the field of view above forward.
  camera.PickRay({0, 1}, origin, direction);
  EXPECT_NEAR(std::acos(Dot(Normalize(direction), camera.forward)), 19 * M_PI / 180, 1e-4);
}
