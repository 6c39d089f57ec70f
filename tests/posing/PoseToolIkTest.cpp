// The posing tool with IK, pins and limits, driven through the figure's update step: IK drags
// of a hand and of the root, pins held while the pelvis moves, hinge limits through drags and
// twists, and collisions refusing an IK step.
#include <gtest/gtest.h>

#include "figure/Collision.h"
#include "figure/JointNeighbours.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "view/Matrix.h"

namespace {

constexpr int kClient = 200;

V3D Pivot(Branch* node) {
  node->UpdateMatrices();
  const float* m = node->GetMatrix();
  return {m[12], m[13], m[14]};
}

bool SameRotation(const float* a, const float* b, float tolerance) {
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) {
      if (std::fabs(a[4 * column + row] - b[4 * column + row]) > tolerance) return false;
    }
  }
  return true;
}

// The mannequin seen from the front (it faces +x), 40 units away, a field of 28 degrees.
class MannequinIk : public MannequinTest {
 protected:
  void SetUp() override {
    MannequinTest::SetUp();
    ASSERT_NE(figure->root, nullptr);
    camera = MakeCamera({40, 0, 8}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    camera.xScale = camera.yScale = 4.0f;
    figure->SetView(&camera, kClient, kClient);
  }
  void Step() { figure->Update(inputState, camera.eye, camera.forward, 0.1f); }
  void Press(bool InputState::*key, bool shift = false) {
    inputState.shiftDown = shift;
    inputState.*key = true;
    Step();
    inputState.*key = false;
    inputState.shiftDown = false;
    Step();
  }
  // The pixel a world point is seen at (rounded).
  void PixelOf(V3D p, int16_t* x, int16_t* y) const {
    const V3D d = p - camera.eye;
    const float depth = Dot(d, camera.forward);
    const float u = Dot(d, camera.right) / depth * camera.xScale;
    const float v = Dot(d, camera.up) / depth * camera.yScale;
    *x = static_cast<int16_t>(std::lround((u + 1.0f) / 2.0f * kClient));
    *y = static_cast<int16_t>(std::lround((1.0f - v) / 2.0f * kClient));
  }
  // Where the ray through pixel (x, y) meets the plane x = planeX, which faces the camera.
  V3D UnderPixel(int16_t x, int16_t y, float planeX) const {
    V3D origin, direction;
    camera.PickRay(PixelsToNdc(x, y, kClient, kClient), origin, direction);
    return origin + direction * ((planeX - origin.x) / direction.x);
  }
  // Presses at the pixel of from, moves by (dx, dy) pixels in steps of at most 4 pixels
  // (ctrl held after the press if asked), releases.
  void DragBy(V3D from, int dx, int dy, bool ctrl = false) {
    int16_t x, y;
    PixelOf(from, &x, &y);
    inputState.mouseX = x;
    inputState.mouseY = y;
    inputState.leftDown = true;
    Step();
    inputState.ctrlDown = ctrl;
    const int steps = std::max(std::abs(dx), std::abs(dy)) / 4 + 1;
    for (int i = 1; i <= steps; ++i) {
      inputState.mouseX = static_cast<int16_t>(x + dx * i / steps);
      inputState.mouseY = static_cast<int16_t>(y + dy * i / steps);
      Step();
    }
    inputState.leftDown = false;
    inputState.ctrlDown = false;
    Step();
  }

  Camera camera;
};

TEST_F(MannequinIk, StatusStartsWithIkOffAndLimitsOnAndTheKeysFlipThem) {
  EXPECT_EQ(figure->tool.StatusText(), "IK off  limits on  pins 0");
  Press(&InputState::iDown);
  Press(&InputState::jDown);
  EXPECT_EQ(figure->tool.StatusText(), "IK on  limits off  pins 0");
  figure->SetSelection(Node("ankle_ball_l"));
  Press(&InputState::pDown);
  figure->SetSelection(Node("ankle_ball_r"));
  Press(&InputState::pDown);
  EXPECT_EQ(figure->tool.StatusText(), "IK on  limits off  pins 2");
  Press(&InputState::pDown);  // the right one again: unpinned
  EXPECT_EQ(figure->tool.StatusText(), "IK on  limits off  pins 1");
  Press(&InputState::pDown);
  Press(&InputState::pDown, true);  // SHIFT+P: all go
  EXPECT_EQ(figure->tool.StatusText(), "IK on  limits off  pins 0");
}

TEST_F(MannequinIk, IkDragPutsTheWristUnderTheMouseKeepingTheHandsAngleInOneUndoStep) {
  const auto rest = LocalsOf(*figure);
  Branch* hand = Node("wrist_ball_l");
  Press(&InputState::iDown);
  Press(&InputState::jDown);  // limits off: the target is reachable without them
  figure->SetSelection(hand);
  float orientation[16];
  MatrixCopy(hand->GetMatrix(), orientation);
  const V3D start = Pivot(hand);
  DragBy(start, 20, -30);  // up and out, in the plane facing the camera
  int16_t x, y;
  PixelOf(start, &x, &y);
  ExpectNear(Pivot(hand), UnderPixel(x + 20, y - 30, start.x), 1e-3f);
  EXPECT_TRUE(SameRotation(hand->GetMatrix(), orientation, 1e-4f));
  // The upper arm and forearm turned; nothing outside the arm did.
  const std::vector<Branch*>& nodes = figure->tool.Nodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    Branch* node = nodes[i];
    const bool arm = node == Node("shoulder_ball_l") || node == Node("elbow_ball_l") || node == hand;
    EXPECT_EQ(std::memcmp(node->local, rest[i].data(), sizeof node->local) != 0, arm)
        << NodeName(node);
  }
  EXPECT_EQ(figure->tool.history.UndoSteps(), 1u);
  EXPECT_TRUE(figure->Undo());
  EXPECT_EQ(LocalsOf(*figure), rest);
}

