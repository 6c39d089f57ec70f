// The bundled mannequin through the real loader and collision check: it loads without an
// error, no node collides at rest, and a forearm swung into the chest is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/NodeNames.h"
#include "ik/JointLimits.h"
#include "hierarchy/Keypoint.h"
#include "posing/Posing.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "mesh/DynamicMesh.h"
#include "support/MannequinBodyTypes.h"
#include "view/Matrix.h"

namespace {

void Collect(Branch* node, std::vector<Branch*>& nodes) {
  nodes.push_back(node);
  for (auto* child = node->Children().first; child; child = child->next) Collect(child->value, nodes);
}

// The node whose (first non-ball) part is named name.
Branch* NodeWithPart(const std::vector<Branch*>& nodes, const std::string& name) {
  for (Branch* node : nodes) {
    if (node->kind != Branch::kGroup) continue;
    for (auto* m = static_cast<Group*>(node)->Members().first; m; m = m->next) {
      if (name == m->value.name) return node;
    }
  }
  return nullptr;
}

class MannequinFigure : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    figure = new LoggedFigure((MannequinFolder() + GetParam()).c_str());
    ASSERT_NE(figure->root, nullptr);
    Collect(figure->root, nodes);
  }
  void TearDown() override { delete figure; }
  XMLHierarchy* figure = nullptr;
  std::vector<Branch*> nodes;
};

// Every body type of the mannequin: the same nodes, limits and presets in other proportions.
KARVEL_EVERY_BODY_TYPE(MannequinFigure);

TEST_P(MannequinFigure, LoadsWithoutErrorsAndNothingCollidesAtRest) {
  EXPECT_FALSE(figure->ErrorLogged());
  // 17 body nodes and 15 finger nodes per hand; every node but the root with its joint ball.
  EXPECT_EQ(nodes.size(), 47u);
  // Besides: a nose and a brow on the head, a breast plane on the chest.
  EXPECT_EQ(figure->meshes.Count(), 96);
  for (Branch* node : nodes) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(node->TryCollision(figure->root));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

TEST_P(MannequinFigure, ForearmSwungIntoTheChestCollides) {
  Branch* forearm = NodeWithPart(nodes, "forearm_l");
  ASSERT_NE(forearm, nullptr);
  const float* world = forearm->GetMatrix();
  V3D pivot = {world[12], world[13], world[14]};
  const Leaf& part = static_cast<Group*>(forearm)->Members().last->value;
  ASSERT_STREQ(part.name, "forearm_l");
  V3D centre = TransformPoint(part.mesh->matrix, part.GetBox(true).Centre());
  V3D along = Normalize(centre - pivot);
  Branch* chestNode = NodeWithPart(nodes, "chest");
  ASSERT_NE(chestNode, nullptr);
  V3D chest = kZero;
  for (auto* m = static_cast<Group*>(chestNode)->Members().first; m; m = m->next) {
    if (std::string("chest") == m->value.name) chest = TransformPoint(m->value.mesh->matrix, m->value.GetBox(true).Centre());
  }
  V3D target = Normalize(chest - pivot);  // the middle of the chest
  V3D axis = Cross(target, along);
  float turn[16];
  PosingRotation(Normalize(axis), Dot(along, target), Length(axis), turn);
  float trial[16];
  MatrixMultiply(turn, world, trial);
  trial[12] = pivot.x;
  trial[13] = pivot.y;
  trial[14] = pivot.z;
  forearm->SetWorldMatrix(trial);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(forearm->TryCollision(figure->root));
  std::string line = testing::internal::GetCapturedStdout();
  EXPECT_NE(line.find("con il \"chest\""), std::string::npos) << line;
  // The part now points at the chest.
  V3D moved = TransformPoint(part.mesh->matrix, part.GetBox(true).Centre());
  EXPECT_GT(Dot(Normalize(moved - pivot), target), 0.999f);
}

// Puts node back to a world matrix and propagates it, so GetMatrix tells the truth again.
void Restore(Branch* node, const float* world) {
  node->SetWorldMatrix(world);
  node->UpdateMatrices();
}

TEST_P(MannequinFigure, SmallTurnOfEveryNodeIsAccepted) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    Branch* node = nodes[i];
    for (V3D axis : {kAxisX, kAxisY, kAxisZ}) {
      for (float angle : {0.08f, -0.08f}) {
        SCOPED_TRACE(testing::Message() << "node " << i << " axis " << axis.x << axis.y
                                        << axis.z << " angle " << angle);
        float rest[16];
        MatrixCopy(node->GetMatrix(), rest);
        TurnAboutPivot(node, axis, angle);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(node->TryCollision(figure->root));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        Restore(node, rest);
      }
    }
  }
}

