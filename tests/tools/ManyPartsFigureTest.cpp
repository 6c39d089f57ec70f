// The many-parts benchmark figure, loaded as the benchmark loads it: every part a tetrahedron
// (4 corners, 4 faces) of its own mesh, part i a child of part (i - 1) / 8, and no error logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "figure/NodeNames.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "tools/lib/ManyPartsFigure.h"

TEST(ManyPartsFigure, LoadsAsATreeEightWide) {
  TempFolder folder;
  const int parts = 75;  // a last parent with fewer than eight children
  const std::string xml = EnsureManyPartsFigure(folder.path, parts);
  ASSERT_FALSE(xml.empty());
  folder.Track("many_75.obj");
  folder.Track("many_75.xml");
  ErrorBoxCapture boxes;
  LoggedFigure figure(xml.c_str());
  EXPECT_FALSE(figure.ErrorLogged());
  EXPECT_TRUE(boxes.texts.empty());
  std::vector<Branch*> nodes;
  CollectNodes(figure.root, &nodes);
  ASSERT_EQ(nodes.size(), static_cast<size_t>(parts));
  for (Branch* node : nodes) {
    const std::string name = NodeName(node);
    SCOPED_TRACE(name);
    const int part = std::stoi(name.substr(5));
    const Branch* parent = node->parent;
    if (part == 0) {
      EXPECT_EQ(parent, nullptr);
    } else {
      ASSERT_NE(parent, nullptr);
      EXPECT_EQ(std::stoi(std::string(NodeName(const_cast<Branch*>(parent))).substr(5)), (part - 1) / 8);
    }
    const DynamicMesh* mesh = static_cast<Model*>(node)->mesh;
    EXPECT_EQ(mesh->vertexCount, 4u);
    EXPECT_EQ(mesh->triangleCount, 4u);
  }
}
