// Helpers the posing tests share: a camera from its basis, a node turned about its pivot,
// every local of a figure, and the small body-and-arm figure.
#pragma once

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/InputState.h"
#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "posing/PoseStep.h"
#include "posing/Posing.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "view/Camera.h"
#include "view/Matrix.h"

// Every node's local matrix in the posing tool's pre-order.
using Locals = std::vector<std::array<float, 16>>;
inline Locals LocalsOf(XMLHierarchy& figure) {
  Locals locals;
  for (Branch* node : figure.tool.Nodes()) {
    std::array<float, 16> local;
    MatrixCopy(node->local, local.data());
    locals.push_back(local);
  }
  return locals;
}

// A camera at eye looking along forward, with unit scales (no Apply needed).
inline Camera MakeCamera(V3D eye, V3D forward, V3D right, V3D up) {
  Camera camera;
  camera.eye = eye;
  camera.forward = forward;
  camera.right = right;
  camera.up = up;
  camera.xScale = 1.0f;
  camera.yScale = 1.0f;
  return camera;
}

// Turns node about the world axis through its pivot by angle radians, counter-clockwise when
// the axis points at the viewer, and propagates the new pose.
inline void TurnAboutPivot(Branch* node, V3D axis, float angle) {
  node->UpdateMatrices();
  float world[16], turn[16], turned[16];
  MatrixCopy(node->GetMatrix(), world);
  // The drags' rotation turns the other way for a positive sine.
  PosingRotation(Normalize(axis), std::cos(angle), -std::sin(angle), turn);
  MatrixMultiply(turn, world, turned);
  turned[12] = world[12];
  turned[13] = world[13];
  turned[14] = world[14];
  node->SetWorldMatrix(turned);
  node->UpdateMatrices();
}

// Every node but the root turned about its pivot by a random turn of up to 0.8 radians,
// regardless of collisions: parts then press into each other. The same seed gives the same
// locals bit for bit.
inline void Tangle(XMLHierarchy& figure, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (Branch* node : figure.tool.Nodes()) {
    if (node == figure.root) continue;
    const V3D axis = Normalize(V3D{unit(random), unit(random), unit(random)});
    TurnAboutPivot(node, axis, 0.8f * unit(random));
  }
  figure.root->UpdateMatrices();
}

// The node's turn away from its rest pose: the rotation part of local x restLocal^-1.
inline void TurnFromRest(const float* local, const float* restLocal, float* delta) {
  float restT[16], rotation[16];
  MatrixIdentity(restT);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) restT[4 * j + i] = restLocal[4 * i + j];
  }
  MatrixCopy(local, rotation);
  rotation[12] = rotation[13] = rotation[14] = 0.0f;
  MatrixMultiply(rotation, restT, delta);
}

// The turn from one world matrix to another: after's rotation times before's transposed.
inline void TurnBetween(const float* before, const float* after, float* turn) {
  float inverse[16], a[16];
  MatrixRotationPart(before, inverse);
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) std::swap(inverse[4 * j + i], inverse[4 * i + j]);
  }
  MatrixRotationPart(after, a);
  MatrixMultiply(a, inverse, turn);
}

// The bundled mannequin loaded; nodes found by the name of their first part.
class MannequinTest : public testing::Test {
 protected:
  void SetUp() override {
    inputState = InputState();
    figure = new LoggedFigure(
        (std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
    ASSERT_NE(figure->root, nullptr);
  }
  void TearDown() override {
    delete figure;
    inputState = InputState();
  }
  Branch* Node(const char* name) {
    Branch* node = FindNodeByName(figure->tool.Nodes(), name);
    EXPECT_NE(node, nullptr) << name;
    return node;
  }
  XMLHierarchy* figure = nullptr;
};

// body (below z = 0) ── arm: a group turning about its ball at (0, 0, 1), its arm member
// reaching along +x. Writes the files into folder and returns the figure file's path.
inline std::string WriteArmFigure(TempFolder& folder) {
  ObjBuilder obj;
  obj.Box("body", {-2, -1, -6}, {2, 1, 0});
  obj.Box("ball", {-0.2f, -0.2f, 0.8f}, {0.2f, 0.2f, 1.2f});
  obj.Box("arm", {0.2f, -0.2f, 0.8f}, {4.2f, 0.2f, 1.2f});
  folder.Write("parts.obj", obj.text);
  return folder.Write("figure.xml",
                      "<root source=\"parts.obj\"><model name=\"body\"><group>"
                      "<groupmember name=\"ball\" center=\"1\" collision=\"false\"/>"
                      "<groupmember name=\"arm\"/><direction x=\"-4\"/></group></model></root>");
}

// The arm figure loaded, seen from the front (client 100 x 100), its arm selected: the mouse
// below the ball swings the arm down into the body, above it up and clear.
class ArmFigureTest : public testing::Test {
 protected:
  void SetUp() override {
    inputState = InputState();
    std::string path = WriteArmFigure(folder);
    figure = new LoggedFigure(path.c_str());
    camera = MakeCamera({0, -20, 1}, kAxisY, kAxisX, kAxisZ);
    figure->SetView(&camera, 100, 100);
    ASSERT_NE(figure->root, nullptr);
    arm = figure->root->FirstChild();
    figure->SetSelection(arm);
  }
  void TearDown() override {
    delete figure;
    inputState = InputState();
  }
  TempFolder folder;
  XMLHierarchy* figure = nullptr;
  Camera camera;
  Branch* arm = nullptr;
};

// The contact rules of the pose step as its reference tests know them: a refused drag step
// taken back whole, no floor, and every pair of parts tested, joint neighbours too.
inline void PlainContactRules(PoseStep& step) {
  step.halvings = 0;
  step.floorHeld = false;
  step.neighboursApart = false;
}
