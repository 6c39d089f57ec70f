// Small built meshes for the figure tests: boxes, single triangles and triangle soups.
#pragma once

#include <array>
#include <vector>

#include "mesh/DynamicMesh.h"
#include "view/Matrix.h"

using Corners = std::array<Vertex, 3>;

// A built mesh of the given triangles, in order; the caller owns it.
inline DynamicMesh* MakeMesh(const std::vector<Corners>& triangles, const char* name = "") {
  DynamicMesh* mesh = new DynamicMesh();
  mesh->SetName(name);
  mesh->BeginCreate();
  for (const Corners& t : triangles) mesh->AddTriangle(t[0], t[1], t[2]);
  mesh->EndCreate();
  return mesh;
}

// The closed box from min to max, two triangles per face, counter-clockwise seen from
// outside. Its eight corners are shared: each has one normal, pointing away from the centre.
inline std::vector<Corners> BoxTriangles(V3D min, V3D max) {
  auto corner = [&](int i) {
    V3D p = {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    V3D centre = (min + max) / 2.0f;
    return Vertex(p, Normalize(p - centre));
  };
  // Each face as four corner numbers around it; the winding is fixed below.
  const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  const V3D outward[6] = {-kAxisX, kAxisX, -kAxisY, kAxisY, -kAxisZ, kAxisZ};
  std::vector<Corners> triangles;
  for (int f = 0; f < 6; ++f) {
    Vertex q[4] = {corner(faces[f][0]), corner(faces[f][1]), corner(faces[f][2]),
                   corner(faces[f][3])};
    V3D n = Cross(q[1].position - q[0].position, q[2].position - q[0].position);
    if (Dot(n, outward[f]) < 0) std::swap(q[1], q[3]);
    triangles.push_back({q[0], q[1], q[2]});
    triangles.push_back({q[0], q[2], q[3]});
  }
  return triangles;
}

inline DynamicMesh* MakeBoxMesh(V3D min, V3D max, const char* name = "") {
  return MakeMesh(BoxTriangles(min, max), name);
}

// An ellipsoid of radii r about centre c, from the mesh's sphere; the caller
// owns it.
inline DynamicMesh* Ellipsoid(V3D c, V3D r, int segments) {
  DynamicMesh* mesh = new DynamicMesh();
  mesh->BeginCreate();
  mesh->AddSphere(static_cast<uint16_t>(segments));
  mesh->EndCreate();
  float m[16];
  MatrixIdentity(m);
  m[0] = r.x;
  m[5] = r.y;
  m[10] = r.z;
  m[12] = c.x;
  m[13] = c.y;
  m[14] = c.z;
  mesh->TransformAll(m);
  return mesh;
}
