// The fixed-step accumulator: stalls, slow frames, focus and the wheel.
#include <gtest/gtest.h>

#include <vector>

#include "app/FrameTimer.h"

namespace {
struct Turn {
  float dt;
  bool focused;
  bool updateResult;  // what each update of this turn returns
};

struct TurnOutcome {
  int updates;
  bool draw;
  bool sleep;
  bool ok;
};

struct TimerCase {
  const char* name;
  std::vector<Turn> turns;
  std::vector<TurnOutcome> expected;
};

constexpr float kNormal = 0.016f;  // a frame a little shorter than one step
}  // namespace

TEST(FrameTimer, TurnsGiveUpdatesAndFrames) {
  const TimerCase cases[] = {
      {"short frames: an update only once more than a step has gathered",
       {{kNormal, true, true}, {kNormal, true, true}, {0.0013f, true, true}},
       {{0, true, false, true}, {1, true, false, true}, {0, true, false, true}}},
      {"a backlog over kMaxLag repeated in the next turn runs two steps",
       {{0.2f, true, true}, {0.2f, true, true}, {0.2f, true, true}},
       {{0, true, false, true}, {2, true, false, true}, {2, true, false, true}}},
      {"a stall over kMaxLag draws without an update, the next frame runs one",
       {{0.2f, true, true}, {kNormal, true, true}, {kNormal, true, true}},
       {{0, true, false, true}, {1, true, false, true}, {1, true, false, true}}},
      {"exactly kMaxLag is no stall: two updates",
       {{kMaxLag, true, true}},
       {{2, true, false, true}}},
      {"time without focus is dropped: no catch-up after focus returns",
       {{0.01f, true, true}, {1.0f, false, true}, {1.0f, false, true}, {0.01f, true, true}},
       {{0, true, false, true}, {0, false, true, true}, {0, false, true, true},
        {1, true, false, true}}},
      {"an update asking to end stops the steps but the frame is still drawn",
       {{0.04f, true, false}},
       {{1, true, false, false}}},
  };
  for (const TimerCase& row : cases) {
    SCOPED_TRACE(row.name);
    FrameTimer timer;
    InputState input;
    for (size_t i = 0; i < row.turns.size(); ++i) {
      SCOPED_TRACE(i);
      const Turn& turn = row.turns[i];
      int calls = 0;
      IdleTurnResult result = timer.IdleTurn(
          turn.dt, turn.focused,
          [&] {
            ++calls;
            return turn.updateResult;
          },
          &input);
      EXPECT_EQ(result.updates, row.expected[i].updates);
      EXPECT_EQ(calls, row.expected[i].updates);
      EXPECT_EQ(result.draw, row.expected[i].draw);
      EXPECT_EQ(result.sleep, row.expected[i].sleep);
      EXPECT_EQ(result.ok, row.expected[i].ok);
    }
  }
}

TEST(FrameTimer, AccumulatorStaysWithinOneStepAfterUpdates) {
  FrameTimer timer;
  InputState input;
  const float dts[] = {0.001f, 0.0166f, 0.02f, 0.033f, 0.049f, 0.3f, 0.0f, 0.017f};
  for (int i = 0; i < 400; ++i) {
    timer.IdleTurn(dts[i % 8], true, [] { return true; }, &input);
    ASSERT_GE(timer.Accumulated(), 0.0f);
    ASSERT_LE(timer.Accumulated(), kFrameStep);
  }
}

TEST(FrameTimer, SlowFramesRunAtMostTwoUpdatesAndStillAdvance) {
  // Frames slower than 30 per second cannot keep up; the scene advances more slowly, and
  // never stops: a frame that repeats a dropped backlog runs two steps.
  const float rates[] = {29.0f, 20.0f, 10.0f, 2.0f};
  for (float rate : rates) {
    SCOPED_TRACE(rate);
    FrameTimer timer;
    InputState input;
    int total = 0;
    for (int frame = 0; frame < 100; ++frame) {
      IdleTurnResult result = timer.IdleTurn(1.0f / rate, true, [] { return true; }, &input);
      EXPECT_LE(result.updates, 2);
      EXPECT_TRUE(result.draw);
      total += result.updates;
    }
    EXPECT_GE(total, 100);       // at least one step per frame on average
    EXPECT_LE(total, 100 * 60 / rate + 1);  // never faster than real time
  }
}

TEST(FrameTimer, FastFramesFollowRealTime) {
  FrameTimer timer;
  InputState input;
  int total = 0;
  for (int frame = 0; frame < 1200; ++frame) {  // 10 s at 120 frames per second
    total += timer.IdleTurn(1.0f / 120.0f, true, [] { return true; }, &input).updates;
  }
  EXPECT_NEAR(total, 600, 2);
}

