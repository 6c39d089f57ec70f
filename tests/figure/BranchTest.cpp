// The figure tree: set-up numbers, visiting order, selection marks and the end marker, pose
// propagation through dirty flags, the current box, picking, and parts without a mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "support/FigureMeshes.h"
#include "figure/Group.h"
#include "figure/Model.h"
#include "figure/OutlineRender.h"
#include "support/Approx.h"
#include "support/LogCollector.h"
#include "view/Matrix.h"

namespace {

// A box-shaped part centred on centre with half-size half.
DynamicMesh* PartMesh(V3D centre, float half = 0.5f, const char* name = "") {
  // One half-size serves all three axes, so the middle of the box is centre itself, and that is
  // where Setup puts the pivot. PartMesh({1, 5, 3}) spans (0.5, 4.5, 2.5) to (1.5, 5.5, 3.5).
  return MakeBoxMesh(centre - V3D{half, half, half}, centre + V3D{half, half, half}, name);
}

// Links the new node both ways, upward through parent and downward through the child list. With a
// null parent the node is a root that the caller has to delete; the tests delete only the root of
// a tree.
Model* AddModel(Branch* parent, const char* name, DynamicMesh* mesh) {
  Model* model = new Model();
  model->Set(name, mesh);
  if (parent) {
    model->parent = parent;
    parent->Children().Add(model);
  }
  return model;
}

Group* AddGroup(Branch* parent) {
  Group* group = new Group();
  if (parent) {
    group->parent = parent;
    parent->Children().Add(group);
  }
  return group;
}

// The centre member is simply the first in the list, so it may be added after the others: "other"
// and then "centre" with centre = true gives the order centre, other. The tests rely on this when
// they read Members().first.
void AddMember(Group* group, const char* name, DynamicMesh* mesh, bool centre = false) {
  Leaf leaf;
  leaf.Set(name, mesh);
  if (centre) {
    group->Members().AddFirst(leaf);
  } else {
    group->Members().Add(leaf);
  }
}

std::vector<std::string> VisitedNames(Branch* node) {
  class Names : public Branch::LeafFunc {
   public:
    void operator()(Leaf& leaf) override { names.push_back(leaf.name ? leaf.name : "(null)"); }
    std::vector<std::string> names;
  };
  Names names;
  node->ForEachLeaf(names);
  return names.names;
}

// A turn by angle about z, then a move by t.
void TurnAndMove(float angle, V3D t, float* m) {
  // MatrixTranslation fills all sixteen values, so it has to come before the turn is written over
  // the upper left corner. Columns are stored one after another: an angle of 0.5 gives m[0] = m[5]
  // = 0.878, m[1] = 0.479 and m[4] = -0.479, which turns x towards y.
  MatrixTranslation(t, m);
  m[0] = m[5] = std::cos(angle);
  m[1] = std::sin(angle);
  m[4] = -m[1];
}

// Every test that makes an end marker leaves none behind.
class FigureTree : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too. The marker is a global and CreateEndMarker keeps an existing
  // one, so a leftover would give the next test a marker of the wrong size. It is also called when
  // no marker exists. Tests that hang the marker on a node deselect that node before deleting the
  // tree.
  void TearDown() override { DestroyEndMarker(); }
};

}  // namespace

