// The status line without a window: what its left part says, how long a message stays, and
// that the program's notices reach it while standard output keeps its lines.
#include <gtest/gtest.h>

#include <string>

#include "platform/Notice.h"
#include "ui/StatusLine.h"

TEST(StatusLine, DescribesTheSelectionTheTogglesAndTheProjection) {
  struct Row {
    const char* name;
    StatusInfo info;
    const char* expected;
  };
  // An empty part name gives "nothing selected" and an empty parent gives "(root)". A pin count of
  // -1 leaves the pins field out, while 2 prints "pins 2". Toggles are printed in the order they
  // are listed.
  const Row rows[] = {
      {"nothing selected", {"", "", {{"collisions", false}}, -1, false},
       "nothing selected | collisions off | perspective"},
      {"a part and its parent", {"forearm_l", "upper_arm_l", {{"collisions", true}}, -1, false},
       "forearm_l in upper_arm_l | collisions on | perspective"},
      {"the root", {"pelvis", "", {{"collisions", false}, {"IK", true}}, -1, true},
       "pelvis (root) | collisions off | IK on | orthographic"},
      {"pins", {"foot_l", "shin_l", {{"limits", true}}, 2, false},
       "foot_l in shin_l | limits on | pins 2 | perspective"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StatusLine::Describe(row.info), row.expected);
  }
}

TEST(StatusLine, AMessageStaysForItsStepsAndAsksForAFrameWhenItComesAndGoes) {
  StatusLine line;
  EXPECT_FALSE(line.MessageShown());
  EXPECT_FALSE(line.TakeRedrawRequest());
  line.Post("pose written to \"a.pose\"", false);
  EXPECT_TRUE(line.TakeRedrawRequest());
  EXPECT_FALSE(line.TakeRedrawRequest()) << "asked once";
  // Counting from 1 makes one step fewer than kMessageSteps, so the message is still there. The
  // single Step further down is the one that ends it.
  for (int step = 1; step < StatusLine::kMessageSteps; ++step) line.Step();
  EXPECT_TRUE(line.MessageShown());
  EXPECT_FALSE(line.TakeRedrawRequest());
  line.Step();
  EXPECT_FALSE(line.MessageShown());
  EXPECT_TRUE(line.TakeRedrawRequest()) << "the line changes when the message goes";
  // A new message starts its time again.
  line.Post("a", false);
  // These ten steps use up part of the time of "a". If Post did not restart the count, "b" would
  // already be gone after the next loop, which again stops one step short of the full time.
  for (int step = 0; step < 10; ++step) line.Step();
  line.Post("b", true);
  for (int step = 1; step < StatusLine::kMessageSteps; ++step) line.Step();
  EXPECT_TRUE(line.MessageShown());
  EXPECT_EQ(line.Message(), "b");
  EXPECT_TRUE(line.MessageIsError());
}

TEST(StatusLine, ARepeatedMessageAsksForNoFrameButStartsItsTimeAgain) {
  StatusLine line;
  line.Post("head would pass into chest", false);
  ASSERT_TRUE(line.TakeRedrawRequest());
  for (int step = 0; step < 100; ++step) line.Step();
  line.Post("head would pass into chest", false);
  EXPECT_FALSE(line.TakeRedrawRequest()) << "the line looks as it did";
  EXPECT_EQ(line.StepsLeft(), StatusLine::kMessageSteps);
  line.Post("head would pass into chest", true);
  EXPECT_TRUE(line.TakeRedrawRequest()) << "now red";
  line.Post("hand_l would pass into hip", true);
  EXPECT_TRUE(line.TakeRedrawRequest()) << "another text";
  // Once gone, the same text shows again.
  line.Skip(StatusLine::kMessageSteps);
  ASSERT_TRUE(line.TakeRedrawRequest());
  line.Post("hand_l would pass into hip", true);
  EXPECT_TRUE(line.TakeRedrawRequest());
}

// Steps the loop let pass age the message as steps run would: it goes when their sum reaches
// its time, and asks for the one frame that shows it gone.
TEST(StatusLine, SkippedStepsAgeTheMessage) {
  StatusLine line;
  EXPECT_EQ(line.StepsLeft(), -1);
  line.Post("pins removed", false);
  line.TakeRedrawRequest();
  line.Skip(59);
  line.Step();
  line.Skip(0);
  EXPECT_EQ(line.StepsLeft(), StatusLine::kMessageSteps - 60);
  EXPECT_FALSE(line.TakeRedrawRequest());
  line.Skip(StatusLine::kMessageSteps - 61);
  EXPECT_TRUE(line.MessageShown());
  line.Skip(1000);
  EXPECT_FALSE(line.MessageShown());
  EXPECT_EQ(line.StepsLeft(), -1);
  EXPECT_TRUE(line.TakeRedrawRequest());
  line.Skip(5);
  EXPECT_FALSE(line.TakeRedrawRequest()) << "gone once";
}

TEST(StatusLine, NoticesArriveWhileStandardOutputKeepsItsLine) {
  {
    // The inner block ends the life of the line, so that the last notice below is sent when no
    // StatusLine exists.
    StatusLine line;
    testing::internal::CaptureStdout();
    PrintNotice("image written to \"%s\"", "karvel-1.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "image written to \"karvel-1.png\"\n");
    EXPECT_EQ(line.Message(), "image written to \"karvel-1.png\"");
    EXPECT_FALSE(line.MessageIsError());
    testing::internal::CaptureStdout();
    // The first argument marks the notice as an error. ShowNotice reaches only the line, whereas
    // PrintNotice above reaches the line and standard output, where it also gets a newline.
    ShowNotice(true, "%s would pass into %s", "forearm_l", "chest");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the window only";
    EXPECT_EQ(line.Message(), "forearm_l would pass into chest");
    EXPECT_TRUE(line.MessageIsError());
  }
  // Without a line the notice is printed and goes nowhere else.
  testing::internal::CaptureStdout();
  PrintNotice("mirror: no part selected");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "mirror: no part selected\n");
}
