// EndCreate's fast merging and index search against a literal reference: an octree descended
// from the root for every corner, a pre-order copy, and a linear scan per corner.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "mesh/DynamicMesh.h"

namespace {

bool Agree(const Vertex& a, const Vertex& b) {
  const float t = 0.001f;
  return std::fabs(a.position.x - b.position.x) <= t && std::fabs(a.position.y - b.position.y) <= t &&
         std::fabs(a.position.z - b.position.z) <= t && std::fabs(a.normal.x - b.normal.x) <= t &&
         std::fabs(a.normal.y - b.normal.y) <= t && std::fabs(a.normal.z - b.normal.z) <= t;
}

class ReferenceMesh {
 public:
  ~ReferenceMesh() { Free(root_); }

  void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    for (const Vertex* v : {&a, &b, &c}) {
      if (!std::isfinite(v->position.x) || !std::isfinite(v->position.y) ||
          !std::isfinite(v->position.z) || !std::isfinite(v->normal.x) ||
          !std::isfinite(v->normal.y) || !std::isfinite(v->normal.z)) {
        return;
      }
    }
    float la = Length(a.position - b.position), lb = Length(b.position - c.position),
          lc = Length(c.position - a.position);
    float s = (la + lb + lc) * 0.5f;
    if (s * (s - la) * (s - lb) * (s - lc) < 1e-12f) return;
    Node* nc = Insert(c);
    Node* nb = Insert(b);
    Node* na = Insert(a);
    pending_.push_back({na, nb, nc});
  }

  void EndCreate() {
    PreOrder(root_);
    for (const auto& t : pending_) {
      for (Node* corner : t) {
        uint32_t found = 0xFFFFFFFFu;
        for (uint32_t i = 0; i < vertices.size(); ++i) {
          if (Agree(vertices[i], corner->v)) {
            found = i;
            break;
          }
        }
        indices.push_back(found);
      }
    }
  }

  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;

 private:
  struct Node {
    Vertex v;
    Node* child[8] = {};
  };
  Node* Insert(const Vertex& v) {
    Node** slot = &root_;
    while (*slot) {
      Node* n = *slot;
      if (Agree(v, n->v)) return n;
      int octant = (v.position.x > n->v.position.x ? 1 : 0) +
                   (v.position.y > n->v.position.y ? 2 : 0) +
                   (v.position.z > n->v.position.z ? 4 : 0);
      slot = &n->child[octant];
    }
    *slot = new Node{v};
    return *slot;
  }
  void PreOrder(Node* n) {
    if (!n) return;
    vertices.push_back(n->v);
    for (Node* c : n->child) PreOrder(c);
  }
  static void Free(Node* n) {
    if (!n) return;
    for (Node* c : n->child) Free(c);
    delete n;
  }
  Node* root_ = nullptr;
  std::vector<std::array<Node*, 3>> pending_;
};

// Corners drawn from a small pool of base points, each moved by an offset around the
// tolerance (0, a float thousandth, just under and over it, two thousandths) on some of the six
// components, or given another normal at the same position; coordinates on a coarse lattice
// make equal coordinates (the octree's tie rule) common.
std::vector<Vertex> NearDuplicateCorners(std::mt19937& random, int triangles, float spread) {
  std::uniform_int_distribution<int> lattice(-4, 4);
  std::vector<Vertex> pool;
  for (int i = 0; i < triangles / 3 + 4; ++i) {
    V3D p = {lattice(random) * spread, lattice(random) * spread, lattice(random) * spread};
    V3D n = {static_cast<float>(lattice(random)) / 4, 1, 0};
    pool.push_back(Vertex(p, n));
  }
  const float offsets[] = {0.0f, 0.001f, -0.001f, 0.0009f, 0.0011f, -0.0011f, 0.002f, 0.0005f};
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  std::uniform_int_distribution<int> offset(0, 7), component(0, 5), kind(0, 9);
  std::vector<Vertex> corners;
  for (int i = 0; i < 3 * triangles; ++i) {
    Vertex v = pool[pick(random)];
    int k = kind(random);
    if (k >= 4 && k < 8) {
      float* f = &v.position.x;
      f[component(random)] += offsets[offset(random)];
      if (k >= 6) f[component(random)] += offsets[offset(random)];
    } else if (k == 8) {
      v.normal = {0, 0, 1};
    }
    corners.push_back(v);
  }
  return corners;
}

