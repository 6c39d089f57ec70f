// Which built meshes count as closed surfaces (their back faces may be culled) and which way
// they face: small fixtures, the mesh's own shapes, a mirroring, and the bundled mannequin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/Group.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/ClosedSurface.h"
#include "mesh/DynamicMesh.h"
#include "support/FigureMeshes.h"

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
  XMLHierarchy figure((std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
  ASSERT_GT(figure.meshes.Count(), 0);
  for (auto* node = figure.meshes.first; node; node = node->next) {
    const DynamicMesh* mesh = node->value;
    SCOPED_TRACE(mesh->name);
    EXPECT_EQ(mesh->facing, SurfaceFacing::kOutward);
  }
}
