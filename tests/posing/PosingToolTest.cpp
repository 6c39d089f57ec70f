// The posing tool on the figure: undo and redo of drags and commands, reset of one node and
// of all, mirror onto the left/right counterpart, and the keys that drive them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Model.h"
#include "posing/Mirror.h"
#include "figure/NodeNames.h"
#include "posing/Posing.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "view/Camera.h"
#include "view/Matrix.h"

namespace {

bool SameBits(const float* a, const float* b) { return std::memcmp(a, b, 16 * sizeof *a) == 0; }

// A pose is every node's local matrix; poses compare bit for bit. World matrices follow from
// them, but the rest pose's come from the loader's set-up and may differ in the last bit.
struct Pose {
  std::vector<std::vector<float>> locals, worlds;
  bool operator==(const Pose& other) const { return locals == other.locals; }
};

Pose PoseOf(XMLHierarchy& figure) {
  Pose pose;
  figure.root->UpdateMatrices();
  for (Branch* node : figure.tool.Nodes()) {
    pose.locals.emplace_back(node->local, node->local + 16);
    pose.worlds.emplace_back(node->GetMatrix(), node->GetMatrix() + 16);
  }
  return pose;
}

void ExpectWorldsNear(const Pose& actual, const Pose& expected) {
  ASSERT_EQ(actual.worlds.size(), expected.worlds.size());
  for (size_t i = 0; i < actual.worlds.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "node " << i);
    ExpectMatrixNear(actual.worlds[i].data(), expected.worlds[i].data());
  }
}

V3D EndPoint(Branch* node) {
  const float* world = node->GetMatrix();
  const V3D pivot = {world[12], world[13], world[14]};
  return pivot - Normalize(TransformDirection(world, node->direction)) * node->length;
}

// body (below z = 0) ── arm: a group turning about its ball at (0, 0, 1), its arm member
// reaching along +x. Seen from the front (client 100 x 100), the mouse below the ball swings
// the arm down into the body, above it up and clear.
class ArmFigure : public ArmFigureTest {
 protected:
  void SetUp() override {
    ArmFigureTest::SetUp();
    rest = PoseOf(*figure);
  }
  void Step() { figure->Update(inputState, camera.eye, camera.forward, 0.1f); }
  void Mouse(int16_t x, int16_t y, bool left) {
    inputState.mouseX = x;
    inputState.mouseY = y;
    inputState.leftDown = left;
    Step();
  }
  struct Point {
    int16_t x, y;
  };
  // Press above the ball, move through the given points, release.
  void Drag(std::vector<Point> points) {
    Mouse(50, 45, true);
    for (Point p : points) Mouse(p.x, p.y, true);
    Mouse(points.back().x, points.back().y, false);
  }
  // One press of key (with CTRL and SHIFT as given), held for two steps, then released.
  void Press(bool InputState::*key, bool ctrl = false, bool shift = false) {
    inputState.ctrlDown = ctrl;
    inputState.shiftDown = shift;
    inputState.*key = true;
    Step();
    Step();
    inputState.*key = false;
    inputState.ctrlDown = inputState.shiftDown = false;
    Step();
  }
  Pose rest;
};

TEST_F(ArmFigure, OneDragIsOneStepThatUndoesToTheRestPoseBitExactly) {
  Drag({{50, 36}, {50, 30}, {50, 25}, {50, 20}});  // up, in four accepted steps
  EXPECT_EQ(figure->tool.history.UndoSteps(), 1u);
  const Pose dragged = PoseOf(*figure);
  ASSERT_FALSE(dragged == rest);

  Press(&InputState::zDown, true);
  EXPECT_TRUE(PoseOf(*figure) == rest);
  ExpectWorldsNear(PoseOf(*figure), rest);
  EXPECT_EQ(figure->current, arm);  // the selection is not part of the history
  Press(&InputState::yDown, true);
  EXPECT_TRUE(PoseOf(*figure) == dragged);
  // CTRL+SHIFT+Z redoes as well.
  Press(&InputState::zDown, true);
  Press(&InputState::zDown, true, true);
  EXPECT_TRUE(PoseOf(*figure) == dragged);
  // Nothing left to redo, and a held key acts once.
  inputState.ctrlDown = inputState.zDown = true;
  for (int i = 0; i < 10; ++i) Step();
  inputState = InputState();
  Step();
  EXPECT_TRUE(PoseOf(*figure) == rest);
  EXPECT_EQ(figure->tool.history.RedoSteps(), 1u);
}

