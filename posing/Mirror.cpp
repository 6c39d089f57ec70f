// Symmetry plane and mirrored rotations.
#include "posing/Mirror.h"

#include <cmath>

#include "view/Matrix.h"

namespace {
constexpr float kSnap = 1e-4f;

// The linear reflection I - 2 n n^T as a matrix without translation.
void Reflection(V3D n, float* m) {
  MatrixIdentity(m);
  const float c[3] = {n.x, n.y, n.z};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) m[4 * j + i] -= 2.0f * c[i] * c[j];
  }
}
}  // namespace

V3D SymmetryNormal(const std::vector<std::pair<V3D, V3D>>& leftRightPivots) {
  V3D sum = kZero;
  for (const auto& pair : leftRightPivots) sum += pair.first - pair.second;
  const float length = Length(sum);
  if (!(length > 0.0f) || !std::isfinite(length)) return kAxisY;
  V3D n = sum / length;
  if (std::fabs(n.x) < kSnap) n.x = 0.0f;
  if (std::fabs(n.y) < kSnap) n.y = 0.0f;
  if (std::fabs(n.z) < kSnap) n.z = 0.0f;
  return Normalize(n);
}

void MirroredLocal(const float* source, V3D normal, const float* target, float* result) {
  float s[16], rotation[16], product[16];
  // result may be target itself.
  const float tx = target[12], ty = target[13], tz = target[14];
  Reflection(normal, s);
  MatrixCopy(source, rotation);
  rotation[12] = rotation[13] = rotation[14] = 0.0f;
  MatrixMultiply(s, rotation, product);
  MatrixMultiply(product, s, result);
  result[12] = tx;
  result[13] = ty;
  result[14] = tz;
}

V3D ReflectPoint(V3D p, V3D point, V3D normal) {
  return p - 2.0f * Dot(p - point, normal) * normal;
}
