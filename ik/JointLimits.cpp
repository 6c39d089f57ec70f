// Joint limits: parsing the ranges, X-Y-Z Euler angles of a turn and the clamp into the ranges.
#include "ik/JointLimits.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "view/Matrix.h"

namespace {
constexpr double kDegrees = 57.29577951308232;  // per radian
// |sin y| beyond which the turns about X and Z can no longer be told apart.
constexpr double kGimbal = 0.999999;
// Float rounding of a turn that lies on a limit reads this far beyond it (degrees); so much
// counts as within, so that a pose on its limit is not written again and again.
constexpr double kWithin = 1e-3;

bool ParseNumber(const char*& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text, &end);
  if (end == text) return false;
  text = end;
  return std::isfinite(*value);
}

bool ParseRange(const char* text, float* low, float* high) {
  double a = 0.0, b = 0.0;
  if (!ParseNumber(text, &a) || !ParseNumber(text, &b)) return false;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  if (*text != '\0') return false;
  *low = static_cast<float>(a);
  *high = static_cast<float>(b);
  return true;
}

// The angle (degrees) turned by whole turns to lie nearest to [low, high], and how far outside
// that range it still lies (0 within).
double NearestTurn(double angle, double low, double high, double* outside) {
  double best = angle;
  double bestOutside = INFINITY;
  for (double turn : {0.0, -360.0, 360.0}) {
    const double a = angle + turn;
    const double d = a < low ? low - a : (a > high ? a - high : 0.0);
    if (d < bestOutside) {
      bestOutside = d;
      best = a;
    }
  }
  *outside = bestOutside;
  return best;
}

double Wrap(double angle) {
  while (angle > 180.0) angle -= 360.0;
  while (angle <= -180.0) angle += 360.0;
  return angle;
}

// How far the triple lies outside the limits, summed over the limited axes.
double Outside(const double angles[3], const JointLimits& limits) {
  double sum = 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    if (!limits.limited[axis]) continue;
    double d = 0.0;
    NearestTurn(angles[axis], limits.min[axis], limits.max[axis], &d);
    sum += d;
  }
  return sum;
}

void DecomposeDouble(const float* m, double angles[3]) {
  // m = Rz Ry Rx: row 2 is (-sin y, sin x cos y, cos x cos y), column 0 is
  // (cos y cos z, cos y sin z, -sin y).
  const double r20 = m[2];
  if (r20 <= -kGimbal || r20 >= kGimbal) {
    angles[1] = r20 < 0.0 ? 90.0 : -90.0;
    angles[2] = 0.0;
    angles[0] = r20 < 0.0 ? std::atan2(m[4], m[5]) * kDegrees
                          : std::atan2(-m[4], m[5]) * kDegrees;
    return;
  }
  angles[1] = std::asin(-r20) * kDegrees;
  angles[0] = std::atan2(m[6], m[10]) * kDegrees;
  angles[2] = std::atan2(m[1], m[0]) * kDegrees;
}

// The rotation part of a x b^T (b a rotation), translation zero.
void TimesTransposed(const float* a, const float* b, float* out) {
  float bt[16];
  MatrixIdentity(bt);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) bt[4 * j + i] = b[4 * i + j];
  }
  float rotation[16];
  MatrixCopy(a, rotation);
  rotation[12] = rotation[13] = rotation[14] = 0.0f;
  MatrixMultiply(rotation, bt, out);
}
}  // namespace

bool ParseLimits(const char** attributes, JointLimits* limits, std::string* error) {
  JointLimits parsed;
  for (const char** a = attributes; a[0]; a += 2) {
    if (a[0][0] == '\0' || a[0][1] != '\0') continue;
    const int axis = a[0][0] - 'x';
    if (axis < 0 || axis > 2) continue;
    float low = 0.0f, high = 0.0f;
    if (!ParseRange(a[1], &low, &high)) {
      *error = std::string("limits ") + a[0] + "=\"" + a[1] + "\" is not two numbers MIN MAX";
      return false;
    }
    if (low > high || low < -180.0f || high > 180.0f) {
      *error = std::string("limits ") + a[0] + "=\"" + a[1] +
               "\" must be MIN <= MAX within -180..180 degrees";
      return false;
    }
    if (low > 0.0f || high < 0.0f) {
      *error = std::string("limits ") + a[0] + "=\"" + a[1] + "\" leaves out the rest pose (0)";
      return false;
    }
    parsed.limited[axis] = true;
    parsed.min[axis] = low;
    parsed.max[axis] = high;
  }
  *limits = parsed;
  return true;
}

void EulerAngles(const float* m, float angles[3]) {
  double a[3];
  DecomposeDouble(m, a);
  for (int i = 0; i < 3; ++i) angles[i] = static_cast<float>(a[i]);
}

void EulerRotation(const float angles[3], float* m) {
  const double x = angles[0] / kDegrees, y = angles[1] / kDegrees, z = angles[2] / kDegrees;
  const double cx = std::cos(x), sx = std::sin(x);
  const double cy = std::cos(y), sy = std::sin(y);
  const double cz = std::cos(z), sz = std::sin(z);
  const double r[3][3] = {{cy * cz, sx * sy * cz - cx * sz, cx * sy * cz + sx * sz},
                          {cy * sz, sx * sy * sz + cx * cz, cx * sy * sz - sx * cz},
                          {-sy, sx * cy, cx * cy}};
  MatrixIdentity(m);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[4 * j + i] = static_cast<float>(r[i][j]);
  }
}

bool ClampToLimits(const float* local, const float* restLocal, const JointLimits& limits,
                   float* out) {
  if (!limits.Any()) return false;
  float delta[16];
  TimesTransposed(local, restLocal, delta);
  double first[3];
  DecomposeDouble(delta, first);
  // The same turn as (x + 180, 180 - y, z + 180): a hinge bent past 90 degrees reads so.
  const double second[3] = {Wrap(first[0] + 180.0), Wrap(180.0 - first[1]),
                            Wrap(first[2] + 180.0)};
  const double outsideFirst = Outside(first, limits);
  const double outsideSecond = Outside(second, limits);
  const double* chosen = outsideSecond < outsideFirst ? second : first;
  if ((outsideSecond < outsideFirst ? outsideSecond : outsideFirst) <= kWithin) return false;
  float clamped[3];
  for (int axis = 0; axis < 3; ++axis) {
    double angle = chosen[axis];
    if (limits.limited[axis]) {
      double d = 0.0;
      angle = NearestTurn(angle, limits.min[axis], limits.max[axis], &d);
      if (angle < limits.min[axis]) angle = limits.min[axis];
      if (angle > limits.max[axis]) angle = limits.max[axis];
    }
    clamped[axis] = static_cast<float>(angle);
  }
  float rotation[16], restRotation[16], result[16];
  EulerRotation(clamped, rotation);
  MatrixCopy(restLocal, restRotation);
  restRotation[12] = restRotation[13] = restRotation[14] = 0.0f;
  MatrixMultiply(rotation, restRotation, result);
  result[12] = local[12];
  result[13] = local[13];
  result[14] = local[14];
  MatrixCopy(result, out);
  return true;
}
