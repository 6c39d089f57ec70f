// Outline edge lists (the cases of adding an edge, the build by vertex numbers against a
// plain walk of the list) and the choice of drawn edges per eye position.
#include "figure/OutlineRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/FigureMeshes.h"
#include "support/LogCollector.h"
#include "support/ReferenceOutline.h"
#include "support/Approx.h"
#include "view/Matrix.h"

namespace {

using Line = OutlineRender::MyLine;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool IsZeroNormal(V3D v) { return ApproxEqual(v, kZero); }

std::vector<Line> LinesOf(const OutlineRender& outline) {
  std::vector<Line> result;
  for (auto* node = outline.lines.first; node; node = node->next) result.push_back(node->value);
  return result;
}

std::vector<V3D> Drawn(const OutlineRender& outline) {
  return std::vector<V3D>(outline.vertices, outline.vertices + outline.vertexCount);
}

void ExpectSameLines(const std::vector<Line>& actual, const std::vector<Line>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    ASSERT_EQ(std::memcmp(&actual[i], &expected[i], sizeof(Line)), 0) << "line " << i;
  }
}

// The drawn segments as a set of unordered end-point pairs, for comparisons by geometry.
bool DrawsSegment(const std::vector<V3D>& drawn, V3D a, V3D b) {
  for (size_t i = 0; i + 1 < drawn.size(); i += 2) {
    if ((ApproxEqual(drawn[i], a) && ApproxEqual(drawn[i + 1], b)) ||
        (ApproxEqual(drawn[i], b) && ApproxEqual(drawn[i + 1], a)))
      return true;
  }
  return false;
}

const V3D kEyes[] = {{0, 0, 10}, {0, 0, -10}, {10, 3, 1}, {-4, -7, 2}, {0.2f, 0.3f, 0.1f}};

}  // namespace

