/*
 * Steps a LightManager through mouse drags and checks the angles, intensity and direction that
 * result. The fixture holds one InputState, which the tests change and then pass to Update, so a
 * step is whatever changed since the previous Update. Movement counts relative to the pointer
 * position remembered in lastX and lastY, and the right button and Ctrl decide whether it turns
 * the light, changes the intensity or does nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "light/LightManager.h"
#include "support/Approx.h"

namespace {
struct LightFixture : ::testing::Test {
  InputState input;
  LightManager* light = nullptr;
  void SetUp() override {
    input.mouseX = 200;
    input.mouseY = 300;
    // Created after the pointer is placed, because the constructor takes lastX and lastY from the
    // input.
    light = new LightManager(input);
  }
  void TearDown() override { delete light; }
  // The step in which the right button goes down: the drag's start.
  void PressRight() {
    input.rightDown = true;
    light->Update(input);
  }
  void Move(int dx, int dy) {
    input.mouseX = static_cast<int16_t>(input.mouseX + dx);
    input.mouseY = static_cast<int16_t>(input.mouseY + dy);
    light->Update(input);
  }
};
}  // namespace

TEST_F(LightFixture, StartsFromTheMouseAndTheInitialAngles) {
  EXPECT_EQ(light->lastX, 200);
  EXPECT_EQ(light->lastY, 300);
  EXPECT_FLOAT_EQ(light->intensity, 0.5f);
  ExpectNear(light->direction, {0.354f, 0.354f, 0.866f}, 1e-3f);
  // The first drag step after creation moves by the pointer's own movement only.
  PressRight();
  // 10 px at 0.01 rad per pixel give 0.1 rad of yaw.
  Move(10, 0);
  EXPECT_NEAR(light->yaw, 0.7854f + 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(light->pitch, 1.0472f);
}

TEST_F(LightFixture, RightDragTurnsAndClampsPitch) {
  PressRight();
  // 1000 px would add 10 rad to the pitch; it stops at 1.56, just short of straight up.
  Move(0, 1000);
  EXPECT_FLOAT_EQ(light->pitch, 1.56f);
  EXPECT_NEAR(light->direction.z, std::sin(1.56f), 1e-6f);
  EXPECT_NEAR(Length(light->direction), 1.0f, 1e-6f);
  Move(0, -5000);
  EXPECT_FLOAT_EQ(light->pitch, -1.56f);
  EXPECT_FLOAT_EQ(light->intensity, 0.5f);
}

TEST_F(LightFixture, MovingWithoutButtonChangesNothing) {
  // The pointer is still followed without a button (200 + 300 = 500), so a later drag does not
  // jump.
  Move(300, -200);
  EXPECT_FLOAT_EQ(light->yaw, 0.7854f);
  EXPECT_FLOAT_EQ(light->pitch, 1.0472f);
  EXPECT_EQ(light->lastX, 500);
}

TEST_F(LightFixture, CtrlDragChangesIntensityWithinZeroToOne) {
  struct Step {
    int dy;
    float intensity;
  };
  // At 0.002 per pixel from 0: 250 px give 0.5, 300 px would give 1.1 and stop at 1, -600 px would
  // give -0.2 and stop at 0. The excess is not stored, so the last 100 px give 0.2 at once.
  const Step steps[] = {{250, 0.5f}, {300, 1.0f}, {-600, 0.0f}, {-50, 0.0f}, {100, 0.2f}};
  light->intensity = 0.0f;
  input.ctrlDown = true;
  PressRight();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.dy);
    Move(7, step.dy);
    EXPECT_NEAR(light->intensity, step.intensity, 1e-6f);
    EXPECT_FLOAT_EQ(light->yaw, 0.7854f);
    EXPECT_FLOAT_EQ(light->pitch, 1.0472f);
  }
}

TEST_F(LightFixture, ReleasingCtrlMidDragTurnsFromTheNextStep) {
  input.ctrlDown = true;
  PressRight();
  Move(20, 50);
  EXPECT_NEAR(light->intensity, 0.6f, 1e-6f);
  EXPECT_FLOAT_EQ(light->yaw, 0.7854f);
  input.ctrlDown = false;
  // Only these 10 px turn the light; the 20 px moved under Ctrl are not made up for.
  Move(10, 0);
  EXPECT_NEAR(light->yaw, 0.7854f + 0.1f, 1e-6f);
  EXPECT_NEAR(light->intensity, 0.6f, 1e-6f);
}

TEST_F(LightFixture, DragStartsAtTheStepOfThePress) {
  // Moved 300 px and pressed within one step: nothing turns; the 10 px after the press do.
  input.mouseX = static_cast<int16_t>(input.mouseX + 300);
  PressRight();
  EXPECT_FLOAT_EQ(light->yaw, 0.7854f);
  EXPECT_FLOAT_EQ(light->pitch, 1.0472f);
  Move(10, 0);
  EXPECT_NEAR(light->yaw, 0.7854f + 0.1f, 1e-6f);
  input.ctrlDown = true;
  input.rightDown = false;
  Move(0, 0);
  // The same for intensity: 400 px counted here would push it from 0.5 to the limit of 1.
  input.mouseY = static_cast<int16_t>(input.mouseY + 400);
  PressRight();
  EXPECT_FLOAT_EQ(light->intensity, 0.5f);
}