TEST_F(ArmFigure, ANewChangeAfterUndoClearsTheRedoSteps) {
  Drag({{50, 36}, {50, 30}});
  const Pose up = PoseOf(*figure);
  Drag({{70, 60}, {75, 70}});
  EXPECT_EQ(figure->tool.history.UndoSteps(), 2u);
  Press(&InputState::zDown, true);
  EXPECT_TRUE(PoseOf(*figure) == up);
  EXPECT_EQ(figure->tool.history.RedoSteps(), 1u);
  Drag({{30, 40}, {25, 44}});
  EXPECT_EQ(figure->tool.history.RedoSteps(), 0u);
  EXPECT_EQ(figure->tool.history.UndoSteps(), 2u);
  const Pose latest = PoseOf(*figure);
  Press(&InputState::yDown, true);  // nothing to redo
  EXPECT_TRUE(PoseOf(*figure) == latest);
  Press(&InputState::zDown, true);
  EXPECT_TRUE(PoseOf(*figure) == up);
}

TEST_F(ArmFigure, ARefusedStepLeavesNoEntry) {
  figure->collisionsEnabled = true;
  figure->tool.step.halvings = 0;  // a refused step is taken back whole
  testing::internal::CaptureStdout();
  Drag({{50, 61}, {50, 65}, {50, 70}});  // down into the body: every step is taken back
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("con il \"body\""), std::string::npos) << output;
  EXPECT_EQ(figure->tool.history.UndoSteps(), 0u);
  EXPECT_TRUE(PoseOf(*figure) == rest);
  // Refused steps within an accepted drag add nothing either: one step for the drag.
  testing::internal::CaptureStdout();
  Drag({{50, 36}, {50, 70}, {50, 30}});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(figure->tool.history.UndoSteps(), 1u);
  Press(&InputState::zDown, true);
  EXPECT_TRUE(PoseOf(*figure) == rest);
}

