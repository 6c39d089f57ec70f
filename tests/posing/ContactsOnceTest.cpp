// Ordinary drags of the tangled mannequin with collisions on, through PoseStep, against the
// drag step as it was written first: the contacts found afresh at the start of every drag
// and a trial tested in two passes by the plain pair search. Drags of the same part again,
// drags taken back, steps that change nothing, refused steps and the collision switch are
// all in the random sequence; every step gives the same answer, the same collision line and
// the same locals bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Collision.h"
#include "figure/ReferenceCollision.h"
#include "hierarchy/XMLHierarchy.h"
#include "posing/PoseStep.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "view/Matrix.h"

namespace {

// The ordinary drag step as first written, without pins or limits.
class ReferenceDrag {
 public:
  explicit ReferenceDrag(Branch* root) : root(root) {}
  bool Step(Branch* node, const float* world, CollisionPair* refused) {
    if (!contacts.CapturedFor(node)) contacts.Capture(node, root);
    float kept[16];
    MatrixCopy(node->local, kept);
    node->SetWorldMatrix(world);
    if (contacts.Refuses(node, root, refused)) {
      MatrixCopy(kept, node->local);
      node->dirty = true;
      return false;
    }
    root->UpdateMatrices();
    return true;
  }
  void Release() { contacts.Clear(); }

 private:
  Branch* root;  // not owned
  ReferenceContacts contacts;
};

// Standard output captured while it lives, so that a failed assertion inside gets reported.
class CapturedOutput {
 public:
  CapturedOutput() { testing::internal::CaptureStdout(); }
  ~CapturedOutput() {
    if (!taken) std::fputs(testing::internal::GetCapturedStdout().c_str(), stderr);
  }
  std::string Take() {
    taken = true;
    return testing::internal::GetCapturedStdout();
  }

