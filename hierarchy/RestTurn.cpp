// Euler angles of a node's turn from its rest pose.
#include "hierarchy/RestTurn.h"

#include <cmath>

#include "view/Matrix.h"

namespace {
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// The 3x3 rotation part of column-major m as rows r[row][column].
void Rotation(const float* m, double r[3][3]) {
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) r[row][column] = m[4 * column + row];
  }
}
}  // namespace

void RestTurnOf(const float* local, const float* restLocal, float degrees[3]) {
  double l[3][3], rest[3][3], d[3][3];
  Rotation(local, l);
  Rotation(restLocal, rest);
  // delta = L * rest^T (rest is a rotation: its inverse is its transpose).
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      d[i][j] = l[i][0] * rest[j][0] + l[i][1] * rest[j][1] + l[i][2] * rest[j][2];
    }
  }
  // Rz Ry Rx: d[2][0] = -sin y, d[2][1] = cos y sin x, d[2][2] = cos y cos x,
  // d[1][0] = cos y sin z, d[0][0] = cos y cos z.
  const double sy = -d[2][0];
  double x, y, z;
  if (std::fabs(sy) > 0.9999995) {
    y = sy > 0 ? 90.0 : -90.0;
    z = 0.0;
    // With cos y = 0: d[0][1] = sin y sin x cos z - cos x sin z, d[1][1] = ... ; z = 0 gives
    // d[0][1] = sin y sin x and d[1][1] = cos x.
    x = std::atan2(d[0][1] * (sy > 0 ? 1.0 : -1.0), d[1][1]) * kDegrees;
  } else {
    y = std::asin(sy) * kDegrees;
    x = std::atan2(d[2][1], d[2][2]) * kDegrees;
    z = std::atan2(d[1][0], d[0][0]) * kDegrees;
  }
  // -180 reads as 180: one name for the half turn.
  if (x <= -180.0) x += 360.0;
  if (z <= -180.0) z += 360.0;
  degrees[0] = static_cast<float>(x);
  degrees[1] = static_cast<float>(y);
  degrees[2] = static_cast<float>(z);
}

void LocalWithRestTurn(const float* restLocal, const float degrees[3],
                       const float* keepTranslation, float* out) {
  const double x = degrees[0] / kDegrees, y = degrees[1] / kDegrees, z = degrees[2] / kDegrees;
  const double cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y);
  const double cz = std::cos(z), sz = std::sin(z);
  // Rz Ry Rx, rows.
  const double d[3][3] = {{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
                          {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
                          {-sy, cy * sx, cy * cx}};
  double rest[3][3];
  Rotation(restLocal, rest);
  float result[16];
  MatrixIdentity(result);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      result[4 * column + row] = static_cast<float>(
          d[row][0] * rest[0][column] + d[row][1] * rest[1][column] + d[row][2] * rest[2][column]);
    }
  }
  result[12] = keepTranslation[12];
  result[13] = keepTranslation[13];
  result[14] = keepTranslation[14];
  MatrixCopy(result, out);
}
