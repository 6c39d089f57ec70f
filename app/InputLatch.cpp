// The per-step view of the live input: latched changes, press positions and summed notches.
#include "app/InputLatch.h"

namespace {
// Beyond the one change that brings a flag to its level, at most one press and release more
// is kept: a burst of taps within a step counts as one, not as a queue that plays for seconds.
constexpr int kMaxChanges = 3;
}  // namespace

InputLatch::InputLatch(const InputState& live) : observed(live), shown(live) {
  observed.wheel = shown.wheel = 0;
}

void InputLatch::Observe(InputState& live) {
  for (int i = 0; i < kInputFlagCount; ++i) {
    bool InputState::*const flag = kInputFlags[i];
    if (live.*flag == observed.*flag) continue;
    if (changes[i] < kMaxChanges) {
      ++changes[i];
    } else {
      --changes[i];  // the same parity: the latest level stays the one reached
    }
    if (IsMouseButton(flag) && live.*flag && !pressLatched) {
      pressLatched = true;
      pressX = live.mouseX;
      pressY = live.mouseY;
    }
  }
  wheel += live.wheel;
  if (wheel > 32767) wheel = 32767;
  if (wheel < -32768) wheel = -32768;
  live.wheel = 0;
  observed = live;
}

InputState InputLatch::Step(InputState& live) {
  Observe(live);
  InputState step = live;
  bool pressShown = false;
  for (int i = 0; i < kInputFlagCount; ++i) {
    bool InputState::*const flag = kInputFlags[i];
    if (changes[i] > 0) {
      step.*flag = !(shown.*flag);
      --changes[i];
      if (IsMouseButton(flag) && step.*flag) pressShown = true;
    } else {
      step.*flag = shown.*flag;
    }
  }
  if (pressShown && pressLatched) {
    step.mouseX = pressX;
    step.mouseY = pressY;
  }
  pressLatched = false;
  step.wheel = static_cast<int16_t>(wheel);
  wheel = 0;
  shown = step;
  return step;
}

bool InputLatch::Pending(const InputState& live) const {
  if (wheel != 0 || live.wheel != 0) return true;
  for (int i = 0; i < kInputFlagCount; ++i) {
    if (changes[i] > 0 || live.*kInputFlags[i] != observed.*kInputFlags[i]) return true;
  }
  return live.mouseX != shown.mouseX || live.mouseY != shown.mouseY;
}
