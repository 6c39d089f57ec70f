// The one builder on hand-written descriptions: the tree it makes and sets up, what it writes
// back into the description, and where the meshes go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Model.h"
#include "mesh/DynamicMesh.h"
#include "model/FigureBuilder.h"
#include "model/FigureDescription.h"
#include "support/Approx.h"
#include "support/FigureMeshes.h"
#include "ui/ProgressLogDialog.h"
#include "view/Box3.h"

namespace {
DynamicMesh* AddBox(FigureDescription* figure, V3D min, V3D max, const char* name) {
  DynamicMesh* mesh = MakeBoxMesh(min, max, name);
  figure->meshes.Add(mesh);
  return mesh;
}

NodeDescription Node(NodeDescription::Kind kind, int parent, std::vector<PartDescription> parts) {
  NodeDescription node;
  node.kind = kind;
  node.parent = parent;
  node.parts = std::move(parts);
  return node;
}

V3D Pivot(Branch* node) {
  const float* world = node->GetMatrix();
  return {world[12], world[13], world[14]};
}

std::vector<DynamicMesh*> Listed(const MyList<DynamicMesh*>& meshes) {
  std::vector<DynamicMesh*> out;
  for (auto* node = meshes.first; node; node = node->next) out.push_back(node->value);
  return out;
}

// a ── g (a group: c, its centre, and b)
//   └─ d (turns about a pivot of its own and has an axis of its own)
// beside a mesh "spare" that no part uses.
TEST(FigureBuilder, MakesAndSetsUpTheTreeTheDescriptionDraws) {
  FigureDescription figure;
  DynamicMesh* a = AddBox(&figure, {0, 0, 0}, {2, 2, 2}, "a");
  DynamicMesh* spare = AddBox(&figure, {0, 0, 8}, {1, 1, 9}, "spare");
  DynamicMesh* b = AddBox(&figure, {4, 0, 0}, {6, 2, 2}, "b");
  DynamicMesh* c = AddBox(&figure, {8, 0, 0}, {10, 2, 2}, "c");
  DynamicMesh* d = AddBox(&figure, {0, 4, 0}, {2, 6, 2}, "d");
  figure.nodes.push_back(Node(NodeDescription::kModel, -1, {{"a", a, false}}));
  figure.nodes.push_back(Node(NodeDescription::kGroup, 0, {{"c", c, true}, {"b", b, false}}));
  figure.nodes.push_back(Node(NodeDescription::kModel, 0, {{"d", d, true}}));
  figure.nodes[2].pivotGiven = true;
  figure.nodes[2].pivot = {0, 4, 0};
  figure.nodes[2].direction = {0, -1, 0};
  figure.nodes[2].length = 2;
  ProgressLogDialog log;
  log.Open("build");
  MyList<DynamicMesh*> meshes;
  FigureBuilder builder(&log);

  Branch* root = builder.Build(&figure, &meshes);

  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->kind, Branch::kModel);
  EXPECT_STREQ(static_cast<Model*>(root)->name, "a");
  EXPECT_EQ(static_cast<Model*>(root)->mesh, a);
  EXPECT_FALSE(static_cast<Model*>(root)->collision);
  ASSERT_EQ(root->Children().Count(), 2);
  Branch* group = root->FirstChild();
  Branch* last = root->Children().last->value;
  ASSERT_EQ(group->kind, Branch::kGroup);
  ASSERT_EQ(last->kind, Branch::kModel);
  EXPECT_EQ(group->parent, root);
  EXPECT_EQ(last->parent, root);
  std::vector<std::string> members;
  std::vector<bool> collisions;
  for (auto* m = static_cast<Group*>(group)->Members().first; m; m = m->next) {
    members.emplace_back(m->value.name);
    collisions.push_back(m->value.collision);
  }
  EXPECT_EQ(members, (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(collisions, (std::vector<bool>{true, false}));
  EXPECT_STREQ(static_cast<Model*>(last)->name, "d");
  EXPECT_EQ(builder.Nodes(), (std::vector<Branch*>{root, group, last}));

  // Set up: a turns about its box's centre and points at its first child; the group turns
  // about its centre member's; d keeps what it was given.
  ExpectNear(Pivot(root), {1, 1, 1});
  ExpectNear(Pivot(group), {9, 1, 1});
  ExpectNear(Pivot(last), {0, 4, 0});
  ExpectNear(root->direction, {-1, 0, 0});
  EXPECT_FLOAT_EQ(root->length, 8);
  ExpectNear(last->direction, {0, -1, 0});
  EXPECT_FLOAT_EQ(last->length, 2);
  // The same values go back into the description for --info and --check.
  for (size_t i = 0; i < figure.nodes.size(); ++i) {
    SCOPED_TRACE(i);
    Branch* node = builder.Nodes()[i];
    EXPECT_EQ(figure.nodes[i].restPivot, Pivot(node));
    EXPECT_EQ(figure.nodes[i].restDirection, node->direction);
    EXPECT_EQ(figure.nodes[i].restLength, node->length);
  }
  // The parts' meshes in reading order; the spare one is gone.
  EXPECT_EQ(Listed(meshes), (std::vector<DynamicMesh*>{a, b, c, d}));
  EXPECT_NE(Listed(meshes)[0], spare);
  EXPECT_EQ(figure.meshes.first, nullptr);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().front(), "Setup hierarchy...");
  EXPECT_EQ(log.Lines().size(), 5u);  // and one outline line per part
  delete root;
}

TEST(FigureBuilder, ADescriptionWithoutNodesGivesNoTreeAndFreesItsMeshes) {
  FigureDescription figure;
  AddBox(&figure, {0, 0, 0}, {1, 1, 1}, "unused");
  ProgressLogDialog log;
  log.Open("build");
  MyList<DynamicMesh*> meshes;
  FigureBuilder builder(&log);
  EXPECT_EQ(builder.Build(&figure, &meshes), nullptr);
  EXPECT_EQ(meshes.first, nullptr);
  EXPECT_EQ(figure.meshes.first, nullptr);
  EXPECT_TRUE(builder.Nodes().empty());
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Setup hierarchy..."});
}

// A file whose z points up and whose x faces the first view: meshes, axes and key points are
// turned alike, so that z becomes the figure's Z. As read, the file's z lies along -Y.
TEST(FigureBuilder, TurnsMeshesAxesAndKeypointsToTheFilesAxes) {
  FigureDescription figure;
  DynamicMesh* mesh = AddBox(&figure, {0, -4, 0}, {1, 0, 1}, "tall");
  figure.nodes.push_back(Node(NodeDescription::kModel, -1, {{"tall", mesh, true}}));
  figure.nodes[0].direction = {0, 1, 0};
  figure.nodes[0].length = 2;
  figure.keypoints.push_back({"top", 0, {0.5f, -4, 0.5f}});
  figure.up = kAxisZ;
  figure.front = kAxisX;
  MyList<DynamicMesh*> meshes;
  FigureBuilder builder(nullptr);
  Branch* root = builder.Build(&figure, &meshes);
  ASSERT_NE(root, nullptr);
  Box3 box;
  mesh->CalcBox(box, false);
  ExpectNear(box.min, {0, 0, 0});
  ExpectNear(box.max, {1, 1, 4});
  ExpectNear(root->direction, {0, 0, -1});
  ExpectNear(figure.keypoints[0].position, {0.5f, 0.5f, 4});
  delete root;
}
}  // namespace
