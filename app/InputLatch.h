// Turns the live input levels, as the window's events leave them, into the levels one update
// step sees, so that no press or release is lost between two steps: a change of a button or a
// key since the last step is shown to the next step even when it was undone meanwhile (a quick
// click is down for one step and up in the next), and the step that sees a button go down
// sees the mouse where it went down. Pure: the frame loop and the tests drive it alike (a
// replay gives the steps its recorded states directly).
#pragma once

#include "platform/KeyBindings.h"

class InputLatch {
 public:
  // Starts with nothing pending: the first step sees live as it is.
  explicit InputLatch(const InputState& live = InputState());

  // After every event written into live: notes each button and key whose level changed and,
  // for the first button press since the last step, the mouse position of that press. Wheel
  // notches are moved out of live and added up, so that several notches between two steps
  // all count.
  void Observe(InputState& live);
  // The input of the next update step. Each button or key shows at most one change per step,
  // oldest first: a press and release between two steps give down, then up; a backlog of
  // several clicks is kept to one. The wheel is the sum of the notches observed. Observes
  // live first, so events written without an Observe count as one change each.
  InputState Step(InputState& live);
  // Whether the next step would see anything the last one did not: a latched change, wheel
  // notches or another mouse position.
  bool Pending(const InputState& live) const;

 private:
  InputState observed;  // levels at the last Observe
  InputState shown;     // what the last step was given
  // Changes of each flag observed and not yet shown, oldest first; the level shown last
  // step, flipped this many times, is the live level.
  int changes[kInputFlagCount] = {};
  bool pressLatched = false;  // a button went down since the last step, at (pressX, pressY)
  int16_t pressX = 0;
  int16_t pressY = 0;
  int wheel = 0;
};
