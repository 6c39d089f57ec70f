// The mannequin's hands through the real loader and posing tool: a finger curls as a whole
// until its tip meets the palm, the shipped hand presets apply without a collision as one undo
// step and touch the hand's fingers only, and a pose saved from the 17-node mannequin (before
// it had fingers) still applies, the fingers keeping their rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "posing/FingerCurl.h"
#include "figure/NodeNames.h"
#include "posefile/PoseFile.h"
#include "posing/RestTurn.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/LoggedFigure.h"
#include "support/MannequinBodyTypes.h"
#include "view/Matrix.h"

namespace {

class MannequinHands : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    figure = new LoggedFigure((MannequinFolder() + GetParam()).c_str());
    ASSERT_NE(figure->root, nullptr);
    ASSERT_FALSE(figure->ErrorLogged());
  }
  void TearDown() override { delete figure; }

  // The node whose first part (its joint ball) is named `name`.
  Branch* Node(const std::string& name) {
    for (Branch* node : figure->tool.Nodes()) {
      const char* own = NodeName(node);
      if (own && name == own) return node;
    }
    ADD_FAILURE() << "no node " << name;
    return nullptr;
  }
  bool AtRest(Branch* node) {
    return std::memcmp(node->local, figure->tool.RestLocal(node), sizeof node->local) == 0;
  }

  XMLHierarchy* figure = nullptr;
};

// Every body type of the mannequin: the same nodes, limits and presets in other proportions.
KARVEL_EVERY_BODY_TYPE(MannequinHands);

const char* const kFingers[] = {"thumb", "index", "middle", "ring", "pinky"};

TEST_P(MannequinHands, EveryFingerBaseCurlsItsThreeJointsByTheSameFraction) {
  for (std::string side : {"_l", "_r"}) {
    for (std::string finger : kFingers) {
      SCOPED_TRACE(finger + side);
      Branch* base = Node(finger + "_1_ball" + side);
      ASSERT_TRUE(figure->tool.CanCurl(base));
      const std::vector<Branch*> chain = CurlChain(base, figure->tool.limits);
      ASSERT_EQ(chain.size(), 3u);
      ASSERT_TRUE(figure->tool.CurlStep(base, 0.5f, false));
      figure->tool.EndDrag();
      for (Branch* joint : chain) {
        float degrees[3];
        RestTurnOf(joint->local, figure->tool.RestLocal(joint), degrees);
        const JointLimits& range = figure->tool.limits.at(joint);
        for (int axis = 0; axis < 3; ++axis) {
          EXPECT_NEAR(degrees[axis], axis == CurlAxis(range) ? 0.5f * FullCurl(range) : 0.0f, 0.01f);
        }
      }
      EXPECT_NEAR(figure->tool.CurlFraction(base), 0.5f, 1e-3f);
      // The whole curl was one drag: one undo puts the finger back.
      ASSERT_TRUE(figure->tool.Undo());
      for (Branch* joint : chain) EXPECT_TRUE(AtRest(joint));
    }
  }
  // Neither a palm (five children) nor a limb whose chain branches can curl.
  EXPECT_FALSE(figure->tool.CanCurl(Node("wrist_ball_l")));
  EXPECT_FALSE(figure->tool.CanCurl(Node("elbow_ball_l")));
  EXPECT_FALSE(figure->tool.CanCurl(Node("knee_ball_r")));
}

TEST_P(MannequinHands, FullCurlWithCollisionsRefusesNothingUntilTheTipMeetsThePalm) {
  for (std::string side : {"_l", "_r"}) {
    for (std::string finger : kFingers) {
      SCOPED_TRACE(finger + side);
      Branch* base = Node(finger + "_1_ball" + side);
      float reached = 0.0f;
      std::string refusal;
      for (int step = 1; step <= 20; ++step) {
        testing::internal::CaptureStdout();
        const bool taken = figure->tool.CurlStep(base, step / 20.0f, true);
        const std::string line = testing::internal::GetCapturedStdout();
        if (!taken) {
          refusal = line;
          break;
        }
        EXPECT_EQ(line, "");
        reached = step / 20.0f;
      }
      figure->tool.EndDrag();
      // Refused, if at all, only late in the curl and because the finger came to its palm.
      if (!refusal.empty()) {
        EXPECT_GE(reached, 0.6f);
        EXPECT_NE(refusal.find("\"hand" + side + "\""), std::string::npos) << refusal;
      }
      figure->tool.ResetAll();
    }
  }
}

