// Inverse kinematics and pins on the bundled mannequin: which nodes turn, reaching a target
// with the end part's orientation kept, limits through IK, and pins held while the pelvis
// moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "ik/ChainSolver.h"
#include "ik/JointLimits.h"
#include "figure/NodeNames.h"
#include "posing/Pins.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/Approx.h"
#include "support/PosingHelpers.h"
#include "view/Matrix.h"

namespace {

V3D Pivot(Branch* node) {
  const float* m = node->GetMatrix();
  return {m[12], m[13], m[14]};
}

bool AllFinite(const std::vector<Branch*>& nodes) {
  for (Branch* node : nodes) {
    const float* m = node->GetMatrix();
    for (int i = 0; i < 16; ++i) {
      if (!std::isfinite(m[i]) || !std::isfinite(node->local[i])) return false;
    }
  }
  return true;
}

class MannequinChains : public MannequinTest {
 protected:
  void SetUp() override {
    MannequinTest::SetUp();
    ASSERT_NE(figure->root, nullptr);
    solver.Setup(figure->root, figure->tool.Nodes(), &figure->tool.limits);
  }
  ChainSolver solver;
};

TEST_F(MannequinChains, LimbsTurnTwoNodesTheHeadThreeTheChestNone) {
  struct Case {
    const char* node;
    std::vector<const char*> chain;
  };
  const Case cases[] = {
      {"wrist_ball_l", {"shoulder_ball_l", "elbow_ball_l"}},
      {"ankle_ball_r", {"hip_ball_r", "knee_ball_r"}},
      {"head_ball", {"waist_ball", "chest_ball", "neck_ball"}},
      {"neck_ball", {"waist_ball", "chest_ball"}},
      // A forearm or a shin turns its own limb's upper part only, never the spine.
      {"elbow_ball_l", {"shoulder_ball_l"}},
      {"chest_ball", {}},
      {"knee_ball_l", {"hip_ball_l"}},
      {"pelvis", {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.node);
    std::vector<std::string> names;
    for (Branch* node : solver.Chain(Node(row.node))) names.push_back(NodeName(node));
    EXPECT_EQ(names, std::vector<std::string>(row.chain.begin(), row.chain.end()));
  }
}

TEST_F(MannequinChains, HandReachesTargetsKeepingItsOrientation) {
  Branch* hand = Node("wrist_ball_l");
  const V3D shoulder = Pivot(Node("shoulder_ball_l"));
  struct Case {
    V3D offset;  // from the shoulder
    bool withinLimits;  // reachable with the elbow's hinge and the shoulder's ranges
  };
  // Straight ahead at shoulder height the hinge, whose axis is not square to the abducted arm,
  // cannot bend in the plane the target needs: the hand stops short, on its limits.
  const Case cases[] = {{{2, 1, -3}, true}, {{1.5f, 2, -4.5f}, true}, {{3, 0, 0}, false}};
  for (bool limits : {false, true}) {
    for (const Case& row : cases) {
      const V3D target = shoulder + row.offset;
      SCOPED_TRACE(testing::Message() << "limits " << limits << " offset " << row.offset.x
                                      << " " << row.offset.y << " " << row.offset.z);
      figure->ResetAll();
      float orientation[16];
      MatrixCopy(hand->GetMatrix(), orientation);
      const bool reached = solver.Reach(hand, target, orientation, limits);
      if (!limits || row.withinLimits) {
        EXPECT_TRUE(reached);
        EXPECT_LT(Length(Pivot(hand) - target), 1e-4f * 20.0f);
      }
      if (limits) {
        for (Branch* node : {Node("shoulder_ball_l"), Node("elbow_ball_l"), hand}) {
          EXPECT_FALSE(solver.Clamp(node)) << NodeName(node) << " beyond its limits";
        }
      } else {
        for (int i = 0; i < 12; ++i) {
          if (i % 4 != 3) {
            EXPECT_NEAR(hand->GetMatrix()[i], orientation[i], 1e-5f) << i;
          }
        }
      }
      EXPECT_TRUE(AllFinite(figure->tool.Nodes()));
    }
  }
}

TEST_F(MannequinChains, LockedAxesStayAtZeroThroughIK) {
  // The knee is a hinge: x and z are locked, whatever the ankle is dragged to. Past 90 degrees
  // the Euler triple reads (180, 180 - y, 180), so the turn is checked as a matrix: it keeps
  // the Y axis and turns about it by an angle within the range.
  Branch* foot = Node("ankle_ball_l");
  Branch* shin = Node("knee_ball_l");
  const V3D hip = Pivot(Node("hip_ball_l"));
  const V3D targets[] = {hip + V3D{-2, 1, -6}, hip + V3D{3, -2, -4}, hip + V3D{0, 4, -5},
                         hip + V3D{-5, 0, -1}};
  for (V3D target : targets) {
    SCOPED_TRACE(testing::Message() << target.x << " " << target.y << " " << target.z);
    figure->ResetAll();
    float orientation[16];
    MatrixCopy(foot->GetMatrix(), orientation);
    solver.Reach(foot, target, orientation, true);
    float delta[16];
    TurnFromRest(shin->local, solver.RestLocal(shin), delta);
    ExpectNear(TransformDirection(delta, kAxisY), kAxisY, 1e-4f);
    const float bend = std::atan2(delta[8], delta[0]) * 57.2957795f;
    EXPECT_GE(bend, -1e-2f);
    EXPECT_LE(bend, 135.0f + 1e-2f);
    EXPECT_TRUE(AllFinite(figure->tool.Nodes()));
  }
}

TEST_F(MannequinChains, PinnedFeetHoldWhileThePelvisGoesDown) {
  Branch* pelvis = figure->root;
  Branch* feet[] = {Node("ankle_ball_l"), Node("ankle_ball_r")};
  Branch* knees[] = {Node("knee_ball_l"), Node("knee_ball_r")};
  Pins pins;
  for (Branch* foot : feet) ASSERT_TRUE(pins.Toggle(foot));
  const float legLength = Pivot(Node("hip_ball_l")).z - Pivot(feet[0]).z;
  const V3D pinned[] = {Pivot(feet[0]), Pivot(feet[1])};
  for (bool limits : {false, true}) {
    SCOPED_TRACE(limits);
    figure->ResetAll();
    pelvis->local[14] -= 0.2f * legLength;
    pelvis->dirty = true;
    pelvis->UpdateMatrices();
    EXPECT_TRUE(pins.Solve(solver, limits));
    for (int side = 0; side < 2; ++side) {
      ExpectNear(Pivot(feet[side]), pinned[side], 1e-4f);
      EXPECT_TRUE(pins.All()[side].reached);
      // Bent forward: the knee in front of the line from hip to ankle (the figure faces +x).
      const V3D hip = Pivot(knees[side]->parent);
      const V3D knee = Pivot(knees[side]);
      const V3D along = Normalize(Pivot(feet[side]) - hip);
      const V3D across = (knee - hip) - along * Dot(knee - hip, along);
      EXPECT_GT(across.x, 0.5f);
    }
  }
}

TEST_F(MannequinChains, UnreachablePinLeavesAStraightLegAndNoNaN) {
  Branch* pelvis = figure->root;
  Branch* foot = Node("ankle_ball_l");
  Pins pins;
  ASSERT_TRUE(pins.Toggle(foot));
  const V3D pin = Pivot(foot);
  pelvis->local[14] += 3.0f;
  pelvis->dirty = true;
  pelvis->UpdateMatrices();
  pins.Solve(solver, true);
  EXPECT_FALSE(pins.All()[0].reached);
  EXPECT_TRUE(AllFinite(figure->tool.Nodes()));
  const V3D hip = Pivot(Node("hip_ball_l"));
  const V3D knee = Pivot(Node("knee_ball_l"));
  const V3D ankle = Pivot(foot);
  // Straight, pointing at the pin.
  EXPECT_LT(Length(Cross(Normalize(knee - hip), Normalize(ankle - knee))), 1e-3f);
  EXPECT_GT(Dot(Normalize(ankle - hip), Normalize(pin - hip)), 0.9999f);
}

}  // namespace

namespace {
// Where the middle pivot stands off the line from the upper pivot to the end pivot, as a unit
// direction.
V3D BendSide(V3D upper, V3D middle, V3D end) {
  const V3D line = Normalize(end - upper);
  return Normalize((middle - upper) - line * Dot(middle - upper, line));
}
}  // namespace

// A straight arm without limits, like a robot's:
//   body ── shoulder_l (0,0,1) ── elbow_l (4,0,1) ── wrist_l (8,0,1)
// bent to one side, swung to the other, pulled straight and let back: the elbow comes back on
// the side it was on, not on the side a straight arm would pick from nothing.
TEST(ChainSolverBend, AStraightUnlimitedArmKeepsItsLastBendSide) {
  TempFolder folder;
  ObjBuilder obj;
  obj.Box("body", {-2, -1, -6}, {2, 1, 0});
  const char* joints[] = {"shoulder_l", "elbow_l", "wrist_l"};
  for (int i = 0; i < 3; ++i) {
    const float x = 4.0f * i;
    obj.Box(joints[i], {x - 0.2f, -0.2f, 0.8f}, {x + 0.2f, 0.2f, 1.2f});
    obj.Box(std::string(joints[i]) + "_bone", {x + 0.2f, -0.2f, 0.8f}, {x + 3.8f, 0.2f, 1.2f});
  }
  folder.Write("parts.obj", obj.text);
  std::string groups;
  for (const char* joint : joints) {
    groups += std::string("<group><groupmember name=\"") + joint +
              "\" center=\"1\" collision=\"false\"/><groupmember name=\"" + joint +
              "_bone\"/><direction x=\"-4\"/>";
  }
  const std::string path = folder.Write(
      "figure.xml", "<root source=\"parts.obj\"><model name=\"body\">" + groups +
                        "</group></group></group></model></root>");
  LoggedFigure figure(path.c_str());
  ASSERT_NE(figure.root, nullptr);
  Branch* shoulder = FindNodeByName(figure.tool.Nodes(), "shoulder_l");
  Branch* elbow = FindNodeByName(figure.tool.Nodes(), "elbow_l");
  Branch* wrist = FindNodeByName(figure.tool.Nodes(), "wrist_l");
  ASSERT_TRUE(shoulder && elbow && wrist);
  ChainSolver& solver = figure.tool.solver;
  ASSERT_EQ(solver.Chain(wrist).size(), 2u);
  float orientation[16];
  MatrixCopy(wrist->GetMatrix(), orientation);
  const V3D s = Pivot(shoulder);
  ASSERT_TRUE(solver.Reach(wrist, s + V3D{6, 0, 0}, orientation, false));
  const V3D w = Pivot(wrist);
  // Half a turn about the shoulder-wrist line: the elbow on the other side.
  solver.Swing(wrist, 3.14159265f, orientation, false);
  ExpectNear(Pivot(wrist), w, 1e-4f);
  const V3D side = BendSide(s, Pivot(elbow), Pivot(wrist));
  for (int i = 0; i <= 24; ++i) {
    const float along = i <= 12 ? 0.5f * i : 0.5f * (24 - i);  // out to 12, beyond reach, back
    solver.Reach(wrist, w + V3D{along, 0, 0}, orientation, false);
  }
  ExpectNear(Pivot(wrist), w, 1e-3f);
  EXPECT_GT(Dot(BendSide(s, Pivot(elbow), Pivot(wrist)), side), 0.99f);
}

// With limits on, an elbow or knee bent backwards (the end where it was, the middle joint
// mirrored across the line to it) bends its own way again at the next reach, the side a reach
// from the rest pose gives.
TEST_F(MannequinChains, WithLimitsTheBendSideIsTheJointsOwn) {
  struct Row {
    const char* end;
    const char* upper;
    const char* middle;
    V3D offset;  // the target, from the upper pivot
  };
  // Targets the hinges reach without sliding along their limits.
  const Row rows[] = {{"wrist_ball_l", "shoulder_ball_l", "elbow_ball_l", {1.5f, 0.7f, -4}},
                      {"ankle_ball_r", "hip_ball_r", "knee_ball_r", {1.5f, 0, -6.5f}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.end);
    Branch* end = Node(row.end);
    Branch* upper = Node(row.upper);
    Branch* middle = Node(row.middle);
    figure->ResetAll();
    float orientation[16];
    MatrixCopy(end->GetMatrix(), orientation);
    const V3D target = Pivot(upper) + row.offset;
    solver.Reach(end, target, orientation, true);
    const V3D ownSide = BendSide(Pivot(upper), Pivot(middle), Pivot(end));
    // The upper bone turned in the bend plane to the other side of the line, then the lower
    // one back onto the end: the joint bent the wrong way.
    const V3D s = Pivot(upper), w = Pivot(end);
    const V3D normal = Normalize(Cross(Pivot(middle) - s, w - s));
    const float alpha = std::atan2(Length(Cross(Pivot(middle) - s, w - s)), Dot(Pivot(middle) - s, w - s));
    TurnAboutPivot(upper, normal, 2.0f * alpha);
    const V3D lower = Pivot(end) - Pivot(middle), wanted = w - Pivot(middle);
    TurnAboutPivot(middle, normal, std::atan2(Dot(Cross(lower, wanted), normal), Dot(lower, wanted)));
    ExpectNear(Pivot(end), w, 1e-3f);
    EXPECT_LT(Dot(BendSide(Pivot(upper), Pivot(middle), Pivot(end)), ownSide), -0.9f);
    solver.Reach(end, target, orientation, true);
    EXPECT_GT(Dot(BendSide(Pivot(upper), Pivot(middle), Pivot(end)), ownSide), 0.9f);
    for (Branch* node : {upper, middle}) {
      EXPECT_FALSE(solver.Clamp(node)) << NodeName(node) << " beyond its limits";
    }
  }
}
