// DynamicMesh building: merging, dropped triangles, primitives, EndCreate, triangle access and
// the refusals outside the creating state (boxes captured, not shown).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mesh/DynamicMesh.h"
#include "platform/ErrorBox.h"
#include "support/Approx.h"
#include "support/ScopedSettings.h"
#include "view/Matrix.h"

namespace {

// Collects the texts of every ErrorBox while alive.
class CapturedBoxes {
 public:
  std::vector<std::string> texts;

 private:
  ScopedErrorBoxSink sink{[this](const char* caption, const char* text) {
    EXPECT_STREQ(caption, "ERROR");
    texts.push_back(text);
  }};
};

Vertex Up(float x, float y, float z) { return Vertex(x, y, z, 0, 0, 1); }

// c (-20, 20) -- d (20, 20)
//   |              |          strip order a, b, c, d; normal +z
// a (-20,-20) -- b (20,-20)
void BuildFloor(DynamicMesh& mesh) {
  mesh.BeginCreate();
  mesh.AddQuad(Up(-20, -20, 0), Up(20, -20, 0), Up(-20, 20, 0), Up(20, 20, 0));
  mesh.EndCreate();
}

// Triangle k's corner positions, as stored.
std::vector<V3D> Corners(const DynamicMesh& mesh, int k) {
  Vertex a, b, c;
  mesh.GetTriangle(k, a, b, c);
  return {a.position, b.position, c.position};
}

void ExpectBuiltInvariants(const DynamicMesh& mesh) {
  EXPECT_FALSE(mesh.creating);
  EXPECT_EQ(mesh.vertexTree, nullptr);
  EXPECT_EQ(mesh.firstPending, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(mesh.collisionTriangles.Count()), mesh.triangleCount);
  for (uint32_t i = 0; i < 3 * mesh.triangleCount; ++i) ASSERT_LT(mesh.indices[i], mesh.vertexCount);
}

TEST(DynamicMesh, FloorQuadHasFourVerticesAndTwoCounterClockwiseTriangles) {
  DynamicMesh mesh;
  BuildFloor(mesh);
  ExpectBuiltInvariants(mesh);
  ASSERT_EQ(mesh.vertexCount, 4u);
  ASSERT_EQ(mesh.triangleCount, 2u);
  const V3D a = {-20, -20, 0}, b = {20, -20, 0}, c = {-20, 20, 0}, d = {20, 20, 0};
  std::vector<V3D> first = Corners(mesh, 0), second = Corners(mesh, 1);
  EXPECT_EQ(first, (std::vector<V3D>{a, b, c}));
  EXPECT_EQ(second, (std::vector<V3D>{c, b, d}));
  // Shared corners b and c are one vertex each.
  EXPECT_EQ(mesh.indices[1], mesh.indices[4]);
  EXPECT_EQ(mesh.indices[2], mesh.indices[3]);
  for (int k = 0; k < 2; ++k) {
    std::vector<V3D> p = Corners(mesh, k);
    EXPECT_GT(Cross(p[1] - p[0], p[2] - p[0]).z, 0.0f) << "triangle " << k;
  }
  // The collision planes face +z and belong to the triangles in order.
  int k = 0;
  for (auto* node = mesh.collisionTriangles.first; node; node = node->next, ++k) {
    ExpectNear(node->value.plane.normal, kAxisZ);
    std::vector<V3D> p = Corners(mesh, k);
    EXPECT_NEAR(node->value.plane.Distance((p[0] + p[1] + p[2]) / 3.0f), 0.0f, kTestTolerance);
  }
  EXPECT_TRUE(mesh.IsHitByRay({0, 0, 10}, {0, 0, -1}));
  EXPECT_FALSE(mesh.IsHitByRay({30, 0, 10}, {0, 0, -1}));
}

// First triangle a (0,0,0), b (1,0,0), c (0,1,0): c is inserted first and becomes the octree's
// root, so every later corner is compared with it.
TEST(DynamicMesh, CornersMergeOnlyWhenAllSixComponentsAgree) {
  struct Row {
    const char* name;
    Vertex sharedB, sharedC;  // the second triangle's versions of the corners b and c
    uint32_t vertices;
  } rows[] = {
      {"equal normals share the edge", Up(1, 0, 0), Up(0, 1, 0), 4},
      {"different normals keep six", Vertex(1, 0, 0, 1, 0, 0), Vertex(0, 1, 0, 1, 0, 0), 6},
      {"x 0 and 0.001 merge", Up(1, 0, 0), Up(0.001f, 1, 0), 4},
      {"x 0 and 0.002 stay apart", Up(1, 0, 0), Up(0.002f, 1, 0), 5},
      {"normal off by 0.001 merges", Up(1, 0, 0), Vertex(0, 1, 0, 0, -0.001f, 1), 4},
      {"normal off by 0.002 stays apart", Up(1, 0, 0), Vertex(0, 1, 0, 0, -0.002f, 1), 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DynamicMesh mesh;
    mesh.BeginCreate();
    mesh.AddTriangle(Up(0, 0, 0), Up(1, 0, 0), Up(0, 1, 0));
    mesh.AddTriangle(row.sharedB, Up(1, 1, 0), row.sharedC);
    mesh.EndCreate();
    ExpectBuiltInvariants(mesh);
    EXPECT_EQ(mesh.vertexCount, row.vertices);
    ASSERT_EQ(mesh.triangleCount, 2u);
    // A merged corner takes the vertex given first.
    if (row.vertices == 4) {
      EXPECT_EQ(Corners(mesh, 1)[2], (V3D{0, 1, 0}));
    }
  }
}

// The octree only merges along a corner's descent path, but the indices always name the first
// vertex that agrees: (0.001, 0, 0) passes the root (0, 1, 0) on the +x side, away from
// (0, 0, 0), so it gets a node of its own, yet its index is that of (0, 0, 0).
TEST(DynamicMesh, IndicesNameTheFirstAgreeingVertexOffTheDescentPath) {
  DynamicMesh mesh;
  mesh.BeginCreate();
  mesh.AddTriangle(Up(0, 0, 0), Up(1, 0, 0), Up(0, 1, 0));
  mesh.AddTriangle(Up(0.001f, 0, 0), Up(0, -1, 0), Up(1, -1, 0));
  mesh.EndCreate();
  ExpectBuiltInvariants(mesh);
  EXPECT_EQ(mesh.vertexCount, 6u);
  EXPECT_EQ(mesh.indices[3], mesh.indices[0]);
  EXPECT_EQ(Corners(mesh, 1)[0], (V3D{0, 0, 0}));
  // The collision plane is that of the merged corners, which the line test reads too.
  std::vector<V3D> merged = Corners(mesh, 1);
  Plane expected;
  expected.FromPoints(merged[0], merged[1], merged[2]);
  EXPECT_EQ(std::memcmp(&mesh.collisionTriangles.last->value.plane, &expected, sizeof expected), 0);
  // Inside the merged triangle only, then inside the triangle as given only.
  EXPECT_TRUE(mesh.IsHitByRay({0.0002f, -0.5f, 1}, {0, 0, -1}));
  EXPECT_FALSE(mesh.IsHitByRay({0.5003f, -0.5f, 1}, {0, 0, -1}));
}

TEST(DynamicMesh, DegenerateAndNonFiniteTrianglesAddNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* name;
    Vertex a, b, c;
  } rows[] = {
      {"two equal corners", Up(0, 0, 0), Up(0, 0, 0), Up(1, 0, 0)},
      {"collinear", Up(0, 0, 0), Up(1, 1, 1), Up(2, 2, 2)},
      {"tiny", Up(0, 0, 0), Up(1e-4f, 0, 0), Up(0, 1e-4f, 0)},
      {"infinite position", Up(0, 0, 0), Up(inf, 0, 0), Up(0, 1, 0)},
      {"NaN position", Up(0, 0, 0), Up(1, 0, 0), Up(0, nan, 0)},
      {"NaN normal", Up(0, 0, 0), Up(1, 0, 0), Vertex(0, 1, 0, 0, nan, 1)},
      {"infinite normal", Vertex(0, 0, 0, -inf, 0, 0), Up(1, 0, 0), Up(0, 1, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DynamicMesh mesh;
    mesh.BeginCreate();
    mesh.AddTriangle(row.a, row.b, row.c);
    mesh.AddTriangle(Up(5, 5, 0), Up(6, 5, 0), Up(5, 6, 0));
    mesh.EndCreate();
    ExpectBuiltInvariants(mesh);
    EXPECT_EQ(mesh.vertexCount, 3u);
    EXPECT_EQ(mesh.triangleCount, 1u);
    EXPECT_EQ(mesh.collisionTriangles.Count(), 1);
  }
}

TEST(DynamicMesh, SphereBands) {
  struct Row {
    uint16_t segments;
    uint32_t triangles;
  } rows[] = {{8, 56}, {7, 56}, {0, 0}, {1, 2}, {2, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.segments);
    DynamicMesh mesh;
    mesh.BeginCreate();
    mesh.AddSphere(row.segments);
    mesh.EndCreate();
    ExpectBuiltInvariants(mesh);
    // 8 segments: 4 bands of 8 pairs, the 8 triangles touching +z collapse. 3.1416 is not pi,
    // so the band at -z keeps its slivers (and 2 segments give two of them).
    EXPECT_EQ(mesh.triangleCount, row.triangles);
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
      EXPECT_EQ(mesh.vertices[i].normal, mesh.vertices[i].position);
      EXPECT_NEAR(Length(mesh.vertices[i].position), 1.0f, 1e-5f);
    }
  }
}

TEST(DynamicMesh, CylinderSideAndCaps) {
  DynamicMesh mesh;
  mesh.BeginCreate();
  mesh.AddCylinder(2.0f, 3.0f, 12, true, true);
  mesh.EndCreate();
  ExpectBuiltInvariants(mesh);
  Box3 box;
  mesh.CalcBox(box, true);
  ExpectNear(box.min, {-2, -2, 0}, 1e-3f);
  ExpectNear(box.max, {2, 2, 3}, 1e-3f);
  int bottom = 0, top = 0, side = 0;
  for (uint32_t k = 0; k < mesh.triangleCount; ++k) {
    Vertex a, b, c;
    mesh.GetTriangle(static_cast<int>(k), a, b, c);
    if (a.normal == -kAxisZ && b.normal == -kAxisZ && c.normal == -kAxisZ) {
      EXPECT_EQ(a.position.z + b.position.z + c.position.z, 0.0f);
      ++bottom;
    } else if (a.normal == kAxisZ && b.normal == kAxisZ && c.normal == kAxisZ) {
      EXPECT_EQ(a.position.z + b.position.z + c.position.z, 9.0f);
      ++top;
    } else {
      EXPECT_EQ(a.normal.z, 0.0f);
      ++side;
    }
  }
  EXPECT_EQ(side, 24);
  // A fan from the rim point at angle 0: at least the 10 real triangles of 12 segments.
  EXPECT_GE(bottom, 10);
  EXPECT_EQ(top, bottom);
}

TEST(DynamicMesh, EmptyEndCreateGivesNothing) {
  DynamicMesh mesh;
  mesh.BeginCreate();
  mesh.EndCreate();
  ExpectBuiltInvariants(mesh);
  EXPECT_EQ(mesh.vertexCount, 0u);
  EXPECT_EQ(mesh.triangleCount, 0u);
  EXPECT_EQ(mesh.collisionTriangles.first, nullptr);
  EXPECT_TRUE(mesh.IsInside({1e6f, 0, 0}, false));
  EXPECT_FALSE(mesh.IsHitByRay({0, 0, 0}, {0, 0, 1}));
}

TEST(DynamicMesh, GetTriangleOutOfRangeWritesNothing) {
  DynamicMesh mesh;
  BuildFloor(mesh);
  for (int index : {-1, 2, 1000, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(index);
    Vertex a(7, 7, 7, 7, 7, 7), b = a, c = a;
    mesh.GetTriangle(index, a, b, c);
    for (const Vertex* v : {&a, &b, &c}) {
      EXPECT_EQ(v->position, (V3D{7, 7, 7}));
      EXPECT_EQ(v->normal, (V3D{7, 7, 7}));
    }
  }
}

TEST(DynamicMesh, HoldsMoreThan65535VerticesAndTriangles) {
  // A 200 x 200 grid of quads: 40401 corners, 80000 triangles; different normals per row
  // double the vertices past the old 16-bit limit.
  DynamicMesh mesh;
  mesh.BeginCreate();
  const int n = 200;
  for (int j = 0; j < n; ++j) {
    V3D normal = {0, static_cast<float>(j % 2) * 0.01f, 1};
    for (int i = 0; i < n; ++i) {
      float x = static_cast<float>(i), y = static_cast<float>(j);
      mesh.AddQuad(Vertex({x, y, 0}, normal), Vertex({x + 1, y, 0}, normal),
                   Vertex({x, y + 1, 0}, normal), Vertex({x + 1, y + 1, 0}, normal));
    }
  }
  mesh.EndCreate();
  ExpectBuiltInvariants(mesh);
  EXPECT_EQ(mesh.triangleCount, 80000u);
  EXPECT_EQ(mesh.vertexCount, 2u * n * (n + 1));
  std::vector<V3D> last = Corners(mesh, 79999);
  EXPECT_EQ(last, (std::vector<V3D>{{199, 200, 0}, {200, 199, 0}, {200, 200, 0}}));
}

TEST(DynamicMesh, CallsOutsideTheirStateAreRefusedAndChangeNothing) {
  CapturedBoxes boxes;
  DynamicMesh fresh;
  fresh.AddTriangle(Up(0, 0, 0), Up(1, 0, 0), Up(0, 1, 0));
  fresh.AddQuad(Up(0, 0, 0), Up(1, 0, 0), Up(0, 1, 0), Up(1, 1, 0));
  fresh.AddSphere(8);
  fresh.AddCylinder(1, 1, 8, true, true);
  fresh.EndCreate();
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                             "AddTriangle outside creating not supported",
                             "AddQuad outside creating not supported",
                             "AddSphere outside creating not supported",
                             "AddCylinder outside creating not supported",
                             "EndCreate outside creating not supported"}));
  EXPECT_FALSE(fresh.creating);
  EXPECT_EQ(fresh.vertexCount, 0u);
  EXPECT_EQ(fresh.vertices, nullptr);