TEST_F(FigureTree, SetupGivesPivotsLocalMatricesAndAxis) {
  // root (0,0,0)-(2,4,6), pivot (1,2,3) ── child pivoted at (1,5,3)
  Model* root = AddModel(nullptr, "root", MakeBoxMesh({0, 0, 0}, {2, 4, 6}));
  Model* child = AddModel(root, "child", PartMesh({1, 5, 3}));
  root->Setup(nullptr);

  float expected[16];
  MatrixTranslation({1, 2, 3}, expected);
  ExpectMatrixNear(root->local, expected);
  ExpectMatrixNear(root->GetMatrix(), expected);
  // The stored box is relative to the pivot: (0,0,0)-(2,4,6) less the pivot (1,2,3).
  ExpectNear(root->box.min, {-1, -2, -3});
  ExpectNear(root->box.max, {1, 2, 3});
  // A child's local matrix is relative to its parent's pivot: (1,5,3) - (1,2,3) = (0,3,0).
  MatrixTranslation({0, 3, 0}, expected);
  ExpectMatrixNear(child->local, expected);
  ExpectNear(Translation(child->GetMatrix()), {1, 5, 3});
  // The axis runs from the first child's pivot back to the node's own: (1,2,3) - (1,5,3) =
  // (0,-3,0), so the length is 3 and the unit direction (0,-1,0).
  ExpectNear(root->direction, {0, -1, 0});
  EXPECT_NEAR(root->length, 3.0f, kTestTolerance);
  // A childless node keeps the axis it was given.
  EXPECT_EQ(child->direction, kZero);
  EXPECT_EQ(child->length, 0.0f);
  EXPECT_FALSE(root->dirty);
  EXPECT_FALSE(child->dirty);
  // Setup re-centred the meshes without moving them.
  Box3 world = root->GetBox(false);
  ExpectNear(world.min, {0, 0, 0});
  ExpectNear(world.max, {2, 4, 6});
  ASSERT_NE(root->outline, nullptr);
  // A box has twelve edges; the diagonals that split its sides into triangles are not outline
  // lines.
  EXPECT_EQ(root->outline->lines.Count(), 12);
  delete root;
}

TEST_F(FigureTree, FirstChildOnThePivotGivesNoAxis) {
  Model* root = AddModel(nullptr, "root", PartMesh({1, 1, 1}));
  AddModel(root, "ball", PartMesh({1, 1, 1}, 0.1f));
  // A non-zero value beforehand, so that the zero found afterwards must have been written by
  // Setup. The two pivots coincide, and a vector of length zero cannot be scaled to a unit
  // direction.
  root->direction = {0, 0, 1};
  root->Setup(nullptr);
  EXPECT_EQ(root->direction, kZero);
  EXPECT_EQ(root->length, 0.0f);
  delete root;
}

TEST_F(FigureTree, SetupLogsEveryPartInTreeOrder) {
  Model* root = AddModel(nullptr, "root", PartMesh({0, 0, 0}, 0.5f, "pelvis"));
  Group* group = AddGroup(root);
  AddMember(group, "b", PartMesh({0, 0, 2}, 0.5f, "arm"));
  // Added after "arm" but logged before it, because the centre member goes to the front of the
  // list. The log shows the mesh names, not the part names "a" and "b".
  AddMember(group, "a", PartMesh({0, 0, 3}, 0.5f, "elbow"), true);
  AddModel(root, "c", PartMesh({0, 2, 0}, 0.5f, "leg"));
  LogCollector log;
  root->Setup(&log);
  const std::vector<std::string> expected = {
      "creating line list for \"pelvis\"...", "creating line list for \"elbow\"...",
      "creating line list for \"arm\"...", "creating line list for \"leg\"..."};
  EXPECT_EQ(log.Lines(), expected);
  // Both members turn about the centre member's pivot.
  ExpectNear(Translation(group->GetMatrix()), {0, 0, 3});
  // The arm's own middle is at (0,0,2); its matrix still carries the (0,0,3) of the centre member.
  ExpectNear(Translation(group->Members().last->value.GetMatrix()), {0, 0, 3});
  delete root;
}

TEST_F(FigureTree, SetReplacesTheName) {
  Leaf leaf;
  DynamicMesh* mesh = PartMesh({0, 0, 0});
  leaf.Set("first", mesh);
  // The mesh is the one the leaf already holds, so only the name differs between the two calls,
  // and the box must still fit the mesh afterwards.
  leaf.Set("second", mesh);
  EXPECT_STREQ(leaf.name, "second");
  ExpectNear(leaf.box.min, {-0.5f, -0.5f, -0.5f});
  leaf.Release();  // under LeakSanitizer the first name must already be gone
  EXPECT_EQ(leaf.name, nullptr);
  EXPECT_EQ(leaf.mesh, nullptr);
}

