// The pose file of CTRL+S and CTRL+L: beside a user's own figure, but for a bundled figure in
// the user's data folder (made by the first save), so that an installed program never writes
// into its bundled data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/RegularFile.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "support/ScopedEnv.h"

namespace {
bool Exists(const std::string& path) { return std::filesystem::exists(path); }
}  // namespace

TEST(BundledPoseFile, ABundledFiguresPoseGoesToTheUsersDataFolder) {
  TempFolder bundled;  // stands for the bundled data folder, the figure right inside it
  TempFolder data;
  const std::string userData = data.path + "/share";
  ScopedEnv xdg("XDG_DATA_HOME", userData.c_str());
  LoggedFigure figure(WriteArmFigure(bundled).c_str());
  ASSERT_NE(figure.root, nullptr);
  const std::string beside = bundled.path + "/figure.pose";
  EXPECT_EQ(figure.tool.PosePath(), beside) << "without a bundled folder";

  figure.tool.SetBundledFolder(bundled.path);
  const std::string own = userData + "/karvel/poses/figure.pose";
  EXPECT_EQ(figure.tool.PosePath(), own);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure.SavePose(figure.tool.PosePath())) << "the folders are made on the way";
  ASSERT_TRUE(figure.LoadPose(figure.tool.PosePath()));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("pose written to \"" + own + "\""), std::string::npos) << out;
  EXPECT_TRUE(Exists(own));
  EXPECT_FALSE(Exists(beside)) << "nothing written into the bundled folder";
  std::filesystem::remove_all(userData);
}

TEST(BundledPoseFile, AUsersOwnFigureKeepsItsPoseBesideIt) {
  TempFolder bundled, mine, data;
  ScopedEnv xdg("XDG_DATA_HOME", data.path.c_str());
  LoggedFigure figure(WriteArmFigure(mine).c_str());
  ASSERT_NE(figure.root, nullptr);
  figure.tool.SetBundledFolder(bundled.path);
  EXPECT_EQ(figure.tool.PosePath(), mine.path + "/figure.pose");
}

TEST(BundledPoseFile, WithoutAUserDataFolderTheBundledFiguresPoseStaysBesideIt) {
  TempFolder bundled;
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  LoggedFigure figure(WriteArmFigure(bundled).c_str());
  ASSERT_NE(figure.root, nullptr);
  figure.tool.SetBundledFolder(bundled.path);
  EXPECT_EQ(figure.tool.PosePath(), bundled.path + "/figure.pose");
}
