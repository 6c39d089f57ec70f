// Writes the skeleton as BVH text.
#include "export/BvhWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "view/Matrix.h"

namespace {
constexpr double kDegreesPerRadian = 57.29577951308232;

// Element (row, column) of a column-major matrix.
float At(const float* m, int row, int column) { return m[4 * column + row]; }

// The transpose of a rotation (its inverse).
void Transposed(const float* m, float* out) {
  MatrixIdentity(out);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out[4 * c + r] = m[4 * r + c];
  }
}

// A joint's turn since rest in the export's frame: C * posed * rest^-1 * C^-1, rotation only.
void WorldTurn(const SkeletonJoint& joint, const ExportAxes& axes, float* out) {
  float posed[16], rest[16], restInverse[16], turn[16];
  MatrixRotationPart(joint.posed, posed);
  MatrixRotationPart(joint.rest, rest);
  Transposed(rest, restInverse);
  MatrixMultiply(posed, restInverse, turn);
  axes.Matrix(turn, out);
}

void Append(std::string* out, const char* format, double a, double b, double c) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  *out += text;
}

class Writer {
 public:
  Writer(const std::vector<std::vector<SkeletonJoint>>& frames, const ExportAxes& axes)
      : frames(frames), joints(frames[0]), axes(axes) {
    for (size_t i = 0; i < joints.size(); ++i) {
      if (joints[i].parent >= 0) children[joints[i].parent].push_back(static_cast<int>(i));
    }
  }

  std::string Text() {
    out = "HIERARCHY\n";
    Joint(0, 0);
    out += "MOTION\nFrames: " + std::to_string(frames.size()) + "\nFrame Time: 0.0333333\n";
    for (const std::vector<SkeletonJoint>& pose : frames) Frame(pose);
    return out;
  }

 private:
  void Indent(int depth) { out.append(static_cast<size_t>(depth) * 2, ' '); }

  void Joint(int index, int depth) {
    const SkeletonJoint& joint = joints[index];
    Indent(depth);
    out += (index == 0 ? "ROOT " : "JOINT ") + BvhJointName(joint.name, &used) + "\n";
    Indent(depth);
    out += "{\n";
    V3D offset = kZero;
    if (joint.parent >= 0) offset = Translation(joint.rest) - Translation(joints[joint.parent].rest);
    Offset(axes.Point(offset), depth + 1);
    Indent(depth + 1);
    out += index == 0 ? "CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                      : "CHANNELS 3 Zrotation Xrotation Yrotation\n";
    for (int child : children[index]) Joint(child, depth + 1);
    if (children[index].empty()) {
      Indent(depth + 1);
      out += "End Site\n";
      Indent(depth + 1);
      out += "{\n";
      Offset(axes.Point(TransformDirection(joint.rest, joint.end)), depth + 2);
      Indent(depth + 1);
      out += "}\n";
    }
    Indent(depth);
    out += "}\n";
  }

  void Offset(V3D v, int depth) {
    Indent(depth);
    Append(&out, "OFFSET %.6f %.6f %.6f\n", v.x, v.y, v.z);
  }

  // The channels in the hierarchy's order (pre-order, the order Joint wrote them).
  void Frame(const std::vector<SkeletonJoint>& pose) {
    std::string line;
    FrameOf(pose, 0, &line);
    out += line + "\n";
  }

  void FrameOf(const std::vector<SkeletonJoint>& pose, int index, std::string* line) {
    const SkeletonJoint& joint = pose[index];
    float turn[16];
    WorldTurn(joint, axes, turn);
    if (joint.parent >= 0) {
      float parentTurn[16], parentInverse[16];
      WorldTurn(pose[joint.parent], axes, parentTurn);
      Transposed(parentTurn, parentInverse);
      MatrixMultiply(parentInverse, turn, turn);
    } else {
      const V3D p = axes.Point(Translation(joint.posed));
      Append(line, "%.6f %.6f %.6f ", p.x, p.y, p.z);
    }
    const V3D angles = EulerZXYDegrees(turn);
    Append(line, "%.6f %.6f %.6f ", angles.z, angles.x, angles.y);
    for (int child : children[index]) FrameOf(pose, child, line);
  }

  const std::vector<std::vector<SkeletonJoint>>& frames;
  const std::vector<SkeletonJoint>& joints;
  const ExportAxes& axes;
  std::vector<std::vector<int>> children = std::vector<std::vector<int>>(joints.size());
  std::vector<std::string> used;
  std::string out;
};
}  // namespace

V3D EulerZXYDegrees(const float* m) {
  // Rz Rx Ry has sin x at (2, 1), -cos x sin y and cos x cos y at (2, 0), (2, 2), and
  // -sin z cos x, cos z cos x at (0, 1), (1, 1).
  const double sx = At(m, 2, 1);
  const double cx = std::hypot(static_cast<double>(At(m, 2, 0)), static_cast<double>(At(m, 2, 2)));
  // atan2 rather than asin: near a quarter turn about x, asin of a float loses the digits.
  const double x = std::atan2(sx, cx);
  double y, z;
  if (cx > 1e-7) {
    y = std::atan2(-At(m, 2, 0), At(m, 2, 2));
    z = std::atan2(-At(m, 0, 1), At(m, 1, 1));
  } else {
    // cos x = 0: only z and y together are fixed; y is taken as 0.
    y = 0.0;
    z = std::atan2(At(m, 1, 0), At(m, 0, 0));
  }
  return {static_cast<float>(x * kDegreesPerRadian), static_cast<float>(y * kDegreesPerRadian),
          static_cast<float>(z * kDegreesPerRadian)};
}

std::string BvhJointName(const std::string& name, std::vector<std::string>* used) {
  std::string base;
  for (char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    base += kept ? c : '_';
  }
  if (base.empty()) base = "joint";
  std::string unique = base;
  for (int n = 2; std::find(used->begin(), used->end(), unique) != used->end(); ++n) {
    unique = base + "_" + std::to_string(n);
  }
  used->push_back(unique);
  return unique;
}

std::string BvhText(const std::vector<std::vector<SkeletonJoint>>& frames, const ExportAxes& axes) {
  if (frames.empty() || frames[0].empty()) return "";
  for (const std::vector<SkeletonJoint>& pose : frames) {
    if (pose.size() != frames[0].size()) return "";
  }
  return Writer(frames, axes).Text();
}
