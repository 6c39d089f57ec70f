// The latch between the window's events and the update steps: no press is lost however short,
// a press is seen where it happened, notches add up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InputLatch.h"
#include "view/HelpManager.h"

namespace {
// One timeline: 'D' the left button goes down, 'U' it goes up, 'm' the mouse moves 10 px to
// the right, '|' an update step. Each step's left level and mouse x are collected.
struct Seen {
  std::string left;  // one '1' or '0' per step
  std::vector<int> x;
};

Seen Play(const char* timeline) {
  InputState live;
  live.mouseX = 100;
  InputLatch latch(live);
  Seen seen;
  for (const char* c = timeline; *c; ++c) {
    switch (*c) {
      case 'D': live.leftDown = true; break;
      case 'U': live.leftDown = false; break;
      case 'm': live.mouseX = static_cast<int16_t>(live.mouseX + 10); break;
      case '|': {
        const InputState step = latch.Step(live);
        seen.left += step.leftDown ? '1' : '0';
        seen.x.push_back(step.mouseX);
        continue;
      }
    }
    latch.Observe(live);
  }
  return seen;
}
}  // namespace

TEST(InputLatch, EveryPressIsSeenByAStep) {
  struct Case {
    const char* name;
    const char* timeline;
    const char* left;
  };
  const Case cases[] = {
      {"press and release within one step", "|DU|||", "0100"},
      {"press in one step, release in the next", "|D|U||", "0100"},
      {"held over steps", "|D|||U|", "01110"},
      {"two clicks within one step: one click", "|DUDU|||", "0100"},
      {"three clicks within one step: still one", "|DUDUDU|||", "0100"},
      {"a click then a press, within one step: the press comes one step later",
       "|DUD||U|", "0101"},
      {"released and pressed again within one step while held", "|D|UD||U|", "01010"},
      // Each click takes two steps to show; the backlog is kept to one click.
      {"a click in every step", "|DU|DU|DU||", "01010"},
      {"a click in every other step", "|DU||DU||", "01010"},
      {"a press between steps that see nothing else", "||D||", "0011"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Play(c.timeline).left, c.left);
  }
}

TEST(InputLatch, AStepThatSeesAPressSeesItsPosition) {
  struct Case {
    const char* name;
    const char* timeline;
    std::vector<int> x;
  };
  const Case cases[] = {
      {"moved before and after the press", "|mmDmm|m|", {100, 120, 150}},
      {"a click after a move", "|mDUmm||", {100, 110, 130}},
      {"no press: the present position", "|mm|m|", {100, 120, 130}},
      {"a release is seen where the mouse is", "|D|mmU|", {100, 100, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Play(c.timeline).x, c.x);
  }
}

TEST(InputLatch, KeysAreLatchedLikeButtons) {
  InputState live;
  InputLatch latch(live);
  live.f1Down = true;
  latch.Observe(live);
  live.f1Down = false;
  latch.Observe(live);
  live.key5Down = true;  // an event the loop did not observe still counts
  InputState step = latch.Step(live);
  EXPECT_TRUE(step.f1Down);
  EXPECT_TRUE(step.key5Down);
  EXPECT_FALSE(step.f2Down);
  step = latch.Step(live);
  EXPECT_FALSE(step.f1Down);
  EXPECT_TRUE(step.key5Down);
}

TEST(InputLatch, AnF1TapWithinOneStepTurnsOnePage) {
  InputState live;
  InputLatch latch(live);
  int page = 1;
  bool f1WasDown = false;
  auto step = [&] {
    const InputState input = latch.Step(live);
    page = HelpPageAfter(page, f1WasDown, input.f1Down);
    f1WasDown = input.f1Down;
  };
  step();
  live.f1Down = true;
  latch.Observe(live);
  live.f1Down = false;
  latch.Observe(live);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(page, 2);
}

TEST(InputLatch, WheelNotchesBetweenStepsAddUp) {
  InputState live;
  InputLatch latch(live);
  for (int notch : {1, 1, 1, -1, 2}) {
    live.wheel = static_cast<int16_t>(notch);  // each event replaces the level
    latch.Observe(live);
  }
  EXPECT_EQ(live.wheel, 0);
  EXPECT_EQ(latch.Step(live).wheel, 4);
  EXPECT_EQ(latch.Step(live).wheel, 0);
  for (int i = 0; i < 40; ++i) {
    live.wheel = 1000;
    latch.Observe(live);
  }
  EXPECT_EQ(latch.Step(live).wheel, 32767);
}

TEST(InputLatch, PendingSaysWhetherTheNextStepSeesSomethingNew) {
  InputState live;
  InputLatch latch(live);
  EXPECT_FALSE(latch.Pending(live));
  live.leftDown = true;
  latch.Observe(live);
  live.leftDown = false;
  latch.Observe(live);
  EXPECT_TRUE(latch.Pending(live));
  latch.Step(live);  // down
  EXPECT_TRUE(latch.Pending(live));
  latch.Step(live);  // up
  EXPECT_FALSE(latch.Pending(live));
  live.mouseX = 5;
  EXPECT_TRUE(latch.Pending(live));
  latch.Step(live);
  EXPECT_FALSE(latch.Pending(live));
  live.wheel = -1;
  EXPECT_TRUE(latch.Pending(live));
}