TEST(OutlineRender, BuildsEdgeListsOfSimpleMeshes) {
  struct Case {
    const char* name;
    std::vector<Corners> triangles;
    int lines;
    int twoFaceLines;  // smooth edges, drawn only on the silhouette
  };
  const V3D up = kAxisZ;
  const Case cases[] = {
      {"single triangle", {{Vertex({0, 0, 0}, up), Vertex({1, 0, 0}, up), Vertex({0, 1, 0}, up)}}, 3, 0},
      {"flat quad",
       {{Vertex({0, 0, 0}, up), Vertex({1, 0, 0}, up), Vertex({0, 1, 0}, up)},
        {Vertex({0, 1, 0}, up), Vertex({1, 0, 0}, up), Vertex({1, 1, 0}, up)}},
       4, 0},
      {"closed cube", BoxTriangles({-1, -1, -1}, {1, 1, 1}), 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicMesh* mesh = MakeMesh(c.triangles);
    OutlineRender outline;
    outline.CreateLineList(mesh, nullptr);
    std::vector<Line> lines = LinesOf(outline);
    EXPECT_EQ(static_cast<int>(lines.size()), c.lines);
    int twoFace = 0;
    for (const Line& line : lines) {
      EXPECT_FALSE(IsZeroNormal(line.faceNormal[0]));
      if (!IsZeroNormal(line.faceNormal[1])) ++twoFace;
      ExpectNear(line.middle, (line.vertex[0] + line.vertex[1]) / 2.0f);
    }
    EXPECT_EQ(twoFace, c.twoFaceLines);
    EXPECT_EQ(outline.vertices, nullptr);  // room comes with the first Update
    EXPECT_EQ(outline.vertexCount, 0);
    // Border lines are drawn from every eye.
    if (c.twoFaceLines == 0) {
      for (V3D eye : kEyes) {
        outline.Update(kIdentity, eye, kAxisY, 0.1f);
        EXPECT_EQ(outline.vertexCount, 2 * c.lines);
      }
    }
    delete mesh;
  }
}

TEST(OutlineRender, CubeSeenFromInFrontOfAFaceDrawsThatFace) {
  DynamicMesh* mesh = MakeBoxMesh({-1, -1, -1}, {1, 1, 1});
  OutlineRender outline;
  outline.CreateLineList(mesh, nullptr);
  outline.Update(kIdentity, {0, 0, 10}, -kAxisZ, 0.1f);
  std::vector<V3D> drawn = Drawn(outline);
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_TRUE(DrawsSegment(drawn, {-1, -1, 1}, {1, -1, 1}));
  EXPECT_TRUE(DrawsSegment(drawn, {1, -1, 1}, {1, 1, 1}));
  EXPECT_TRUE(DrawsSegment(drawn, {1, 1, 1}, {-1, 1, 1}));
  EXPECT_TRUE(DrawsSegment(drawn, {-1, 1, 1}, {-1, -1, 1}));

  // Under a world matrix the test and the output follow the part: turned a quarter about x
  // and moved, the face towards the eye is the former +y face.
  float turn[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 5, 0, 0, 1};
  outline.Update(turn, {5, 0, 10}, -kAxisZ, 0.1f);
  drawn = Drawn(outline);
  ASSERT_EQ(drawn.size(), 8u);
  for (V3D corner : {V3D{-1, 1, -1}, V3D{1, 1, -1}, V3D{1, 1, 1}, V3D{-1, 1, 1}}) {
    V3D world = TransformPoint(turn, corner);
    EXPECT_FLOAT_EQ(world.z, 1.0f);
    bool used = false;
    for (V3D p : drawn) used = used || ApproxEqual(p, world);
    EXPECT_TRUE(used);
  }
  delete mesh;
}

TEST(OutlineRender, AddEdgeCases) {
  const V3D up = kAxisZ, tilted = Normalize({0, 1, 1}), side = Normalize({1, 0, 1});
  const V3D a = {0, 0, 0}, b = {1, 0, 0};
  struct Edge {
    V3D a, b, normalA, normalB, face;
  };
  struct Case {
    const char* name;
    std::vector<Edge> edges;
    int lines;
    V3D faceNormal0, faceNormal1;  // of the last line
  };
  const Case cases[] = {
      {"new border edge", {{a, b, up, up, up}}, 1, up, kZero},
      {"second smooth face", {{a, b, up, up, up}, {b, a, up, up, tilted}}, 1, up, tilted},
      {"second face, end points swapped, shading breaks at vertex[0]",
       {{a, b, up, side, up}, {b, a, up, side, tilted}}, 1, kZero, kZero},
      {"second face, shading breaks only at vertex[1]",
       {{a, b, up, up, up}, {a, b, up, side, tilted}}, 1, up, tilted},
      {"hard edge stays hard", {{a, b, up, up, up}, {b, a, up, side, tilted}, {a, b, up, up, side}},
       1, kZero, kZero},
      {"third face", {{a, b, up, up, up}, {a, b, up, up, tilted}, {a, b, up, up, side}}, 1, kZero, kZero},
      {"coplanar faces remove the edge", {{a, b, up, up, up}, {b, a, up, up, {0, 0.0005f, 1}}}, 0,
       kZero, kZero},
      {"a third face brings a removed edge back as a border",
       {{a, b, up, up, up}, {b, a, up, up, up}, {a, b, up, up, side}}, 1, side, kZero},
      {"end points within 0.001 are the same edge",
       {{a, b, up, up, up}, {{0.001f, 0, 0}, {1, 0.001f, -0.001f}, up, up, tilted}}, 1, up, tilted},
      {"end points 0.0011 apart are another edge",
       {{a, b, up, up, up}, {{0.0011f, 0, 0}, b, up, up, tilted}}, 2, tilted, kZero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceOutline built;
    for (const Edge& e : c.edges) built.AddEdge(e.a, e.b, e.normalA, e.normalB, e.face);
    OutlineRender& outline = built.Finished();
    std::vector<Line> lines = LinesOf(outline);
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
    if (lines.empty()) continue;
    ExpectNear(lines.back().faceNormal[0], c.faceNormal0);
    ExpectNear(lines.back().faceNormal[1], c.faceNormal1);
    // Lines with fewer than two faces are drawn from every eye.
    if (IsZeroNormal(lines.back().faceNormal[1])) {
      for (V3D eye : kEyes) {
        outline.Update(kIdentity, eye, kAxisY, 0.1f);
        EXPECT_EQ(outline.vertexCount, 2 * c.lines);
      }
    }
  }
}

TEST(OutlineRender, HardAndThreeFaceEdgesOfMeshesAreDrawnFromEveryEye) {
  const V3D up = kAxisZ, bent = Normalize({0, 0.5f, 1});
  // Two faces on either side of the edge (1,0,0)-(0,1,0); their normals differ at (1,0,0).
  const std::vector<Corners> hard = {
      {Vertex({0, 0, 0}, up), Vertex({1, 0, 0}, up), Vertex({0, 1, 0}, up)},
      {Vertex({1, 0, 0}, bent), Vertex({1, 1, 0.5f}, bent), Vertex({0, 1, 0}, up)}};
  // A fan of three faces about the edge (0,0,0)-(1,0,0).
  const std::vector<Corners> fan = {
      {Vertex({0, 0, 0}, up), Vertex({1, 0, 0}, up), Vertex({0, 1, 0}, up)},
      {Vertex({0, 0, 0}, up), Vertex({1, 0, 0}, up), Vertex({0, 0, 1}, up)},
      {Vertex({0, 0, 0}, up), Vertex({1, 0, 0}, up), Vertex({0, -1, -1}, up)}};
  struct Case {
    const char* name;
    std::vector<Corners> triangles;
    V3D a, b;
  };
  const Case cases[] = {{"hard edge", hard, {1, 0, 0}, {0, 1, 0}},
                        {"three faces", fan, {0, 0, 0}, {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicMesh* mesh = MakeMesh(c.triangles);
    OutlineRender outline;
    outline.CreateLineList(mesh, nullptr);
    for (V3D eye : kEyes) {
      outline.Update(kIdentity, eye, kAxisY, 0.1f);
      EXPECT_TRUE(DrawsSegment(Drawn(outline), c.a, c.b));
    }
    delete mesh;
  }
}

TEST(OutlineRender, FaceWithoutAreaGivesZeroNormalAndDrawnEdges) {
  // Flattened into the plane z = 0 the triangle's corners are collinear.
  DynamicMesh* mesh = MakeMesh({{Vertex({0, 0, 0}, kAxisY), Vertex({1, 0, 1}, kAxisY),
                                 Vertex({2, 0, 0}, kAxisY)}});
  float flatten[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  mesh->TransformAll(flatten);
  OutlineRender outline;
  outline.CreateLineList(mesh, nullptr);
  std::vector<Line> lines = LinesOf(outline);
  ASSERT_EQ(lines.size(), 3u);
  for (const Line& line : lines) {
    EXPECT_EQ(line.faceNormal[0], kZero);
    EXPECT_EQ(line.faceNormal[1], kZero);
  }
  outline.Update(kIdentity, {0, 0, 10}, -kAxisZ, 0.1f);
  EXPECT_EQ(outline.vertexCount, 6);
  for (V3D p : Drawn(outline)) EXPECT_TRUE(IsFinite(p));
  delete mesh;
}

TEST(OutlineRender, NothingVisibleLeavesNoPoints) {
  OutlineRender empty;
  empty.Update(kIdentity, {0, 0, 10}, -kAxisZ, 0.1f);
  EXPECT_EQ(empty.vertexCount, 0);

  // Two faces meeting at a ridge seen from above its crest: both face the eye.
  const V3D n1 = Normalize({0, -1, 1}), n2 = Normalize({0, 1, 1});
  ReferenceOutline built;
  built.AddEdge({0, 0, 0}, {1, 0, 0}, kAxisZ, kAxisZ, n1);
  built.AddEdge({1, 0, 0}, {0, 0, 0}, kAxisZ, kAxisZ, n2);
  OutlineRender& ridge = built.Finished();
  ridge.Update(kIdentity, {0.5f, 0, 10}, -kAxisZ, 0.1f);
  EXPECT_EQ(ridge.vertexCount, 0);
  // Seen from the side, one face looks away: the ridge is on the silhouette.
  ridge.Update(kIdentity, {0.5f, 10, 0.1f}, -kAxisY, 0.1f);
  EXPECT_EQ(ridge.vertexCount, 2);
  // An eye at the edge's middle has no direction to it: not a number, not drawn.
  ridge.Update(kIdentity, {0.5f, 0, 0}, -kAxisY, 0.1f);
  EXPECT_EQ(ridge.vertexCount, 0);
}

TEST(OutlineRender, KeptOutputMatchesARecomputationForEveryMatrixAndEye) {
  DynamicMesh* mesh = MakeMesh(BoxTriangles({-1, -2, -1}, {1, 2, 1.5f}));
  OutlineRender kept, fresh;
  kept.CreateLineList(mesh, nullptr);
  fresh.CreateLineList(mesh, nullptr);
  const float dummy[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 9, 9, 9, 1};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-8.0f, 8.0f);
  float matrix[16];
  MatrixIdentity(matrix);
  V3D eye = {0, 0, 10};
  for (int step = 0; step < 200; ++step) {
    SCOPED_TRACE(step);
    switch (random() % 4) {
      case 0: {  // a new pose: a turn about z and a move
        float angle = coordinate(random);
        MatrixIdentity(matrix);
        matrix[0] = matrix[5] = std::cos(angle);
        matrix[1] = std::sin(angle);
        matrix[4] = -matrix[1];
        matrix[12] = coordinate(random);
        break;
      }
      case 1:
        eye = {coordinate(random), coordinate(random), coordinate(random)};
        break;
      default:  // neither changes
        break;
    }
    kept.Update(matrix, eye, kAxisY, 0.1f);
    fresh.Update(dummy, eye, kAxisY, 0.1f);
    fresh.Update(matrix, eye, kAxisY, 0.1f);
    ASSERT_EQ(kept.vertexCount, fresh.vertexCount);
    ASSERT_LE(kept.vertexCount, 2 * kept.lines.Count());
    ASSERT_EQ(std::memcmp(kept.vertices, fresh.vertices, sizeof(V3D) * kept.vertexCount), 0);
  }
  delete mesh;
}

TEST(OutlineRender, LogsAndAcceptsNoDialog) {
  DynamicMesh* mesh = MakeBoxMesh({0, 0, 0}, {1, 1, 1}, "forearm.L");
  LogCollector log;
  OutlineRender logged, quiet;
  logged.CreateLineList(mesh, &log);
  quiet.CreateLineList(mesh, nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "creating line list for \"forearm.L\"...");
  ExpectSameLines(LinesOf(logged), LinesOf(quiet));
  delete mesh;
}

// Real meshes: a height field with flat plateaus (coplanar faces), creases where the normals
// jump (hard edges), open borders, and a fin of extra faces on some edges.
TEST(OutlineRender, CreateLineListMatchesTheLinearSearchOnMeshes) {
  std::mt19937 random(5);
  for (int n : {3, 8, 20, 40}) {
    SCOPED_TRACE(n);
    auto height = [&](int i, int j) { return (i / 3 + j / 2) % 3 == 0 ? 0.0f : 0.1f * ((i * 7 + j * 3) % 5); };
    std::vector<Corners> triangles;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        V3D p[4] = {{0.1f * i, 0.1f * j, height(i, j)}, {0.1f * (i + 1), 0.1f * j, height(i + 1, j)},
                    {0.1f * i, 0.1f * (j + 1), height(i, j + 1)},
                    {0.1f * (i + 1), 0.1f * (j + 1), height(i + 1, j + 1)}};
        V3D normal = (i % 4 == 0) ? Normalize({0.3f, 0, 1}) : kAxisZ;
        triangles.push_back({Vertex(p[0], normal), Vertex(p[1], normal), Vertex(p[2], normal)});
        triangles.push_back({Vertex(p[2], normal), Vertex(p[1], normal), Vertex(p[3], normal)});
        if (random() % 5 == 0) {
          V3D fin = p[0] + V3D{0.05f, 0.05f, 0.2f};
          triangles.push_back({Vertex(p[0], normal), Vertex(p[1], normal), Vertex(fin, normal)});
        }
      }
    }
    DynamicMesh* mesh = MakeMesh(triangles);
    OutlineRender fast;
    fast.CreateLineList(mesh, nullptr);
    ReferenceOutline reference;
    reference.AddMesh(*mesh);
    ExpectSameLines(LinesOf(fast), reference.Lines());
    delete mesh;
  }
}

// Random triangle soups on coarse lattices whose points come in near-duplicates (within the
// tolerance, just outside it, across grid cell borders) with few distinct normals, built into
// meshes: many vertices share a position within the tolerance but not their normals, so the
// lookup by vertex numbers must search each corner's whole neighbourhood, and edges are
// shared by many faces, so every case of adding an edge occurs. With a log or without,
// the build gives the lines of the plain walk.
TEST(OutlineRender, BuildMatchesTheLinearSearchOnMergedSoups) {
  const float offsets[] = {0.0f, 0.0004f, -0.0009f, 0.001f, 0.0011f, -0.0012f, 0.005f, 0.0099f};
  struct Soup {
    unsigned seed;
    int lattice[3];  // points per axis, 0.01 apart
    V3D normals[5];
    std::vector<int> sizes;
  };
  const Soup soups[] = {
      {20261222, {4, 3, 2},
       {kAxisZ, {0, 0.0005f, 1}, Normalize({1, 0, 1}), Normalize({0, 1, 1}), kAxisX},
       {10, 100, 1000, 4000}},
      {77, {5, 4, 3}, {kAxisZ, {0, 0.0005f, 1}, Normalize({1, 0, 1}), {0, 0.002f, 1}, kAxisX},
       {20, 300, 3000}},
  };
  int cases[3] = {0, 0, 0};  // border, two-face, always drawn
  for (const Soup& soup : soups) {
    std::mt19937 random(soup.seed);
    auto point = [&]() {
      V3D base = {0.01f * static_cast<float>(random() % soup.lattice[0]),
                  0.01f * static_cast<float>(random() % soup.lattice[1]),
                  0.01f * static_cast<float>(random() % soup.lattice[2])};
      if (random() % 3 == 0) base.x += offsets[random() % 8];
      if (random() % 3 == 0) base.y += offsets[random() % 8];
      if (random() % 4 == 0) base.z += offsets[random() % 8];
      return base;
    };
    for (int size : soup.sizes) {
      SCOPED_TRACE(testing::Message() << "seed " << soup.seed << ", " << size << " triangles");
      std::vector<Corners> triangles;
      for (int t = 0; t < size; ++t) {
        triangles.push_back({Vertex(point(), soup.normals[random() % 5]),
                             Vertex(point(), soup.normals[random() % 5]),
                             Vertex(point(), soup.normals[random() % 5])});
      }
      DynamicMesh* mesh = MakeMesh(triangles);
      OutlineRender quiet;
      quiet.CreateLineList(mesh, nullptr);
      LogCollector log;
      OutlineRender logged;
      logged.CreateLineList(mesh, &log);
      ReferenceOutline reference;
      reference.AddMesh(*mesh);
      std::vector<Line> expected = reference.Lines();
      EXPECT_GT(expected.size(), 0u);
      ExpectSameLines(LinesOf(quiet), expected);
      ExpectSameLines(LinesOf(logged), expected);
      for (const Line& line : expected) {
        if (IsZeroNormal(line.faceNormal[0])) ++cases[2];
        else if (IsZeroNormal(line.faceNormal[1])) ++cases[0];
        else ++cases[1];
      }
      delete mesh;
    }
  }
  // The soups really exercised border, smooth and always-drawn lines.
  EXPECT_GT(cases[0], 0);
  EXPECT_GT(cases[1], 0);
  EXPECT_GT(cases[2], 0);
}

// Faces whose cross product is finite but whose squared length overflows (corners near 1e10,
// negative ones among them) have no normal; beside ordinary faces, the lookup by vertex
// numbers gives the same bytes as the linear search.
TEST(OutlineRender, FacesWithoutANormalMatchTheLinearSearch) {
  const V3D up = kAxisZ;
  std::vector<Corners> triangles = {
      {Vertex({0, 0, 0}, up), Vertex({1, 0, 0}, up), Vertex({0, 1, 0}, up)},
      {Vertex({0, 0, 0}, up), Vertex({3e10f, 0, 0}, up), Vertex({0, 2e10f, 1e9f}, up)},
      {Vertex({0, 0, 0}, up), Vertex({-2e10f, 1e9f, 0}, up), Vertex({0, -3e10f, 0}, up)},
      {Vertex({1, 0, 0}, up), Vertex({1, 1, 1}, up), Vertex({0, 1, 0}, up)},
  };
  DynamicMesh* mesh = MakeMesh(triangles);
  ASSERT_EQ(mesh->triangleCount, 4u);
  OutlineRender byNumbers;
  byNumbers.CreateLineList(mesh, nullptr);
  ReferenceOutline reference;
  reference.AddMesh(*mesh);
  ExpectSameLines(LinesOf(byNumbers), reference.Lines());
  delete mesh;
}

// Column-major rotation by angle about the unit axis.
static void MatrixRotation(V3D u, float angle, float* m) {
  const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const float r[16] = {t * u.x * u.x + c, t * u.x * u.y + s * u.z, t * u.x * u.z - s * u.y, 0,
                       t * u.x * u.y - s * u.z, t * u.y * u.y + c, t * u.y * u.z + s * u.x, 0,
                       t * u.x * u.z + s * u.y, t * u.y * u.z - s * u.x, t * u.z * u.z + c, 0,
                       0, 0, 0, 1};
  MatrixCopy(r, m);
}

// The arrays of Update against the plain walk, on meshes with silhouette candidates and
// always-drawn lines mixed in list order, under random matrices (rotations, scales,
// translations, a flattening one) and eyes (near, far, on a line's middle, not finite).
TEST(OutlineRender, UpdateGivesTheSegmentsOfThePlainWalk) {
  std::mt19937 random(424242);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<DynamicMesh*> meshes;
  {
    DynamicMesh* sphere = new DynamicMesh();
    sphere->BeginCreate();
    sphere->AddSphere(40);
    sphere->AddCylinder(0.5f, 2.0f, 13, true, true);  // hard rims and border-free caps
    sphere->EndCreate();
    meshes.push_back(sphere);
    std::vector<Corners> soup = BoxTriangles({-1, -1, -1}, {1, 2, 3});
    for (int t = 0; t < 200; ++t) {
      V3D p = {unit(random), unit(random), unit(random)};
      V3D n = Normalize({unit(random), unit(random), 1.0f});
      soup.push_back({Vertex(p, n), Vertex(p + V3D{0.2f, 0, 0}, n), Vertex(p + V3D{0, 0.2f, 0.05f}, n)});
    }
    meshes.push_back(MakeMesh(soup));
  }
  for (DynamicMesh* mesh : meshes) {
    OutlineRender fast;
    fast.CreateLineList(mesh, nullptr);
    OutlineRender walk;
    walk.CreateLineList(mesh, nullptr);
    ASSERT_GT(fast.lines.Count(), 0);
    for (int trial = 0; trial < 60; ++trial) {
      SCOPED_TRACE(trial);
      float matrix[16];
      V3D axis = Normalize({unit(random), unit(random), unit(random)});
      MatrixRotation(axis, 3.2f * unit(random), matrix);
      const float scale = trial % 7 == 0 ? 0.0f : 0.2f + 2.0f * (unit(random) + 1.0f);
      for (int k = 0; k < 3; ++k) matrix[k] *= scale;  // trial 0, 7, ... flatten x
      matrix[12] = 10 * unit(random);
      matrix[13] = 10 * unit(random);
      matrix[14] = 10 * unit(random);
      V3D eye = {50 * unit(random), 50 * unit(random), 50 * unit(random)};
      if (trial % 10 == 3) eye = TransformPoint(matrix, fast.lines.first->value.middle);
      if (trial % 10 == 5) eye = {std::nanf(""), 0, 0};
      if (trial % 10 == 6) eye = {0.01f * unit(random), 0.01f * unit(random), 0.0f};
      fast.Update(matrix, eye, kZero, 0.0f);
      walk.UpdateByWalk(matrix, eye);
      ASSERT_EQ(fast.vertexCount, walk.vertexCount);
      ASSERT_EQ(std::memcmp(fast.vertices, walk.vertices, sizeof(V3D) * fast.vertexCount), 0);
    }
    delete mesh;
  }
}
