// The contact rules of posing with collisions on, on the bundled mannequin: a drag into a part
// comes to rest touching it, parts meeting at a joint are left to the limits, the floor holds
// every part up, and a move of the root with pinned feet keeps the feet on their pins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Collision.h"
#include "figure/FloorContact.h"
#include "figure/JointNeighbours.h"
#include "figure/Leaf.h"
#include "hierarchy/XMLHierarchy.h"
#include "posing/PoseStep.h"
#include "support/PosingHelpers.h"
#include "view/LocalBlend.h"
#include "view/Matrix.h"

namespace {

V3D PivotOf(Branch* node) {
  node->UpdateMatrices();
  return Translation(node->GetMatrix());
}

// The world matrix of node turned by angle radians about the world axis through its pivot.
void TurnedWorld(Branch* node, V3D axis, float angle, float* out) {
  node->UpdateMatrices();
  float world[16], turn[16];
  MatrixCopy(node->GetMatrix(), world);
  PosingRotation(Normalize(axis), std::cos(angle), -std::sin(angle), turn);
  MatrixMultiply(turn, world, out);
  out[12] = world[12];
  out[13] = world[13];
  out[14] = world[14];
}

class ContactRules : public MannequinTest {
 protected:
  void SetUp() override {
    MannequinTest::SetUp();
    figure->collisionsEnabled = true;
  }
  PoseStep& Step() { return figure->tool.step; }
  // One IK step of node toward target as a drag step; the refused pair into *pair.
  bool IkStep(Branch* node, V3D target, CollisionPair* pair) {
    std::vector<Branch*> moves = figure->tool.solver.Chain(node);
    moves.push_back(node);
    Step().Begin(moves, true);
    node->UpdateMatrices();
    float orientation[16];
    MatrixCopy(node->GetMatrix(), orientation);
    figure->tool.solver.Reach(node, target, orientation, figure->tool.limitsEnabled);
    return Step().Settle(node, true, pair);
  }
  // The pelvis pulled far down with both feet pinned: the feet stay on their pins and above
  // the floor at every step, and the pelvis comes down more than descent.
  void SitDown(float descent);
  float Lowest() {
    figure->root->UpdateMatrices();
    float z = 0.0f;
    EXPECT_TRUE(LowestPoint(figure->root, &z));
    return z;
  }
};

TEST_F(ContactRules, TheFloorIsTheRestPosesLowestPoint) {
  EXPECT_NEAR(Step().floorHeight, Lowest(), 1e-6f);
  EXPECT_LT(std::fabs(Step().floorHeight), 0.1f) << "the mannequin stands on z = 0";
}

TEST_F(ContactRules, AnIkWaveOfTheRightHandMovesWithoutRefusalsAtTheElbow) {
  ASSERT_TRUE(figure->tool.limitsEnabled);
  Branch* hand = Node("wrist_ball_r");
  Branch* shoulder = Node("shoulder_ball_r");
  const V3D start = PivotOf(hand);
  const V3D top = PivotOf(shoulder) + V3D{0.5f, -1.5f, 3.5f};
  figure->tool.DragStep(hand);
  int refusedAtElbow = 0;
  // Up beside the head, then to and fro: a wave.
  for (int i = 0; i <= 60; ++i) {
    const float swing = i <= 20 ? 0.0f : std::sin((i - 20) * 0.3f);
    const float rise = std::fmin(i / 20.0f, 1.0f);
    const V3D target = start + (top - start) * rise + V3D{0.0f, 1.2f * swing, 0.0f};
    CollisionPair pair{};
    if (!IkStep(hand, target, &pair)) {
      const std::string owner = NameOf(pair.owner), volume = NameOf(pair.volume);
      if ((owner == "forearm_r" && volume == "upper_arm_r") ||
          (owner == "upper_arm_r" && volume == "forearm_r")) {
        ++refusedAtElbow;
      }
    }
  }
  figure->tool.EndDrag();
  EXPECT_EQ(refusedAtElbow, 0);
  EXPECT_GT(PivotOf(hand).z, start.z + 3.0f) << "the hand went up";
}

TEST_F(ContactRules, ArmsBroughtDownToTheSidesAreAllowed) {
  // At rest the arms hang 15 degrees out; a drag brings each in to hang straight down.
  for (const char* name : {"shoulder_ball_l", "shoulder_ball_r"}) {
    SCOPED_TRACE(name);
    Branch* shoulder = Node(name);
    const float side = PivotOf(shoulder).y > 0 ? 1.0f : -1.0f;
    const V3D before = PivotOf(Node(side > 0 ? "wrist_ball_l" : "wrist_ball_r"));
    figure->tool.DragStep(shoulder);
    const size_t refusedBefore = Step().refusals.Count();
    for (int i = 0; i < 15; ++i) {
      float world[16];
      TurnedWorld(shoulder, kAxisX, -side * 1.0f * static_cast<float>(M_PI) / 180.0f, world);
      Step().TryWorld(shoulder, world, true);
    }
    const int refused = Step().refusals.Count() - static_cast<int>(refusedBefore);
    figure->tool.EndDrag();
    Step().ReleaseButton();
    const V3D after = PivotOf(Node(side > 0 ? "wrist_ball_l" : "wrist_ball_r"));
    EXPECT_EQ(refused, 0);
    EXPECT_LT(std::fabs(after.y), std::fabs(before.y) - 0.5f) << "the hand came in";
  }
}

TEST_F(ContactRules, ADragIntoAnotherPartComesToRestTouchingIt) {
  // The left forearm swung about the elbow into the body in one drag step: the step goes a
  // half, a quarter, ... of the way, the first of those that is free, so that twice as far
  // would collide.
  figure->tool.limitsEnabled = false;
  Branch* elbow = Node("elbow_ball_l");
  float start[16], trial[16], world[16];
  MatrixCopy(elbow->local, start);
  TurnedWorld(elbow, kAxisX, -1.4f, world);
  elbow->SetWorldMatrix(world);
  MatrixCopy(elbow->local, trial);
  auto collidesAt = [&](float t) {
    BlendLocal(start, trial, t, elbow->local);
    elbow->dirty = true;
    figure->root->UpdateMatrices();
    return elbow->TryCollision(figure->root);
  };
  testing::internal::CaptureStdout();
  const bool whole = collidesAt(1.0f);
  MatrixCopy(start, elbow->local);
  elbow->dirty = true;
  figure->root->UpdateMatrices();
  figure->tool.DragStep(elbow);
  const bool taken = Step().TryWorld(elbow, world, true);
  figure->tool.EndDrag();
  Step().ReleaseButton();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(whole) << "the whole swing passes into a part";
  EXPECT_TRUE(taken) << "a part of the step was taken";
  float kept[16];
  MatrixCopy(elbow->local, kept);
  int halvings = 0;
  for (int k = 1; k <= Step().halvings && halvings == 0; ++k) {
    float blend[16];
    BlendLocal(start, trial, std::ldexp(1.0f, -k), blend);
    if (std::memcmp(blend, kept, sizeof blend) == 0) halvings = k;
  }
  ASSERT_GT(halvings, 0) << "the step went a half, a quarter, ... of the way";
  testing::internal::CaptureStdout();
  const bool stopCollides = collidesAt(std::ldexp(1.0f, -halvings));
  const bool twiceCollides = collidesAt(std::ldexp(1.0f, 1 - halvings));
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(stopCollides) << "where it stopped is free";
  EXPECT_TRUE(twiceCollides) << "twice as far is not";
}

TEST_F(ContactRules, TheHandsComingDownStopAtTheFloor) {
  // The figure sunk 6 into the floor without a test: the legs, below it from the start, do not
  // hold it, but moved further down it stops when the hands reach the floor.
  Branch* root = figure->root;
  root->local[14] -= 6.0f;
  root->dirty = true;
  root->UpdateMatrices();
  Branch* hands[2] = {Node("wrist_ball_l"), Node("wrist_ball_r")};
  float lowest = 0.0f;
  for (Branch* hand : hands) {
    ASSERT_TRUE(LowestPoint(hand, &lowest));
    ASSERT_GT(lowest, Step().floorHeight + 0.2f);
  }
  figure->tool.DragStep(root);
  for (int i = 1; i <= 20; ++i) {
    Step().Begin({root}, true);
    root->local[14] -= 0.1f;
    root->dirty = true;
    CollisionPair pair{};
    Step().Settle(root, true, &pair);
    for (Branch* hand : hands) {
      ASSERT_TRUE(LowestPoint(hand, &lowest));
      EXPECT_GE(lowest, Step().floorHeight - kFloorSlack) << "step " << i;
    }
  }
  figure->tool.EndDrag();
  float lowestHand = 1e9f;
  for (Branch* hand : hands) {
    ASSERT_TRUE(LowestPoint(hand, &lowest));
    lowestHand = std::fmin(lowestHand, lowest);
  }
  EXPECT_LT(lowestHand, Step().floorHeight + 0.01f) << "a hand came down to the floor";
}

TEST_F(ContactRules, TheRootStandingOnTheFloorDoesNotGoThroughIt) {
  Branch* root = figure->root;
  const float height = PivotOf(root).z;
  figure->tool.DragStep(root);
  for (int i = 1; i <= 10; ++i) {
    Step().Begin({root}, true);
    root->local[14] -= 0.5f;
    root->dirty = true;
    CollisionPair pair{};
    Step().Settle(root, true, &pair);
    EXPECT_GE(Lowest(), Step().floorHeight - kFloorSlack) << "root step " << i;
  }
  figure->tool.EndDrag();
  EXPECT_NEAR(PivotOf(root).z, height, 0.01f) << "the feet stand on the floor";
}

TEST_F(ContactRules, SittingDownWithPinnedFeetKeepsTheFeetOnTheirPins) {
  for (bool limits : {true, false}) {
    SCOPED_TRACE(limits ? "limits on" : "limits off");
    figure->ResetAll();
    figure->tool.pins.Clear();
    figure->tool.limitsEnabled = limits;
    // With limits the ankles stop bending and the feet would tip into the floor early;
    // without, the knees fold until shin meets thigh.
    SitDown(limits ? 0.3f : 1.5f);
  }
}

void ContactRules::SitDown(float descent) {
  Branch* feet[2] = {Node("ankle_ball_l"), Node("ankle_ball_r")};
  V3D pins[2];
  for (int side = 0; side < 2; ++side) {
    pins[side] = PivotOf(feet[side]);
    ASSERT_TRUE(figure->tool.pins.Toggle(feet[side]));
  }
  Branch* root = figure->root;
  // The pelvis dragged far down, below the floor: the root moves the way an IK drag moves it.
  figure->tool.DragStep(root);
  const V3D start = PivotOf(root);
  for (int i = 1; i <= 40; ++i) {
    Step().Begin({root}, true);
    root->local[14] = start.z - 0.5f * i;
    root->dirty = true;
    Step().KeepPinsReached(start - V3D{0.0f, 0.0f, 0.5f * (i - 1)});
    CollisionPair pair{};
    Step().Settle(root, true, &pair);
    for (int side = 0; side < 2; ++side) {
      EXPECT_LT(Length(PivotOf(feet[side]) - pins[side]), PoseStep::kPinReach) << "step " << i;
    }
    EXPECT_GE(Lowest(), Step().floorHeight - kFloorSlack) << "step " << i;
  }
  figure->tool.EndDrag();
  EXPECT_LT(PivotOf(root).z, start.z - descent) << "the pelvis came down";
}

TEST_F(ContactRules, DropToFloorPutsTheLowestPointOnTheFloorAsOneUndoStep) {
  struct Row {
    const char* name;
    float lift;  // the root moved up (down when negative) first
    float tilt;  // and turned about x, radians
  };
  const Row rows[] = {{"lifted", 3.0f, 0.0f}, {"sunk and leaning", -2.0f, 0.4f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    figure->ResetAll();
    Branch* root = figure->root;
    float world[16];
    TurnedWorld(root, kAxisX, row.tilt, world);
    MatrixCopy(world, root->local);
    root->local[14] += row.lift;
    root->dirty = true;
    root->UpdateMatrices();
    const Locals before = LocalsOf(*figure);
    const size_t steps = figure->tool.history.UndoSteps();
    testing::internal::CaptureStdout();
    figure->tool.DropToFloor();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("dropped onto the floor"), std::string::npos) << said;
    EXPECT_NEAR(Lowest(), Step().floorHeight, 1e-4f);
    EXPECT_EQ(figure->tool.history.UndoSteps(), steps + 1);
    ASSERT_TRUE(figure->tool.Undo());
    EXPECT_TRUE(LocalsOf(*figure) == before);
  }
}

TEST_F(ContactRules, KeptOnTheFloorTheFigureFollowsItsLowestPointUnlessPinned) {
  // A leg swung forward and up, collisions off: the other foot stays on the floor, the
  // figure does not hover or sink, while no part is pinned.
  figure->collisionsEnabled = false;
  Step().keepOnFloor = true;
  Branch* hip = Node("hip_ball_l");
  Branch* root = figure->root;
  for (bool pinned : {false, true}) {
    SCOPED_TRACE(pinned ? "a hand pinned" : "no pin");
    figure->ResetAll();
    figure->tool.pins.Clear();
    if (pinned) {
      ASSERT_TRUE(figure->tool.pins.Toggle(Node("wrist_ball_r")));
    }
    // The figure lifted first: kept on the floor, the first step brings it down.
    root->local[14] += 1.0f;
    root->dirty = true;
    root->UpdateMatrices();
    const float height = PivotOf(root).z;
    figure->tool.DragStep(hip);
    for (int i = 0; i < 10; ++i) {
      float world[16];
      TurnedWorld(hip, kAxisY, 0.1f, world);
      Step().TryWorld(hip, world, false);
      if (!pinned) {
        EXPECT_NEAR(Lowest(), Step().floorHeight, 1e-4f) << "step " << i;
      }
    }
    figure->tool.EndDrag();
    if (pinned) {
      EXPECT_NEAR(PivotOf(root).z, height, 1e-5f) << "a pin holds the figure where it is";
    }
  }
}

TEST_F(ContactRules, JointNeighboursAreAPartAndItsParentsParts) {
  class Named : public Branch::LeafFunc {
   public:
    void operator()(Leaf& leaf) override { leaves.push_back(&leaf); }
    const Leaf* Find(const char* name) const {
      for (const Leaf* leaf : leaves) {
        if (std::string(NameOf(leaf)) == name) return leaf;
      }
      return nullptr;
    }
    std::vector<const Leaf*> leaves;
  };
  Named named;
  figure->root->ForEachLeaf(named);
  JointNeighbours neighbours;
  neighbours.Build(figure->tool.Nodes());
  struct Row {
    const char* a;
    const char* b;
    bool neighbours;
  };
  const Row rows[] = {
      {"forearm_l", "upper_arm_l", true},    // across the elbow ball
      {"upper_arm_l", "forearm_l", true},    // either way round
      {"elbow_ball_l", "upper_arm_l", true},  // the ball is the child's part
      {"hand_l", "upper_arm_l", false},      // two joints apart
      {"forearm_l", "forearm_r", false},
      {"thigh_l", "pelvis", true},
      {"thigh_l", "thigh_r", false},         // siblings
      {"chest", "chest_front", false},       // one node's own parts
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " / " + row.b);
    const Leaf* a = named.Find(row.a);
    const Leaf* b = named.Find(row.b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(neighbours.Neighbours(a, b), row.neighbours);
  }
}

}  // namespace
