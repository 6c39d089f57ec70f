// The pose step on the mannequin: the contacts of a part are those of its parent's set that
// lie in it, and a series of IK and ordinary drag steps with pins and collisions gives the
// same poses, refusals and pairs as a reference step that keeps every local and learns the
// contacts before a step by taking the step back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "figure/Branch.h"
#include "figure/Collision.h"
#include "figure/ContactSet.h"
#include "hierarchy/XMLHierarchy.h"
#include "posing/PoseStep.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "view/Matrix.h"

namespace {

std::string MannequinFile(const char* name) {
  return std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/" + name;
}

std::vector<std::pair<const void*, const void*>> Sorted(const std::vector<CollisionPair>& pairs) {
  std::vector<std::pair<const void*, const void*>> sorted;
  for (const CollisionPair& pair : pairs) sorted.push_back({pair.owner, pair.volume});
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

using PosingStep = MannequinTest;

TEST_F(PosingStep, APartsContactsAreItsParentsThatLieInIt) {
  size_t pairsSeen = 0;
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    figure->ResetAll();
    Tangle(*figure, seed);
    Branch* root = figure->root;
    root->UpdateMatrices();
    for (Branch* node : figure->tool.Nodes()) {
      if (!node->parent) continue;
      SCOPED_TRACE(NodeName(node) ? NodeName(node) : "");
      const std::vector<CollisionPair> own =
          FindCollisionPairs(node, root, {}, PairScope::kAll, false);
      const std::vector<CollisionPair> parents =
          FindCollisionPairs(node->parent, root, {}, PairScope::kAll, false);
      EXPECT_EQ(Sorted(PairsOfSubtree(node, parents)), Sorted(own));
      pairsSeen += own.size();
    }
  }
  EXPECT_GT(pairsSeen, 0u);
}


// The pose step as it was: every local kept before a step, and each newly tested part's
// contacts taken by putting the pose before the step back and then the step again.
class ReferenceStep {
 public:
  explicit ReferenceStep(XMLHierarchy& figure) : figure(figure), tool(figure.tool) {}

  bool IkStep(Branch* node, V3D target, CollisionPair* refused) {
    Keep(&before);
    node->UpdateMatrices();
    float orientation[16];
    MatrixCopy(node->GetMatrix(), orientation);
    tool.solver.Reach(node, target, orientation, tool.limitsEnabled);
    return Settle(node, refused, nullptr);
  }
  bool WorldStep(Branch* node, const float* world, CollisionPair* refused) {
    if (!contacts.CapturedFor(node)) contacts.Capture(node, figure.root);
    Keep(&before);
    float kept[16];
    MatrixCopy(node->local, kept);
    node->SetWorldMatrix(world);
    if (tool.limitsEnabled) tool.solver.Clamp(node);
    if (contacts.Refuses(node, figure.root, refused)) {
      MatrixCopy(kept, node->local);
      node->dirty = true;
      return false;
    }
    if (!Settle(node, refused, node)) {
      contacts.Clear();
      return false;
    }
    return true;
  }
  // A change of several nodes' locals, made by change, as one step.
  bool ChangeStep(const std::function<void()>& change, CollisionPair* refused) {
    Keep(&before);
    change();
    return Settle(nullptr, refused, nullptr);
  }
  void EndDrag() {
    carried.clear();
    contacts.Clear();
  }

 private:
  void Keep(Locals* kept) const {
    kept->clear();
    for (Branch* node : tool.Nodes()) {
      std::array<float, 16> local;
      MatrixCopy(node->local, local.data());
      kept->push_back(local);
    }
  }
  void Restore(const Locals& kept) {
    const std::vector<Branch*>& nodes = tool.Nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (std::memcmp(kept[i].data(), nodes[i]->local, sizeof nodes[i]->local) == 0) continue;
      MatrixCopy(kept[i].data(), nodes[i]->local);
      nodes[i]->dirty = true;
    }
    figure.root->UpdateMatrices();
  }
  bool Settle(Branch* moved, CollisionPair* refused, const Branch* tested) {
    figure.root->UpdateMatrices();
    if (moved && tool.pins.Has(moved)) tool.pins.Follow(moved);
    tool.pins.Solve(tool.solver, tool.limitsEnabled, moved);
    if (!Collides(tested, refused)) return true;
    Restore(before);
    if (moved && tool.pins.Has(moved)) tool.pins.Follow(moved);
    return false;
  }
  bool Collides(const Branch* tested, CollisionPair* pair) {
    const std::vector<Branch*>& nodes = tool.Nodes();
    std::vector<Branch*> tops;
    for (size_t i = 0; i < nodes.size(); ++i) {
      Branch* node = nodes[i];
      if (node == figure.root || node == tested) continue;
      if (!tops.empty()) {
        Branch* up = node->parent;
        while (up && up != tops.back()) up = up->parent;
        if (up) continue;
      }
      if (std::memcmp(before[i].data(), node->local, sizeof node->local) != 0) tops.push_back(node);
    }
    if (tops.empty()) return false;
    std::vector<Branch*> fresh;
    for (Branch* top : tops) {
      if (!carried[top].CapturedFor(top)) fresh.push_back(top);
    }
    if (!fresh.empty()) {
      Locals after;
      Keep(&after);
      Restore(before);
      for (Branch* top : fresh) carried[top].Capture(top, figure.root);
      Restore(after);
    }
    for (Branch* top : tops) {
      if (carried[top].Refuses(top, figure.root, pair)) {
        carried.clear();
        return true;
      }
    }
    return false;
  }