TEST_F(FigureTree, ForEachLeafVisitsOwnPartsThenChildrenThenTheMarker) {
  // root ── A (carries the marker)
  //      └─ B ── E
  Model* root = AddModel(nullptr, "root", PartMesh({0, 0, 0}));
  Model* a = AddModel(root, "A", PartMesh({2, 0, 0}));
  Model* b = AddModel(root, "B", PartMesh({0, 2, 0}));
  AddModel(b, "E", PartMesh({0, 4, 0}));
  root->Setup(nullptr);
  CreateEndMarker(0.1f);
  // A has no children, so selecting it hangs the marker below it. The marker is then visited as
  // A's child, before A's sibling B.
  a->Select(true);
  EXPECT_EQ(VisitedNames(root), (std::vector<std::string>{"root", "A", "dummy", "B", "E"}));
  a->Select(false);
  EXPECT_EQ(VisitedNames(root), (std::vector<std::string>{"root", "A", "B", "E"}));

  // A group visits every member, the centre member first, before any child.
  Group* group = AddGroup(nullptr);
  AddMember(group, "m1", PartMesh({0, 0, 0}));
  AddMember(group, "m2", PartMesh({1, 0, 0}));
  AddMember(group, "centre", PartMesh({2, 0, 0}), true);
  AddModel(group, "child", PartMesh({3, 0, 0}));
  group->Setup(nullptr);
  EXPECT_EQ(VisitedNames(group), (std::vector<std::string>{"centre", "m1", "m2", "child"}));
  delete group;
  delete root;
}

TEST_F(FigureTree, SelectMarksPartsAndHighlightsTheFirstChildOnly) {
  // root ── G (centre, other) ── H
  //      └─ C
  Model* root = AddModel(nullptr, "root", PartMesh({0, 0, 0}));
  Group* g = AddGroup(root);
  AddMember(g, "other", PartMesh({2, 1, 0}));
  AddMember(g, "centre", PartMesh({2, 0, 0}), true);
  Model* h = AddModel(g, "H", PartMesh({2, 2, 0}));
  Model* c = AddModel(root, "C", PartMesh({0, 2, 0}));
  root->Setup(nullptr);
  CreateEndMarker(0.1f);
  Leaf& centre = g->Members().first->value;
  Leaf& other = g->Members().last->value;

  // A node with children highlights its first child instead of taking the marker. Here that child
  // is the group G, of which only the centre member lights up.
  root->Select(true);
  EXPECT_TRUE(root->selected);
  EXPECT_TRUE(centre.highlighted);
  EXPECT_FALSE(other.highlighted);
  EXPECT_FALSE(c->highlighted);
  EXPECT_FALSE(root->hasEndMarker);
  root->Select(false);
  EXPECT_FALSE(root->selected);
  EXPECT_FALSE(centre.highlighted);

  // Selection marks every member of a group, whereas highlighting, as checked further down,
  // reaches the centre member alone.
  g->Select(true);
  EXPECT_TRUE(centre.selected);
  EXPECT_TRUE(other.selected);
  EXPECT_TRUE(h->highlighted);
  EXPECT_FALSE(g->hasEndMarker);
  g->Select(false);
  EXPECT_FALSE(centre.selected || other.selected || h->highlighted);

  g->Highlight(true);
  EXPECT_TRUE(centre.highlighted);
  EXPECT_FALSE(other.highlighted);
  delete root;
}

