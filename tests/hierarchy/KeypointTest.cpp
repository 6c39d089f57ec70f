// Key points: read from the figure file, placed in their nodes' frames, moved with the pose.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "hierarchy/Keypoint.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"

namespace {

// Two boxes in a chain: a (the root) and its child b, unlike in every side so that each
// corner is told apart.
std::string ChainObj() {
  ObjBuilder obj;
  obj.Box("a", {0, 0, 0}, {2, 1, 3});
  obj.Box("b", {4, 0, 0}, {6, 1, 1});
  return obj.text;
}

// The figure file's keypoint lines give file coordinates: figure (x, y, z) is file (x, z, -y).
// "tip" is b's corner at figure (6, 1, 1), "heel" a's corner at figure (0, 0, 3).
std::string ChainXml(const std::string& rootAttributes) {
  return "<root source=\"parts.obj\"" + rootAttributes +
         "><model name=\"a\"><keypoint name=\"heel\" x=\"0\" y=\"3\" z=\"0\"/>"
         "<model name=\"b\"><keypoint name=\"tip\" x=\"6\" y=\"1\" z=\"-1\"/></model>"
         "</model></root>\n";
}

// Whether p is one of the eight corners of box, within tolerance.
bool IsCornerOf(V3D p, const Box3& box, float tolerance) {
  const float values[3] = {p.x, p.y, p.z};
  const float lows[3] = {box.min.x, box.min.y, box.min.z};
  const float highs[3] = {box.max.x, box.max.y, box.max.z};
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(values[axis] - lows[axis]) > tolerance &&
        std::fabs(values[axis] - highs[axis]) > tolerance) {
      return false;
    }
  }
  return true;
}

Box3 BoxOf(Branch* node) {
  Box3 box;
  // The node's own part only: b has no children, a's box is read before b joins it.
  node->GetCurrentBox(&box);
  return box;
}

}  // namespace

TEST(Keypoint, RestPositionIsTheFilePointInTheFiguresFrame) {
  TempFolder folder;
  folder.Write("parts.obj", ChainObj());
  const std::string path = folder.Write("figure.xml", ChainXml(""));
  LoggedFigure figure(path.c_str());
  ASSERT_FALSE(figure.ErrorLogged());
  const std::vector<FigureKeypoint> points = figure.Keypoints();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].name, "heel");
  EXPECT_EQ(points[0].node, figure.root);
  EXPECT_NEAR(Length(points[0].world - V3D{0, 0, 3}), 0.0f, 1e-5f);
  EXPECT_EQ(points[1].name, "tip");
  EXPECT_EQ(points[1].node, figure.root->FirstChild());
  EXPECT_NEAR(Length(points[1].world - V3D{6, 1, 1}), 0.0f, 1e-5f);
}

// Whatever the file's axes, a point on a part's corner stays on that part's corner, at rest
// and after the parent is turned (a quarter turn keeps the boxes square to the axes).
TEST(Keypoint, FollowsItsPartThroughTheFileAxesAndThePose) {
  const char* axes[] = {"", " up=\"z\"", " up=\"-x\" front=\"y\"", " up=\"y\" front=\"-z\""};
  TempFolder folder;
  folder.Write("parts.obj", ChainObj());
  for (const char* attributes : axes) {
    SCOPED_TRACE(attributes);
    const std::string path = folder.Write("figure.xml", ChainXml(attributes));
    LoggedFigure figure(path.c_str());
    ASSERT_NE(figure.root, nullptr);
    Branch* b = figure.root->FirstChild();
    ASSERT_NE(b, nullptr);
    for (int turns = 0; turns < 3; ++turns) {
      SCOPED_TRACE(turns);
      const std::vector<FigureKeypoint> points = figure.Keypoints();
      ASSERT_EQ(points.size(), 2u);
      EXPECT_TRUE(IsCornerOf(points[1].world, BoxOf(b), 1e-4f));
      // The other corners of b are not it: the point is the one corner it was given as.
      const V3D pivotToTip = points[1].world - V3D{b->GetMatrix()[12], b->GetMatrix()[13],
                                                   b->GetMatrix()[14]};
      EXPECT_NEAR(Length(pivotToTip), std::sqrt(1.0f + 0.25f + 0.25f), 1e-4f);
      TurnAboutPivot(figure.root, {0, 0, 1}, static_cast<float>(M_PI / 2));
    }
  }
}

// A point of a dropped node goes with it; the others stay, in file order.
TEST(Keypoint, DroppedNodesTakeTheirPointsWithThem) {
  TempFolder folder;
  folder.Write("parts.obj", ChainObj());
  const std::string path = folder.Write(
      "figure.xml",
      "<root source=\"parts.obj\"><model name=\"a\"><keypoint name=\"one\" x=\"0\" y=\"0\" "
      "z=\"0\"/><model name=\"missing\"><keypoint name=\"gone\" x=\"1\" y=\"1\" z=\"1\"/>"
      "</model><model name=\"b\"><keypoint name=\"two\" x=\"6\" y=\"1\" z=\"-1\"/></model>"
      "</model></root>\n");
  ErrorBoxCapture boxes;
  LoggedFigure figure(path.c_str());
  const std::vector<FigureKeypoint> points = figure.Keypoints();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].name, "one");
  EXPECT_EQ(points[1].name, "two");
}