TEST_F(ArmFigure, ARefusedDragPrintsItsLineOnceAndItsCountAtTheRelease) {
  figure->collisionsEnabled = true;
  figure->tool.step.halvings = 0;  // a refused step is taken back whole
  testing::internal::CaptureStdout();
  Drag({{50, 61}, {50, 65}, {50, 70}, {50, 72}});  // four steps into the body, all refused
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "collisione del \"arm\" con il \"body\"\ncollision: 4 drag steps refused\n");
  // The next drag starts its own count; one that is never refused prints nothing.
  testing::internal::CaptureStdout();
  Drag({{50, 36}, {50, 30}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  Drag({{50, 36}, {60, 70}, {50, 30}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "collisione del \"arm\" con il \"body\"\ncollision: 1 drag step refused\n");
}

TEST_F(ArmFigure, ClicksAndKeysDuringADragAreNoSteps) {
  Mouse(50, 60, true);
  Mouse(50, 60, false);  // a click on the body selects it
  ASSERT_EQ(figure->current, figure->root);
  figure->SetSelection(arm);
  EXPECT_EQ(figure->tool.history.UndoSteps(), 0u);
  // CTRL+Z and R pressed while the button is held change nothing under the drag.
  Mouse(50, 45, true);
  Mouse(50, 36, true);
  const Pose dragged = PoseOf(*figure);
  inputState.ctrlDown = inputState.zDown = true;
  Step();
  inputState.ctrlDown = inputState.zDown = false;
  inputState.rDown = true;
  Step();
  inputState.rDown = false;
  EXPECT_TRUE(PoseOf(*figure) == dragged);
  Mouse(50, 36, false);
  EXPECT_EQ(figure->tool.history.UndoSteps(), 1u);
}

TEST_F(ArmFigure, CtrlSSavesBesideTheFigureAndCtrlLReadsItBack) {
  Drag({{50, 36}, {50, 30}});
  const Pose saved = PoseOf(*figure);
  testing::internal::CaptureStdout();
  Press(&InputState::sDown, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "pose written to \"" + folder.path + "/figure.pose\"\n");
  Drag({{70, 60}, {75, 70}});
  const Pose later = PoseOf(*figure);
  testing::internal::CaptureStdout();
  Press(&InputState::lDown, true);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(PoseOf(*figure) == saved);
  // Reading is one step.
  Press(&InputState::zDown, true);
  EXPECT_TRUE(PoseOf(*figure) == later);
  std::remove((folder.path + "/figure.pose").c_str());
}

TEST(PoseHistory, KeepsAThousandStepsAndDropsTheOldest) {
  Model node;
  MatrixIdentity(node.local);
  PoseHistory history;
  for (size_t i = 0; i < PoseHistory::kMaxSteps + 1; ++i) {
    float before[16];
    MatrixCopy(node.local, before);
    node.local[12] += 1.0f;
    EXPECT_TRUE(history.Push({ChangeOf(&node, before)}));
  }
  EXPECT_EQ(history.UndoSteps(), PoseHistory::kMaxSteps);
  size_t undone = 0;
  while (history.Undo()) ++undone;
  EXPECT_EQ(undone, PoseHistory::kMaxSteps);
  EXPECT_GE(undone, 200u);
  // The first step went: the oldest pose left is the one after it.
  EXPECT_EQ(node.local[12], 1.0f);
  // A step that changes nothing is no step and keeps the redo steps.
  float same[16];
  MatrixCopy(node.local, same);
  EXPECT_FALSE(history.Push({ChangeOf(&node, same)}));
  EXPECT_EQ(history.RedoSteps(), PoseHistory::kMaxSteps);
}

// The bundled mannequin: its left parts (at +y) and right parts are mirror images across
// the plane y = 0 through the pelvis pivot (0, 0, 9.95).
class MannequinPose : public MannequinTest {
 protected:
  void SetUp() override {
    MannequinTest::SetUp();
    ASSERT_NE(figure->root, nullptr);
    rest = PoseOf(*figure);
  }
  void Press(bool InputState::*key, bool shift = false) {
    inputState.shiftDown = shift;
    inputState.*key = true;
    figure->Update(inputState, kZero, kAxisX, 0.1f);
    inputState = InputState();
    figure->Update(inputState, kZero, kAxisX, 0.1f);
  }
  Pose rest;
};

TEST_F(MannequinPose, ResetOneNodeThenTheWholeFigure) {
  Branch* upperArm = Node("shoulder_ball_l");
  Branch* forearm = Node("elbow_ball_l");
  Branch* hand = Node("wrist_ball_l");
  Branch* thigh = Node("hip_ball_r");
  TurnAboutPivot(upperArm, kAxisX, 0.3f);
  TurnAboutPivot(forearm, {1, 1, 0}, -0.6f);
  TurnAboutPivot(hand, kAxisZ, 0.4f);
  TurnAboutPivot(thigh, kAxisY, 0.2f);
  const Pose posed = PoseOf(*figure);
  const std::vector<float> upperArmLocal(upperArm->local, upperArm->local + 16);
  const std::vector<float> handLocal(hand->local, hand->local + 16);

  figure->SetSelection(forearm);
  Press(&InputState::rDown);
  EXPECT_TRUE(SameBits(forearm->local, figure->tool.RestLocal(forearm)));
  EXPECT_EQ(std::vector<float>(upperArm->local, upperArm->local + 16), upperArmLocal);
  EXPECT_EQ(std::vector<float>(hand->local, hand->local + 16), handLocal);
  // The subtree follows: the hand hangs from the reset forearm.
  float expected[16];
  MatrixMultiply(forearm->GetMatrix(), hand->local, expected);
  ExpectMatrixNear(hand->GetMatrix(), expected);
  EXPECT_EQ(figure->tool.history.UndoSteps(), 1u);

  Press(&InputState::rDown, true);
  EXPECT_TRUE(PoseOf(*figure) == rest);
  ExpectWorldsNear(PoseOf(*figure), rest);
  EXPECT_EQ(figure->tool.history.UndoSteps(), 2u);
  // Each reset is one step.
  ASSERT_TRUE(figure->Undo());
  ASSERT_TRUE(figure->Undo());
  EXPECT_TRUE(PoseOf(*figure) == posed);
  // Nothing selected: R does nothing.
  figure->SetSelection(nullptr);
  Press(&InputState::rDown);
  EXPECT_TRUE(PoseOf(*figure) == posed);
}

TEST_F(MannequinPose, SymmetryPlaneIsThroughThePelvisAcrossY) {
  ExpectNear(figure->tool.symmetryNormal, kAxisY, 0.0f);
  ExpectNear(figure->tool.symmetryPoint, {0, 0, 9.95f}, 1e-5f);
}

TEST_F(MannequinPose, MirrorOnTheLeftForearmGivesTheMirroredRightForearm) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* child;  // of to: its pivot is mirrored as well
    V3D axis;
    float angle;
  };
  const Case cases[] = {
      {"left forearm onto the right", "elbow_ball_l", "elbow_ball_r", "wrist_ball_r",
       {1, 0.5f, 0.3f}, 0.7f},
      {"right forearm onto the left", "elbow_ball_r", "elbow_ball_l", "wrist_ball_l",
       {-0.2f, 1, 0.4f}, -1.1f},
      {"left foot onto the right", "ankle_ball_l", "ankle_ball_r", nullptr, {0, 1, 1}, 0.5f},
  };
  // The turns are set directly and go beyond the mannequin's joint limits, which would clamp
  // the mirrored copy.
  figure->tool.limitsEnabled = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    figure->ResetAll();
    Branch* from = Node(c.from);
    Branch* to = Node(c.to);
    TurnAboutPivot(from, c.axis, c.angle);
    const std::vector<float> fromLocal(from->local, from->local + 16);
    const size_t steps = figure->tool.history.UndoSteps();
    figure->SetSelection(from);
    Press(&InputState::mDown);
    figure->root->UpdateMatrices();
    const V3D plane = figure->tool.symmetryPoint, normal = figure->tool.symmetryNormal;
    ExpectNear(EndPoint(to), ReflectPoint(EndPoint(from), plane, normal), 1e-4f);
    const float* fromWorld = from->GetMatrix();
    const float* toWorld = to->GetMatrix();
    ExpectNear({toWorld[12], toWorld[13], toWorld[14]},
               ReflectPoint({fromWorld[12], fromWorld[13], fromWorld[14]}, plane, normal), 1e-4f);
    if (c.child) {
      const float* childWorld = Node(c.child)->GetMatrix();
      Branch* fromChild = from->FirstChild();
      const float* fromChildWorld = fromChild->GetMatrix();
      ExpectNear({childWorld[12], childWorld[13], childWorld[14]},
                 ReflectPoint({fromChildWorld[12], fromChildWorld[13], fromChildWorld[14]},
                              plane, normal),
                 1e-4f);
    }
    // The selected side is untouched, and the mirror is one step.
    EXPECT_EQ(std::vector<float>(from->local, from->local + 16), fromLocal);
    EXPECT_EQ(figure->tool.history.UndoSteps(), steps + 1);
    ASSERT_TRUE(figure->Undo());
    EXPECT_TRUE(SameBits(to->local, figure->tool.RestLocal(to)));
  }
}

