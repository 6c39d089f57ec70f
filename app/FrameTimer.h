// The fixed-step rules of the frame loop: how an idle turn's time becomes update steps and a
// frame. Pure, so that the rules are tested without a window or a clock.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/InputState.h"

constexpr float kFrameStep = 0.016666668f;  // 1/60 s
constexpr float kMaxLag = 0.05f;            // a larger backlog is dropped
constexpr uint32_t kUnfocusedSleepMs = 100;

// Seconds between two counter readings, computed in extended precision, kept as a float.
float CounterSeconds(uint64_t previous, uint64_t now, uint64_t frequency);

struct IdleTurnResult {
  bool ok = true;     // false once an update asked the loop to end
  bool sleep = false; // no focus: sleep kUnfocusedSleepMs; nothing updated or drawn
  bool draw = false;  // draw one frame (also when no update ran)
  int updates = 0;
  int droppedSteps = 0;  // whole update steps of the backlog that was dropped
};

class FrameTimer {
 public:
  // One turn with an empty queue: without focus dt is dropped; with focus it is added, a
  // backlog over kMaxLag becomes exactly one step (that frame runs no update), and update
  // runs while more than one step is due. After each update that returned true the wheel of
  // *input is cleared. When the backlog was already dropped in the turn before, it becomes
  // kMaxLag instead (two steps), so that frames slower than kMaxLag - kFrameStep still
  // advance the scene instead of dropping every step for ever.
  IdleTurnResult IdleTurn(float dt, bool focused, const std::function<bool()>& update,
                          InputState* input);
  // A turn of a replay: exactly one update, then a frame, whatever the time and the focus,
  // so that a replay gives the same steps on every machine. The wheel is cleared as above.
  IdleTurnResult ReplayTurn(const std::function<bool()>& update, InputState* input);
  float Accumulated() const { return acc; }

 private:
  float acc = 0.0f;
  bool dropped = false;  // the last focused turn dropped its backlog
  float droppedTime = 0.0f;  // dropped time not yet reported as a whole step
};