TEST_F(FigureTree, EndMarkerHangsAtTheEndPointAndFollowsTheNode) {
  Model* root = AddModel(nullptr, "root", PartMesh({0, 0, 0}));
  Model* arm = AddModel(root, "arm", PartMesh({0, 0, 2}));
  root->Setup(nullptr);
  // Set after Setup, which leaves a childless node's axis alone. The end point is pivot -
  // direction * length = (0,0,2) + (0,0,1.5) = (0,0,3.5).
  arm->direction = {0, 0, -1};  // pointing from the end, 1.5 above the pivot, to the pivot
  arm->length = 1.5f;
  CreateEndMarker(0.25f);
  ASSERT_NE(endMarker, nullptr);
  EXPECT_STREQ(endMarker->name, "dummy");
  EXPECT_TRUE(endMarker->highlighted);
  EXPECT_TRUE(endMarker->collision);

  arm->Select(true);
  EXPECT_TRUE(arm->hasEndMarker);
  EXPECT_EQ(endMarker->parent, arm);
  root->Update({0, -10, 0}, kAxisY, 0.1f);
  ExpectNear(Translation(endMarker->GetMatrix()), {0, 0, 3.5f});
  Box3 marker = endMarker->GetBox(false);
  ExpectNear(marker.max, {0.25f, 0.25f, 3.75f}, 1e-3f);

  // Turn the arm a quarter about x at its pivot: the end swings to -y.
  float turn[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 2, 1};
  // The matrix takes z to -y and keeps the pivot at (0,0,2), so the end's offset (0,0,1.5) becomes
  // (0,-1.5,0) and the marker lands at (0,-1.5,2).
  arm->SetWorldMatrix(turn);
  root->Update({0, -10, 0}, kAxisY, 0.1f);
  ExpectNear(Translation(endMarker->GetMatrix()), {0, -1.5f, 2});

  Box3 withMarker;
  root->GetCurrentBox(&withMarker);
  arm->Select(false);
  EXPECT_FALSE(arm->hasEndMarker);
  Box3 without;
  root->GetCurrentBox(&without);
  // The marker reaches down to y = -1.5 - 0.25 = -1.75, while the parts alone, of half-size 0.5,
  // stop at -0.5. The two limits lie between these values.
  EXPECT_LT(withMarker.min.y, -1.6f);
  EXPECT_GT(without.min.y, -0.6f);
  for (const std::string& name : VisitedNames(root)) EXPECT_NE(name, "dummy");
  delete root;
}

TEST_F(FigureTree, CreateEndMarkerTwiceKeepsTheFirst) {
  CreateEndMarker(0.5f);
  Model* first = endMarker;
  // The different size shows which call won: a replaced marker would have a box of half-size 2
  // instead of 0.5.
  CreateEndMarker(2.0f);
  EXPECT_EQ(endMarker, first);
  ExpectNear(endMarker->box.max, {0.5f, 0.5f, 0.5f}, 1e-3f);
  ExpectNear(endMarker->box.min, {-0.5f, -0.5f, -0.5f}, 1e-3f);
  ASSERT_NE(endMarker->outline, nullptr);
  EXPECT_GT(endMarker->outline->lines.Count(), 0);
  DestroyEndMarker();
  EXPECT_EQ(endMarker, nullptr);
}

TEST_F(FigureTree, UpdateMatricesRecomputesOnlyDirtySubtrees) {
  // root ── A ── E
  //      └─ B
  Model* root = AddModel(nullptr, "root", PartMesh({0, 0, 0}));
  Model* a = AddModel(root, "A", PartMesh({0, 0, 2}));
  Model* e = AddModel(a, "E", PartMesh({0, 0, 4}));
  Model* b = AddModel(root, "B", PartMesh({2, 0, 0}));
  root->Setup(nullptr);

  // Marks in the meshes show which world matrices were written.
  float mark[4][16];
  Model* nodes[4] = {root, a, e, b};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 16; ++k) mark[i][k] = 100.0f * i + k;
    // SetMatrix writes the world matrix without setting the dirty flag; otherwise UpdateMatrices
    // would overwrite the marks. Each entry is distinct, for example 305 for entry 5 of B.
    nodes[i]->SetMatrix(mark[i]);
  }
  TurnAndMove(0.5f, {0, 0, 2}, e->local);
  // Writing to local directly does not raise the flag, so it has to be set by hand or the new pose
  // is never propagated.
  e->dirty = true;
  root->UpdateMatrices();
  for (int i : {0, 1, 3}) EXPECT_EQ(std::memcmp(nodes[i]->GetMatrix(), mark[i], sizeof mark[i]), 0) << i;
  float expected[16];
  // A's matrix still holds its marks, so this also shows that E is computed from the parent's
  // stored world matrix, not from a recomputed one. The bitwise comparison needs the same factor
  // order, parent first.
  MatrixMultiply(a->GetMatrix(), e->local, expected);
  EXPECT_EQ(std::memcmp(e->GetMatrix(), expected, sizeof expected), 0);
  for (Model* node : nodes) EXPECT_FALSE(node->dirty);

  // Nothing dirty: nothing is written.
  e->SetMatrix(mark[2]);
  root->UpdateMatrices();
  EXPECT_EQ(std::memcmp(e->GetMatrix(), mark[2], sizeof mark[2]), 0);
  delete root;
}