  XMLHierarchy& figure;
  PoseTool& tool;
  Locals before;
  std::unordered_map<Branch*, ContactSet> carried;
  ContactSet contacts;
};


V3D PivotOf(Branch* node) {
  node->UpdateMatrices();
  return Translation(node->GetMatrix());
}

// Two mannequins, one posed through PoseStep and one through the reference, with the right
// hand and the left foot pinned and the limits on.
class StepAgainstReference : public MannequinTest {
 protected:
  void SetUp() override {
    MannequinTest::SetUp();
    other = new LoggedFigure(MannequinFile("Karvel.xml").c_str());
    ASSERT_NE(other->root, nullptr);
    PlainContactRules(figure->tool.step);
    for (XMLHierarchy* each : {figure, other}) {
      Tangle(*each, 5);
      each->tool.limitsEnabled = true;
      for (const char* name : {"wrist_ball_r", "ankle_ball_l"}) {
        ASSERT_TRUE(each->tool.pins.Toggle(FindNodeByName(each->tool.Nodes(), name)));
      }
    }
  }
  void TearDown() override {
    delete other;
    MannequinTest::TearDown();
  }
  Branch* Twin(Branch* node) { return FindNodeByName(other->tool.Nodes(), NodeName(node)); }
  // pair and twinPair: the refused pairs, when the step tells them.
  void ExpectSame(const char* what, int step, bool accepted, bool twinAccepted,
                  const CollisionPair* pair, const CollisionPair* twinPair) {
    SCOPED_TRACE(std::string(what) + " step " + std::to_string(step));
    ASSERT_EQ(accepted, twinAccepted);
    if (!accepted && pair) {
      EXPECT_STREQ(NameOf(pair->owner), NameOf(twinPair->owner));
      EXPECT_STREQ(NameOf(pair->volume), NameOf(twinPair->volume));
    }
    const Locals mine = LocalsOf(*figure), theirs = LocalsOf(*other);
    for (size_t i = 0; i < mine.size(); ++i) {
      ASSERT_EQ(std::memcmp(mine[i].data(), theirs[i].data(), sizeof mine[i]), 0)
          << NodeName(figure->tool.Nodes()[i]);
    }
  }
  XMLHierarchy* other = nullptr;  // owned
};

TEST_F(StepAgainstReference, DragsWithPinsAndCollisionsMatchStepForStep) {
  ReferenceStep reference(*other);
  PoseStep& step = figure->tool.step;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int refused = 0, accepted = 0;
  const Locals start = LocalsOf(*figure);
  // The tangle leaves parts in contact: the steps start from sets with pairs in them.
  ASSERT_FALSE(FindCollisionPairs(figure->root, figure->root, {}, PairScope::kAll, false).empty());

  // An IK drag of the left hand toward random points around the chest, some inside the body.
  Branch* hand = Node("wrist_ball_l");
  const std::vector<Branch*>& chain = figure->tool.solver.Chain(hand);
  ASSERT_FALSE(chain.empty());
  std::vector<Branch*> moves = chain;
  moves.push_back(hand);
  const V3D chest = PivotOf(Node("chest_ball"));
  const float reach = Length(PivotOf(hand) - PivotOf(chain.front()));
  figure->tool.DragStep(hand);
  for (int i = 0; i < 40; ++i) {
    const V3D target = chest + V3D{unit(random), unit(random), unit(random)} * reach;
    step.Begin(moves, true);
    hand->UpdateMatrices();
    float orientation[16];
    MatrixCopy(hand->GetMatrix(), orientation);
    figure->tool.solver.Reach(hand, target, orientation, true);
    CollisionPair pair{}, twinPair{};
    const bool mine = step.Settle(hand, true, &pair);
    const bool theirs = reference.IkStep(Twin(hand), target, &twinPair);
    ExpectSame("ik", i, mine, theirs, &pair, &twinPair);
    (mine ? accepted : refused) += 1;
  }
  figure->tool.EndDrag();
  reference.EndDrag();
  // The whole drag is one undo step back to where it began.
  ASSERT_TRUE(figure->tool.Undo());
  const Locals undone = LocalsOf(*figure);
  for (size_t i = 0; i < start.size(); ++i) {
    EXPECT_EQ(std::memcmp(start[i].data(), undone[i].data(), sizeof start[i]), 0);
  }
  ASSERT_TRUE(figure->tool.Redo());

  // Ordinary drag steps of the chest: the pinned hand's chain turns below the tested node.
  Branch* waist = Node("chest_ball");
  figure->tool.DragStep(waist);
  for (int i = 0; i < 40; ++i) {
    const V3D axis = Normalize(V3D{unit(random), unit(random), unit(random)});
    const float angle = 0.15f * unit(random);
    waist->UpdateMatrices();
    float world[16], turn[16], turned[16];
    MatrixCopy(waist->GetMatrix(), world);
    PosingRotation(axis, std::cos(angle), std::sin(angle), turn);
    RotateAboutPivot(turn, world, Translation(world), turned);
    const size_t before = step.refusals.Count();
    const bool mine = step.TryWorld(waist, turned, true);
    CollisionPair twinPair{};
    const bool theirs = reference.WorldStep(Twin(waist), turned, &twinPair);
    EXPECT_EQ(step.refusals.Count(), before + (mine ? 0 : 1));
    ExpectSame("chest", i, mine, theirs, nullptr, nullptr);
    (mine ? accepted : refused) += 1;
  }
  figure->tool.EndDrag();
  // Both kinds of step happened, so the comparison saw refusals as well as passes.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}

}  // namespace