TEST_F(MannequinIk, WithIkOffTheDragIsTheOrdinaryOne) {
  Branch* hand = Node("wrist_ball_l");
  figure->SetSelection(hand);
  const V3D start = Pivot(hand);
  DragBy(start + V3D{0, 0, -1.5f}, 20, -10);
  // The hand turns about its own pivot, which stays.
  ExpectNear(Pivot(hand), start, 1e-4f);
  EXPECT_NE(std::memcmp(hand->local, figure->tool.RestLocal(hand), sizeof hand->local), 0);
}

TEST_F(MannequinIk, DraggingTheRootMovesTheFigureAndCtrlMovesItAlongTheView) {
  Branch* pelvis = figure->root;
  Press(&InputState::iDown);
  figure->SetSelection(pelvis);
  float orientation[16];
  MatrixCopy(pelvis->GetMatrix(), orientation);
  const V3D start = Pivot(pelvis);
  const V3D hand = Pivot(Node("wrist_ball_l"));
  DragBy(start, 30, 20);
  int16_t x, y;
  PixelOf(start, &x, &y);
  const V3D moved = UnderPixel(x + 30, y + 20, start.x);
  ExpectNear(Pivot(pelvis), moved, 1e-3f);
  EXPECT_TRUE(SameRotation(pelvis->GetMatrix(), orientation, 0.0f));
  ExpectNear(Pivot(Node("wrist_ball_l")), hand + (moved - start), 1e-3f);
  // CTRL: the mouse going up takes the figure away from the camera, along the view only.
  DragBy(moved, 0, -20, true);
  const V3D away = Pivot(pelvis) - moved;
  EXPECT_LT(away.x, -1.0f);
  EXPECT_NEAR(away.y, 0.0f, 1e-3f);
  EXPECT_NEAR(away.z, 0.0f, 1e-3f);
  EXPECT_EQ(figure->tool.history.UndoSteps(), 2u);
}

