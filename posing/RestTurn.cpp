// A node's turn from its rest pose in the joint limits' Euler angles.
#include "posing/RestTurn.h"

#include <cmath>

#include "ik/JointLimits.h"
#include "view/Matrix.h"

namespace {
// The rotation part of m, transposed (its inverse), without translation.
void InverseRotation(const float* m, float* out) {
  MatrixIdentity(out);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) out[4 * column + row] = m[4 * row + column];
  }
}

void RotationOnly(const float* m, float* out) {
  MatrixCopy(m, out);
  out[12] = out[13] = out[14] = 0.0f;
}
}  // namespace

void RestTurnOf(const float* local, const float* restLocal, float degrees[3]) {
  float rotation[16], inverseRest[16], delta[16];
  RotationOnly(local, rotation);
  InverseRotation(restLocal, inverseRest);
  MatrixMultiply(rotation, inverseRest, delta);
  EulerAngles(delta, degrees);
  // The same turn is also (x + 180, 180 - y, z + 180): a hinge bent past 90 degrees reads
  // better as one large angle than as three half turns, so the smaller triple is shown.
  float other[3] = {degrees[0] + 180.0f, 180.0f - degrees[1], degrees[2] + 180.0f};
  for (float& angle : other) {
    if (angle > 180.0f) angle -= 360.0f;
  }
  const float size = std::fabs(degrees[0]) + std::fabs(degrees[1]) + std::fabs(degrees[2]);
  if (std::fabs(other[0]) + std::fabs(other[1]) + std::fabs(other[2]) < size - 1e-3f) {
    for (int i = 0; i < 3; ++i) degrees[i] = other[i];
  }
}

void LocalWithRestTurn(const float* restLocal, const float degrees[3],
                       const float* keepTranslation, float* out) {
  float turn[16], rest[16], result[16];
  EulerRotation(degrees, turn);
  RotationOnly(restLocal, rest);
  MatrixMultiply(turn, rest, result);
  result[12] = keepTranslation[12];
  result[13] = keepTranslation[13];
  result[14] = keepTranslation[14];
  MatrixCopy(result, out);
}
