// The symmetry switch on the mannequin: with X on, every pose change of a left or right part
// (an arrow key, a drag, a numeric edit, a reset) is mirrored onto its counterpart by the rule
// of M, in the same undo step; with it off the counterpart stays.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "figure/Branch.h"
#include "posing/Mirror.h"
#include "support/Approx.h"
#include "support/PosingHelpers.h"
#include "view/Matrix.h"

namespace {

bool SameBits(const float* a, const float* b) { return std::memcmp(a, b, 16 * sizeof *a) == 0; }

// From the figure's front (+x) on a 400 x 400 client.
class LiveMirrorTest : public MannequinTest {
 protected:
  void SetUp() override {
    MannequinTest::SetUp();
    camera = MakeCamera({30, 0, 10}, {-1, 0, 0}, kAxisY, kAxisZ);
    camera.aspect = 1.0f;
    figure->SetView(&camera, 400, 400);
    // A clamp of the mirrored side would make it other than the rule gives.
    figure->tool.limitsEnabled = false;
  }

 public:
  void Step() { figure->Update(inputState, camera.eye, camera.forward, 0.1f); }
  void Press(bool InputState::*key) {
    inputState.*key = true;
    Step();
    inputState.*key = false;
    Step();
  }
  void Mouse(int16_t x, int16_t y, bool left) {
    inputState.mouseX = x;
    inputState.mouseY = y;
    inputState.leftDown = left;
    Step();
  }
  Camera camera;
};

struct Operation {
  const char* name;
  std::function<void(LiveMirrorTest&, XMLHierarchy&, Branch*)> run;
};

const Operation kOperations[] = {
    {"arrow key", [](LiveMirrorTest& t, XMLHierarchy&, Branch*) {
       t.Press(&InputState::rightArrowDown);
     }},
    {"page key", [](LiveMirrorTest& t, XMLHierarchy&, Branch*) {
       t.Press(&InputState::pageUpDown);
     }},
    // Pressed anywhere, the drag moves the selection's end toward the mouse.
    {"end drag", [](LiveMirrorTest& t, XMLHierarchy&, Branch*) {
       t.Mouse(200, 200, false);
       t.Mouse(200, 200, true);
       t.Mouse(230, 170, true);
       t.Mouse(260, 150, true);
       t.Mouse(260, 150, false);
     }},
    {"numeric edit", [](LiveMirrorTest&, XMLHierarchy& figure, Branch* node) {
       const float first[3] = {10, 0, 0}, second[3] = {20, -15, 5};
       figure.TurnStep(node, first);
       figure.TurnStep(node, second);
       figure.EndTurn();
     }},
    {"reset", [](LiveMirrorTest& t, XMLHierarchy&, Branch*) { t.Press(&InputState::rDown); }},
};

TEST_F(LiveMirrorTest, EachChangeMirroredInTheSameUndoStep) {
  Branch* left = Node("elbow_ball_l");
  Branch* right = Node("elbow_ball_r");
  Press(&InputState::xDown);
  ASSERT_TRUE(figure->tool.symmetryEnabled);
  EXPECT_NE(figure->tool.StatusText().find("  symmetry on"), std::string::npos);
  for (const Operation& operation : kOperations) {
    SCOPED_TRACE(operation.name);
    figure->ResetAll();
    // Both sides turned apart first, so that a reset has something to do on either.
    TurnAboutPivot(left, {1, 0.5f, 0.3f}, 0.4f);
    TurnAboutPivot(right, {0.2f, 1, 0}, -0.5f);
    figure->root->UpdateMatrices();
    figure->SetSelection(left);
    const Locals before = LocalsOf(*figure);
    const std::vector<float> leftBefore(left->local, left->local + 16);
    const size_t steps = figure->tool.history.UndoSteps();
    operation.run(*this, *figure, left);
    ASSERT_FALSE(SameBits(left->local, leftBefore.data()));
    float mirrored[16];
    MirroredLocal(left->local, figure->tool.symmetryNormal, right->local, mirrored);
    ExpectMatrixNear(right->local, mirrored, 1e-6f);
    figure->root->UpdateMatrices();
    const V3D plane = figure->tool.symmetryPoint, normal = figure->tool.symmetryNormal;
    const float* hand = Node("wrist_ball_l")->GetMatrix();
    ExpectNear(Translation(Node("wrist_ball_r")->GetMatrix()),
               ReflectPoint(Translation(hand), plane, normal), 1e-4f);
    EXPECT_EQ(figure->tool.history.UndoSteps(), steps + 1);
    ASSERT_TRUE(figure->Undo());
    EXPECT_EQ(LocalsOf(*figure), before);
  }
}

TEST_F(LiveMirrorTest, OffTheCounterpartStays) {
  Branch* left = Node("elbow_ball_l");
  Branch* right = Node("elbow_ball_r");
  ASSERT_FALSE(figure->tool.symmetryEnabled);
  Press(&InputState::xDown);
  Press(&InputState::xDown);
  EXPECT_EQ(figure->tool.StatusText().find("symmetry"), std::string::npos);
  for (const Operation& operation : kOperations) {
    SCOPED_TRACE(operation.name);
    figure->ResetAll();
    TurnAboutPivot(left, {1, 0.5f, 0.3f}, 0.4f);
    figure->root->UpdateMatrices();
    figure->SetSelection(left);
    const std::vector<float> rightBefore(right->local, right->local + 16);
    const std::vector<float> leftBefore(left->local, left->local + 16);
    operation.run(*this, *figure, left);
    EXPECT_FALSE(SameBits(left->local, leftBefore.data()));
    EXPECT_TRUE(SameBits(right->local, rightBefore.data()));
  }
}

// A centre part has no counterpart: the change is its own, and nothing else moves.
TEST_F(LiveMirrorTest, CentrePartsMirrorNothing) {
  Press(&InputState::xDown);
  Branch* head = Node("head_ball");
  figure->SetSelection(head);
  const Locals before = LocalsOf(*figure);
  Press(&InputState::rightArrowDown);
  const Locals after = LocalsOf(*figure);
  int changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i] ? 1 : 0;
  EXPECT_EQ(changed, 1);
}

}  // namespace