TEST_F(MannequinIk, PinnedFeetHoldAndKneesBendWhileThePelvisGoesDown) {
  Branch* feet[] = {Node("ankle_ball_l"), Node("ankle_ball_r")};
  const V3D pins[] = {Pivot(feet[0]), Pivot(feet[1])};
  for (Branch* foot : feet) {
    figure->SetSelection(foot);
    Press(&InputState::pDown);
  }
  Press(&InputState::iDown);
  figure->SetSelection(figure->root);
  const float leg = Pivot(Node("hip_ball_l")).z - pins[0].z;
  int16_t x0, y0, x1, y1;
  const V3D start = Pivot(figure->root);
  PixelOf(start, &x0, &y0);
  PixelOf(start - V3D{0, 0, 0.2f * leg}, &x1, &y1);
  DragBy(start, 0, y1 - y0);
  EXPECT_LT(Pivot(figure->root).z, start.z - 0.15f * leg);
  for (int side = 0; side < 2; ++side) {
    ExpectNear(Pivot(feet[side]), pins[side], 1e-4f);
    const V3D hip = Pivot(feet[side]->parent->parent);
    const V3D knee = Pivot(feet[side]->parent);
    const V3D along = Normalize(Pivot(feet[side]) - hip);
    const V3D across = (knee - hip) - along * Dot(knee - hip, along);
    EXPECT_GT(across.x, 0.3f) << "the knee bends forward";
  }
  EXPECT_EQ(figure->tool.StatusText(), "IK on  limits on  pins 2");
  // The whole move, pins' turns with it, is one undo step.
  EXPECT_EQ(figure->tool.history.UndoSteps(), 1u);
}

TEST_F(MannequinIk, AnIkDragOfTheHandIntoTheChestStopsAtTheSurfaceWithCollisionsOn) {
  Branch* hand = Node("wrist_ball_l");
  Press(&InputState::iDown);
  Press(&InputState::f2Down);
  ASSERT_TRUE(figure->collisionsEnabled);
  figure->SetSelection(hand);
  const V3D start = Pivot(hand);
  // Toward the middle of the chest, in the plane of the pivots.
  int16_t x0, y0, x1, y1;
  PixelOf(start, &x0, &y0);
  PixelOf({start.x, 0.0f, 12.5f}, &x1, &y1);
  DragBy(start, x1 - x0, y1 - y0);
  const V3D end = Pivot(hand);
  EXPECT_GT(Length(end - start), 0.5f) << "the hand moved toward the chest";
  EXPECT_GT(Length(end - V3D{start.x, 0.0f, 12.5f}), 1.0f) << "but not into it";
  // With limits on, parts that meet at a joint are kept apart by the limits, not the test.
  ASSERT_TRUE(figure->tool.limitsEnabled);
  JointNeighbours neighbours;
  neighbours.Build(figure->tool.Nodes());
  for (const CollisionPair& pair : FindCollisionPairs(Node("shoulder_ball_l"), figure->root, {},
                                                      PairScope::kAll, false)) {
    EXPECT_TRUE(neighbours.Neighbours(pair.owner, pair.volume))
        << NameOf(pair.owner) << " in " << NameOf(pair.volume);
  }
}

