// The accumulator of the fixed-step loop.
#include "app/FrameTimer.h"

float CounterSeconds(uint64_t previous, uint64_t now, uint64_t frequency) {
  // Subtracting as unsigned integers first keeps the difference exact, even across a counter wrap.
  return static_cast<float>(static_cast<long double>(now - previous) /
                            static_cast<long double>(frequency));
}

IdleTurnResult FrameTimer::IdleTurn(float dt, bool focused, const std::function<bool()>& update,
                                    InputState* input) {
  IdleTurnResult result;
  if (!focused) {
    result.sleep = true;
    return result;
  }
  acc += dt;
  bool overLag = acc > kMaxLag;
  if (overLag) {
    const float kept = dropped ? kMaxLag : kFrameStep;
    // The part of a step left over is kept for the next drop, so that drops add up to the
    // clock's time.
    droppedTime += acc - kept;
    result.droppedSteps = static_cast<int>(droppedTime / kFrameStep);
    droppedTime -= static_cast<float>(result.droppedSteps) * kFrameStep;
    acc = kept;
  }
  dropped = overLag;
  while (acc > kFrameStep) {
    ++result.updates;
    result.ok = update();
    if (!result.ok) break;
    input->wheel = 0;
    acc -= kFrameStep;
  }
  result.draw = true;
  return result;
}

IdleTurnResult FrameTimer::ReplayTurn(const std::function<bool()>& update, InputState* input) {
  IdleTurnResult result;
  result.updates = 1;
  result.ok = update();
  if (result.ok) input->wheel = 0;
  result.draw = true;
  return result;
}
