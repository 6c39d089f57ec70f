// Posing: the plain geometry (ray-sphere point, end drag, axis drag), the left-button state
// machine, and XMLHierarchy's selection, F2 and refused colliding poses on small figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Model.h"
#include "posing/Posing.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "view/Camera.h"
#include "view/Matrix.h"

namespace {

constexpr float kPi = 3.14159265f;

// Looking along +y from (0, -10, 0): x to the right, z up.
Camera FrontCamera() { return MakeCamera({0, -10, 0}, kAxisY, kAxisX, kAxisZ); }
// Looking down from (0, 0, 10): x to the right, y up.
Camera TopCamera() { return MakeCamera({0, 0, 10}, {0, 0, -1}, kAxisX, kAxisY); }

// A node's end point under a world matrix: pivot minus world axis times length.
V3D EndPoint(const float* world, V3D direction, float length) {
  V3D pivot = {world[12], world[13], world[14]};
  return pivot - Normalize(TransformDirection(world, direction)) * length;
}

TEST(RaySphere, LeavingPointNearestPointAndBehind) {
  // From the centre along +x: leaves at (2, 0, 0).
  ExpectNear(RaySphere(kZero, 2, kZero, kAxisX), {2, 0, 0});
  // From outside towards the sphere: the far crossing comes first.
  ExpectNear(RaySphere(kZero, 1, {-5, 0, 0}, kAxisX), {1, 0, 0});
  // A line that misses: the sphere's point nearest to the origin.
  ExpectNear(RaySphere(kZero, 1, {0, 3, 0}, kAxisX), {0, 1, 0});
  // The sphere wholly behind the ray.
  ExpectNear(RaySphere(kZero, 1, {5, 0, 0}, kAxisX), kZero);
}

TEST(MoveEndMatrix, EndFollowsTheMouseOnTheSphereOfReach) {
  struct Case {
    const char* name;
    V2D mouse;
    bool far;
    V3D end;
  };
  const Case cases[] = {
      {"near side", {0.05f, 0}, false, {0.4555f, -0.8902f, 0}},
      {"far side with CTRL", {0.05f, 0}, true, {0.5420f, 0.8404f, 0}},
      {"out of reach", {0.3f, 0}, false, {1, 0, 0}},
      {"out of reach with CTRL", {0.3f, 0}, true, {1, 0, 0}},
  };
  const Camera camera = FrontCamera();
  float world[16];
  MatrixIdentity(world);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    float result[16];
    ASSERT_TRUE(MoveEndMatrix(world, kAxisZ, 1.0f, camera, row.mouse, row.far, result));
    ExpectNear(EndPoint(result, kAxisZ, 1.0f), row.end, 1e-3f);
    // The node turns about its pivot.
    ExpectNear({result[12], result[13], result[14]}, kZero);
  }
}

TEST(MoveEndMatrix, OrthographicEndFollowsTheMouseInThePivotsPlane) {
  // The front camera seen orthographically from 10 units: the mouse point lies in the plane
  // through the pivot and every line of sight runs along +y.
  struct Case {
    const char* name;
    V2D mouse;
    bool far;
    V3D end;
  };
  const Case cases[] = {
      {"near side", {0.05f, 0}, false, {0.5f, -0.8660f, 0}},
      {"far side with CTRL", {0.05f, 0}, true, {0.5f, 0.8660f, 0}},
      {"out of reach", {0.3f, 0}, false, {1, 0, 0}},
  };
  Camera camera = FrontCamera();
  camera.distance = 10.0f;
  camera.orthographic = true;
  float world[16];
  MatrixIdentity(world);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    float result[16];
    ASSERT_TRUE(MoveEndMatrix(world, kAxisZ, 1.0f, camera, row.mouse, row.far, result));
    ExpectNear(EndPoint(result, kAxisZ, 1.0f), row.end, 1e-3f);
  }
  // The axis drag: looking down, the mouse sweeps from +x to +y of the pivot.
  Camera top = TopCamera();
  top.distance = 10.0f;
  top.orthographic = true;
  float result[16];
  ASSERT_TRUE(RotateAboutAxisMatrix(world, {0, 0, -1}, top, {0.1f, 0}, {0, 0.1f}, result));
  ExpectNear(TransformDirection(result, kAxisX), kAxisY, 1e-5f);
}