TEST_P(MannequinHands, EachPresetAppliesWithoutCollisionAsOneUndoStepOnItsHandOnly) {
  const char* const presets[] = {"relaxed", "open_flat", "fist", "point", "grip", "pinch", "spread"};
  for (std::string side : {"_l", "_r"}) {
    for (std::string preset : presets) {
      SCOPED_TRACE(preset + side);
      const std::string path = MannequinFolder() + "hands/" + preset + side + ".pose";
      // The file names the hand's fifteen finger nodes and nothing else.
      std::string text, error;
      std::vector<PoseEntry> entries;
      ASSERT_TRUE(ReadTextFile(path, &text, &error)) << error;
      ASSERT_TRUE(ParsePose(text, &entries, &error)) << error;
      std::vector<std::string> named;
      for (const PoseEntry& entry : entries) named.push_back(entry.name);
      std::vector<std::string> fingers;
      for (std::string finger : kFingers)
        for (std::string segment : {"_1", "_2", "_3"}) fingers.push_back(finger + segment + "_ball" + side);
      EXPECT_EQ(named, fingers);

      testing::internal::CaptureStdout();
      const bool applied = figure->tool.ApplyPartialPose(path, true);
      const std::string output = testing::internal::GetCapturedStdout();
      EXPECT_TRUE(applied) << output;
      EXPECT_EQ(output.find("collisione"), std::string::npos) << output;
      for (Branch* node : figure->tool.Nodes()) {
        const std::string name = NodeName(node);
        const bool finger = std::find(fingers.begin(), fingers.end(), name) != fingers.end();
        if (!finger) {
          EXPECT_TRUE(AtRest(node)) << name;
        }
      }
      if (preset != "open_flat" && preset != "spread") {
        EXPECT_FALSE(AtRest(Node("middle_2_ball" + side)));
      }
      ASSERT_TRUE(figure->tool.Undo());
      for (Branch* node : figure->tool.Nodes()) EXPECT_TRUE(AtRest(node)) << NodeName(node);
    }
  }
}

TEST_P(MannequinHands, APoseOfTheSeventeenNodeMannequinAppliesAndTheFingersKeepTheirRest) {
  const std::string path = std::string(KARVEL_SOURCE_DIR) + "/tests/hierarchy/poses/mannequin_17_nodes.pose";
  std::string text, error;
  std::vector<PoseEntry> entries;
  ASSERT_TRUE(ReadTextFile(path, &text, &error)) << error;
  ASSERT_TRUE(ParsePose(text, &entries, &error)) << error;
  Branch* elbow = Node("elbow_ball_l");
  Branch* fingertip = Node("middle_3_ball_l");
  fingertip->UpdateMatrices();
  const V3D tipBefore = TransformPoint(fingertip->GetMatrix(), kZero);

  ASSERT_TRUE(figure->tool.LoadPose(path));
  for (const PoseEntry& entry : entries) {
    Branch* node = Node(entry.name);
    // The turns as the file gives them; the offsets are this type's own (the adult's are the
    // file's).
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(node->local[i], entry.local[i], 1e-6f) << entry.name;
    for (int i = 12; i < 15; ++i) {
      if (GetParam() == "Karvel.xml") {
        EXPECT_NEAR(node->local[i], entry.local[i], 1e-6f) << entry.name;
      }
      if (node != figure->root) {
        EXPECT_EQ(node->local[i], figure->tool.RestLocal(node)[i]) << entry.name;
      }
    }
  }
  EXPECT_FALSE(AtRest(elbow));  // the file's drag turned the left forearm
  for (std::string side : {"_l", "_r"})
    for (std::string finger : kFingers)
      for (std::string segment : {"_1", "_2", "_3"}) EXPECT_TRUE(AtRest(Node(finger + segment + "_ball" + side)));
  // The fingers go with the forearm.
  fingertip->UpdateMatrices();
  EXPECT_GT(Length(TransformPoint(fingertip->GetMatrix(), kZero) - tipBefore), 0.5f);
}

}  // namespace
