// The mesh corner: a position and a normal, six floats laid out as the interleaved vertex
// array that DynamicMesh::Draw hands to OpenGL.
#pragma once

#include "view/V3D.h"

struct Vertex {
  V3D position = kZero;
  V3D normal = kZero;  // not required to be of unit length

  Vertex() = default;
  Vertex(float px, float py, float pz, float nx, float ny, float nz) { Set(px, py, pz, nx, ny, nz); }
  Vertex(V3D p, V3D n) : position(p), normal(n) {}

  void Set(float px, float py, float pz, float nx, float ny, float nz) {
    position = {px, py, pz};
    normal = {nx, ny, nz};
  }
  void Set(V3D p, V3D n) {
    position = p;
    normal = n;
  }
};

static_assert(sizeof(Vertex) == 24, "Draw uses a stride of 24 bytes");