TEST(MoveEndMatrix, KeepsThePoseWithoutAnAxisOrALength) {
  const Camera camera = FrontCamera();
  float world[16];
  MatrixIdentity(world);
  float result[16];
  EXPECT_FALSE(MoveEndMatrix(world, kAxisZ, 0.0f, camera, {0.05f, 0}, false, result));
  EXPECT_FALSE(MoveEndMatrix(world, kZero, 1.0f, camera, {0.05f, 0}, false, result));
  // The end already points at the mouse point.
  EXPECT_FALSE(MoveEndMatrix(world, {-1, 0, 0}, 1.0f, camera, {0.3f, 0}, false, result));
}

TEST(RotateAboutAxisMatrix, TurnsByTheSweptAngle) {
  const Camera camera = TopCamera();
  float world[16];
  MatrixIdentity(world);
  float result[16];
  // From the direction +x of the pivot to the direction +y: a quarter turn about +z.
  ASSERT_TRUE(RotateAboutAxisMatrix(world, kAxisZ, camera, {0.5f, 0}, {0, 0.5f}, result));
  ExpectNear(TransformDirection(result, kAxisX), kAxisY, 1e-5f);
  ExpectNear(TransformDirection(result, kAxisZ), kAxisZ, 1e-5f);
  ExpectNear({result[12], result[13], result[14]}, kZero);
  // And back.
  ASSERT_TRUE(RotateAboutAxisMatrix(world, kAxisZ, camera, {0, 0.5f}, {0.5f, 0}, result));
  ExpectNear(TransformDirection(result, kAxisX), {0, -1, 0}, 1e-5f);
}

TEST(RotateAboutAxisMatrix, StepsBelowTheThresholdNeverTurn) {
  const Camera camera = TopCamera();
  float world[16];
  MatrixIdentity(world);
  const float step = 0.0009f;
  for (int i = 0; i < 200; ++i) {
    V2D previous = {0.5f * std::cos(step * i), 0.5f * std::sin(step * i)};
    V2D mouse = {0.5f * std::cos(step * (i + 1)), 0.5f * std::sin(step * (i + 1))};
    float result[16];
    ASSERT_FALSE(RotateAboutAxisMatrix(world, kAxisZ, camera, previous, mouse, result)) << i;
  }
  // A ray parallel to the axis plane: seen from the side, no crossing.
  float result[16];
  EXPECT_FALSE(RotateAboutAxisMatrix(world, kAxisZ, FrontCamera(), {0, 0}, {0.5f, 0}, result));
}

