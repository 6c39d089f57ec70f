// Two-bone inverse kinematics: the middle pivot placed by the law of cosines in the kept bend
// plane, each bone turned by the rotation that takes its old frame (bone, plane normal) to
// the new one, so the middle joint only bends about the plane's normal.
#include "ik/TwoBone.h"

#include <algorithm>
#include <cmath>

#include "view/Matrix.h"

namespace {
// Relative to the bones' lengths, how far off the line a chain must bend to count as bent.
constexpr float kStraight = 1e-4f;

bool Finite(const float* m) {
  for (int i = 0; i < 16; ++i) {
    if (!std::isfinite(m[i])) return false;
  }
  return true;
}

// v with its part along unit u taken away, normalised; false when little is left.
bool PerpendicularPart(V3D v, V3D u, V3D* out) {
  const V3D p = v - u * Dot(v, u);
  const float length = Length(p);
  if (!(length > kStraight * (Length(v) + 1e-30f))) return false;
  *out = p / length;
  return true;
}
}  // namespace

V3D Perpendicular(V3D a) {
  const V3D reference = std::fabs(a.x) < 0.9f ? kAxisX : kAxisY;
  return Normalize(Cross(a, reference));
}

void RotationBetweenFrames(V3D x0, V3D y0, V3D x1, V3D y1, float* m) {
  const V3D z0 = Cross(x0, y0);
  const V3D z1 = Cross(x1, y1);
  // M = F1 F0^T with frames as columns.
  const V3D f0[3] = {x0, y0, z0};
  const V3D f1[3] = {x1, y1, z1};
  MatrixIdentity(m);
  auto at = [](V3D v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); };
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k) sum += at(f1[k], i) * at(f0[k], j);
      m[4 * j + i] = sum;
    }
  }
}

void RotationBetween(V3D from, V3D to, float* m) {
  V3D axis = Cross(from, to);
  const float s = Length(axis);
  const float c = Dot(from, to);
  if (s < 1e-7f) {
    MatrixIdentity(m);
    if (c > 0.0f) return;
    axis = Perpendicular(from);  // half a turn about any perpendicular
  } else {
    axis = axis / s;
  }
  // The turn by the angle between them about their common normal.
  AxisRotation(axis, std::atan2(s, c), m);
}

void AxisRotation(V3D axis, float angle, float* m) {
  // Rodrigues' formula.
  const float cs = std::cos(angle), sn = std::sin(angle), t = 1.0f - cs;
  MatrixIdentity(m);
  m[0] = cs + t * axis.x * axis.x;
  m[1] = t * axis.x * axis.y + sn * axis.z;
  m[2] = t * axis.x * axis.z - sn * axis.y;
  m[4] = t * axis.x * axis.y - sn * axis.z;
  m[5] = cs + t * axis.y * axis.y;
  m[6] = t * axis.y * axis.z + sn * axis.x;
  m[8] = t * axis.x * axis.z + sn * axis.y;
  m[9] = t * axis.y * axis.z - sn * axis.x;
  m[10] = cs + t * axis.z * axis.z;
}

bool SolveTwoBone(const float* upperWorld, const float* middleWorld, V3D endPivot, V3D target,
                  V3D restBend, TwoBoneSolution* out, bool alwaysTowardBend) {
  if (!Finite(upperWorld) || !Finite(middleWorld) || !IsFinite(endPivot) || !IsFinite(target)) {
    return false;
  }
  const V3D s = Translation(upperWorld);
  const V3D e = Translation(middleWorld);
  const V3D w = endPivot;
  const float l1 = Length(e - s), l2 = Length(w - e);
  const float toTarget = Length(target - s);
  if (!(l1 > 0.0f) || !(l2 > 0.0f) || !(toTarget > 1e-6f * (l1 + l2))) return false;
  const V3D a = (e - s) / l1;
  const V3D u = (target - s) / toTarget;

  // The bend plane's normal n: the middle pivot lies on the side u x n of the line.
  const V3D bent = Cross(e - s, w - e);
  V3D n;
  V3D wanted, side;
  // Bent away from the wanted side (across the line to the end): over to the wanted side.
  const bool wrongSide = alwaysTowardBend && PerpendicularPart(restBend, a, &wanted) &&
                         (!PerpendicularPart(e - s, Normalize(w - s), &side) ||
                          Dot(side, restBend) < 0.0f);
  if (wrongSide) {
    n = Normalize(Cross(wanted, a));
  } else if (Length(bent) > kStraight * l1 * l2) {
    n = Normalize(bent);
  } else {
    V3D side;
    n = PerpendicularPart(restBend, a, &side) ? Normalize(Cross(side, a)) : Perpendicular(a);
  }
  V3D newNormal;
  if (!PerpendicularPart(n, u, &newNormal)) {
    // The target lies along the old normal: the plane through it and the old bone.
    if (!PerpendicularPart(Cross(u, a), u, &newNormal)) newNormal = Perpendicular(u);
  }
  const V3D v = Cross(u, newNormal);

  const float reach = l1 + l2, fold = std::fabs(l1 - l2);
  const float d = std::min(std::max(toTarget, fold), reach);
  float cosAlpha = (l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d);
  cosAlpha = std::min(1.0f, std::max(-1.0f, cosAlpha));
  const float sinAlpha = std::sqrt(std::max(0.0f, 1.0f - cosAlpha * cosAlpha));
  const V3D newMiddle = s + l1 * (cosAlpha * u + sinAlpha * v);
  const V3D newEnd = s + d * u;

  float upperTurn[16];
  RotationBetweenFrames(a, n, (newMiddle - s) / l1, newNormal, upperTurn);
  RotateAboutPivot(upperTurn, upperWorld, s, out->upper);
  // The lower bone after the upper turn, then bent about the plane normal onto the end.
  V3D lower = TransformDirection(upperTurn, (w - e) / l2);
  V3D lowerNow, lowerNew;
  if (!PerpendicularPart(lower, newNormal, &lowerNow)) lowerNow = lower;
  if (!PerpendicularPart(newEnd - newMiddle, newNormal, &lowerNew)) lowerNew = lowerNow;
  float middleTurn[16], turn[16];
  RotationBetweenFrames(lowerNow, newNormal, lowerNew, newNormal, middleTurn);
  MatrixMultiply(middleTurn, upperTurn, turn);
  RotateAboutPivot(turn, middleWorld, newMiddle, out->middle);
  out->end = newMiddle + l2 * lowerNew;
  out->reached = toTarget <= reach * (1.0f + 1e-6f) && toTarget >= fold * (1.0f - 1e-6f);
  return true;
}
