// The draw-on-demand rule: which turns of the interactive loop draw, and how long the loop may
// then wait for events.
#include <gtest/gtest.h>

#include <vector>

#include "app/FrameDemand.h"
#include "app/FrameTimer.h"

namespace {
const std::vector<float> kRest = {1.0f, 2.0f, 3.0f};
const std::vector<float> kMoved = {1.0f, 2.5f, 3.0f};

constexpr int kNextStep = -2;  // the wait ends when the next update step is due

struct DemandCase {
  const char* name;
  bool event;     // an event was handled before the turn
  bool exposed;   // the window system asked for a repaint
  int steps;      // update steps the turn ran
  bool changed;   // the steps changed what the picture shows
  bool draws;
  int waitMs;     // kIdleWaitMs, kNextStep or milliseconds (within one)
  bool interfaceChanged = false;  // a status message came or went, the panel was used
  int dueSteps = -1;              // the shown message fades after this many steps
};
}  // namespace

// Each row is one turn after a first frame was drawn at rest.
TEST(FrameDemand, DrawsOnlyWhenThePictureChanges) {
  const DemandCase cases[] = {
      {"nothing happens", false, false, 1, false, false, kIdleWaitMs},
      {"no step was due and nothing waits", false, false, 0, false, false, kIdleWaitMs},
      {"the pointer moves without a drag", true, false, 1, false, false, kIdleWaitMs},
      {"an event no step has seen yet", true, false, 0, false, false, kNextStep},
      {"a drag moves a part", true, false, 1, true, true, kNextStep},
      {"a key toggles collisions, with two steps due", true, false, 2, true, true, kNextStep},
      {"the window is exposed", false, true, 0, false, true, kIdleWaitMs},
      {"exposed while an event waits for its step", true, true, 0, false, true, kNextStep},
      {"exposed and changed", true, true, 1, true, true, kNextStep},
      {"a message appears", false, false, 1, false, true, kIdleWaitMs, true, 240},
      {"a message shown, nothing else", false, false, 1, false, false, 491, false, 30},
      {"a message shown, a pointer move", true, false, 1, false, false, 491, false, 30},
      {"a message fading at the next step", false, false, 0, false, false, 7, false, 1},
      {"a message shown while an event waits", true, false, 0, false, false, kNextStep, false,
       30},
      {"the message fades", false, false, 1, false, true, kIdleWaitMs, true, -1},
      {"the message fades during a drag", true, false, 1, true, true, kNextStep, true, -1},
      {"a refused drag posts a message", true, false, 1, false, true, kIdleWaitMs, true, 240},
  };
  for (const DemandCase& row : cases) {
    SCOPED_TRACE(row.name);
    FrameDemand demand;
    ASSERT_TRUE(demand.TakeFrame(1, kRest));
    ASSERT_EQ(demand.TakeFrame(1, kRest), false);
    if (row.event) demand.EventArrived();
    if (row.exposed) demand.Expose();
    if (row.interfaceChanged) demand.InterfaceChanged();
    EXPECT_EQ(demand.TakeFrame(row.steps, row.changed ? kMoved : kRest), row.draws);
    demand.ChangeDueInSteps(row.dueSteps);
    const float accumulated = 0.01f;
    const int wait = row.waitMs == kNextStep ? 7 : row.waitMs;  // 6.67 ms up to the step
    EXPECT_NEAR(demand.WaitMs(accumulated), wait, 1);
  }
}

TEST(FrameDemand, TheFirstFrameIsDrawnWithoutAStep) {
  FrameDemand demand;
  EXPECT_TRUE(demand.TakeFrame(0, kRest));
  EXPECT_FALSE(demand.TakeFrame(0, kRest));
}

// Something that changes step after step (a view preset easing in, say) is followed with a
// frame per step: turns without a step wait for the next one, not for an event.
TEST(FrameDemand, KeepsStepTimeWhileThePictureChanges) {
  FrameDemand demand;
  ASSERT_TRUE(demand.TakeFrame(1, kRest));
  ASSERT_TRUE(demand.TakeFrame(1, kMoved));
  EXPECT_FALSE(demand.TakeFrame(0, kMoved));
  EXPECT_EQ(demand.WaitMs(0.0f), 17);
  EXPECT_EQ(demand.WaitMs(kFrameStep), 0);
  EXPECT_EQ(demand.WaitMs(0.05f), 0);
  // A step that changes nothing ends it; the draw after a repaint request does not start it.
  EXPECT_FALSE(demand.TakeFrame(1, kMoved));
  EXPECT_EQ(demand.WaitMs(0.0f), kIdleWaitMs);
  demand.Expose();
  EXPECT_TRUE(demand.TakeFrame(0, kMoved));
  EXPECT_FALSE(demand.TakeFrame(0, kMoved));
  EXPECT_EQ(demand.WaitMs(0.0f), kIdleWaitMs);
}

TEST(FrameDemand, ARepaintRequestIsServedOnce) {
  FrameDemand demand;
  ASSERT_TRUE(demand.TakeFrame(1, kRest));
  demand.Expose();
  demand.Expose();
  EXPECT_TRUE(demand.TakeFrame(1, kRest));
  EXPECT_FALSE(demand.TakeFrame(1, kRest));
}

// A quick click on the panel: its press and release came before the frame that saw the press,
// so the release acts only in a frame after it, which no event will ask for.
TEST(FrameDemand, AButtonHeldByTheInterfaceDrawsTheNextTurnSoon) {
  FrameDemand demand;
  ASSERT_TRUE(demand.TakeFrame(1, kRest));
  demand.InterfaceHoldsMouse();
  EXPECT_NEAR(demand.WaitMs(0.01f), 7, 1);  // up to the next step, not an idle second
  EXPECT_TRUE(demand.TakeFrame(0, kRest));
  // Once a step has run and nothing holds the button any more, the loop rests again.
  EXPECT_FALSE(demand.TakeFrame(1, kRest));
  EXPECT_EQ(demand.WaitMs(0.01f), kIdleWaitMs);
}

// The panel is drawn after the scene: what it changes in a frame (an undo, a reset, a popup)
// shows only in the next one, which comes at once, whether the change is in the picture's
// numbers or only in the interface's own picture.
TEST(FrameDemand, AFrameThatChangedWhileDrawnIsFollowedAtOnce) {
  struct Row {
    const char* name;
    bool poseChanged;
    bool interfaceChanged;
    bool followed;
  };
  const Row rows[] = {
      {"the panel's undo turned a part", true, false, true},
      {"the panel opened a list", false, true, true},
      {"nothing changed while drawing", false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FrameDemand demand;
    ASSERT_TRUE(demand.TakeFrame(1, kRest));
    ASSERT_FALSE(demand.TakeFrame(1, kRest));
    demand.FrameDrawn(row.poseChanged ? kMoved : kRest, row.interfaceChanged);
    EXPECT_EQ(demand.WaitMs(0.0f), row.followed ? 0 : kIdleWaitMs);
    const std::vector<float>& now = row.poseChanged ? kMoved : kRest;
    EXPECT_EQ(demand.TakeFrame(0, now), row.followed);
    // That frame shows it: nothing more is due.
    demand.FrameDrawn(now, false);
    EXPECT_EQ(demand.WaitMs(0.0f), kIdleWaitMs);
    EXPECT_FALSE(demand.TakeFrame(0, now));
  }
}