TEST(FrameTimer, WheelIsClearedOnlyByAFrameThatRanAnUpdate) {
  FrameTimer timer;
  InputState input;
  input.wheel = 3;
  // The stall frame runs no update: the notches wait for the next one.
  timer.IdleTurn(0.2f, true, [] { return true; }, &input);
  EXPECT_EQ(input.wheel, 3);
  int seen = 0;
  timer.IdleTurn(kNormal, true,
                 [&] {
                   seen = input.wheel;
                   return true;
                 },
                 &input);
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(input.wheel, 0);

  // An update that asks to end leaves the wheel as it was.
  FrameTimer ending;
  input.wheel = -2;
  ending.IdleTurn(0.04f, true, [] { return false; }, &input);
  EXPECT_EQ(input.wheel, -2);
}

TEST(FrameTimer, TwoUpdatesInOneFrameSeeTheWheelOnce) {
  FrameTimer timer;
  InputState input;
  input.wheel = 1;
  std::vector<int> seen;
  timer.IdleTurn(kMaxLag, true,
                 [&] {
                   seen.push_back(input.wheel);
                   return true;
                 },
                 &input);
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST(FrameTimer, CounterSecondsUsesTheFrequency) {
  EXPECT_FLOAT_EQ(CounterSeconds(1000, 1000 + 500000, 1000000000ULL), 0.0005f);
  EXPECT_FLOAT_EQ(CounterSeconds(0, 3, 60), 0.05f);
  // Large counter values keep their difference exact.
  EXPECT_FLOAT_EQ(CounterSeconds(0xFFFFFFFF00000000ULL, 0xFFFFFFFF00000000ULL + 10000000ULL,
                                 10000000ULL),
                  1.0f);
}

TEST(FrameTimer, ReplayTurnsRunOneUpdatePerFrameWhateverTheTime) {
  // A replay must not depend on the machine's speed: one step per frame, no accumulator.
  FrameTimer timer;
  InputState input;
  int calls = 0;
  for (int frame = 0; frame < 5; ++frame) {
    input.wheel = 2;
    IdleTurnResult result = timer.ReplayTurn(
        [&] {
          ++calls;
          return true;
        },
        &input);
    EXPECT_EQ(result.updates, 1);
    EXPECT_TRUE(result.draw);
    EXPECT_FALSE(result.sleep);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(input.wheel, 0);
  }
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(timer.Accumulated(), 0.0f);
  input.wheel = 1;
  IdleTurnResult ending = timer.ReplayTurn([] { return false; }, &input);
  EXPECT_FALSE(ending.ok);
  EXPECT_TRUE(ending.draw);
  EXPECT_EQ(input.wheel, 1);
}

// Time the timer drops is reported in whole steps, so that what counts its life in steps (a
// message on the status line) can still follow the clock across rests and slow frames.
TEST(FrameTimer, DroppedAndRunStepsTogetherFollowTheClock) {
  const std::vector<float> patterns[] = {
      {1.0f},                             // rests of a second, one after another
      {4.0f, 0.001f, 0.001f},             // a long rest, then quick turns
      {0.5f, 0.5f, kNormal, 0.2f},        // slow frames with a fast one between
      {0.06f, 0.02f, 0.3f, 0.0f, 0.017f}, // a mix around kMaxLag
  };
  for (const std::vector<float>& pattern : patterns) {
    SCOPED_TRACE(pattern[0]);
    FrameTimer timer;
    InputState input;
    double elapsed = 0.0;
    int accounted = 0;
    int dropped = 0;
    for (int turn = 0; turn < 200; ++turn) {
      const float dt = pattern[turn % pattern.size()];
      elapsed += dt;
      IdleTurnResult result = timer.IdleTurn(dt, true, [] { return true; }, &input);
      EXPECT_GE(result.droppedSteps, 0);
      accounted += result.updates + result.droppedSteps;
      dropped += result.droppedSteps;
    }
    const double steps = elapsed / kFrameStep;
    EXPECT_GT(dropped, 0);
    // Within what is left in the accumulator and in the last drop's part of a step (float
    // sums over 200 turns aside).
    EXPECT_LE(accounted, steps + 0.5);
    EXPECT_GE(accounted, steps - 2.5);
  }
}

TEST(FrameTimer, NothingIsDroppedWhileTurnsKeepUp) {
  FrameTimer timer;
  InputState input;
  for (int turn = 0; turn < 300; ++turn) {
    EXPECT_EQ(timer.IdleTurn(kNormal, true, [] { return true; }, &input).droppedSteps, 0);
  }
}