void ExpectSameAsReference(const std::vector<Vertex>& corners) {
  ReferenceMesh reference;
  DynamicMesh mesh;
  mesh.BeginCreate();
  for (size_t i = 0; i + 2 < corners.size(); i += 3) {
    reference.AddTriangle(corners[i], corners[i + 1], corners[i + 2]);
    mesh.AddTriangle(corners[i], corners[i + 1], corners[i + 2]);
  }
  reference.EndCreate();
  mesh.EndCreate();
  ASSERT_EQ(mesh.vertexCount, reference.vertices.size());
  ASSERT_EQ(3 * static_cast<size_t>(mesh.triangleCount), reference.indices.size());
  EXPECT_EQ(std::memcmp(mesh.vertices, reference.vertices.data(),
                        reference.vertices.size() * sizeof(Vertex)),
            0);
  for (size_t i = 0; i < reference.indices.size(); ++i) {
    ASSERT_EQ(mesh.indices[i], reference.indices[i]) << "index " << i;
  }
}

TEST(DynamicMeshMerging, MatchesTheLinearScanOnRandomNearDuplicates) {
  std::mt19937 random(20261222);
  struct Row {
    int triangles;
    float spread;
  } rows[] = {{10, 0.001f}, {100, 0.0015f}, {1000, 0.001f}, {3000, 0.003f}, {3000, 0.5f},
              {5000, 0.0005f}};
  for (const Row& row : rows) {
    for (int repeat = 0; repeat < 3; ++repeat) {
      SCOPED_TRACE(testing::Message() << row.triangles << " triangles, spread " << row.spread
                                      << ", repeat " << repeat);
      ExpectSameAsReference(NearDuplicateCorners(random, row.triangles, row.spread));
    }
  }
}

// A row-by-row grid of slightly wavy quads, as modelling programs write them: corners come in
// a coherent order and the octree grows deep, the case the fast descent is built for.
TEST(DynamicMeshMerging, MatchesTheLinearScanOnACoherentGrid) {
  for (int n : {8, 40, 90}) {
    SCOPED_TRACE(n);
    std::vector<Vertex> corners;
    auto at = [n](int i, int j) {
      float x = static_cast<float>(i) / n, y = static_cast<float>(j) / n;
      V3D p = {x, y, 0.01f * std::sin(7.0f * x) * std::cos(5.0f * y)};
      return Vertex(p, Normalize(V3D{-0.07f * std::cos(7.0f * x), 0.05f * std::sin(5.0f * y), 1}));
    };
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        for (const Vertex& v : {at(i, j), at(i + 1, j), at(i, j + 1), at(i, j + 1), at(i + 1, j),
                                at(i + 1, j + 1)}) {
          corners.push_back(v);
        }
      }
    }
    ExpectSameAsReference(corners);
  }
}

}  // namespace

namespace {
// A strip of triangles made in order along x (found by the bad-input corpus: a ribbon of
// 40,000 faces took half a minute): each corner's descent starts near the chain's deep end.
TEST(DynamicMeshMerging, MatchesTheLinearScanOnAStripMadeInOrder) {
  for (int n : {10, 300, 2000}) {
    SCOPED_TRACE(n);
    std::vector<Vertex> corners;
    const V3D up = {0, 0, 1};
    for (int k = 0; k < n; ++k) {
      const float x = static_cast<float>(k);
      for (V3D p : {V3D{x, 0, 1}, V3D{x + 1, 0, 0}, V3D{x, 0, 0}}) corners.push_back(Vertex(p, up));
    }
    ExpectSameAsReference(corners);
  }
}
}  // namespace

namespace {
// Separate triangles, none sharing a corner: three new vertices each, so that the creation
// room (grown in steps from a few entries) and the table of corners seen (sized for half as
// many vertices as triangles) grow past each of their steps while the mesh is welded. Every
// step must leave the result of the literal reference.
TEST(DynamicMeshMerging, MatchesTheLinearScanWhileItsRoomGrows) {
  for (int n : {1, 2, 3, 5, 6, 11, 22, 43, 86, 171, 342, 683, 1366, 2731, 3100}) {
    SCOPED_TRACE(n);
    std::vector<Vertex> corners;
    const V3D up = {0, 0, 1};
    for (int k = 0; k < n; ++k) {
      const float x = static_cast<float>(k % 64), y = static_cast<float>(k / 64);
      for (V3D p : {V3D{x, y, 0}, V3D{x + 0.5f, y, 0}, V3D{x, y + 0.5f, 0}}) corners.push_back(Vertex(p, up));
    }
    ExpectSameAsReference(corners);
  }
}
}  // namespace
