/*
 * Queues mouse states between the events that push them and the frames that take one each, oldest
 * first.
 */
#include "platform/MouseTrickle.h"

#include <cstddef>

namespace {
// A burst of presses beyond this many frames behind is merged into its last state.
constexpr size_t kMostWaiting = 16;

// The modifiers count too: CTRL going down during a drag starts a new sample.
bool SameButtons(const MouseSample& a, const MouseSample& b) {
  return a.down[0] == b.down[0] && a.down[1] == b.down[1] && a.down[2] == b.down[2] &&
         a.ctrl == b.ctrl && a.shift == b.shift;
}
}  // namespace

void MouseTrickle::Push(const MouseSample& sample, bool moveOnly) {
  // A move written over a press's sample would shift where the press happened, so only moves merge
  // until 16 wait.
  const bool merge = !samples.empty() && ((moveOnly && lastMoveOnly &&
                                           SameButtons(samples.back(), sample)) ||
                                          samples.size() >= kMostWaiting);
  if (merge) {
    samples.back() = sample;
  } else {
    samples.push_back(sample);
  }
  lastMoveOnly = moveOnly;
}

bool MouseTrickle::Next(MouseSample* sample) {
  if (samples.empty()) return false;
  *sample = samples.front();
  samples.pop_front();
  if (samples.empty()) lastMoveOnly = false;
  return true;
}