TEST_F(FigureTree, SetWorldMatrixThenPropagationPlacesTheSubtree) {
  // root ── A ── E
  //            └─ F
  Model* root = AddModel(nullptr, "root", PartMesh({0, 0, 0}));
  Model* a = AddModel(root, "A", PartMesh({1, 0, 2}));
  Model* e = AddModel(a, "E", PartMesh({1, 0, 4}));
  Model* f = AddModel(a, "F", PartMesh({2, 1, 4}));
  root->Setup(nullptr);
  float m[16];
  TurnAndMove(0.7f, {3, -1, 2}, m);
  // Changes local and raises the flag; the world matrices of A and its children are read only
  // after UpdateMatrices has run.
  a->SetWorldMatrix(m);
  EXPECT_TRUE(a->dirty);
  root->UpdateMatrices();
  ExpectMatrixNear(a->GetMatrix(), m);
  for (Model* child : {e, f}) {
    float expected[16];
    MatrixMultiply(m, child->local, expected);
    ExpectMatrixNear(child->GetMatrix(), expected);
  }
  // The inverse follows the matrix.
  float product[16], identity[16];
  MatrixMultiply(a->GetMatrix(), a->GetInverseMatrix(), product);
  MatrixIdentity(identity);
  ExpectMatrixNear(product, identity);

  // At the root, local is the given matrix itself.
  root->SetWorldMatrix(m);
  // There is no parent matrix to divide out, so the copy must be exact and a bitwise comparison is
  // fair.
  EXPECT_EQ(std::memcmp(root->local, m, sizeof m), 0);
  delete root;
}

TEST_F(FigureTree, GetCurrentBoxGrowsTheGivenBox) {
  Model* root = AddModel(nullptr, "root", MakeBoxMesh({0, 0, 0}, {2, 4, 6}));
  AddModel(root, "child", MakeBoxMesh({1, 1, 6}, {3, 2, 7}));
  root->Setup(nullptr);
  // A null box is accepted; the call only has to return.
  root->GetCurrentBox(nullptr);

  Box3 box;
  root->GetCurrentBox(&box);
  ExpectNear(box.min, {0, 0, 0});
  ExpectNear(box.max, {3, 4, 7});

  Box3 grown;
  // Only x = -5 lies outside the figure, so the given box survives in min.x alone and the other
  // sides come from the parts.
  grown.Grow({-5, 1, 1});
  root->GetCurrentBox(&grown);
  ExpectNear(grown.min, {-5, 0, 0});
  ExpectNear(grown.max, {3, 4, 7});
  delete root;
}

