// The panel's numbers for a part's turn: angles and matrices agree both ways, and a number
// typed for the forearm is the turn about its parent's axis, one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "ik/JointLimits.h"
#include "figure/NodeNames.h"
#include "posing/RestTurn.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "view/Matrix.h"

namespace {
constexpr float kPi = 3.14159265f;

// A rest pose that is not the identity: a turn about a slanted axis, and a translation.
void SlantedRest(float* rest) {
  MatrixIdentity(rest);
  PosingRotation(Normalize(V3D{1, 2, 3}), std::cos(0.7f), std::sin(0.7f), rest);
  rest[12] = 1;
  rest[13] = -2;
  rest[14] = 3;
}

void ExpectMatrixNear(const float* a, const float* b, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}
}  // namespace

TEST(RestTurn, AnglesAndMatricesAgreeBothWays) {
  struct Row {
    float x, y, z;
  };
  const Row rows[] = {{0, 0, 0},    {30, 0, 0},   {0, -45, 0},   {0, 0, 120},
                      {10, 20, 30}, {-170, 80, -5}, {0, -150, 0}, {90, 45, -90}};
  float rest[16];
  SlantedRest(rest);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << " " << row.y << " " << row.z);
    const float degrees[3] = {row.x, row.y, row.z};
    float local[16];
    LocalWithRestTurn(rest, degrees, rest, local);
    EXPECT_EQ(local[12], 1.0f) << "the translation kept";
    EXPECT_EQ(local[14], 3.0f);
    float back[3];
    RestTurnOf(local, rest, back);
    EXPECT_NEAR(back[0], row.x, 1e-3f);
    EXPECT_NEAR(back[1], row.y, 1e-3f);
    EXPECT_NEAR(back[2], row.z, 1e-3f);
  }
  // At y = 90 only x - z is defined: it is read as x, and gives the same matrix back.
  const float gimbal[3] = {50, 90, 20};
  float local[16], again[16], angles[3];
  LocalWithRestTurn(rest, gimbal, rest, local);
  RestTurnOf(local, rest, angles);
  EXPECT_NEAR(angles[1], 90.0f, 1e-3f);
  EXPECT_EQ(angles[2], 0.0f);
  LocalWithRestTurn(rest, angles, rest, again);
  ExpectMatrixNear(again, local, 1e-5f);
}

class MannequinTurn : public testing::Test {
 protected:
  void SetUp() override {
    figure = new LoggedFigure(
        (std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
    ASSERT_NE(figure->root, nullptr);
    std::vector<Branch*> nodes;
    CollectNodes(figure->root, &nodes);
    for (Branch* node : nodes) {
      if (PartLabel(node) == "forearm_l") forearm = node;
    }
    ASSERT_NE(forearm, nullptr);
  }
  void TearDown() override { delete figure; }
  XMLHierarchy* figure = nullptr;
  Branch* forearm = nullptr;
};

// 30 typed into X: the local matrix of a 30 degree turn about the parent's X axis through the
// elbow, as one undo step (limits off: the elbow does not turn about X).
TEST_F(MannequinTurn, ThirtyInXIsAThirtyDegreeTurnAboutTheParentsX) {
  figure->tool.limitsEnabled = false;
  float rest[16];
  MatrixCopy(forearm->local, rest);
  // The parent's X axis in the world, through the forearm's pivot.
  const float* parentWorld = forearm->parent->GetMatrix();
  const V3D parentX = Normalize(V3D{parentWorld[0], parentWorld[1], parentWorld[2]});
  TurnAboutPivot(forearm, parentX, 30.0f * kPi / 180.0f);
  float expected[16];
  MatrixCopy(forearm->local, expected);
  MatrixCopy(rest, forearm->local);
  forearm->dirty = true;
  figure->root->UpdateMatrices();

  const float thirty[3] = {30, 0, 0};
  // Two steps of one edit, as a drag of the number gives them: still one undo step.
  const float ten[3] = {10, 0, 0};
  ASSERT_TRUE(figure->TurnStep(forearm, ten));
  ASSERT_TRUE(figure->TurnStep(forearm, thirty));
  figure->EndTurn();
  ExpectMatrixNear(forearm->local, expected, 1e-5f);
  float shown[3];
  RestTurnOf(forearm->local, figure->tool.RestLocal(forearm), shown);
  EXPECT_NEAR(shown[0], 30.0f, 1e-3f);

  EXPECT_TRUE(figure->Undo());
  ExpectMatrixNear(forearm->local, rest, 0.0f);
  EXPECT_FALSE(figure->Undo()) << "the edit was one step";
}

// With the limits on, typed numbers are clamped to them: the elbow is a hinge about Y, locked
// about X, and bends only one way.
TEST_F(MannequinTurn, LimitsClampTypedNumbers) {
  ASSERT_TRUE(figure->tool.limitsEnabled) << "on by default for a figure with limits";
  const JointLimits& limits = figure->tool.limits.at(forearm);
  const float bend = limits.min[1] < 0 ? limits.min[1] : limits.max[1];
  struct Row {
    float typed[3];
    float shown[3];
  };
  const Row rows[] = {
      {{30, 0, 0}, {0, 0, 0}},                // X is locked
      {{0, bend / 2, 0}, {0, bend / 2, 0}},   // within the hinge's range
      {{0, -bend / 2, 0}, {0, 0, 0}},         // the wrong way: stops straight
      {{0, bend * 1.1f, 0}, {0, bend, 0}},    // beyond the range: at its end
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.typed[0] << " " << row.typed[1]);
    ASSERT_TRUE(figure->TurnStep(forearm, row.typed));
    figure->EndTurn();
    float shown[3];
    RestTurnOf(forearm->local, figure->tool.RestLocal(forearm), shown);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(shown[axis], row.shown[axis], 0.01f);
  }
}

// With collisions on, a typed turn that would swing the forearm (and the hand below it) into
// the body is refused, and the forearm keeps the last turn that was taken.
TEST_F(MannequinTurn, ATurnIntoAnotherPartIsRefusedWithCollisionsOn) {
  figure->collisionsEnabled = true;
  figure->tool.limitsEnabled = false;
  figure->tool.step.halvings = 0;  // a refused turn is taken back whole
  float rest[16];
  MatrixCopy(forearm->local, rest);
  testing::internal::CaptureStdout();
  bool refused = false;
  // Somewhere along a half swing about Z the arm meets the body.
  float taken = 0;
  for (float angle = 0; angle <= 180 && !refused; angle += 15) {
    const float degrees[3] = {0, 0, angle};
    refused = !figure->TurnStep(forearm, degrees);
    if (!refused) taken = angle;
  }
  figure->EndTurn();
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(refused);
  EXPECT_NE(said.find("collisione del \""), std::string::npos) << said;
  float shown[3];
  RestTurnOf(forearm->local, rest, shown);
  EXPECT_NEAR(shown[2], taken, 1e-3f);
}
