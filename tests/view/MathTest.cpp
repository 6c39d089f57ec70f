/*
 * Checks the box, vector and matrix helpers on values small enough to work out by hand, including
 * the empty box, the zero vector and a product written over its own input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/Approx.h"
#include "view/Box3.h"
#include "view/Matrix.h"

TEST(Box3, SinglePointGrowsEmptyBoxToPoint) {
  Box3 box;
  box.Grow({2, -3, 5});
  ExpectNear(box.min, {2, -3, 5});
  ExpectNear(box.max, {2, -3, 5});
}

TEST(Box3, EmptyBoxCentreAndDiagonal) {
  Box3 box;
  box.Grow({1, 1, 1});
  // The earlier point must leave no trace. An empty box spans 2e8 on each axis; floats of that
  // diagonal's size lie 32 apart, hence the wide tolerance.
  box.SetEmpty();
  ExpectNear(box.Centre(), kZero);
  EXPECT_NEAR(box.Diagonal(), 2e8f * std::sqrt(3.0f), 1e3f);
}

TEST(V3D, CrossOfAxesFollowsRightHand) {
  ExpectNear(Cross(kAxisX, kAxisY), kAxisZ);
  ExpectNear(Cross(kAxisY, kAxisZ), kAxisX);
  EXPECT_FLOAT_EQ(Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
  EXPECT_FLOAT_EQ(Length({3, 4, 0}), 5.0f);
}

TEST(V3D, NormalizingZeroIsNotFinite) { EXPECT_FALSE(IsFinite(Normalize(kZero))); }

TEST(Matrix, TranslationMovesPointsNotDirections) {
  float m[16];
  MatrixTranslation({10, 0, 0}, m);
  ExpectNear(TransformPoint(m, {1, 2, 3}), {11, 2, 3});
  ExpectNear(TransformDirection(m, {1, 2, 3}), {1, 2, 3});
}

TEST(Matrix, ProductAppliesRightFactorFirst) {
  // a: rotation by +90 degrees about z; b: translation by (1, 0, 0).
  float a[16], b[16], ab[16], ba[16];
  MatrixIdentity(a);
  // Storage is by columns: a[0] and a[1] hold the image of x, which is (0, 1).
  a[0] = 0; a[1] = 1; a[4] = -1; a[5] = 0;
  MatrixTranslation({1, 0, 0}, b);
  MatrixMultiply(a, b, ab);
  MatrixMultiply(b, a, ba);
  // The product ab moves the origin to (1, 0, 0) and then turns it to (0, 1, 0); ba turns it in
  // place first.
  ExpectNear(TransformPoint(ab, kZero), {0, 1, 0});
  ExpectNear(TransformPoint(ba, kZero), {1, 0, 0});
  MatrixMultiply(a, b, a);  // aliasing the output with an input
  ExpectNear(TransformPoint(a, kZero), {0, 1, 0});
}
