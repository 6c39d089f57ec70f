// Column-major matrix helpers; the layout is the one OpenGL loads.
#include "view/Matrix.h"

#include <cmath>
#include <cstring>

// Works on caller-owned arrays of 16 floats and keeps no state between calls. MatrixRotationPart
// and MatrixMultiply are the building blocks: turning a node about a pivot and deriving its local
// rotation both strip translations first, then multiply. The product and the inverse are built in
// a local array and copied out last, which is what lets a caller pass an input as the output.
void MatrixIdentity(float* m) {
  // Indices 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// memmove, since MatrixRotationPart may be called with out equal to m.
void MatrixCopy(const float* from, float* to) { std::memmove(to, from, 16 * sizeof(float)); }

void MatrixTranslation(V3D t, float* m) {
  MatrixIdentity(m);
  m[12] = t.x;
  m[13] = t.y;
  m[14] = t.z;
}

void MatrixMultiply(const float* a, const float* b, float* out) {
  float r[16];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[4 * k + i] * b[4 * j + k];
      r[4 * j + i] = sum;
    }
  }
  std::memcpy(out, r, sizeof r);
}

V3D TransformPoint(const float* m, V3D p) {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out elements 12..14, so moving the matrix does not change a direction; scale does change
// its length.
V3D TransformDirection(const float* m, V3D d) {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z,
          m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

// Compares bits, not values: 0.0 and -0.0 count as different.
bool MatrixEqual(const float* a, const float* b) { return std::memcmp(a, b, 16 * sizeof(float)) == 0; }

V3D Translation(const float* m) { return {m[12], m[13], m[14]}; }

void MatrixRotationPart(const float* m, float* out) {
  MatrixCopy(m, out);
  out[12] = out[13] = out[14] = 0.0f;
}

void RotateAboutPivot(const float* rotation, const float* world, V3D pivot, float* out) {
  float linear[16];
  MatrixRotationPart(world, linear);
  MatrixMultiply(rotation, linear, out);
  out[12] = pivot.x;
  out[13] = pivot.y;
  out[14] = pivot.z;
}

void SetLocalRotation(const float* parentInverse, const float* world, float* local) {
  float rotation[16], result[16];
  MatrixRotationPart(world, rotation);
  if (parentInverse) {
    float parentRotation[16];
    MatrixRotationPart(parentInverse, parentRotation);
    // From world = parent * local follows local = inverse(parent) * world, so the parent's inverse
    // stands on the left.
    MatrixMultiply(parentRotation, rotation, result);
  } else {
    MatrixCopy(rotation, result);
  }
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) local[4 * column + row] = result[4 * column + row];
  }
}

float MatrixLinearDeterminant(const float* m) {
  const V3D x{m[0], m[1], m[2]};
  const V3D y{m[4], m[5], m[6]};
  const V3D z{m[8], m[9], m[10]};
  return Dot(x, Cross(y, z));
}

bool MatrixAffineInverse(const float* m, float* out) {
  // a[r][c] = m[4c + r]; cofactor C[i][j] of the 3x3 linear part.
  auto a = [m](int r, int c) { return m[4 * c + r]; };
  float cof[3][3];
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The cyclic indices already carry the cofactor's sign: for i = 0, j = 1 this is a(1,2) *
      // a(2,0) - a(1,0) * a(2,2), so no factor of -1 is needed.
      cof[i][j] = a(i1, j1) * a(i2, j2) - a(i1, j2) * a(i2, j1);
    }
  }
  float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
  // The limit depends on scale: a uniform scale of 0.05 has determinant 0.000125 and is refused.
  if (!(std::fabs(det) >= 0.001f)) return false;  // also refuses a NaN determinant
  float r[16];
  // inverse[j][i] = C[i][j] / det
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[4 * i + j] = cof[i][j] / det;
  }
  V3D t = {m[12], m[13], m[14]};
  // Uses the inverse linear part just stored in r: a scale of 2 with translation 6 gives 0.5 and
  // -3.
  r[12] = -(r[0] * t.x + r[4] * t.y + r[8] * t.z);
  r[13] = -(r[1] * t.x + r[5] * t.y + r[9] * t.z);
  r[14] = -(r[2] * t.x + r[6] * t.y + r[10] * t.z);
  r[3] = r[7] = r[11] = 0.0f;
  r[15] = 1.0f;
  std::memcpy(out, r, sizeof r);
  return true;
}
