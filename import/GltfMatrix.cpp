// Node matrices in doubles: products of long chains keep their precision until the corners
// are stored as floats.
#include "import/GltfMatrix.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>

Matrix4 Identity() {
  Matrix4 m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 out{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a[4 * k + row] * b[4 * column + k];
      out[4 * column + row] = sum;
    }
  }
  return out;
}

// The node's transform relative to its parent: its matrix, or translation * rotation * scale.
Matrix4 NodeMatrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    Matrix4 m;
    std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
    return m;
  }
  Matrix4 m = Identity();
  if (node.rotation.size() == 4) {
    double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0.0 && std::isfinite(n)) {
      x /= n, y /= n, z /= n, w /= n;
      m[0] = 1 - 2 * (y * y + z * z), m[1] = 2 * (x * y + z * w), m[2] = 2 * (x * z - y * w);
      m[4] = 2 * (x * y - z * w), m[5] = 1 - 2 * (x * x + z * z), m[6] = 2 * (y * z + x * w);
      m[8] = 2 * (x * z + y * w), m[9] = 2 * (y * z - x * w), m[10] = 1 - 2 * (x * x + y * y);
    }
  }
  if (node.scale.size() == 3) {
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) m[4 * column + row] *= node.scale[static_cast<size_t>(column)];
    }
  }
  if (node.translation.size() == 3) {
    m[12] = node.translation[0], m[13] = node.translation[1], m[14] = node.translation[2];
  }
  return m;
}

double Determinant3(const Matrix4& m) {
  return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
         m[8] * (m[1] * m[6] - m[5] * m[2]);
}

bool InverseTranslation(const Matrix4& m, double out[3]) {
  const double det = Determinant3(m);
  if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return false;
  // Cramer's rule for A x = -t.
  const double t[3] = {-m[12], -m[13], -m[14]};
  for (int i = 0; i < 3; ++i) {
    Matrix4 replaced = m;
    for (int row = 0; row < 3; ++row) replaced[4 * i + row] = t[row];
    out[i] = Determinant3(replaced) / det;
  }
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

// glTF's Y up, +Z front to the figure's Z up, front +x: a turn, so normals take it too.
V3D ToFigure(double x, double y, double z) {
  return {static_cast<float>(z), static_cast<float>(x), static_cast<float>(y)};
}

V3D TransformPoint(const Matrix4& m, const float* p) {
  return ToFigure(m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                  m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                  m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
}

// Normals go through the inverse transpose of the linear part (the cofactors, up to a
// positive factor once multiplied by the determinant's sign).
V3D TransformNormal(const Matrix4& m, const float* n, double sign) {
  const double c[9] = {m[5] * m[10] - m[6] * m[9], m[6] * m[8] - m[4] * m[10], m[4] * m[9] - m[5] * m[8],
                       m[2] * m[9] - m[1] * m[10], m[0] * m[10] - m[2] * m[8], m[1] * m[8] - m[0] * m[9],
                       m[1] * m[6] - m[2] * m[5], m[2] * m[4] - m[0] * m[6], m[0] * m[5] - m[1] * m[4]};
  double x = sign * (c[0] * n[0] + c[3] * n[1] + c[6] * n[2]);
  double y = sign * (c[1] * n[0] + c[4] * n[1] + c[7] * n[2]);
  double z = sign * (c[2] * n[0] + c[5] * n[1] + c[8] * n[2]);
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length > 0.0 && std::isfinite(length)) x /= length, y /= length, z /= length;
  return ToFigure(x, y, z);
}