namespace {

// shoulder ── elbow: a drag whose first step turns the shoulder and whose second turns only the
// elbow, in a pose where the elbow's parts already press into others. The elbow's contacts at
// the second step are those of the pose before it, which the first step's test left.
TEST_F(StepAgainstReference, APartFirstTurnedLaterStartsFromThePoseBeforeItsStep) {
  ReferenceStep reference(*other);
  PoseStep& step = figure->tool.step;
  Branch* shoulder = Node("shoulder_ball_l");
  Branch* elbow = Node("elbow_ball_l");
  // The first tangle that presses the forearm into another part; no pins.
  unsigned seed = 1;
  for (;; ++seed) {
    ASSERT_LT(seed, 100u);
    for (XMLHierarchy* each : {figure, other}) {
      each->tool.pins.Clear();
      each->ResetAll();
      Tangle(*each, seed);
    }
    if (!FindCollisionPairs(elbow, figure->root, {}, PairScope::kAll, false).empty()) break;
  }
  struct Turn {
    const char* node;
    float angle;
  };
  // Turns small enough to keep every contact and make none.
  const Turn turns[] = {{"shoulder_ball_l", 1e-4f}, {"elbow_ball_l", 1e-4f},
                        {"elbow_ball_l", -2e-4f}, {"shoulder_ball_l", -1e-4f}};
  figure->tool.DragStep(shoulder);
  int index = 0;
  for (const Turn& turn : turns) {
    step.Begin({shoulder, elbow}, true);
    TurnAboutPivot(Node(turn.node), kAxisY, turn.angle);
    CollisionPair pair{}, twinPair{};
    const bool mine = step.Settle(nullptr, true, &pair);
    const bool theirs = reference.ChangeStep(
        [&] { TurnAboutPivot(FindNodeByName(other->tool.Nodes(), turn.node), kAxisY, turn.angle); },
        &twinPair);
    ExpectSame(turn.node, index++, mine, theirs, &pair, &twinPair);
    EXPECT_TRUE(mine);
  }
  figure->tool.EndDrag();
  reference.EndDrag();

  // A new drag whose first step is refused: the next step starts from the pose before it.
  const V3D axes[] = {kAxisX, kAxisY, kAxisZ, -kAxisX, -kAxisY, -kAxisZ};
  figure->tool.DragStep(elbow);
  bool refusedOnce = false;
  for (const V3D& axis : axes) {
    for (float angle : {2.5f, 1e-4f}) {
      step.Begin({shoulder, elbow}, true);
      TurnAboutPivot(elbow, axis, angle);
      CollisionPair pair{}, twinPair{};
      const bool mine = step.Settle(nullptr, true, &pair);
      const bool theirs = reference.ChangeStep(
          [&] { TurnAboutPivot(FindNodeByName(other->tool.Nodes(), "elbow_ball_l"), axis, angle); },
          &twinPair);
      ExpectSame("elbow", index++, mine, theirs, &pair, &twinPair);
      if (angle < 1.0f) {
        EXPECT_TRUE(mine);
      }
      refusedOnce = refusedOnce || !mine;
    }
  }
  figure->tool.EndDrag();
  EXPECT_TRUE(refusedOnce);
}

}  // namespace