 private:
  bool taken = false;
};

using ContactsOnce = MannequinTest;

TEST_F(ContactsOnce, RandomDragsRefuseAsTheDragStepAsFirstWritten) {
  LoggedFigure other((std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
  ASSERT_NE(other.root, nullptr);
  Tangle(*figure, 5);
  Tangle(other, 5);
  figure->tool.limitsEnabled = false;
  PlainContactRules(figure->tool.step);
  ReferenceDrag reference(other.root);
  PoseStep& step = figure->tool.step;
  const char* names[] = {"elbow_ball_l", "shoulder_ball_l", "knee_ball_r"};
  std::mt19937 random(17);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int accepted = 0, refused = 0, unchanged = 0, sameNodeAgain = 0, undone = 0;
  const char* last = nullptr;
  for (int drag = 0; drag < 80; ++drag) {
    const char* name = names[random() % 3];
    SCOPED_TRACE(std::string("drag ") + std::to_string(drag) + " of " + name);
    sameNodeAgain += last == name;
    last = name;
    Branch* node = Node(name);
    Branch* twin = FindNodeByName(other.tool.Nodes(), name);
    ASSERT_NE(twin, nullptr);
    if (random() % 2 == 0 && figure->tool.Undo()) {
      // The last drag taken back, which no drag step sees: the reference takes the same pose.
      ++undone;
      const std::vector<Branch*>& mineNodes = figure->tool.Nodes();
      const std::vector<Branch*>& theirNodes = other.tool.Nodes();
      for (size_t n = 0; n < mineNodes.size(); ++n) {
        MatrixCopy(mineNodes[n]->local, theirNodes[n]->local);
        theirNodes[n]->dirty = true;
      }
      other.root->UpdateMatrices();
    }
    if (random() % 8 == 0) {
      // The collision switch, twice: the contacts are found afresh.
      step.ClearContacts();
      reference.Release();
    }
    std::string firstLine;
    CapturedOutput captured;
    step.DragStep(node);
    const int steps = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < steps; ++i) {
      node->UpdateMatrices();
      float world[16], turned[16];
      MatrixCopy(node->GetMatrix(), world);
      const int kind = static_cast<int>(random() % 4);
      if (kind == 0) {
        // Where it is already: the step changes nothing.
        MatrixCopy(world, turned);
        ++unchanged;
      } else {
        const V3D axis = Normalize(V3D{unit(random), unit(random), unit(random)});
        // Small turns keep the contacts, larger ones part some or press into new parts.
        const float angle = (kind == 3 ? 0.8f : kind == 2 ? 0.25f : 0.03f) * unit(random);
        float turn[16];
        PosingRotation(axis, std::cos(angle), std::sin(angle), turn);
        RotateAboutPivot(turn, world, Translation(world), turned);
      }
      const bool mine = step.TryWorld(node, turned, true);
      CollisionPair pair{};
      const bool theirs = reference.Step(twin, turned, &pair);
      ASSERT_EQ(mine, theirs) << "step " << i;
      if (!theirs && firstLine.empty()) {
        firstLine = std::string("collisione del \"") + NameOf(pair.owner) + "\" con il \"" +
                    NameOf(pair.volume) + "\"\n";
      }
      (mine ? accepted : refused) += 1;
      const Locals a = LocalsOf(*figure), b = LocalsOf(other);
      for (size_t n = 0; n < a.size(); ++n) {
        ASSERT_EQ(std::memcmp(a[n].data(), b[n].data(), sizeof a[n]), 0)
            << "step " << i << " " << NodeName(figure->tool.Nodes()[n]);
      }
    }
    figure->tool.EndDrag();
    step.ReleaseButton();
    reference.Release();
    const std::string output = captured.Take();
    // The drag's first refused step prints its pair; the release counts the refused steps.
    EXPECT_EQ(output.substr(0, firstLine.size()), firstLine);
    EXPECT_EQ(output.find("collisione"), firstLine.empty() ? std::string::npos : 0);
  }
  // The sequence saw every kind of step.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(unchanged, 0);
  EXPECT_GT(sameNodeAgain, 0);
  EXPECT_GT(undone, 0);
}

}  // namespace

namespace {

// A part in contact: a drag whose accepted step parts a contact, taken back by undo, then a
// new drag of the same part by a tiny turn. The contact is back with the pose before the
// undone drag, so the tiny turn keeps a known contact and passes: the set the undone drag's
// test left is not the pose's.
TEST_F(ContactsOnce, ADragAfterAnUndoStartsFromThePosesContacts) {
  Tangle(*figure, 5);
  figure->tool.limitsEnabled = false;
  PoseStep& step = figure->tool.step;
  Branch* root = figure->root;
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const auto turned = [&](Branch* node, float size, float* out) {
    node->UpdateMatrices();
    float world[16], turn[16];
    MatrixCopy(node->GetMatrix(), world);
    const V3D axis = Normalize(V3D{unit(random), unit(random), unit(random)});
    const float angle = size * unit(random);
    PosingRotation(axis, std::cos(angle), std::sin(angle), turn);
    RotateAboutPivot(turn, world, Translation(world), out);
  };
  CapturedOutput captured;
  Branch* parted = nullptr;
  for (Branch* node : figure->tool.Nodes()) {
    if (node == root || ReferencePairs(node, root, {}, PairScope::kAll, false).empty()) continue;
    for (int attempt = 0; attempt < 20 && !parted; ++attempt) {
      const std::vector<CollisionPair> before = ReferencePairs(node, root, {}, PairScope::kAll, false);
      float world[16];
      turned(node, 0.3f, world);
      step.DragStep(node);
      const bool accepted = step.TryWorld(node, world, true);
      figure->tool.EndDrag();
      step.ReleaseButton();
      if (!accepted || ReferencePairs(node, root, {}, PairScope::kAll, false).size() >= before.size()) continue;
      parted = node;
      ASSERT_TRUE(figure->tool.Undo());
      ASSERT_EQ(ReferencePairs(node, root, {}, PairScope::kAll, false), before);
    }
    if (parted) break;
  }
  ASSERT_NE(parted, nullptr) << "no turn parted a contact";
  float tiny[16];
  turned(parted, 1e-5f, tiny);
  step.DragStep(parted);
  EXPECT_TRUE(step.TryWorld(parted, tiny, true)) << NodeName(parted);
  figure->tool.EndDrag();
  step.ReleaseButton();
}

}  // namespace