TEST_F(MannequinPose, MirrorWithoutACounterpartSaysWhyAndChangesNothing) {
  TurnAboutPivot(Node("pelvis"), kAxisZ, 0.3f);
  const Pose posed = PoseOf(*figure);
  figure->SetSelection(Node("pelvis"));
  testing::internal::CaptureStdout();
  Press(&InputState::mDown);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "mirror: \"pelvis\" has no counterpart on the other side\n");
  figure->SetSelection(nullptr);
  testing::internal::CaptureStdout();
  Press(&InputState::mDown);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "mirror: no part selected\n");
  EXPECT_TRUE(PoseOf(*figure) == posed);
  EXPECT_EQ(figure->tool.history.UndoSteps(), 0u);
}

// body ── arm_l (group: ball_l at (1, 0, 1), arm reaching along +x)
//      ├─ arm_r (group: ball_r at (-1, 0, 1), arm reaching along -x)
//      └─ post (above the right ball, clear of both arms at rest)
// With the left arm turned up, its mirror turns the right arm up into the post.
TEST(Mirror, ATurnThatWouldCollideIsTakenBack) {
  inputState = InputState();
  TempFolder folder;
  ObjBuilder obj;
  obj.Box("body", {-2, -1, -6}, {2, 1, 0});
  obj.Box("ball_l", {0.8f, -0.2f, 0.8f}, {1.2f, 0.2f, 1.2f});
  obj.Box("upper_l", {1.2f, -0.2f, 0.8f}, {5.2f, 0.2f, 1.2f});
  obj.Box("ball_r", {-1.2f, -0.2f, 0.8f}, {-0.8f, 0.2f, 1.2f});
  obj.Box("upper_r", {-5.2f, -0.2f, 0.8f}, {-1.2f, 0.2f, 1.2f});
  obj.Box("post", {-1.5f, -1, 3}, {-0.5f, 1, 8});
  folder.Write("parts.obj", obj.text);
  const std::string path = folder.Write(
      "figure.xml",
      "<root source=\"parts.obj\"><model name=\"body\">"
      "<group><groupmember name=\"ball_l\" center=\"1\" collision=\"false\"/>"
      "<groupmember name=\"upper_l\"/><direction x=\"-4\"/></group>"
      "<group><groupmember name=\"ball_r\" center=\"1\" collision=\"false\"/>"
      "<groupmember name=\"upper_r\"/><direction x=\"4\"/></group>"
      "<model name=\"post\"/></model></root>");
  LoggedFigure figure(path.c_str());
  ASSERT_NE(figure.root, nullptr);
  ExpectNear(figure.tool.symmetryNormal, kAxisX, 0.0f);
  Branch* left = FindNodeByName(figure.tool.Nodes(), "ball_l");
  Branch* right = FindNodeByName(figure.tool.Nodes(), "ball_r");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  TurnAboutPivot(left, kAxisY, -1.5707964f);  // the end from (5, 0, 1) up to (1, 0, 5)
  ExpectNear(EndPoint(left), {1, 0, 5}, 1e-4f);
  figure.SetSelection(left);

  figure.collisionsEnabled = true;
  const std::vector<float> rightRest(right->local, right->local + 16);
  testing::internal::CaptureStdout();
  figure.Mirror();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "collisione del \"upper_r\" con il \"post\"\n");
  EXPECT_EQ(std::vector<float>(right->local, right->local + 16), rightRest);
  EXPECT_EQ(figure.tool.history.UndoSteps(), 0u);

  figure.collisionsEnabled = false;
  figure.Mirror();
  ExpectNear(EndPoint(right), {-1, 0, 5}, 1e-4f);
  EXPECT_EQ(figure.tool.history.UndoSteps(), 1u);
}

