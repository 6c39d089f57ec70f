// Which built meshes count as closed surfaces (their back faces may be culled) and which way
// they face: small fixtures, the mesh's own shapes, a mirroring, and the bundled mannequin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "figure/Group.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/ClosedSurface.h"
#include "mesh/DynamicMesh.h"
#include "support/FigureMeshes.h"
#include "support/LoggedFigure.h"

namespace {
// The box with every face's corners of its own (normals along the face): the edges join
// only by position, as at the creases of an OBJ file with face normals.
std::vector<Corners> CreasedBox() {
  std::vector<Corners> triangles = BoxTriangles({0, 0, 0}, {1, 1, 1});
  for (Corners& t : triangles) {
    const V3D n = Normalize(Cross(t[1].position - t[0].position, t[2].position - t[0].position));
    for (Vertex& v : t) v.normal = n;
  }
  return triangles;
}

std::vector<Corners> Reversed(std::vector<Corners> triangles) {
  for (Corners& t : triangles) std::swap(t[1], t[2]);
  return triangles;
}

std::vector<Corners> Joined(std::vector<Corners> a, const std::vector<Corners>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

SurfaceFacing FacingOf(const std::vector<Corners>& triangles) {
  DynamicMesh* mesh = MakeMesh(triangles);
  const SurfaceFacing facing = mesh->facing;
  delete mesh;
  return facing;
}
}  // namespace

TEST(ClosedSurface, TellsClosedSurfacesAndTheirFacing) {
  using F = SurfaceFacing;
  std::vector<Corners> oneFaceFlipped = BoxTriangles({0, 0, 0}, {1, 1, 1});
  std::swap(oneFaceFlipped[0][1], oneFaceFlipped[0][2]);
  std::swap(oneFaceFlipped[1][1], oneFaceFlipped[1][2]);
  std::vector<Corners> withHole = BoxTriangles({0, 0, 0}, {1, 1, 1});
  withHole.pop_back();
  const std::vector<Corners> single = {Corners{Vertex({0, 0, 0}, kAxisZ),
                                               Vertex({1, 0, 0}, kAxisZ),
                                               Vertex({0, 1, 0}, kAxisZ)}};
  struct Row {
    const char* name;
    std::vector<Corners> triangles;
    SurfaceFacing facing;
  };
  const Row rows[] = {
      {"a box", BoxTriangles({0, 0, 0}, {1, 2, 3}), F::kOutward},
      {"a box wound inside out", Reversed(BoxTriangles({0, 0, 0}, {1, 2, 3})), F::kInward},
      {"a box with a corner's own normal per face", CreasedBox(), F::kOutward},
      {"a box with one face missing", withHole, F::kOpen},
      {"a box with one face wound the other way", oneFaceFlipped, F::kOpen},
      {"a single triangle", single, F::kOpen},
      {"two boxes apart", Joined(BoxTriangles({0, 0, 0}, {1, 1, 1}), BoxTriangles({3, 0, 0}, {4, 1, 1})),
       F::kOutward},
      // A hollow block: the cavity's faces look into the cavity, which is outside the solid.
      {"a box with a box-shaped cavity",
       Joined(BoxTriangles({0, 0, 0}, {4, 4, 4}), Reversed(BoxTriangles({1, 1, 1}, {2, 2, 2}))),
       F::kOutward},
      {"a box and a stray triangle", Joined(BoxTriangles({0, 0, 0}, {1, 1, 1}), single), F::kOpen},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FacingOf(row.triangles), row.facing);
  }
}

TEST(ClosedSurface, TheMeshsOwnShapes) {
  struct Row {
    const char* name;
    int sphereSegments;  // 0: a cylinder
    bool caps;
    SurfaceFacing facing;
  };
  // The cylinder's caps are wound alike, so one of them looks in: not a surface to cull.
  const Row rows[] = {
      {"sphere of 8 segments (a model's marker)", 8, false, SurfaceFacing::kOutward},
      {"sphere of 16 segments", 16, false, SurfaceFacing::kOutward},
      {"cylinder with both caps", 0, true, SurfaceFacing::kOpen},
      {"cylinder without caps", 0, false, SurfaceFacing::kOpen},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DynamicMesh mesh;
    mesh.BeginCreate();
    if (row.sphereSegments > 0) {
      mesh.AddSphere(static_cast<uint16_t>(row.sphereSegments));
    } else {
      mesh.AddCylinder(0.5f, 2.0f, 12, row.caps, row.caps);
    }
    mesh.EndCreate();
    EXPECT_EQ(mesh.facing, row.facing);
  }
}

