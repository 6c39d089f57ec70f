// Whether the pose changed since it was last read or written: the rest pose counts as saved,
// a turn makes it unsaved, undoing the turn or writing or reading a pose file makes it saved.
#include <gtest/gtest.h>

#include <string>

#include "figure/Branch.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"

namespace {
void TurnArm(XMLHierarchy& figure, float degrees) {
  // body ── arm (see WriteArmFigure)
  Branch* arm = figure.root->FirstChild();
  ASSERT_NE(arm, nullptr);
  const float turn[3] = {0, 0, degrees};
  testing::internal::CaptureStdout();
  EXPECT_TRUE(figure.TurnStep(arm, turn));
  figure.EndTurn();
  testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(PoseUnsaved, ChangedSinceLastReadOrWritten) {
  TempFolder folder;
  LoggedFigure figure(WriteArmFigure(folder).c_str());
  ASSERT_NE(figure.root, nullptr);
  EXPECT_FALSE(figure.tool.PoseUnsaved()) << "the rest pose as loaded";
  TurnArm(figure, 30);
  EXPECT_TRUE(figure.tool.PoseUnsaved());
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure.Undo());
  EXPECT_FALSE(figure.tool.PoseUnsaved()) << "the turn undone";
  ASSERT_TRUE(figure.Redo());
  EXPECT_TRUE(figure.tool.PoseUnsaved()) << "the turn redone";
  const std::string pose = folder.Track("turned.pose");
  ASSERT_TRUE(figure.SavePose(pose));
  EXPECT_FALSE(figure.tool.PoseUnsaved()) << "written";
  testing::internal::GetCapturedStdout();
  TurnArm(figure, 60);
  EXPECT_TRUE(figure.tool.PoseUnsaved());
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure.LoadPose(pose));
  EXPECT_FALSE(figure.tool.PoseUnsaved()) << "read back";
  // Back at rest the pose differs from the file read last.
  figure.ResetAll();
  EXPECT_TRUE(figure.tool.PoseUnsaved()) << "reset after the read";
  testing::internal::GetCapturedStdout();
}

TEST(PoseUnsaved, AFileThatCannotBeReadOrWrittenChangesNothing) {
  TempFolder folder;
  ErrorBoxCapture boxes;
  LoggedFigure figure(WriteArmFigure(folder).c_str());
  ASSERT_NE(figure.root, nullptr);
  TurnArm(figure, 30);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(figure.SavePose(folder.path + "/no/such/folder/x.pose"));
  EXPECT_FALSE(figure.LoadPose(folder.path + "/missing.pose"));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(figure.tool.PoseUnsaved());
}