TEST(NodeNames, SideWordsAndTheirCounterparts) {
  struct Case {
    const char* name;
    const char* counterpart;  // the first side word swapped; "" when there is none
  };
  const Case cases[] = {
      {"upper_arm_l", "upper_arm_r"}, {"hand_R", "hand_L"},       {"LeftHand", "RightHand"},
      {"arm_left", "arm_right"},      {"RIGHT_FOOT", "LEFT_FOOT"}, {"bone_l.001", "bone_r.001"},
      {"eye_l_ball", "eye_r_ball"},   {"lEFTy", "righty"},         {"arm_lower", ""},
      {"pelvis", ""},                 {"_r", "_l"},                {"Right", "Left"},
      // The names 3D suites give.
      {"forearm.L", "forearm.R"},     {"hand.r", "hand.l"},        {"thigh.L.001", "thigh.R.001"},
      {"leg-R", "leg-L"},             {"Arm_L", "Arm_R"},          {"L_Hand", "R_Hand"},
      {"r_foot", "l_foot"},           {"mixamorig:LeftArm", "mixamorig:RightArm"},
      {"bone.lower", ""},             {"lid-long", ""},            {"l_", ""},
      {"Lower_arm", ""},              {"shoulder.l-01", "shoulder.r-01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SideWord> words = SideWords(c.name);
    if (!*c.counterpart) {
      EXPECT_TRUE(words.empty());
      continue;
    }
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(SwapSide(c.name, words[0]), c.counterpart);
  }
}

TEST(NodeNames, CounterpartsAreFoundInAnyLetterCase) {
  Model left, right, middle;
  left.Set("hand_l", nullptr);
  right.Set("Hand_R", nullptr);
  middle.Set("pelvis", nullptr);
  Model forearm, otherForearm, prefixed, otherPrefixed;
  forearm.Set("forearm.L", nullptr);
  otherForearm.Set("forearm.r", nullptr);
  prefixed.Set("L_Leg", nullptr);
  otherPrefixed.Set("r_leg", nullptr);
  const std::vector<Branch*> nodes = {&middle, &left, &right, &forearm, &otherForearm,
                                      &prefixed, &otherPrefixed};
  const NodeIndex index(nodes);
  EXPECT_EQ(FindCounterpart(index, &left), &right);
  EXPECT_EQ(FindCounterpart(index, &right), &left);
  EXPECT_EQ(FindCounterpart(index, &middle), nullptr);
  EXPECT_EQ(FindCounterpart(index, &forearm), &otherForearm);
  EXPECT_EQ(FindCounterpart(index, &otherPrefixed), &prefixed);
  EXPECT_EQ(FindNodeByName(nodes, "PELVIS"), &middle);
  EXPECT_EQ(index.Find("PELVIS"), &middle);
}

TEST(NodeNames, IndexFindsWhatTheWalkFinds) {
  // Random names over a small alphabet, so that many differ only in letter case or repeat.
  std::mt19937 random(12);
  for (int size : {1, 10, 100, 1000}) {
    SCOPED_TRACE(size);
    std::vector<std::unique_ptr<Model>> models;
    std::vector<Branch*> nodes;
    auto randomName = [&random] {
      std::string name;
      const char letters[] = "aAbB_lr";
      for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i) {
        name += letters[random() % 7];
      }
      return name;
    };
    for (int i = 0; i < size; ++i) {
      models.push_back(std::make_unique<Model>());
      models.back()->Set(randomName().c_str(), nullptr);
      nodes.push_back(models.back().get());
    }
    const NodeIndex index(nodes);
    for (int i = 0; i < 2000; ++i) {
      const std::string name = randomName();
      EXPECT_EQ(index.Find(name.c_str()), FindNodeByName(nodes, name.c_str())) << name;
    }
  }
}

}  // namespace
