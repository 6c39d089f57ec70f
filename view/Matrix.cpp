// Column-major matrix helpers; the layout is the one OpenGL loads.
#include "view/Matrix.h"

#include <cstring>

void MatrixIdentity(float* m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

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

V3D TransformDirection(const float* m, V3D d) {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z,
          m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

bool MatrixEqual(const float* a, const float* b) { return std::memcmp(a, b, 16 * sizeof(float)) == 0; }
