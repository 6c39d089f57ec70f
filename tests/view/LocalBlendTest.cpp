// The blend of two locals: the ends bit for bit, the turn halved the short way round with the
// translation and scale in proportion, and a mirroring blended element by element.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "posing/Posing.h"
#include "support/Approx.h"
#include "view/LocalBlend.h"
#include "view/Matrix.h"

namespace {

// A local turning by angle about axis, scaled by scale, at translation t.
void MakeLocal(V3D axis, float angle, float scale, V3D t, float* m) {
  PosingRotation(Normalize(axis), std::cos(angle), std::sin(angle), m);
  for (int i = 0; i < 12; ++i) m[i] *= (i % 4 == 3) ? 1.0f : scale;
  m[12] = t.x;
  m[13] = t.y;
  m[14] = t.z;
  m[15] = 1.0f;
}

TEST(LocalBlend, TheEndsAreTheInputsBitForBit) {
  float a[16], b[16], out[16];
  MakeLocal({1, 2, 3}, 0.3f, 1.0f, {1, 2, 3}, a);
  MakeLocal({-1, 0, 2}, 2.0f, 1.5f, {-4, 0, 1}, b);
  BlendLocal(a, b, 0.0f, out);
  EXPECT_EQ(std::memcmp(out, a, sizeof out), 0);
  BlendLocal(a, b, 1.0f, out);
  EXPECT_EQ(std::memcmp(out, b, sizeof out), 0);
}

// A part the step does not move must keep its local exactly, or every halved step records it
// as changed in its undo step (the history then grows by every such part's matrix).
TEST(LocalBlend, APartThatDoesNotMoveKeepsItsLocalBitForBit) {
  for (float angle : {0.3f, 1.7f, 3.0f}) {
    SCOPED_TRACE(angle);
    float a[16], out[16];
    MakeLocal({0.3f, -1, 2}, angle, 1.0f, {0.5f, 2, -3}, a);
    for (float t : {0.5f, 0.25f, 1.0f / 64}) {
      BlendLocal(a, a, t, out);
      EXPECT_EQ(std::memcmp(out, a, sizeof out), 0) << t;
    }
  }
}

TEST(LocalBlend, AFractionOfTheWayTurnsThatFractionOfTheAngle) {
  struct Row {
    const char* name;
    V3D axis;
    float from, to;  // angles about axis
    float t;
    float scaleFrom, scaleTo;
  };
  const Row rows[] = {
      {"half a small turn", {0, 0, 1}, 0.0f, 0.4f, 0.5f, 1.0f, 1.0f},
      {"a quarter of a large turn", {1, 1, 0}, -1.0f, 2.0f, 0.25f, 1.0f, 1.0f},
      {"the short way past half a turn", {0, 1, 0}, 3.0f, -3.0f, 0.5f, 1.0f, 1.0f},
      {"a stretched part", {1, 0, 0}, 0.2f, 1.2f, 0.5f, 1.0f, 2.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    float a[16], b[16], out[16], expected[16];
    MakeLocal(row.axis, row.from, row.scaleFrom, {0, 0, 0}, a);
    MakeLocal(row.axis, row.to, row.scaleTo, {2, -4, 6}, b);
    BlendLocal(a, b, row.t, out);
    float to = row.to;
    // The short way: the other end taken within half a turn of the start.
    while (to - row.from > static_cast<float>(M_PI)) to -= 2.0f * static_cast<float>(M_PI);
    while (row.from - to > static_cast<float>(M_PI)) to += 2.0f * static_cast<float>(M_PI);
    MakeLocal(row.axis, row.from + (to - row.from) * row.t,
              row.scaleFrom + (row.scaleTo - row.scaleFrom) * row.t,
              V3D{2, -4, 6} * row.t, expected);
    ExpectMatrixNear(out, expected, 1e-5f);
  }
}

TEST(LocalBlend, AMirroringIsBlendedElementByElement) {
  float a[16], b[16], out[16];
  MatrixIdentity(a);
  MatrixIdentity(b);
  b[0] = -1.0f;  // mirrored across x
  BlendLocal(a, b, 0.25f, out);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[5], 1.0f);
}

}  // namespace
