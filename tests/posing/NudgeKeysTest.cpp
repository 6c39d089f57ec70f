// The keyboard nudges on the mannequin: each arrow turns the selection about the view's up or
// right axis, Page Up and Page Down twist it about its own axis, 5 degrees (SHIFT: 1) a
// press, each press one undo step.
#include <gtest/gtest.h>

#include <cmath>

#include "figure/Branch.h"
#include "ik/JointLimits.h"
#include "posing/NudgeKeys.h"
#include "posing/Posing.h"
#include "support/Approx.h"
#include "support/PosingHelpers.h"
#include "view/Matrix.h"

namespace {

constexpr float kPi = 3.14159265f;

// From the figure's front (+x) looking back along -x: the view's right is +y, its up +z.
class NudgeKeysTest : public MannequinTest {
 protected:
  void SetUp() override {
    MannequinTest::SetUp();
    camera = MakeCamera({30, 0, 10}, {-1, 0, 0}, kAxisY, kAxisZ);
    camera.aspect = 1.0f;
    figure->SetView(&camera, 400, 400);
    // The turns here are small, but a clamp would make them other than asked.
    figure->tool.limitsEnabled = false;
  }
  void Step() { figure->Update(inputState, camera.eye, camera.forward, 0.1f); }
  void Press(bool InputState::*key, bool shift) {
    inputState.shiftDown = shift;
    inputState.*key = true;
    Step();
    inputState.*key = false;
    Step();
    inputState.shiftDown = false;
  }
  Camera camera;
};

TEST_F(NudgeKeysTest, EachKeyTurnsAboutItsAxisAsOneUndoStep) {
  Branch* forearm = Node("elbow_ball_l");
  figure->SetSelection(forearm);
  figure->root->UpdateMatrices();
  const V3D ownAxis = Normalize(TransformDirection(forearm->GetMatrix(), forearm->direction));
  struct Row {
    const char* name;
    bool InputState::*key;
    bool shift;
    V3D axis;
    float degrees;
  };
  const Row rows[] = {
      {"Left", &InputState::leftArrowDown, false, kAxisZ, -5},
      {"Right", &InputState::rightArrowDown, false, kAxisZ, 5},
      {"SHIFT+Right", &InputState::rightArrowDown, true, kAxisZ, 1},
      {"Up", &InputState::upArrowDown, false, kAxisY, -5},
      {"Down", &InputState::downArrowDown, false, kAxisY, 5},
      {"SHIFT+Down", &InputState::downArrowDown, true, kAxisY, 1},
      {"Page Up", &InputState::pageUpDown, false, ownAxis, 5},
      {"Page Down", &InputState::pageDownDown, false, ownAxis, -5},
      {"SHIFT+Page Down", &InputState::pageDownDown, true, ownAxis, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Locals before = LocalsOf(*figure);
    float world[16];
    MatrixCopy(forearm->GetMatrix(), world);
    const size_t steps = figure->tool.history.UndoSteps();
    Press(row.key, row.shift);
    figure->root->UpdateMatrices();
    float turn[16], expected[16];
    TurnBetween(world, forearm->GetMatrix(), turn);
    const float radians = row.degrees * kPi / 180.0f;
    PosingRotation(row.axis, std::cos(radians), -std::sin(radians), expected);
    ExpectMatrixNear(turn, expected, 1e-5f);
    ExpectNear(Translation(forearm->GetMatrix()), Translation(world), 1e-5f);
    EXPECT_EQ(figure->tool.history.UndoSteps(), steps + 1);
    // Nothing else of the figure moved but what hangs below the forearm.
    const Locals after = LocalsOf(*figure);
    for (size_t i = 0; i < after.size(); ++i) {
      if (figure->tool.Nodes()[i] != forearm) {
        EXPECT_EQ(after[i], before[i]) << "node " << i;
      }
    }
    ASSERT_TRUE(figure->Undo());
    EXPECT_EQ(LocalsOf(*figure), before);
  }
}

// While the left button is held (a drag is one step) and without a selection the keys do
// nothing.
TEST_F(NudgeKeysTest, NothingDuringADragOrWithoutASelection) {
  const Locals rest = LocalsOf(*figure);
  figure->SetSelection(Node("elbow_ball_l"));
  inputState.leftDown = true;
  Press(&InputState::rightArrowDown, false);
  inputState.leftDown = false;
  Step();
  figure->SetSelection(nullptr);
  Press(&InputState::rightArrowDown, false);
  EXPECT_EQ(LocalsOf(*figure), rest);
  EXPECT_EQ(figure->tool.history.UndoSteps(), 0u);
}

// With the joint limits on a nudge is clamped like a drag: forty presses either way (200
// degrees, beyond any range) leave the knee within its ranges; one way it bends, the other
// its limit holds it.
TEST_F(NudgeKeysTest, ClampedByTheLimits) {
  Branch* shin = Node("knee_ball_l");
  ASSERT_TRUE(figure->tool.limits.count(shin));
  figure->tool.limitsEnabled = true;
  figure->SetSelection(shin);
  const Locals rest = LocalsOf(*figure);
  int moved = 0;
  for (bool InputState::*key : {&InputState::downArrowDown, &InputState::upArrowDown}) {
    figure->ResetAll();
    for (int i = 0; i < 40; ++i) Press(key, false);
    float out[16];
    EXPECT_FALSE(ClampToLimits(shin->local, figure->tool.RestLocal(shin),
                               figure->tool.limits.at(shin), out));
    moved += LocalsOf(*figure) != rest ? 1 : 0;
  }
  EXPECT_EQ(moved, 1);
}

}  // namespace
