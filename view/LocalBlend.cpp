// The blend of two locals through unit quaternions.
#include "view/LocalBlend.h"

#include <algorithm>
#include <cmath>

#include "view/Matrix.h"

namespace {
struct Quaternion {
  double w, x, y, z;
};

// The rotation of column-major r (orthonormal columns in r[0..2], r[3..5], r[6..8]).
Quaternion FromRotation(const double* r) {
  // r(i, j) is row i of column j.
  auto at = [r](int i, int j) { return r[3 * j + i]; };
  const double trace = at(0, 0) + at(1, 1) + at(2, 2);
  Quaternion q;
  if (trace > 0.0) {
    const double s = 0.5 / std::sqrt(trace + 1.0);
    q = {0.25 / s, (at(2, 1) - at(1, 2)) * s, (at(0, 2) - at(2, 0)) * s, (at(1, 0) - at(0, 1)) * s};
  } else if (at(0, 0) > at(1, 1) && at(0, 0) > at(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + at(0, 0) - at(1, 1) - at(2, 2));
    q = {(at(2, 1) - at(1, 2)) / s, 0.25 * s, (at(0, 1) + at(1, 0)) / s, (at(0, 2) + at(2, 0)) / s};
  } else if (at(1, 1) > at(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + at(1, 1) - at(0, 0) - at(2, 2));
    q = {(at(0, 2) - at(2, 0)) / s, (at(0, 1) + at(1, 0)) / s, 0.25 * s, (at(1, 2) + at(2, 1)) / s};
  } else {
    const double s = 2.0 * std::sqrt(1.0 + at(2, 2) - at(0, 0) - at(1, 1));
    q = {(at(1, 0) - at(0, 1)) / s, (at(0, 2) + at(2, 0)) / s, (at(1, 2) + at(2, 1)) / s, 0.25 * s};
  }
  return q;
}

void ToRotation(const Quaternion& q, double* r) {
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  r[0] = 1 - 2 * (y * y + z * z);
  r[1] = 2 * (x * y + w * z);
  r[2] = 2 * (x * z - w * y);
  r[3] = 2 * (x * y - w * z);
  r[4] = 1 - 2 * (x * x + z * z);
  r[5] = 2 * (y * z + w * x);
  r[6] = 2 * (x * z + w * y);
  r[7] = 2 * (y * z - w * x);
  r[8] = 1 - 2 * (x * x + y * y);
}

Quaternion Slerp(Quaternion a, Quaternion b, double t) {
  double dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  if (dot < 0.0) {
    b = {-b.w, -b.x, -b.y, -b.z};
    dot = -dot;
  }
  double wa = 1.0 - t, wb = t;
  if (dot < 0.9995) {
    const double angle = std::acos(dot);
    wa = std::sin((1.0 - t) * angle) / std::sin(angle);
    wb = std::sin(t * angle) / std::sin(angle);
  }
  Quaternion q = {wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y,
                  wa * a.z + wb * b.z};
  const double norm = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return {q.w / norm, q.x / norm, q.y / norm, q.z / norm};
}

// The linear part of m as a rotation and the lengths of its columns; false when a column has
// no length.
bool Split(const float* m, double* rotation, double* scale) {
  for (int c = 0; c < 3; ++c) {
    const double x = m[4 * c], y = m[4 * c + 1], z = m[4 * c + 2];
    scale[c] = std::sqrt(x * x + y * y + z * z);
    if (!(scale[c] > 1e-12) || !std::isfinite(scale[c])) return false;
    rotation[3 * c] = x / scale[c];
    rotation[3 * c + 1] = y / scale[c];
    rotation[3 * c + 2] = z / scale[c];
  }
  // A mirroring is no turn.
  const double* r = rotation;
  const double det = r[0] * (r[4] * r[8] - r[5] * r[7]) - r[3] * (r[1] * r[8] - r[2] * r[7]) +
                     r[6] * (r[1] * r[5] - r[2] * r[4]);
  return det > 0.0;
}
}  // namespace

void BlendLocal(const float* from, const float* to, float t, float* out) {
  if (t <= 0.0f) {
    MatrixCopy(from, out);
    return;
  }
  // A part that does not move keeps its local bit for bit: a round trip through a quaternion
  // would change its last bits, and the undo step would record every such part as changed.
  if (t >= 1.0f || std::equal(from, from + 16, to)) {
    MatrixCopy(to, out);
    return;
  }
  for (int i = 0; i < 16; ++i) out[i] = from[i] + (to[i] - from[i]) * t;
  double ra[9], rb[9], sa[3], sb[3];
  if (!Split(from, ra, sa) || !Split(to, rb, sb)) return;
  double r[9];
  ToRotation(Slerp(FromRotation(ra), FromRotation(rb), t), r);
  for (int c = 0; c < 3; ++c) {
    const double s = sa[c] + (sb[c] - sa[c]) * t;
    for (int k = 0; k < 3; ++k) out[4 * c + k] = static_cast<float>(r[3 * c + k] * s);
  }
}
