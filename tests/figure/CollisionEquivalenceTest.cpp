// The fast collision check (blocks of vertices passed over by bounds, plane arrays with the
// last separating plane first) against the check done as written: every gathered vertex,
// the box comparison, then every triangle plane in order. Same answers, same console line.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "mesh/DynamicMesh.h"
#include "support/FigureMeshes.h"
#include "view/Matrix.h"

namespace {

class Gather : public Branch::LeafFunc {
 public:
  void operator()(Leaf& leaf) override { leaves.push_back(&leaf); }
  std::vector<Leaf*> leaves;
};

// The check as written, on the matrices TryCollision has just refreshed. Returns the console
// line it would print, empty when nothing collides.
std::string ReferenceCollision(Branch* mover, Branch* other) {
  Gather moved, volumes;
  mover->ForEachLeaf(moved);
  other->ForEachLeaf(volumes);
  std::vector<V3D> points;
  std::vector<Leaf*> owners;
  for (Leaf* leaf : moved.leaves) {
    if (!leaf->collision) continue;
    for (uint32_t i = 0; i < leaf->mesh->vertexCount; ++i) {
      points.push_back(TransformPoint(leaf->mesh->matrix, leaf->mesh->vertices[i].position));
      owners.push_back(leaf);
    }
  }
  for (Leaf* leaf : volumes.leaves) {
    if (!leaf->collision) continue;
    const Box3 box = leaf->GetBox(true);
    for (size_t i = 0; i < points.size(); ++i) {
      if (owners[i] == leaf) continue;
      V3D p = TransformPoint(leaf->mesh->inverseMatrix, points[i]);
      if (p.x < box.min.x || p.y < box.min.y || p.z < box.min.z || p.x > box.max.x ||
          p.y > box.max.y || p.z > box.max.z) {
        continue;
      }
      if (leaf->mesh->IsInsideByWalk(p, true)) {
        return std::string("collisione del \"") + owners[i]->name + "\" con il \"" + leaf->name + "\"\n";
      }
    }
  }
  return "";
}

Model* Part(const char* name, DynamicMesh* mesh, Branch* parent) {
  Model* model = new Model();
  model->Set(name, mesh);
  model->parent = parent;
  if (parent) parent->Children().Add(model);
  return model;
}

}  // namespace

TEST(CollisionEquivalence, IsInsideAnswersAsTheWalkOfTheTriangles) {
  std::mt19937 random(99);
  std::uniform_real_distribution<float> unit(-1.5f, 1.5f);
  DynamicMesh* meshes[] = {Ellipsoid({0.2f, 0, 0}, {1, 0.5f, 0.8f}, 24), Ellipsoid(kZero, {1, 1, 1}, 4)};
  for (DynamicMesh* mesh : meshes) {
    int inside = 0;
    for (int i = 0; i < 20000; ++i) {
      // Points anywhere, and points very near the surface, where rounding decides.
      V3D p = {unit(random), unit(random), unit(random)};
      if (i % 2 == 0) {
        Vertex a, b, c;
        mesh->GetTriangle(static_cast<int>(random() % mesh->triangleCount), a, b, c);
        p = a.position * (1.0f + 1e-6f * unit(random));
      }
      bool expected = mesh->IsInsideByWalk(p, true);
      ASSERT_EQ(mesh->IsInside(p, true), expected) << i;
      inside += expected;
    }
    EXPECT_GT(inside, 100);
    EXPECT_LT(inside, 19900);
    delete mesh;
  }
}

// A chain of ellipsoids that nearly touch, posed at random again and again: the fast check
// and the written one must agree on every pose, collisions and misses alike.
TEST(CollisionEquivalence, TryCollisionAnswersAsTheWrittenCheckOnRandomPoses) {
  //  body ── upper ── lower ── hand
  //       └─ head
  Model* body = Part("body", Ellipsoid({0, 0, 0}, {2, 1, 3}, 40), nullptr);
  Model* upper = Part("upper", Ellipsoid({3.2f, 0, 2}, {1.2f, 0.5f, 0.5f}, 30), body);
  Model* lower = Part("lower", Ellipsoid({5.6f, 0, 2}, {1.2f, 0.4f, 0.4f}, 30), upper);
  Model* hand = Part("hand", Ellipsoid({7.3f, 0, 2}, {0.5f, 0.3f, 0.2f}, 20), lower);
  Model* head = Part("head", Ellipsoid({0, 0, 4.2f}, {0.8f, 0.8f, 1}, 24), body);
  head->collision = true;
  body->Setup(nullptr);
  std::mt19937 random(2026);
  std::uniform_real_distribution<float> angle(-2.5f, 2.5f);
  Branch* movers[] = {upper, lower, hand, head};
  int collided = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    Branch* mover = movers[random() % 4];
    float world[16];
    MatrixCopy(mover->GetMatrix(), world);
    // A turn about a random axis through the pivot.
    V3D u = Normalize({angle(random), angle(random), angle(random)});
    float a = angle(random), c = std::cos(a), s = std::sin(a), t = 1 - c;
    float turn[16] = {t * u.x * u.x + c, t * u.x * u.y + s * u.z, t * u.x * u.z - s * u.y, 0,
                      t * u.x * u.y - s * u.z, t * u.y * u.y + c, t * u.y * u.z + s * u.x, 0,
                      t * u.x * u.z + s * u.y, t * u.y * u.z - s * u.x, t * u.z * u.z + c, 0,
                      world[12], world[13], world[14], 1};
    world[12] = world[13] = world[14] = 0;
    float posed[16];
    MatrixMultiply(turn, world, posed);
    mover->SetWorldMatrix(posed);
    testing::internal::CaptureStdout();
    bool answer = mover->TryCollision(body);
    std::string line = testing::internal::GetCapturedStdout();
    std::string expected = ReferenceCollision(mover, body);
    ASSERT_EQ(line, expected);
    ASSERT_EQ(answer, !expected.empty());
    collided += answer;
  }
  // Both kinds of answer were asked for many times.
  EXPECT_GT(collided, 20);
  EXPECT_LT(collided, 280);
  delete body;
}
