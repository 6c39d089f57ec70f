// Two mannequins in one process: each is posed and undone on its own, and the one end marker
// hangs below whichever figure's part is dragged.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Model.h"
#include "figure/NodeNames.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "view/Matrix.h"

namespace {



// Compares byte for byte with no tolerance, so an undo or redo passes only when it brings back the
// exact bits. Lists of different length are unequal, which also keeps the loop from indexing past
// the end of b.
bool SameLocals(const Locals& a, const Locals& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(a[i].data(), b[i].data(), sizeof a[i]) != 0) return false;
  }
  return true;
}

// The process's end marker for the test's time, when no other test made it.
class EndMarkerScope {
 public:
  // made records whether endMarker was null on entry. Only then does the destructor destroy the
  // marker, so one that already existed outlives the test.
  EndMarkerScope() : made(!endMarker) {
    if (made) CreateEndMarker(0.3f);
  }
  ~EndMarkerScope() {
    if (made) DestroyEndMarker();
  }

 private:
  bool made;
};

class TwoFigures : public testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml";
    first = new LoggedFigure(path.c_str());
    second = new LoggedFigure(path.c_str());
    ASSERT_NE(first->root, nullptr);
    ASSERT_NE(second->root, nullptr);
  }
  void TearDown() override {
    delete first;
    delete second;
  }
  // A missing name fails the test but still returns null, since gtest's ASSERT macros can't be
  // used in a function that returns a value.
  static Branch* Node(XMLHierarchy* figure, const char* name) {
    Branch* node = FindNodeByName(figure->tool.Nodes(), name);
    EXPECT_NE(node, nullptr) << name;
    return node;
  }
  EndMarkerScope marker;  // made before the figures and gone after them
  XMLHierarchy* first = nullptr;   // owned
  XMLHierarchy* second = nullptr;  // owned
};

TEST_F(TwoFigures, EachIsPosedAndUndoneOnItsOwn) {
  const Locals rest = LocalsOf(*first);
  ASSERT_TRUE(SameLocals(rest, LocalsOf(*second)));
  const float elbow[3] = {0.0f, 0.0f, 40.0f};
  const float otherElbow[3] = {0.0f, 0.0f, 20.0f};
  // Different joints and different angles, so the two posed states can't match by chance. EndTurn
  // closes the turn as one history step, which the counts below rely on.
  ASSERT_TRUE(first->TurnStep(Node(first, "elbow_ball_l"), elbow));
  first->EndTurn();
  ASSERT_TRUE(second->TurnStep(Node(second, "elbow_ball_r"), otherElbow));
  second->EndTurn();
  const Locals firstPosed = LocalsOf(*first), secondPosed = LocalsOf(*second);
  EXPECT_FALSE(SameLocals(firstPosed, rest));
  EXPECT_FALSE(SameLocals(secondPosed, rest));
  EXPECT_FALSE(SameLocals(firstPosed, secondPosed));

  ASSERT_TRUE(first->Undo());
  EXPECT_TRUE(SameLocals(LocalsOf(*first), rest));
  EXPECT_TRUE(SameLocals(LocalsOf(*second), secondPosed));
  // The undone step has moved from first's undo side to its redo side (0 and 1), while second
  // still has its own step to undo (1 and 0).
  EXPECT_EQ(first->tool.history.UndoSteps(), 0u);
  EXPECT_EQ(first->tool.history.RedoSteps(), 1u);
  EXPECT_EQ(second->tool.history.UndoSteps(), 1u);
  EXPECT_EQ(second->tool.history.RedoSteps(), 0u);

  ASSERT_TRUE(second->Undo());
  EXPECT_TRUE(SameLocals(LocalsOf(*second), rest));
  ASSERT_TRUE(first->Redo());
  EXPECT_TRUE(SameLocals(LocalsOf(*first), firstPosed));
  EXPECT_TRUE(SameLocals(LocalsOf(*second), rest));
}

TEST_F(TwoFigures, TheEndMarkerFollowsTheDraggedFigure) {
  // A part without children carries the marker at its end.
  Branch* tip = nullptr;
  for (Branch* node : first->tool.Nodes()) {
    // A zero length would put the part's end on its pivot, and the position check below couldn't
    // tell the two apart.
    if (!node->FirstChild() && node->GetMatrix() && node->length > 0.0f) {
      tip = node;
      break;
    }
  }
  ASSERT_NE(tip, nullptr);
  Branch* twin = Node(second, NodeName(tip));
  ASSERT_NE(endMarker, nullptr);
  Camera camera = MakeCamera({40, 0, 8}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  camera.xScale = camera.yScale = 4.0f;
  for (XMLHierarchy* figure : {first, second}) figure->SetView(&camera, 200, 200);

  first->SetSelection(tip);
  EXPECT_EQ(endMarker->parent, tip);
  second->SetSelection(twin);
  EXPECT_EQ(endMarker->parent, twin);

  struct Row {
    const char* name;
    XMLHierarchy* figure;
    Branch* dragged;
  };
  // Selection left the marker on twin, and no row selects again. Each MoveEnd must therefore fetch
  // the marker from the other figure by itself, the last row taking it back to tip.
  const Row rows[] = {{"first", first, tip}, {"second", second, twin}, {"first again", first, tip}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.figure->MoveEnd({0.1f, 0.3f});
    EXPECT_EQ(endMarker->parent, row.dragged);
    // Brings the world matrices up to date after the drag, before the end and the marker are read
    // from them.
    row.dragged->UpdateMatrices();
    // The end lies length units against direction in the part's own space, hence the minus sign.
    const V3D end = TransformPoint(row.dragged->GetMatrix(), row.dragged->direction * -row.dragged->length);
    const V3D marker = Translation(endMarker->GetMatrix());
    EXPECT_NEAR(marker.x, end.x, 1e-4f);
    EXPECT_NEAR(marker.y, end.y, 1e-4f);
    EXPECT_NEAR(marker.z, end.z, 1e-4f);
  }
}

}  // namespace
