// The mouse states the interface's frames are given one by one: ImGui reads the mouse once
// per frame, so a press, a move and a release that arrive between two frames would reach it
// as one click where the button went up, and a dragged number would not move. Pure.
#pragma once

#include <deque>

struct MouseSample {
  float x = 0.0f, y = 0.0f;
  bool down[3] = {false, false, false};  // left, right, middle
  // The modifiers as the event found them (a CTRL+click is one even when CTRL went up before
  // the frame).
  bool ctrl = false, shift = false;
};

class MouseTrickle {
 public:
  // The state after a mouse event; a move after a move with the same buttons replaces it.
  void Push(const MouseSample& sample, bool moveOnly);
  // The state for the next frame; false when none waits.
  bool Next(MouseSample* sample);
  bool Waiting() const { return !samples.empty(); }
  void Clear() { samples.clear(); }

 private:
  std::deque<MouseSample> samples;
  bool lastMoveOnly = false;
};
