// Which figures are body types of one another: files named "NAME.xml" and "NAME-TYPE.xml"
// side by side; the figure's own type among them; a lone figure has none. Also the real
// switch: the adult's pose put onto the child keeps every turn and the child's own joints,
// and the figures share the adult's pose library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "hierarchy/BodyTypeFigures.h"
#include "figure/NodeNames.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"

namespace {

std::string Types(const std::vector<BodyTypeFigure>& figures, const std::string& folder) {
  std::string out;
  for (const BodyTypeFigure& figure : figures) {
    EXPECT_EQ(figure.path, folder + "/" + BodyTypeFileName("robot", figure.type, ".xml"));
    out += (out.empty() ? "" : " ") + figure.type;
  }
  return out;
}

}  // namespace

TEST(BodyTypeFigures, TheTypesBesideAFigureThatIsOneOfThem) {
  TempFolder folder;
  for (const char* file : {"robot.xml", "robot-child.xml", "robot-heroic.xml", "robot-giant.xml", "lone.xml",
                           "solo-female.xml", "robot-male.pose"})
    folder.Write(file, "<root/>");
  struct Row {
    const char* figure;
    const char* types;  // what the panel offers
    const char* own;
  };
  const Row rows[] = {
      {"robot.xml", "adult child heroic", "adult"},
      {"robot-child.xml", "adult child heroic", "child"},
      {"robot-heroic.xml", "adult child heroic", "heroic"},
      {"robot-giant.xml", "", ""},       // not a type: a figure of its own
      {"robot-male.xml", "", ""},        // not there (only its pose file is)
      {"lone.xml", "", ""},              // no other type beside it
      {"solo-female.xml", "", ""},       // a type with no others
      {"robot-male.pose", "", ""},       // not a figure file
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.figure);
    const std::string path = folder.path + "/" + row.figure;
    EXPECT_EQ(Types(BodyTypeFiguresBeside(path), folder.path), row.types);
    EXPECT_EQ(BodyTypeOf(path), row.own);
  }
}

TEST(BodyTypeFigures, FileNamesOfTheTypes) {
  EXPECT_EQ(BodyTypeFileName("Karvel", "adult", ".xml"), "Karvel.xml");
  EXPECT_EQ(BodyTypeFileName("Karvel", "child", ".xml"), "Karvel-child.xml");
  EXPECT_EQ(BodyTypeFileName("mannequin", "heroic", ".obj"), "mannequin-heroic.obj");
}

TEST(BodyTypeFigures, TheAdultsPoseOnTheChildKeepsEveryTurnAndTheChildsJoints) {
  const std::string folder = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/";
  LoggedFigure adult((folder + "Karvel.xml").c_str());
  LoggedFigure child((folder + "Karvel-child.xml").c_str());
  ASSERT_NE(adult.root, nullptr);
  ASSERT_NE(child.root, nullptr);
  // Both use the adult's library.
  EXPECT_EQ(child.tool.LibraryFolder(), adult.tool.LibraryFolder());
  TurnAboutPivot(FindNodeByName(adult.tool.Nodes(), "shoulder_ball_l"), {1, 0.2f, 0}, 0.7f);
  TurnAboutPivot(FindNodeByName(adult.tool.Nodes(), "index_1_ball_r"), kAxisY, -0.5f);
  TurnAboutPivot(FindNodeByName(adult.tool.Nodes(), "knee_ball_r"), kAxisY, 0.9f);
  std::string error;
  ASSERT_TRUE(child.tool.ApplyPoseText(adult.tool.PoseText(), &error)) << error;
  ASSERT_EQ(child.tool.Nodes().size(), adult.tool.Nodes().size());
  int turned = 0;
  for (size_t i = 0; i < child.tool.Nodes().size(); ++i) {
    Branch* own = child.tool.Nodes()[i];
    Branch* from = adult.tool.Nodes()[i];
    SCOPED_TRACE(NodeName(own));
    ASSERT_STREQ(NodeName(own), NodeName(from));
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(own->local[k], from->local[k], 1e-6f);
    if (own != child.root) {
      for (int k = 12; k < 15; ++k) EXPECT_EQ(own->local[k], child.tool.RestLocal(own)[k]);
    }
    turned += std::memcmp(own->local, child.tool.RestLocal(own), sizeof own->local) != 0;
  }
  // The root (the adult's at rest) stands about where the child's stands, its height
  // scaled by the legs: within 2 % of it, not at the adult's height.
  const float childRoot = child.tool.RestLocal(child.root)[14];
  EXPECT_NEAR(child.root->local[14], childRoot, 0.02f * childRoot);
  EXPECT_EQ(turned, 3 + (child.root->local[14] != childRoot));
}
