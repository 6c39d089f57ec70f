/*
 * Checks the geometry of the shadow pass on plain numbers: the light's view fitted round a box,
 * the texture planes made from a light matrix, and the stored light direction. ComputeLightView
 * takes a unit direction towards the light and returns the eye, target, axes and projection limits
 * together, so the tests check that these agree with each other as well as with worked values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "light/Shadow.h"
#include "support/Approx.h"

namespace {
// The numbers below are given to three digits.
constexpr float kThreeDigits = 5e-3f;

Box3 MakeBox(V3D min, V3D max) {
  Box3 box;
  box.Grow(min);
  box.Grow(max);
  return box;
}
}  // namespace

TEST(Shadow, LightViewFitsTheBox) {
  const V3D light = Normalize({1, 2, 3});
  // The box has centre (0, 0, 2) and half sizes (1, 1, 2), so it reaches (1 + 2 + 6) / sqrt(14) =
  // 2.405 from its centre along the light. The eye stands 1 beyond that, at centre + 3.405 *
  // light, and the target lies at centre - 2.405 * light. Hence zNear is 1 and zFar 2 * 2.405 + 1
  // = 5.81.
  const LightView view = ComputeLightView(light, MakeBox({-1, -1, 0}, {1, 1, 4}));
  ExpectNear(light, {0.267f, 0.535f, 0.802f}, kThreeDigits);
  ExpectNear(view.eye, {0.910f, 1.82f, 4.73f}, kThreeDigits);
  ExpectNear(view.target, {-0.643f, -1.29f, 0.071f}, kThreeDigits);
  ExpectNear(view.reference, kAxisZ, 0.0f);
  ExpectNear(view.s, {-0.894f, 0.447f, 0.0f}, kThreeDigits);
  ExpectNear(view.u, {0.359f, 0.717f, -0.598f}, kThreeDigits);
  // The half width along s is 0.894 + 0.447 = 1.341, and 1.48 is that with a tenth added; along u,
  // 2.27 becomes 2.50. Bottom is the positive limit and top the negative one, while u points
  // downwards.
  EXPECT_NEAR(view.left, -1.48f, 0.01f);
  EXPECT_NEAR(view.right, 1.48f, 0.01f);
  EXPECT_NEAR(view.bottom, 2.50f, 0.01f);
  EXPECT_NEAR(view.top, -2.50f, 0.01f);
  EXPECT_FLOAT_EQ(view.zNear, 1.0f);
  EXPECT_NEAR(view.zFar, 2.0f * 9.0f / std::sqrt(14.0f) + 1.0f, 1e-4f);
  EXPECT_NEAR(view.zFar, 5.81f, 0.01f);
}

TEST(Shadow, ReferenceTurnsToYForALightNearlyOverhead) {
  struct Case {
    const char* name;
    V3D light;
    V3D reference;
  };
  // The reference must not be parallel to the light, or their cross product is zero and s cannot
  // be normalised. From above, y takes over somewhere between dot 0.98 and 0.995; from below, z is
  // still used at -0.99994.
  const Case cases[] = {
      {"straight down", {0, 0, 1}, kAxisY},
      {"dot 0.995", Normalize({0.1f, 0, 1}), kAxisY},
      {"dot 0.98", Normalize({0.2031f, 0, 1}), kAxisZ},
      {"low from below", {0.0108f, 0, -0.99994f}, kAxisZ},
      {"straight from below", {0, 0, -1}, kAxisY},
  };
  const Box3 box = MakeBox({-1, -2, 0}, {1, 2, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LightView view = ComputeLightView(c.light, box);
    ExpectNear(view.reference, c.reference, 0.0f);
    EXPECT_TRUE(IsFinite(view.s));
    EXPECT_TRUE(IsFinite(view.u));
    EXPECT_NEAR(Length(view.s), 1.0f, 1e-5f);
    EXPECT_NEAR(Dot(view.s, view.u), 0.0f, 1e-5f);
    EXPECT_NEAR(Dot(view.s, c.light), 0.0f, 1e-5f);
    EXPECT_LT(view.left, view.right);
  }
}

TEST(Shadow, TexGenPlanesAreBiasTimesLightMatrix) {
  float lightMatrix[16];
  for (int i = 0; i < 16; ++i) lightMatrix[i] = float(i + 1);
  float planes[4][4];
  ShadowTexGenPlanes(lightMatrix, planes);
  // The matrix is stored by columns, so its first row is 1, 5, 9, 13 and its last 4, 8, 12, 16.
  // Planes 0 and 1 are half their row plus half the last: 0.5 * 1 + 0.5 * 4 = 2.5. Plane 2 adds
  // 0.48 of the last row instead, 0.5 * 3 + 0.48 * 4 = 3.42, which makes the compared depth
  // slightly smaller.
  const float expected[4][4] = {{2.5f, 6.5f, 10.5f, 14.5f},
                                {3, 7, 11, 15},
                                {3.42f, 7.34f, 11.26f, 15.18f},
                                {4, 8, 12, 16}};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      EXPECT_NEAR(planes[row][col], expected[row][col], 1e-4f) << row << "," << col;
    }
  }
}

TEST(Shadow, SetLightNormalises) {
  Shadow shadow;
  shadow.SetLight({1, 2, 3});
  ExpectNear(shadow.lightDirection, Normalize({1, 2, 3}));
  EXPECT_EQ(shadow.texture, 0u);
  EXPECT_FLOAT_EQ(shadow.lightMatrix[0], 1.0f);
  EXPECT_FLOAT_EQ(shadow.lightMatrix[1], 0.0f);
}

TEST(Shadow, PointBoxStillGivesAValidProjection) {
  Box3 box;
  // One point gives a box of no size, and an orthographic projection divides by right - left, top
  // - bottom and zFar - zNear, so none of them may be zero.
  box.Grow(kZero);
  const LightView view = ComputeLightView(Normalize({1, 2, 3}), box);
  EXPECT_LT(view.left, view.right);
  EXPECT_NE(view.bottom, view.top);
  EXPECT_LT(view.zNear, view.zFar);
  EXPECT_TRUE(IsFinite(view.eye));
}