TEST(StepLeftButton, ClicksAndDragsAsTheThresholdSays) {
  struct Step {
    int16_t x, y;
    bool left, ctrl;
    LeftButtonAction action;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  using A = LeftButtonAction;
  const Case cases[] = {
      {"press and release in place", {{100, 100, true, false, A::kNone}, {100, 100, false, false, A::kClick}}},
      {"5 pixels on both axes is a click",
       {{100, 100, true, false, A::kNone}, {105, 95, true, false, A::kNone},
        {105, 95, false, false, A::kClick}}},
      {"6 pixels on one axis drags at once",
       {{100, 100, true, false, A::kNone}, {106, 100, true, false, A::kMoveEnd},
        {107, 100, true, false, A::kMoveEnd}, {107, 100, false, false, A::kNone}}},
      {"a release beyond the threshold ends a drag",
       {{100, 100, true, false, A::kNone}, {100, 94, false, false, A::kNone}}},
      {"back within the threshold it stays a drag",
       {{100, 100, true, false, A::kNone}, {110, 100, true, false, A::kMoveEnd},
        {100, 100, true, false, A::kMoveEnd}, {100, 100, false, false, A::kNone}}},
      {"CTRL at the press turns about the axis",
       {{100, 100, true, true, A::kNone}, {100, 120, true, false, A::kRotateAboutAxis},
        {100, 120, false, false, A::kNone}}},
      {"CTRL after the press does not",
       {{100, 100, true, false, A::kNone}, {100, 120, true, true, A::kMoveEnd}}},
      {"no button, no action", {{100, 100, false, false, A::kNone}, {300, 300, false, true, A::kNone}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    LeftButtonState state;
    int16_t lastX = 0, lastY = 0;
    for (size_t i = 0; i < row.steps.size(); ++i) {
      const Step& step = row.steps[i];
      InputState input;
      input.mouseX = step.x;
      input.mouseY = step.y;
      input.leftDown = step.left;
      input.ctrlDown = step.ctrl;
      int16_t previousX = -1, previousY = -1;
      EXPECT_EQ(StepLeftButton(state, input, &previousX, &previousY), step.action) << "step " << i;
      // The axis drag measures from the mouse of the previous step.
      EXPECT_EQ(previousX, lastX);
      EXPECT_EQ(previousY, lastY);
      lastX = step.x;
      lastY = step.y;
    }
  }
}

// Boxes a, b, c in a row along x, a the root with children b and c. The camera looks along
// -x from x = 30 through all three; the client is 100 x 100 pixels, (50, 50) its centre.
class PosingFigure : public testing::Test {
 protected:
  void SetUp() override {
    inputState = InputState();
    ObjBuilder obj;
    obj.Box("a", {0, 0, 0}, {2, 2, 2});
    obj.Box("b", {4, 0, 0}, {6, 2, 2});
    obj.Box("c", {8, 0, 0}, {10, 2, 2});
    folder.Write("parts.obj", obj.text);
    std::string path = folder.Write(
        "figure.xml",
        "<root source=\"parts.obj\"><model name=\"a\"><model name=\"b\"/><model name=\"c\"/>"
        "</model></root>");
    figure = new LoggedFigure(path.c_str());
    camera = MakeCamera({30, 1, 1}, {-1, 0, 0}, kAxisY, kAxisZ);
    figure->SetView(&camera, 100, 100);
    ASSERT_NE(figure->root, nullptr);
    a = figure->root;
    b = a->FirstChild();
    c = a->Children().last->value;
  }
  void TearDown() override {
    delete figure;
    inputState = InputState();
  }
  void Step(int16_t x, int16_t y, bool left) {
    inputState.mouseX = x;
    inputState.mouseY = y;
    inputState.leftDown = left;
    figure->Update(inputState, camera.eye, camera.forward, 0.1f);
  }
  void Click(int16_t x, int16_t y) {
    Step(x, y, true);
    Step(x, y, false);
  }
  TempFolder folder;
  XMLHierarchy* figure = nullptr;
  Camera camera;
  Branch* a = nullptr;
  Branch* b = nullptr;
  Branch* c = nullptr;
};

// The ray meets c first, then b, then a: the tree's order is a, b, c, the far one first.
TEST_F(PosingFigure, ClicksCycleThroughThePartsUnderTheMouseNearestFirst) {
  testing::internal::CaptureStdout();
  Click(50, 50);
  EXPECT_EQ(figure->current, c);
  EXPECT_TRUE(static_cast<Model*>(c)->selected);
  Click(50, 50);
  EXPECT_EQ(figure->current, b);
  EXPECT_FALSE(static_cast<Model*>(c)->selected);
  Click(50, 50);
  EXPECT_EQ(figure->current, a);
  EXPECT_TRUE(static_cast<Model*>(a)->selected);
  EXPECT_TRUE(static_cast<Model*>(b)->highlighted);  // the first child marks the end
  Click(50, 50);
  EXPECT_EQ(figure->current, c);
  EXPECT_FALSE(static_cast<Model*>(a)->selected);
  EXPECT_FALSE(static_cast<Model*>(b)->highlighted);
  Click(0, 0);  // background
  EXPECT_EQ(figure->current, nullptr);
  EXPECT_FALSE(static_cast<Model*>(c)->selected);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "selection: \"c\"\nselection: \"b\"\nselection: \"a\"\nselection: \"c\"\n"
            "selection: none\n");
}

// Seen from the other side the order turns round with the distances.
TEST_F(PosingFigure, TheOrderFollowsTheDistanceNotTheTree) {
  camera = MakeCamera({-30, 1, 1}, {1, 0, 0}, -kAxisY, kAxisZ);
  testing::internal::CaptureStdout();
  Click(50, 50);
  EXPECT_EQ(figure->current, a);
  Click(50, 50);
  EXPECT_EQ(figure->current, b);
  Click(50, 50);
  EXPECT_EQ(figure->current, c);
  testing::internal::GetCapturedStdout();
}

TEST_F(PosingFigure, ADragTurnsTheSelectionAndSelectsNothing) {
  figure->SetSelection(a);
  float before[16];
  MatrixCopy(a->local, before);
  Step(50, 50, true);
  Step(50, 56, true);  // 6 pixels: a drag
  Step(50, 56, false);
  EXPECT_EQ(figure->current, a);
  EXPECT_FALSE(MatrixEqual(a->local, before));
  // The whole subtree follows.
  float expected[16];
  MatrixMultiply(a->GetMatrix(), b->local, expected);
  ExpectMatrixNear(b->GetMatrix(), expected);
}

TEST_F(PosingFigure, F2HeldFlipsCollisionsOnce) {
  EXPECT_FALSE(figure->collisionsEnabled);
  inputState.f2Down = true;
  for (int i = 0; i < 5; ++i) Step(0, 0, false);
  EXPECT_TRUE(figure->collisionsEnabled);
  inputState.f2Down = false;
  Step(0, 0, false);
  inputState.f2Down = true;
  Step(0, 0, false);
  EXPECT_FALSE(figure->collisionsEnabled);
}

TEST_F(PosingFigure, WithoutSelectionNothingMoves) {
  float before[16];
  MatrixCopy(a->GetMatrix(), before);
  figure->MoveEnd({0.3f, 0.3f});
  figure->RotateAboutAxis({0.3f, 0}, {0, 0.3f});
  Step(0, 0, true);
  Step(0, 40, true);
  Step(0, 40, false);
  EXPECT_TRUE(MatrixEqual(a->GetMatrix(), before));
  EXPECT_EQ(figure->current, nullptr);
}

TEST(XMLHierarchy, EmptyFigureIgnoresPosing) {
  TempFolder folder;
  std::string path = folder.Write("figure.xml", "<root/>");
  LoggedFigure figure(path.c_str());
  Camera camera = FrontCamera();
  figure.SetView(&camera, 100, 100);
  figure.SelectByRay(camera.eye, camera.forward);
  figure.MoveEnd({0, 0});
  figure.RotateAboutAxis({0, 0}, {0.5f, 0});
  figure.Update(inputState, camera.eye, camera.forward, 0.1f);
  Box3 box;
  figure.GetCurrentBox(&box);
  EXPECT_EQ(figure.current, nullptr);
  EXPECT_EQ(box.min.x, 1e8f);
  EXPECT_EQ(box.max.x, -1e8f);
}

using CollidingFigure = ArmFigureTest;

TEST_F(CollidingFigure, WithCollisionsOffTheArmSwingsDown) {
  ExpectNear(EndPoint(arm->GetMatrix(), arm->direction, arm->length), {4, 0, 1});
  figure->MoveEnd({0, -0.225f});
  arm->UpdateMatrices();
  ExpectNear(EndPoint(arm->GetMatrix(), arm->direction, arm->length), {0, 0, -3}, 1e-4f);
}

TEST_F(CollidingFigure, WithCollisionsOnTheCollidingPoseIsTakenBack) {
  figure->collisionsEnabled = true;
  float world[16], local[16];
  MatrixCopy(arm->GetMatrix(), world);
  MatrixCopy(arm->local, local);
  testing::internal::CaptureStdout();
  figure->MoveEnd({0, -0.225f});
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output, "collisione del \"arm\" con il \"body\"\n");
  EXPECT_TRUE(MatrixEqual(arm->local, local));
  figure->Update(inputState, camera.eye, camera.forward, 0.1f);
  EXPECT_TRUE(MatrixEqual(arm->GetMatrix(), world));
  // A turn that stays clear goes through: the end up to (0, 0, 5).
  figure->MoveEnd({0, 0.225f});
  arm->UpdateMatrices();
  ExpectNear(EndPoint(arm->GetMatrix(), arm->direction, arm->length), {0, 0, 5}, 1e-4f);
}

TEST_F(CollidingFigure, AxisTurnsClearOfTheBodyGoThrough) {
  // Turning about its own axis keeps the arm clear of the body. Seen along the axis from
  // +x, the mouse sweeps a quarter turn.
  figure->collisionsEnabled = true;
  float local[16];
  MatrixCopy(arm->local, local);
  camera = MakeCamera({20, 0, 1}, {-1, 0, 0}, kAxisY, kAxisZ);
  testing::internal::CaptureStdout();
  figure->RotateAboutAxis({0.1f, 0}, {0, 0.1f});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(MatrixEqual(arm->local, local));
  arm->UpdateMatrices();
  ExpectNear(EndPoint(arm->GetMatrix(), arm->direction, arm->length), {4, 0, 1}, 1e-4f);
}

// centre (a box at the origin) ── side (a box at x 19..21, y 6..8). The camera looks along -x
// from 30 units at the origin; the 100 x 100 client's pixel column 84 shows y = 7 at the
// target's depth. Orthographically that column is over the side box at every depth; in the
// perspective view its ray passes the side box at y = 2.3.
TEST(XMLHierarchy, OrthographicClickSelectsThePartUnderTheMouse) {
  inputState = InputState();
  TempFolder folder;
  ObjBuilder obj;
  obj.Box("centre", {-1, -1, -1}, {1, 1, 1});
  obj.Box("side", {19, 6, -1}, {21, 8, 1});
  folder.Write("parts.obj", obj.text);
  const std::string path = folder.Write(
      "figure.xml",
      "<root source=\"parts.obj\"><model name=\"centre\"><model name=\"side\"/></model></root>");
  LoggedFigure figure(path.c_str());
  ASSERT_NE(figure.root, nullptr);
  Camera camera;
  camera.fov = 38.0f;
  camera.yaw = 1.5707964f;
  camera.aspect = 1.0f;
  camera.distance = 30.0f;
  camera.zNear = 0.3f;
  camera.zFar = 300.0f;
  figure.SetView(&camera, 100, 100);
  struct Case {
    const char* name;
    bool orthographic;
    int16_t x;
    Branch* selected;
  };
  const Case cases[] = {
      {"orthographic, over the side box", true, 84, figure.root->FirstChild()},
      {"perspective, the same pixel misses both", false, 84, nullptr},
      {"orthographic, the centre", true, 50, figure.root},
      {"perspective, the centre", false, 50, figure.root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera.orthographic = c.orthographic;
    camera.ComputeView();
    figure.SetSelection(nullptr);
    for (bool left : {true, false}) {
      inputState.mouseX = c.x;
      inputState.mouseY = 50;
      inputState.leftDown = left;
      figure.Update(inputState, camera.OutlineEye(), camera.forward, camera.zNear);
    }
    EXPECT_EQ(figure.current, c.selected);
  }
  inputState = InputState();
}

}  // namespace
