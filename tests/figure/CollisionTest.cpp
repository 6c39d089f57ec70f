// Part-to-part collision on tiny trees of boxes: the answer, the console line, the flags and
// the end marker.
#include <gtest/gtest.h>

#include <string>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Model.h"
#include "mesh/DynamicMesh.h"
#include "support/FigureNodes.h"
#include "view/Matrix.h"

namespace {

// A closed box from lo to hi, faces counter-clockwise seen from outside.
DynamicMesh* BoxMesh(V3D lo, V3D hi) {
  const V3D c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, hi.y, lo.z},
                    {hi.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                    {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}};
  // Cycles counter-clockwise seen from outside, with the outward normal.
  const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  const V3D normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  DynamicMesh* mesh = new DynamicMesh();
  mesh->BeginCreate();
  for (int f = 0; f < 6; ++f) {
    const int* q = faces[f];
    // AddQuad(a, b, c, d) makes (a, b, c) and (c, b, d).
    mesh->AddQuad(Vertex(c[q[0]], normals[f]), Vertex(c[q[1]], normals[f]),
                  Vertex(c[q[3]], normals[f]), Vertex(c[q[2]], normals[f]));
  }
  mesh->EndCreate();
  return mesh;
}

Model* BoxModel(const char* name, V3D lo, V3D hi, Branch* parent = nullptr) {
  return AddModel(name, BoxMesh(lo, hi), parent);
}

// Turns node about its pivot by angle (radians) about z, as posing would.
void TurnAboutZ(Branch* node, float angle) {
  float world[16];
  MatrixCopy(node->GetMatrix(), world);
  float turn[16];
  MatrixIdentity(turn);
  turn[0] = std::cos(angle);
  turn[1] = std::sin(angle);
  turn[4] = -std::sin(angle);
  turn[5] = std::cos(angle);
  float result[16];
  MatrixMultiply(turn, world, result);
  result[12] = world[12];
  result[13] = world[13];
  result[14] = world[14];
  node->SetWorldMatrix(result);
}

bool Collides(Branch* mover, Branch* root, std::string* output) {
  testing::internal::CaptureStdout();
  bool result = mover->TryCollision(root);
  *output = testing::internal::GetCapturedStdout();
  return result;
}

TEST(TryCollision, OnlyPartsThatMeetCollide) {
  struct Case {
    const char* name;
    V3D childLo, childHi;
    bool rootCollision, childCollision;
    bool collides;
    const char* line;
  };
  // root box 0..2 on every axis; the child box varies.
  const Case cases[] = {
      {"far apart", {10, 0, 0}, {12, 2, 2}, true, true, false, ""},
      {"overlapping", {1, 0.5f, 0.5f}, {3, 1.5f, 1.5f}, true, true, true,
       "collisione del \"child\" con il \"root\"\n"},
      // The child's corners lie exactly on the root's box face and surface: the inclusive
      // box check lets them through to IsInside, where the surface counts as inside.
      {"touching faces", {2, 0, 0}, {4, 2, 2}, true, true, true,
       "collisione del \"child\" con il \"root\"\n"},
      {"just apart", {2.01f, 0, 0}, {4, 2, 2}, true, true, false, ""},
      {"child without collision", {1, 0.5f, 0.5f}, {3, 1.5f, 1.5f}, true, false, false, ""},
      {"root without collision", {1, 0.5f, 0.5f}, {3, 1.5f, 1.5f}, false, true, false, ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Model* root = BoxModel("root", {0, 0, 0}, {2, 2, 2});
    Model* child = BoxModel("child", row.childLo, row.childHi, root);
    root->collision = row.rootCollision;
    child->collision = row.childCollision;
    root->Setup(nullptr);
    std::string output;
    EXPECT_EQ(Collides(child, root, &output), row.collides);
    EXPECT_EQ(output, row.line);
    delete root;
  }
}

TEST(TryCollision, SinglePartTurnsFreely) {
  Model* root = BoxModel("root", {0, 0, 0}, {2, 1, 1});
  root->Setup(nullptr);
  TurnAboutZ(root, 0.7f);
  std::string output;
  EXPECT_FALSE(Collides(root, root, &output));
  EXPECT_EQ(output, "");
  // The trial pose is in the meshes now.
  EXPECT_NEAR(root->GetMatrix()[1], std::sin(0.7f), 1e-6f);
  delete root;
}

// root ── arm: a group turning about its small ball (no collision) at (1.5, 0.5, 0.5); the
// arm member reaches from the ball towards +x and, turned half round, ends inside the root
// (only vertices are tested, so its far corners must get in).
TEST(TryCollision, TurningIntoAnotherPartCollides) {
  Model* root = BoxModel("root", {0, 0, 0}, {1, 4, 1});
  Group* arm = new Group();
  Leaf ball;
  ball.Set("ball", BoxMesh({1.3f, 0.3f, 0.3f}, {1.7f, 0.7f, 0.7f}));
  ball.collision = false;
  Leaf reach;
  reach.Set("arm", BoxMesh({1.7f, 0.25f, 0.25f}, {2.8f, 0.75f, 0.75f}));
  arm->Members().Add(ball);
  arm->Members().Add(reach);
  arm->parent = root;
  root->Children().Add(arm);
  root->Setup(nullptr);
  std::string output;
  EXPECT_FALSE(Collides(arm, root, &output));
  TurnAboutZ(arm, 1.5708f);  // pointing +y, beside the root
  EXPECT_FALSE(Collides(arm, root, &output));
  EXPECT_EQ(output, "");
  TurnAboutZ(arm, 1.5708f);  // pointing -x, through the root
  EXPECT_TRUE(Collides(arm, root, &output));
  EXPECT_EQ(output, "collisione del \"arm\" con il \"root\"\n");
  delete root;
}

// The end marker hangs below a selected childless part and takes part like any other leaf.
TEST(TryCollision, EndMarkerPushedIntoAPartCollides) {
  Model* root = BoxModel("root", {0, 0, 0}, {2, 2, 2});
  Model* arm = BoxModel("arm", {2.5f, 0.75f, 0.75f}, {4.5f, 1.25f, 1.25f}, root);
  root->Setup(nullptr);
  // The arm ends 1.5 from its pivot (3.5, 1, 1) towards -x: at (2, 1, 1), on the root's face.
  arm->direction = {1, 0, 0};
  arm->length = 1.5f;
  CreateEndMarker(0.2f);
  arm->Select(true);
  std::string output;
  EXPECT_TRUE(Collides(arm, root, &output));
  EXPECT_EQ(output, "collisione del \"dummy\" con il \"root\"\n");
  arm->Select(false);
  EXPECT_FALSE(Collides(arm, root, &output));
  DestroyEndMarker();
  delete root;
}

}  // namespace
