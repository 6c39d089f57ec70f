// DynamicMesh placement and queries: boxes, TransformAll, SetMatrix, ChangeMatrix,
// ChanceCentre, IsHitByRay, IsInside, and their refusals while creating.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh/DynamicMesh.h"
#include "platform/ErrorBox.h"
#include "support/Approx.h"
#include "support/ScopedSettings.h"
#include "view/Matrix.h"

namespace {

// Writes a scaling matrix into m, which must have room for 16 floats. The diagonal sits at 0, 5
// and 10; MatrixIdentity has to come first, as it fills the other elements.
void Scale(V3D s, float* m) {
  MatrixIdentity(m);
  m[0] = s.x;
  m[5] = s.y;
  m[10] = s.z;
}

// The cube [0,2]^3, each face two triangles wound counter-clockwise from outside, corners
// shared within a face (flat normals).
void BuildCube(DynamicMesh& mesh) {
  mesh.BeginCreate();
  const V3D o = {0, 0, 0};
  auto face = [&](V3D a, V3D u, V3D v) {  // a, a+u, a+v, a+u+v with u x v pointing out
    // One normal for the whole face. Corners merge only if position and normal agree, so the faces
    // do not share vertices with each other.
    V3D n = Normalize(Cross(u, v));
    mesh.AddQuad(Vertex(a, n), Vertex(a + u, n), Vertex(a + v, n), Vertex(a + u + v, n));
  };
  const float s = 2.0f;
  // The order of u and v decides which way a face looks: here y x x = -z. Swapping them would turn
  // the face inwards and break the IsInside tests.
  face(o, {0, s, 0}, {s, 0, 0});            // z = 0, normal -z
  face({0, 0, s}, {s, 0, 0}, {0, s, 0});    // z = 2, +z
  face(o, {s, 0, 0}, {0, 0, s});            // y = 0, -y
  face({0, s, 0}, {0, 0, s}, {s, 0, 0});    // y = 2, +y
  face(o, {0, 0, s}, {0, s, 0});            // x = 0, -x
  face({s, 0, 0}, {0, s, 0}, {0, 0, s});    // x = 2, +x
  mesh.EndCreate();
}

// Recomputes each collision plane from the indexed vertices and compares it with the stored one,
// so a change that moves the vertices but leaves the planes behind is caught. It relies on the
// list having the order of the triangles, and needs a mesh whose EndCreate has run.
void ExpectCollisionMatchesVertices(const DynamicMesh& mesh) {
  uint32_t k = 0;
  for (auto* node = mesh.collisionTriangles.first; node; node = node->next, ++k) {
    CollisionTriangle expected;
    const uint32_t* c = mesh.indices + 3 * k;
    expected.Set(mesh.vertices[c[0]].position, mesh.vertices[c[1]].position,
                 mesh.vertices[c[2]].position);
    ExpectNear(node->value.plane.normal, expected.plane.normal);
    EXPECT_NEAR(node->value.plane.distance, expected.plane.distance, kTestTolerance);
  }
  // Catches a list that ends early, which the loop alone would accept.
  EXPECT_EQ(k, mesh.triangleCount);
}

TEST(DynamicMeshPlacement, CubeIsBuiltClosedAndOutward) {
  DynamicMesh cube;
  BuildCube(cube);
  // 6 faces of 2 triangles, and 6 faces of 4 corners: 24 vertices rather than 8, as the normals
  // differ between faces.
  EXPECT_EQ(cube.triangleCount, 12u);
  EXPECT_EQ(cube.vertexCount, 24u);
  Box3 box;
  cube.CalcBox(box, true);
  ExpectNear(box.min, {0, 0, 0});
  ExpectNear(box.max, {2, 2, 2});
  for (auto* node = cube.collisionTriangles.first; node; node = node->next) {
    // The centre is 1 behind each face; a positive distance would mean a triangle wound the wrong
    // way.
    EXPECT_LT(node->value.plane.Distance({1, 1, 1}), 0.0f);
  }
}

TEST(DynamicMeshPlacement, IsInside) {
  DynamicMesh empty;
  empty.BeginCreate();
  empty.EndCreate();
  // A point is outside when some plane has it in front. With no planes nothing excludes it, so an
  // empty mesh contains even a far point.
  EXPECT_TRUE(empty.IsInside({1e6f, -3, 0}, false));

  DynamicMesh cube;
  BuildCube(cube);
  float moved[16];
  MatrixTranslation({10, 0, 0}, moved);
  cube.SetMatrix(moved);
  // With local set, the point is compared with the planes as it stands; otherwise the inverse
  // matrix takes it back first, so world (11, 1, 1) becomes (1, 1, 1) and world (1, 1, 1) becomes
  // (-9, 1, 1). Points on the surface count as inside.
  struct Row {
    const char* name;
    V3D point;
    bool local, inside;
  } rows[] = {
      {"centre", {1, 1, 1}, true, true},
      {"on a face", {2, 1, 1}, true, true},
      {"on a corner", {0, 0, 0}, true, true},
      {"just outside a face", {2.001f, 1, 1}, true, false},
      {"just below", {1, 1, -0.001f}, true, false},
      {"world centre", {11, 1, 1}, false, true},
      {"local centre taken as world", {1, 1, 1}, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(cube.IsInside(row.point, row.local), row.inside);
  }
}

TEST(DynamicMeshPlacement, IsHitByRayInWorldCoordinates) {
  DynamicMesh cube;
  BuildCube(cube);
  float moved[16];
  MatrixTranslation({10, 0, 0}, moved);
  cube.SetMatrix(moved);
  // Meets the top face at its middle, on the diagonal shared by its two triangles, so a crossing
  // exactly on an edge has to count.
  EXPECT_TRUE(cube.IsHitByRay({11, 1, 10}, {0, 0, -1}));
  // Passes through where the cube would be without its matrix.
  EXPECT_FALSE(cube.IsHitByRay({1, 1, 10}, {0, 0, -1}));
  EXPECT_TRUE(cube.IsHitByRay({0, 1, 1}, {1, 0, 0}));
  // Parallel to the top and bottom and off the sides: no triangle is crossed.
  EXPECT_FALSE(cube.IsHitByRay({8, 1, 3}, {1, 0, 0.0005f}));
}

TEST(DynamicMeshPlacement, NearestRayHitIsTheFirstCrossingAheadOfTheOrigin) {
  DynamicMesh cube;
  BuildCube(cube);
  float moved[16];
  MatrixTranslation({10, 0, 0}, moved);
  cube.SetMatrix(moved);  // x from 10 to 12
  // t counts in lengths of the direction, which is not normalised: from z = 10 down to the top at
  // z = 2 is 8 steps of 1 or 4 steps of 2. From inside at z = 0.5 the crossing behind has t = -0.5
  // and is passed over for the one at 1.5.
  struct Row {
    const char* name;
    V3D origin, direction;
    bool hit;
    float t;
  };
  const Row rows[] = {
      {"from above", {11, 1, 10}, {0, 0, -1}, true, 8},
      {"a longer direction: the same point, a smaller t", {11, 1, 10}, {0, 0, -2}, true, 4},
      {"from inside: the exit ahead", {11, 1, 0.5f}, {0, 0, 1}, true, 1.5f},
      {"pointing away: the pre-check drops the crossings behind", {11, 1, -5}, {0, 0, -1},
       false, -1},
      {"beside the cube", {1, 1, 10}, {0, 0, -1}, false, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Stays -1 in the rows without a hit, which shows that a miss leaves t unwritten.
    float t = -1;
    EXPECT_EQ(cube.NearestRayHit(row.origin, row.direction, &t), row.hit);
    EXPECT_EQ(cube.IsHitByRay(row.origin, row.direction), row.hit);
    EXPECT_NEAR(t, row.t, 1e-5f);
  }
}

TEST(DynamicMeshPlacement, SetMatrixInverse) {
  DynamicMesh mesh;
  float m[16], expected[16];
  MatrixIdentity(m);
  mesh.SetMatrix(m);
  ExpectMatrixNear(mesh.inverseMatrix, m);

  MatrixTranslation({1, 2, 3}, m);
  mesh.SetMatrix(m);
  MatrixTranslation({-1, -2, -3}, expected);
  ExpectMatrixNear(mesh.inverseMatrix, expected);

  // Rotation about z by 90 degrees, scaled by 2, then moved: inverse times matrix is identity.
  float r[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 5, -1, 4, 1};
  mesh.SetMatrix(r);
  float product[16], identity[16];
  // Checking the product avoids writing out the inverse by hand; the determinant is 2^3 = 8, well
  // above the limit for inverting.
  MatrixMultiply(mesh.inverseMatrix, r, product);
  MatrixIdentity(identity);
  ExpectMatrixNear(product, identity);

  // A uniform scale of 0.05 has det 0.05^3 < 0.001: the inverse is a plain copy.
  Scale({0.05f, 0.05f, 0.05f}, m);
  mesh.SetMatrix(m);
  EXPECT_TRUE(MatrixEqual(mesh.matrix, m));
  EXPECT_TRUE(MatrixEqual(mesh.inverseMatrix, m));
}

// TransformAll rewrites the vertices and leaves the mesh's own matrix and inverse alone. Normals
// go through the inverse transpose and are not normalised afterwards: a scale of 2 along x turns
// (1, 0, 0) into (0.5, 0, 0). At a scale of 0.05 the determinant is too small to invert and the
// transpose of the matrix itself is used, giving 0.05 where the inverse would give 20.
TEST(DynamicMeshPlacement, TransformAllNormals) {
  struct Row {
    const char* name;
    V3D scale, normal, expected;
  } rows[] = {
      {"scale (2,1,1), inverse transpose", {2, 1, 1}, {1, 0, 0}, {0.5f, 0, 0}},
      {"scale (2,1,1), other axis", {2, 1, 1}, {0, 0, 1}, {0, 0, 1}},
      {"uniform 0.05, transpose fallback", {0.05f, 0.05f, 0.05f}, {0, 0, 1}, {0, 0, 0.05f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DynamicMesh mesh;
    mesh.BeginCreate();
    mesh.AddTriangle(Vertex({0, 0, 0}, row.normal), Vertex({1, 0, 0}, row.normal),
                     Vertex({0, 1, 0}, row.normal));
    mesh.EndCreate();
    float before[16], beforeInverse[16];
    MatrixCopy(mesh.matrix, before);
    MatrixCopy(mesh.inverseMatrix, beforeInverse);
    float m[16];
    Scale(row.scale, m);
    mesh.TransformAll(m);
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) ExpectNear(mesh.vertices[i].normal, row.expected);
    Box3 box;
    mesh.CalcBox(box, true);
    ExpectNear(box.min, kZero);
    ExpectNear(box.max, {row.scale.x, row.scale.y, 0});
    EXPECT_TRUE(MatrixEqual(mesh.matrix, before));
    EXPECT_TRUE(MatrixEqual(mesh.inverseMatrix, beforeInverse));
    // The planes follow the new positions and do not depend on the vertex normals, which in the
    // first row are not perpendicular to the triangle.
    ExpectCollisionMatchesVertices(mesh);
  }
}

TEST(DynamicMeshPlacement, FlatteningTransformLeavesNoNonFinitePlane) {
  DynamicMesh cube;
  BuildCube(cube);
  float flat[16];
  Scale({1, 1, 0}, flat);
  cube.TransformAll(flat);
  // A triangle squashed to a line has a zero cross product, and normalising that would give NaN,
  // which would then spread into later comparisons.
  for (auto* node = cube.collisionTriangles.first; node; node = node->next) {
    EXPECT_TRUE(IsFinite(node->value.plane.normal));
    EXPECT_TRUE(std::isfinite(node->value.plane.distance));
  }
  // The side faces are flattened to lines: they no longer exclude points or get hit.
  EXPECT_TRUE(cube.IsInside({1, 1, 0}, true));
  EXPECT_FALSE(cube.IsHitByRay({1, -5, 0.0f}, {0, 1, 0}));
}

// ChangeMatrix gives the mesh a new matrix and rewrites its vertices so that nothing moves in the
// world. The corner (0, 0, 0) is at (3, 4, 5) under the first matrix; under the target, which
// doubles x and moves by (1, 2, 3), its local position has to become (1, 2, 2).
TEST(DynamicMeshPlacement, ChangeMatrixKeepsWorldPositions) {
  DynamicMesh cube;
  BuildCube(cube);
  float start[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};  // turn about z, move
  cube.SetMatrix(start);
  // Recorded before the change, because afterwards the old local positions are gone.
  std::vector<V3D> world;
  for (uint32_t i = 0; i < cube.vertexCount; ++i) {
    world.push_back(TransformPoint(cube.matrix, cube.vertices[i].position));
  }
  Box3 worldBefore;
  cube.CalcBox(worldBefore, false);

  float target[16];
  MatrixTranslation({1, 2, 3}, target);
  target[0] = 2.0f;  // scaled in x as well
  cube.ChangeMatrix(target);
  EXPECT_TRUE(MatrixEqual(cube.matrix, target));
  for (uint32_t i = 0; i < cube.vertexCount; ++i) {
    ExpectNear(TransformPoint(cube.matrix, cube.vertices[i].position), world[i], 1e-5f);
  }
  Box3 worldAfter;
  cube.CalcBox(worldAfter, false);
  ExpectNear(worldAfter.min, worldBefore.min, 1e-5f);
  ExpectNear(worldAfter.max, worldBefore.max, 1e-5f);
  ExpectCollisionMatchesVertices(cube);
  // A world point is taken back by the inverse matrix and tested against the planes, so this fails
  // if either still belongs to the old placement.
  EXPECT_TRUE(cube.IsInside(worldBefore.Centre(), false));
}

TEST(DynamicMeshPlacement, ChangeMatrixByTranslationMovesTheLocalBox) {
  DynamicMesh cube;
  BuildCube(cube);
  float c[16];
  MatrixTranslation({5, -1, 2}, c);
  cube.ChangeMatrix(c);
  Box3 local;
  cube.CalcBox(local, true);
  // World positions stay at 0 to 2, so the local ones drop by the move: 0 - 5 = -5 in x, 0 + 1 = 1
  // in y and 0 - 2 = -2 in z.
  ExpectNear(local.min, {-5, 1, -2});
  ExpectNear(local.max, {-3, 3, 0});
}

TEST(DynamicMeshPlacement, ChanceCentreMovesTheOriginToTheWorldBoxCentre) {
  DynamicMesh cube;
  BuildCube(cube);
  float moved[16];
  MatrixTranslation({10, 0, 0}, moved);
  cube.SetMatrix(moved);
  // The world box runs from (10, 0, 0) to (12, 2, 2), so the origin goes to (11, 1, 1) and the
  // vertices shift the other way, leaving the cube centred on its local origin.
  cube.ChanceCentre();
  float expected[16];
  MatrixTranslation({11, 1, 1}, expected);
  ExpectMatrixNear(cube.matrix, expected);
  Box3 local;
  cube.CalcBox(local, true);
  ExpectNear(local.min, {-1, -1, -1});
  ExpectNear(local.max, {1, 1, 1});
}

TEST(DynamicMeshPlacement, RefusedWhileCreating) {
  // Declared before the sink, which writes to it by reference, so that it outlives the sink.
  std::vector<std::string> texts;
  ScopedErrorBoxSink sink([&](const char*, const char* text) { texts.push_back(text); });
  DynamicMesh mesh;
  mesh.BeginCreate();
  mesh.AddTriangle(Vertex(0, 0, 0, 0, 0, 1), Vertex(1, 0, 0, 0, 0, 1), Vertex(0, 1, 0, 0, 0, 1));
  Box3 box;
  // Gives the box some content, so that the check below can tell a cleared box from an untouched
  // one.
  box.Grow({3, 3, 3});
  mesh.CalcBox(box, true);
  float m[16];
  MatrixTranslation({1, 2, 3}, m);
  mesh.TransformAll(m);
  mesh.ChangeMatrix(m);
  mesh.ChanceCentre();
  EXPECT_EQ(texts, (std::vector<std::string>{"CalcBox while creating not supported",
                                             "TransformAll while creating not supported",
                                             "ChangeMatrix while creating not supported",
                                             "ChanceCentre while creating not supported"}));
  // A refused CalcBox still empties the box: min above max, so that the first point grown into it
  // sets both.
  EXPECT_EQ(box.min, (V3D{1e8f, 1e8f, 1e8f}));
  EXPECT_EQ(box.max, (V3D{-1e8f, -1e8f, -1e8f}));
  float identity[16];
  MatrixIdentity(identity);
  EXPECT_TRUE(MatrixEqual(mesh.matrix, identity));
  // The refusals did not end the creating state. The triangle is built as it was given, with its
  // box ending at (1, 1, 0) and not moved by (1, 2, 3).
  mesh.EndCreate();
  ASSERT_EQ(mesh.vertexCount, 3u);
  mesh.CalcBox(box, true);
  EXPECT_EQ(box.min, kZero);
  EXPECT_EQ(box.max, (V3D{1, 1, 0}));

  DynamicMesh empty;
  empty.BeginCreate();
  empty.EndCreate();
  // The box still holds the triangle's extent; a mesh without vertices has to clear it too.
  empty.CalcBox(box, false);
  EXPECT_EQ(box.min, (V3D{1e8f, 1e8f, 1e8f}));
}

}  // namespace
