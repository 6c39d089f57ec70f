// Approximate comparisons shared by the tests, with one named tolerance.
#pragma once

#include <gtest/gtest.h>

#include "view/V3D.h"

// Compares vectors and 16-element matrices element by element within an absolute tolerance, so a
// failure points at the component that is off.
constexpr float kTestTolerance = 1e-5f;

inline void ExpectNear(V3D actual, V3D expected, float tolerance = kTestTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Both arrays must hold at least 16 floats.
inline void ExpectMatrixNear(const float* actual, const float* expected,
                             float tolerance = kTestTolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}