TEST_F(FigureTree, PickListsEveryPartUnderTheRayOnceInPreOrder) {
  // root ── G (two members side by side) ── (none)
  //      └─ C
  Model* root = AddModel(nullptr, "root", PartMesh({0.5f, 0.5f, 0.5f}));
  Group* g = AddGroup(root);
  AddMember(g, "g1", PartMesh({2.5f, 0.5f, 0.5f}), true);
  AddMember(g, "g2", PartMesh({4.5f, 0.5f, 0.5f}));
  Model* c = AddModel(root, "C", PartMesh({6.5f, 0.5f, 0.5f}));
  root->Setup(nullptr);
  CreateEndMarker(10.0f);  // large and hanging below C: it is never picked
  c->Select(true);
  root->UpdateMatrices();

  struct Case {
    const char* name;
    V3D origin, direction;
    std::vector<Branch*> hits;
  };
  // Along x the parts cover 0-1 (root), 2-3 and 4-5 (the two members of G) and 6-7 (C). A ray
  // through both members lists G once, and the ray from the far side gives the same order, so hits
  // follow the tree and not the distance.
  const Case cases[] = {
      {"along all parts", {-5, 0.3f, 0.6f}, {1, 0, 0}, {root, g, c}},
      {"from the far side", {10, 0.3f, 0.6f}, {-1, 0, 0}, {root, g, c}},
      {"down through the second member", {4.3f, 0.4f, 5}, {0, 0, -1}, {g}},
      {"down through C", {6.3f, 0.4f, 5}, {0, 0, -1}, {c}},
      {"beside everything", {0, 5, 5}, {1, 0, 0}, {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    MyList<Branch*> hits;
    root->Pick(row.origin, row.direction, hits);
    std::vector<Branch*> listed;
    for (auto* node = hits.first; node; node = node->next) listed.push_back(node->value);
    // The marker sits at C's pivot, as C has no axis, and reaches 10 units out. Even the ray
    // "beside everything" passes through it, so the empty row fails if the marker can be picked.
    EXPECT_EQ(listed, row.hits);
  }
  c->Select(false);
  delete root;
}

TEST_F(FigureTree, PartsWithoutMeshAndGroupsWithoutMembersAreSkipped) {
  // root (no mesh) ── G (no members) ── H (a member without mesh)
  //                └─ C
  Model* root = AddModel(nullptr, "root", nullptr);
  Group* g = AddGroup(root);
  Group* h = AddGroup(g);
  AddMember(h, "lost", nullptr, true);
  Model* c = AddModel(root, "C", PartMesh({1, 2, 3}));
  root->Setup(nullptr);
  CreateEndMarker(0.1f);

  // World matrices live in the mesh, so a node without one has none to give, and neither has a
  // group without members.
  EXPECT_EQ(root->GetMatrix(), nullptr);
  EXPECT_EQ(root->GetInverseMatrix(), nullptr);
  EXPECT_EQ(g->GetMatrix(), nullptr);
  EXPECT_EQ(g->GetInverseMatrix(), nullptr);
  EXPECT_EQ(h->GetMatrix(), nullptr);
  EXPECT_EQ(root->outline, nullptr);
  EXPECT_EQ(VisitedNames(root), (std::vector<std::string>{"C"}));
  ExpectNear(Translation(c->GetMatrix()), {1, 2, 3});
  float expected[16];
  MatrixTranslation({1, 2, 3}, expected);
  // With no matrix above it, C's local matrix is its full world placement.
  ExpectMatrixNear(c->local, expected);

  float m[16];
  TurnAndMove(0.3f, {1, 1, 1}, m);
  // The casts give the initializer list a single element type; Model* and Group* together would
  // not deduce one.
  for (Branch* node : {static_cast<Branch*>(root), static_cast<Branch*>(g), static_cast<Branch*>(h)}) {
    node->SetMatrix(m);
    node->SetWorldMatrix(m);
    node->Highlight(true);
    node->Select(true);
    node->Select(false);
  }
  h->Select(true);  // childless: the marker hangs below a node without a world matrix
  root->Update({0, 0, 10}, -kAxisZ, 0.1f);
  Box3 box;
  root->GetCurrentBox(&box);
  EXPECT_LT(box.max.x, 2.0f);  // C (moved with root) and the marker; nothing of 1e8
  EXPECT_GT(box.min.x, -2.0f);
  MyList<Branch*> hits;
  // The ray runs along x at y = 2.1, z = 3.2, inside the box C got from Setup, (0.5,1.5,2.5) to
  // (1.5,2.5,3.5).
  root->Pick({-10, 2.1f, 3.2f}, {1, 0, 0}, hits);
  // ASSERT rather than EXPECT, because the next lines dereference the first hit.
  ASSERT_NE(hits.first, nullptr);
  EXPECT_EQ(hits.first->value, c);
  EXPECT_EQ(hits.first->next, nullptr);
  h->Select(false);
  delete root;
}
