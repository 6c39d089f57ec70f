// Node matrices from translation, rotation and scale, and the bind position taken from an
// inverse bind matrix.
#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <cmath>
#include <random>

#include "import/GltfMatrix.h"
#include "support/Approx.h"

namespace {
tinygltf::Node TrsNode(double angle, std::array<double, 3> axis, std::array<double, 3> scale,
                       std::array<double, 3> translation) {
  tinygltf::Node node;
  const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  const double s = std::sin(angle / 2) / length;
  node.rotation = {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2)};
  node.scale.assign(scale.begin(), scale.end());
  node.translation.assign(translation.begin(), translation.end());
  return node;
}

TEST(GltfMatrix, NodeTurnsThenMoves) {
  // A quarter turn about z takes x to y; then the scale of 2 along x and the move by (0, 0, 5).
  const Matrix4 m = NodeMatrix(TrsNode(M_PI / 2, {0, 0, 1}, {2, 1, 1}, {0, 0, 5}));
  const float x[3] = {1, 0, 0};
  // ToFigure: glTF (x, y, z) is the figure's (z, x, y).
  ExpectNear(TransformPoint(m, x), {5, 0, 2}, 1e-6f);
}

// For random nodes, the point InverseTranslation finds is the one the node takes to the
// origin: a joint's bind position from its inverse bind matrix.
TEST(GltfMatrix, InverseTranslationFindsThePointTakenToTheOrigin) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> any(-3.0, 3.0), positive(0.2, 3.0);
  for (int i = 0; i < 50; ++i) {
    const Matrix4 m = NodeMatrix(TrsNode(any(random), {any(random), any(random), 1.0},
                                         {positive(random), positive(random), positive(random)},
                                         {any(random), any(random), any(random)}));
    double p[3];
    ASSERT_TRUE(InverseTranslation(m, p));
    for (int row = 0; row < 3; ++row) {
      const double image = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
      EXPECT_NEAR(image, 0.0, 1e-9);
    }
  }
  Matrix4 flat = Identity();
  flat[10] = 0.0;  // squashes z: no inverse
  double p[3];
  EXPECT_FALSE(InverseTranslation(flat, p));
  Matrix4 broken = Identity();
  broken[0] = NAN;
  EXPECT_FALSE(InverseTranslation(broken, p));
}
}  // namespace