// body ── upper (a ball at (0, 0, 1), its arm along +y) ── fore (its ball at (0, 4, 1), along
// +y), fore a hinge about X from 0 to 150 degrees, its other axes locked.
class HingeFigure : public testing::Test {
 protected:
  void SetUp() override {
    ObjBuilder obj;
    obj.Box("body", {-2, -1, -6}, {2, 1, 0});
    obj.Box("shoulder", {-0.2f, -0.2f, 0.8f}, {0.2f, 0.2f, 1.2f});
    obj.Box("upper", {-0.2f, 0.2f, 0.8f}, {0.2f, 3.8f, 1.2f});
    obj.Box("elbow", {-0.2f, 3.8f, 0.8f}, {0.2f, 4.2f, 1.2f});
    obj.Box("fore", {-0.2f, 4.2f, 0.8f}, {0.2f, 8.0f, 1.2f});
    folder.Write("parts.obj", obj.text);
    const std::string path = folder.Write(
        "figure.xml",
        "<root source=\"parts.obj\"><model name=\"body\"><group>"
        "<groupmember name=\"shoulder\" center=\"1\"/><groupmember name=\"upper\"/><group>"
        "<groupmember name=\"elbow\" center=\"1\"/><groupmember name=\"fore\"/>"
        "<limits x=\"0 150\" y=\"0 0\" z=\"0 0\"/></group></group></model></root>");
    figure = new LoggedFigure(path.c_str());
    ASSERT_NE(figure->root, nullptr);
    fore = FindNodeByName(figure->tool.Nodes(), "elbow");
    ASSERT_NE(fore, nullptr);
    ASSERT_TRUE(figure->tool.limitsEnabled);
  }
  void TearDown() override { delete figure; }
  // The world matrix of fore turned from rest by Rz(z) Ry(y) Rx(x) (degrees) about its pivot.
  void TryTurn(float x, float y, float z) {
    const float angles[3] = {x, y, z};
    float turn[16], local[16];
    EulerRotation(angles, turn);
    MatrixMultiply(turn, figure->tool.RestLocal(fore), local);
    std::memcpy(local + 12, figure->tool.RestLocal(fore) + 12, 3 * sizeof(float));
    float world[16];
    MatrixMultiply(fore->parent->GetMatrix(), local, world);
    figure->TryPose(fore, world);
  }
  void Turn(float angles[3]) {
    float delta[16];
    TurnFromRest(fore->local, figure->tool.RestLocal(fore), delta);
    // The hinge reads as its own angle past 90 degrees: x from the matrix, y and z as it
    // stays about X (checked by the caller with the Y-Z part).
    angles[0] = std::atan2(delta[6], delta[5]) * 57.2957795f;
    angles[1] = std::atan2(-delta[2], delta[0]) * 57.2957795f;
    angles[2] = std::atan2(delta[1], delta[0]) * 57.2957795f;
  }
  TempFolder folder;
  XMLHierarchy* figure = nullptr;
  Branch* fore = nullptr;
};

TEST_F(HingeFigure, DragsAgainstTheHingeAreClampedAndSlideAlongIt) {
  struct Case {
    const char* what;
    float x, y, z;     // the turn a drag asks for
    float expectedX;   // the hinge angle it gets
  };
  const Case cases[] = {
      {"within", 45, 0, 0, 45},
      {"bent the wrong way", -30, 0, 0, 0},
      {"on the upper limit", 150, 0, 0, 150},
      {"beyond the upper limit", 170, 0, 0, 150},
      {"far round, nearer the upper limit", 250, 0, 0, 150},
      {"sideways as well: slides along the hinge", 60, 0, 30, 60},
      {"out of the hinge's plane", 100, 25, 0, 100},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    figure->ResetAll();
    TryTurn(row.x, row.y, row.z);
    float angles[3];
    Turn(angles);
    EXPECT_NEAR(angles[0], row.expectedX, 1e-2f);
    EXPECT_NEAR(angles[1], 0.0f, 1e-2f);
    EXPECT_NEAR(angles[2], 0.0f, 1e-2f);
  }
}

TEST_F(HingeFigure, ASeriesOfDragStepsNeverGoesBeyondTheLimit) {
  const float steps[] = {100, 140, 160, 200, 120, -10};
  const float expected[] = {100, 140, 150, 150, 120, 0};
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    SCOPED_TRACE(steps[i]);
    TryTurn(steps[i], 0, 0);
    float angles[3];
    Turn(angles);
    EXPECT_NEAR(angles[0], expected[i], 1e-2f);
  }
}

TEST_F(HingeFigure, ATwistAboutTheLockedAxisStaysAtZeroAndLimitsOffLetItThrough) {
  TryTurn(40, 0, 0);
  TryTurn(40, 35, 0);  // a twist about the forearm's own axis (Y) on top of the bend
  float angles[3];
  Turn(angles);
  EXPECT_NEAR(angles[0], 40.0f, 1e-2f);
  EXPECT_NEAR(angles[1], 0.0f, 1e-2f);
  figure->tool.ToggleLimits();
  TryTurn(170, 0, 0);
  Turn(angles);
  EXPECT_NEAR(angles[0], 170.0f, 1e-2f);
}

}  // namespace