TEST(ClosedSurface, AMirroringTurnsTheFacingRound) {
  DynamicMesh* mesh = MakeMesh(BoxTriangles({0, 0, 0}, {1, 1, 1}));
  const float mirror[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  mesh->TransformAll(mirror);
  EXPECT_EQ(mesh->facing, SurfaceFacing::kInward);
  // What the mesh holds now is an inside-out box, as a fresh test of its triangles says.
  EXPECT_EQ(FacingOfSurface(mesh->vertices, mesh->vertexCount, mesh->indices, mesh->triangleCount),
            SurfaceFacing::kInward);
  const float turn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
  mesh->TransformAll(turn);
  EXPECT_EQ(mesh->facing, SurfaceFacing::kInward) << "a turn keeps it";
  delete mesh;
  EXPECT_EQ(FacingAfterTransform(SurfaceFacing::kOpen, -1.0f), SurfaceFacing::kOpen);
}

// Every part of the bundled figure is a closed surface facing out: all of it is drawn with
// its back faces culled.
TEST(ClosedSurface, EveryPartOfTheMannequinIsClosed) {
  LoggedFigure figure((std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
  ASSERT_GT(figure.meshes.Count(), 0);
  for (auto* node = figure.meshes.first; node; node = node->next) {
    const DynamicMesh* mesh = node->value;
    SCOPED_TRACE(mesh->name);
    EXPECT_EQ(mesh->facing, SurfaceFacing::kOutward);
  }
}

namespace {

// The test as it was first written: every edge as a sorted key beside its reverse. The
// program counts them in a table; both must agree on every surface.
SurfaceFacing SortedEdgesFacing(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
  // Positions on a lattice of unit spacing, moved by less than the tolerance: the lattice
  // point is the position's number, as the merging grid would give it.
  auto number = [&](uint32_t i) {
    const V3D p = vertices[i].position;
    return static_cast<uint32_t>(std::lround(p.x) + 16 * std::lround(p.y) + 256 * std::lround(p.z));
  };
  std::vector<uint64_t> edges;
  double volume = 0.0;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t n[3] = {number(indices[t]), number(indices[t + 1]), number(indices[t + 2])};
    if (n[0] == n[1] || n[1] == n[2] || n[2] == n[0]) continue;
    for (int e = 0; e < 3; ++e) {
      const uint64_t a = n[e], b = n[(e + 1) % 3];
      edges.push_back((std::min(a, b) << 33) | (std::max(a, b) << 1) | (a < b ? 1u : 0u));
    }
    const V3D p = vertices[indices[t]].position, q = vertices[indices[t + 1]].position,
              r = vertices[indices[t + 2]].position;
    volume += static_cast<double>(p.x) * (static_cast<double>(q.y) * r.z - static_cast<double>(q.z) * r.y) +
              static_cast<double>(p.y) * (static_cast<double>(q.z) * r.x - static_cast<double>(q.x) * r.z) +
              static_cast<double>(p.z) * (static_cast<double>(q.x) * r.y - static_cast<double>(q.y) * r.x);
  }
  if (edges.empty()) return SurfaceFacing::kOpen;
  std::sort(edges.begin(), edges.end());
  for (size_t start = 0; start < edges.size();) {
    size_t end = start;
    int balance = 0;
    for (; end < edges.size() && (edges[end] >> 1) == (edges[start] >> 1); ++end) balance += (edges[end] & 1u) ? 1 : -1;
    if (balance != 0) return SurfaceFacing::kOpen;
    start = end;
  }
  return volume > 0.0 ? SurfaceFacing::kOutward : volume < 0.0 ? SurfaceFacing::kInward : SurfaceFacing::kOpen;
}

}  // namespace

// Random surfaces: closed boxes and octahedra on a small lattice, their corners moved within
// the tolerance and given normals of their own, then mutated (a triangle turned, dropped or
// doubled, a box and its reverse together, a soup of random triangles).
TEST(ClosedSurface, CountedEdgesAgreeWithSortedEdgesOnRandomSurfaces) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> cell(0, 5);
  std::uniform_real_distribution<float> jitter(-0.0003f, 0.0003f);
  std::uniform_int_distribution<int> coin(0, 9);
  int closed = 0, open = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<Corners> triangles;
    const int shapes = 1 + coin(random) % 3;
    for (int s = 0; s < shapes; ++s) {
      const V3D lo = {static_cast<float>(cell(random)), static_cast<float>(cell(random)),
                      static_cast<float>(cell(random))};
      const V3D hi = lo + V3D{1.0f + coin(random) % 3, 1.0f + coin(random) % 2, 1.0f};
      std::vector<Corners> shape = BoxTriangles(lo, hi);
      if (coin(random) < 3) shape = Reversed(shape);
      triangles = Joined(triangles, shape);
    }
    switch (coin(random)) {
      case 0: std::swap(triangles[0][1], triangles[0][2]); break;
      case 1: triangles.pop_back(); break;
      case 2: triangles.push_back(triangles.front()); break;
      case 3:
        for (int k = 0; k < 4; ++k) {
          Corners t;
          for (Vertex& v : t) v.position = {float(cell(random)), float(cell(random)), float(cell(random))};
          triangles.push_back(t);
        }
        break;
      default: break;
    }
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    for (const Corners& t : triangles) {
      for (const Vertex& corner : t) {
        const V3D p = corner.position + V3D{jitter(random), jitter(random), jitter(random)};
        indices.push_back(static_cast<uint32_t>(vertices.size()));
        vertices.push_back(Vertex(p, Normalize(V3D{jitter(random), jitter(random), 1.0f})));
      }
    }
    SCOPED_TRACE(trial);
    const SurfaceFacing counted = FacingOfSurface(vertices.data(), static_cast<uint32_t>(vertices.size()),
                                                  indices.data(), static_cast<uint32_t>(indices.size() / 3));
    ASSERT_EQ(counted, SortedEdgesFacing(vertices, indices));
    (counted == SurfaceFacing::kOpen ? open : closed) += 1;
  }
  // Both answers came up often enough to matter.
  EXPECT_GT(closed, 200);
  EXPECT_GT(open, 200);
}
