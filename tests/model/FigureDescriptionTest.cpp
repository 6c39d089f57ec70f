// The description's own operations: which nodes stay when some are dropped, and how deep each
// node lies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/FigureDescription.h"

namespace {
// r ── a ── b
//   └─ c
// in pre-order r, a, b, c; key points "on a" and "on c".
void DrawTree(FigureDescription* figure) {
  const char* names[] = {"r", "a", "b", "c"};
  // Each entry is the parent's index in the same list, with -1 for the root; a parent stands
  // before its children, as pre-order requires.
  const int parents[] = {-1, 0, 1, 0};
  for (int i = 0; i < 4; ++i) {
    NodeDescription node;
    node.parent = parents[i];
    // The mesh stays null because these tests compare only names, links and depths.
    node.parts.push_back({names[i], nullptr, true});
    figure->nodes.push_back(node);
  }
  // The number is the index of the node the point sits on: 1 is a, 3 is c.
  figure->keypoints.push_back({"on a", 1, kZero});
  figure->keypoints.push_back({"on c", 3, kZero});
}

struct KeepCase {
  const char* name;
  // One flag per node, in the order DrawTree adds them.
  std::vector<bool> kept;
  std::vector<std::string> nodes;  // "name<parent's name"
  std::vector<std::string> keypoints;  // "point@node's name"
};

// A true flag does not save a node below a dropped one: in the second row b is flagged true yet
// goes with a, and c moves from index 3 to 1, so "on c" must follow it there.
const KeepCase kKeepCases[] = {
    {"all kept", {true, true, true, true}, {"r<", "a<r", "b<a", "c<r"}, {"on a@a", "on c@c"}},
    {"a dropped takes b along", {true, false, true, true}, {"r<", "c<r"}, {"on c@c"}},
    {"b dropped alone", {true, true, false, true}, {"r<", "a<r", "c<r"}, {"on a@a", "on c@c"}},
    {"the root dropped takes all", {false, true, true, true}, {}, {}},
};

TEST(FigureDescription, KeepNodesDropsSubtreesAndRenumbers) {
  for (const KeepCase& row : kKeepCases) {
    SCOPED_TRACE(row.name);
    FigureDescription figure;
    DrawTree(&figure);
    figure.KeepNodes(row.kept);
    std::vector<std::string> nodes, keypoints;
    // Indices are turned back into names, so a link left on its old number shows up as a wrong
    // name.
    for (const NodeDescription& node : figure.nodes) {
      const std::string parent =
          node.parent < 0 ? "" : figure.nodes[static_cast<size_t>(node.parent)].parts[0].name;
      nodes.push_back(node.parts[0].name + "<" + parent);
    }
    for (const KeypointDescription& point : figure.keypoints) {
      keypoints.push_back(point.name + "@" + figure.nodes[static_cast<size_t>(point.node)].parts[0].name);
    }
    EXPECT_EQ(nodes, row.nodes);
    EXPECT_EQ(keypoints, row.keypoints);
  }
}

TEST(FigureDescription, DepthsAndChildrenFollowThePreOrder) {
  FigureDescription figure;
  DrawTree(&figure);
  // b lies one below a, hence 2; c hangs from the root again, so the depth falls back to 1.
  EXPECT_EQ(figure.Depths(), (std::vector<int>{0, 1, 2, 1}));
  const std::vector<bool> hasChildren = {figure.HasChildren(0), figure.HasChildren(1),
                                         figure.HasChildren(2), figure.HasChildren(3)};
  EXPECT_EQ(hasChildren, (std::vector<bool>{true, true, false, false}));
}
}  // namespace