// A forearm or shin dragged with IK turns its own limb only: the spine's world matrices stay
// bit for bit, and only the limb's upper part and the dragged part change their locals.
TEST_F(MannequinIk, AForearmOrShinIkDragTurnsItsOwnLimbOnly) {
  struct Row {
    const char* node;
    const char* upper;
    int dx, dy;
  };
  const Row rows[] = {{"elbow_ball_l", "shoulder_ball_l", 24, -16},
                      {"knee_ball_r", "hip_ball_r", -12, -20}};
  Press(&InputState::iDown);
  for (bool limits : {true, false}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.node << (limits ? " limits on" : " limits off"));
      figure->ResetAll();
      if (figure->tool.limitsEnabled != limits) Press(&InputState::jDown);
      const auto before = LocalsOf(*figure);
      Branch* node = Node(row.node);
      Branch* chest = Node("chest_ball");
      Branch* waist = Node("waist_ball");
      float chestWorld[16], waistWorld[16];
      MatrixCopy(chest->GetMatrix(), chestWorld);
      MatrixCopy(waist->GetMatrix(), waistWorld);
      figure->SetSelection(node);
      const V3D start = Pivot(node);
      DragBy(start, row.dx, row.dy);
      EXPECT_GT(Length(Pivot(node) - start), 0.3f) << "the joint follows the mouse";
      EXPECT_EQ(std::memcmp(chest->GetMatrix(), chestWorld, sizeof chestWorld), 0);
      EXPECT_EQ(std::memcmp(waist->GetMatrix(), waistWorld, sizeof waistWorld), 0);
      const std::vector<Branch*>& nodes = figure->tool.Nodes();
      for (size_t i = 0; i < nodes.size(); ++i) {
        const bool limb = nodes[i] == Node(row.upper) || nodes[i] == node;
        if (!limb) {
          EXPECT_EQ(std::memcmp(nodes[i]->local, before[i].data(), sizeof before[i]), 0)
              << NodeName(nodes[i]);
        }
      }
    }
  }
}

// ALT during an IK drag of a hand swings the elbow about the shoulder-wrist line: the wrist
// stays where it is, the hand keeps its orientation, and the whole drag is one undo step.
TEST_F(MannequinIk, AltSwingsTheElbowAndKeepsTheWristOnItsTarget) {
  Press(&InputState::iDown);
  for (bool limits : {false, true}) {
    SCOPED_TRACE(limits ? "limits on" : "limits off");
    figure->ResetAll();
    if (figure->tool.limitsEnabled != limits) Press(&InputState::jDown);
    Branch* hand = Node("wrist_ball_l");
    Branch* elbow = Node("elbow_ball_l");
    figure->SetSelection(hand);
    // A bent arm first (a plain IK drag), so that there is an elbow to swing.
    DragBy(Pivot(hand), 16, -20);
    const V3D wrist = Pivot(hand);
    const V3D elbowBefore = Pivot(elbow);
    float orientation[16];
    MatrixCopy(hand->GetMatrix(), orientation);
    const size_t undoSteps = figure->tool.history.UndoSteps();
    int16_t x, y;
    PixelOf(wrist, &x, &y);
    inputState.mouseX = x;
    inputState.mouseY = y;
    inputState.leftDown = true;
    Step();
    inputState.altDown = true;
    for (int i = 1; i <= 10; ++i) {
      inputState.mouseX = static_cast<int16_t>(x - 4 * i);
      Step();
    }
    inputState.leftDown = false;
    inputState.altDown = false;
    Step();
    EXPECT_GT(Length(Pivot(elbow) - elbowBefore), 0.5f);
    ExpectNear(Pivot(hand), wrist, limits ? 2e-2f : 1e-3f);
    if (!limits) {
      EXPECT_TRUE(SameRotation(hand->GetMatrix(), orientation, 1e-4f));
    } else {
      for (Branch* node : {Node("shoulder_ball_l"), elbow, hand}) {
        EXPECT_FALSE(figure->tool.solver.Clamp(node)) << NodeName(node) << " beyond its limits";
      }
    }
    EXPECT_EQ(figure->tool.history.UndoSteps(), undoSteps + 1);
  }
}