  boxes.texts.clear();
  DynamicMesh mesh;
  BuildFloor(mesh);
  float moved[16];
  MatrixTranslation({1, 2, 3}, moved);
  mesh.SetMatrix(moved);
  const Vertex* vertices = mesh.vertices;
  mesh.BeginCreate();
  mesh.AddTriangle(Up(0, 0, 0), Up(1, 0, 0), Up(0, 1, 0));
  mesh.EndCreate();
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                             "BeginCreate on a built mesh not supported",
                             "AddTriangle outside creating not supported",
                             "EndCreate outside creating not supported"}));
  EXPECT_FALSE(mesh.creating);
  EXPECT_EQ(mesh.vertices, vertices);
  EXPECT_EQ(mesh.vertexCount, 4u);
  EXPECT_EQ(mesh.triangleCount, 2u);
  EXPECT_TRUE(MatrixEqual(mesh.matrix, moved));

  boxes.texts.clear();
  DynamicMesh twice;
  twice.BeginCreate();
  twice.AddTriangle(Up(0, 0, 0), Up(1, 0, 0), Up(0, 1, 0));
  twice.BeginCreate();
  twice.EndCreate();
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"BeginCreate while creating not supported"}));
  EXPECT_EQ(twice.triangleCount, 1u);
}

TEST(DynamicMesh, CalcNormalOnlyReports) {
  CapturedBoxes boxes;
  DynamicMesh mesh;
  mesh.BeginCreate();
  mesh.AddTriangle(Up(0, 0, 0), Up(1, 0, 0), Up(0, 1, 0));
  mesh.CalcNormal();
  mesh.EndCreate();
  mesh.CalcNormal();
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"CalcNormal while creating not supported",
                                                   "CalcNormal outside creating not supported"}));
  EXPECT_EQ(mesh.vertices[0].normal, kAxisZ);
}

TEST(DynamicMesh, NameIsCutTo29Characters) {
  DynamicMesh mesh;
  EXPECT_STREQ(mesh.name, "");
  mesh.SetName("left_forearm");
  EXPECT_STREQ(mesh.name, "left_forearm");
  mesh.SetName("a_name_that_is_much_longer_than_twenty_nine");
  EXPECT_STREQ(mesh.name, "a_name_that_is_much_longer_th");
  mesh.SetName(nullptr);
  EXPECT_STREQ(mesh.name, "");
}

}  // namespace