TEST_P(MannequinFigure, ThighSwungIntoTheOtherThighCollides) {
  Branch* thigh = NodeWithPart(nodes, "thigh_l");
  ASSERT_NE(thigh, nullptr);
  float rest[16];
  MatrixCopy(thigh->GetMatrix(), rest);
  // thigh_l stands at +y and hangs along -z: swung outward it touches nothing...
  TurnAboutPivot(thigh, kAxisX, 0.5f);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(thigh->TryCollision(figure->root));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // ...swung inward by as much it enters the other thigh.
  Restore(thigh, rest);
  TurnAboutPivot(thigh, kAxisX, -0.5f);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(thigh->TryCollision(figure->root));
  std::string line = testing::internal::GetCapturedStdout();
  EXPECT_NE(line.find("con il \"thigh_r\""), std::string::npos) << line;
}

}  // namespace

namespace {
// Where the end of node's first child (or node's own end) goes when node turns by the Euler
// angles relative to its rest pose; the pose is put back afterwards.
V3D ChildPivotAfterTurn(Branch* node, const float angles[3]) {
  node->UpdateMatrices();
  float kept[16], turn[16];
  MatrixCopy(node->local, kept);
  EulerRotation(angles, turn);
  turn[12] = kept[12];
  turn[13] = kept[13];
  turn[14] = kept[14];
  MatrixCopy(turn, node->local);
  node->dirty = true;
  node->UpdateMatrices();
  const float* world = node->GetMatrix();
  const V3D end = TransformPoint(world, node->direction * -node->length);
  MatrixCopy(kept, node->local);
  node->dirty = true;
  node->UpdateMatrices();
  return end;
}
}  // namespace

// Every joint but the pelvis has anatomical limits that hold the rest pose; the two sides
// mirror each other; elbows bend forward and knees backward, each about one axis only.
TEST_P(MannequinFigure, JointsHaveAnatomicalLimits) {
  ASSERT_EQ(figure->tool.limits.size(), nodes.size() - 1);
  EXPECT_EQ(figure->tool.limits.count(figure->root), 0u);
  for (auto& [node, limits] : figure->tool.limits) {
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_TRUE(limits.limited[axis]);
      EXPECT_LE(limits.min[axis], 0.0f);
      EXPECT_GE(limits.max[axis], 0.0f);
    }
  }
  for (const char* side : {"upper_arm", "forearm", "hand", "thigh", "shin", "foot"}) {
    SCOPED_TRACE(side);
    const JointLimits& left = figure->tool.limits.at(NodeWithPart(nodes, std::string(side) + "_l"));
    const JointLimits& right = figure->tool.limits.at(NodeWithPart(nodes, std::string(side) + "_r"));
    EXPECT_EQ(left.min[0], -right.max[0]);
    EXPECT_EQ(left.min[1], right.min[1]);
    EXPECT_EQ(left.max[2], -right.min[2]);
  }
  const JointLimits& head = figure->tool.limits.at(NodeWithPart(nodes, "head"));
  EXPECT_EQ(head.min[2], -80.0f);
  EXPECT_EQ(head.max[2], 80.0f);
  struct Hinge {
    const char* part;
    float forward;  // the sign of x the child's pivot moves by when the joint bends
  };
  for (Hinge hinge : {Hinge{"forearm_l", 1}, Hinge{"forearm_r", 1}, Hinge{"shin_l", -1},
                      Hinge{"shin_r", -1}}) {
    SCOPED_TRACE(hinge.part);
    Branch* node = NodeWithPart(nodes, hinge.part);
    const JointLimits& limits = figure->tool.limits.at(node);
    EXPECT_EQ(limits.min[0], 0.0f);
    EXPECT_EQ(limits.max[0], 0.0f);
    const float bend = limits.min[1] < 0.0f ? limits.min[1] : limits.max[1];
    EXPECT_TRUE(limits.min[1] == 0.0f || limits.max[1] == 0.0f);
    EXPECT_GE(std::fabs(bend), 130.0f);
    const float halfway[3] = {0, bend / 2, 0};
    const V3D rest = TransformPoint(node->GetMatrix(), node->direction * -node->length);
    const V3D bent = ChildPivotAfterTurn(node, halfway);
    EXPECT_GT((bent.x - rest.x) * hinge.forward, 0.5f * node->length);
  }
}

