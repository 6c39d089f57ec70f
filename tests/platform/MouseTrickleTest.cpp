// The interface's mouse states, one per frame.
#include "platform/MouseTrickle.h"

#include <gtest/gtest.h>

namespace {
MouseSample At(float x, bool left) {
  MouseSample s;
  s.x = x;
  s.down[0] = left;
  return s;
}
}  // namespace

// press at 10, moves to 20 and 30, release at 30: the frames see the press, the move to its
// end with the button held, then the release.
TEST(MouseTrickle, AQuickDragReachesThreeFrames) {
  MouseTrickle trickle;
  trickle.Push(At(10, true), false);
  trickle.Push(At(20, true), true);
  trickle.Push(At(30, true), true);
  trickle.Push(At(30, false), false);
  struct Frame {
    float x;
    bool left;
  };
  const Frame frames[] = {{10, true}, {30, true}, {30, false}};
  for (const Frame& frame : frames) {
    MouseSample sample;
    ASSERT_TRUE(trickle.Next(&sample));
    EXPECT_EQ(sample.x, frame.x);
    EXPECT_EQ(sample.down[0], frame.left);
  }
  MouseSample none;
  EXPECT_FALSE(trickle.Next(&none));
  EXPECT_FALSE(trickle.Waiting());
}

TEST(MouseTrickle, AStormOfClicksStaysBounded) {
  MouseTrickle trickle;
  for (int i = 0; i < 1000; ++i) trickle.Push(At(static_cast<float>(i), i % 2 == 0), false);
  int frames = 0;
  MouseSample sample;
  while (trickle.Next(&sample)) ++frames;
  EXPECT_LE(frames, 16);
  EXPECT_EQ(sample.x, 999.0f) << "the last state is the one left";
}