// The status line and the panel name a node by what the user sees, not by its joint ball.
TEST_P(MannequinFigure, PartLabelsNameTheVisiblePart) {
  EXPECT_EQ(PartLabel(figure->root), "pelvis");
  EXPECT_EQ(PartLabel(NodeWithPart(nodes, "forearm_l")), "forearm_l");
  // Not the nose and the brow set on the head, nor the chest's front.
  EXPECT_EQ(PartLabel(NodeWithPart(nodes, "head")), "head");
  EXPECT_EQ(PartLabel(NodeWithPart(nodes, "chest")), "chest");
  EXPECT_EQ(PartLabel(nullptr), "");
}

// The key points the generator writes arrive through the loader on their nodes, at the
// joints at rest, and go with the parts when the pose changes.
TEST_P(MannequinFigure, KeyPointsSitOnTheirJointsAndMoveWithTheArm) {
  std::vector<FigureKeypoint> points = figure->Keypoints();
  auto find = [&points](const std::string& name) -> const FigureKeypoint* {
    for (const FigureKeypoint& point : points)
      if (point.name == name) return &point;
    ADD_FAILURE() << "no key point " << name;
    return nullptr;
  };
  struct Row {
    const char* point;
    const char* part;  // the node's part; the point is that node's pivot
  };
  for (Row row : {Row{"wrist_l", "hand_l"}, Row{"hand_r_0", "hand_r"}, Row{"elbow_r", "forearm_r"},
                  Row{"knee_l", "shin_l"}, Row{"hand_l_5", "index_1_l"}, Row{"hand_r_2", "thumb_2_r"}}) {
    SCOPED_TRACE(row.point);
    const FigureKeypoint* point = find(row.point);
    ASSERT_NE(point, nullptr);
    Branch* node = NodeWithPart(nodes, row.part);
    EXPECT_EQ(point->node, node);
    const float* world = node->GetMatrix();
    EXPECT_LT(Length(point->world - V3D{world[12], world[13], world[14]}), 1e-4f);
  }
  // The left hand hangs at +y (the figure's left), the nose in front of the face, up high.
  EXPECT_GT(find("hand_l_12")->world.y, 1.0f);
  EXPECT_LT(find("hand_r_12")->world.y, -1.0f);
  EXPECT_GT(find("nose")->world.x, find("ear_l")->world.x + 0.5f);
  EXPECT_GT(find("nose")->world.z, find("neck")->world.z + 1.0f);

  Branch* forearm = NodeWithPart(nodes, "forearm_l");
  const V3D tipBefore = find("hand_l_12")->world;
  const V3D rightTipBefore = find("hand_r_12")->world;
  TurnAboutPivot(forearm, kAxisY, -1.0f);
  points = figure->Keypoints();
  EXPECT_GT(Length(find("hand_l_12")->world - tipBefore), 1.0f);
  EXPECT_LT(Length(find("hand_r_12")->world - rightTipBefore), 1e-5f);
}
