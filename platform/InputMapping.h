// How one mouse or key event of the main window changes the InputState: a pure rule over a
// small platform-neutral description of the event, so that it is tested without a window.
#pragma once

#include "platform/InputState.h"

struct InputEvent {
  enum Type { kMouseMotion, kMouseButtonDown, kMouseButtonUp, kMouseWheel, kKeyDown, kKeyUp };
  // New keys go at the end: recordings may store these numbers.
  enum Key {
    kKeyOther,
    kKeyControl,
    kKeyF1,
    kKeyF2,
    kKeyShift,
    kKeyZ,
    kKeyY,
    kKeyS,
    kKeyL,
    kKeyR,
    kKeyM,
    kKeyF12,
    kKeyF11,
    kKey1,
    kKey3,
    kKey5,
    kKey7,
    kKeyFrame,  // F or Home
    kKeyI,
    kKeyJ,
    kKeyP,
    kKeyTab,
  };

  Type type = kMouseMotion;
  // Mouse events: client position in pixels (y down) and the buttons held, as they were when
  // the event happened (not which button the event is about).
  int x = 0;
  int y = 0;
  bool left = false;
  bool right = false;
  bool middle = false;
  int clicks = 1;  // 2 for the second press of a double click
  // Wheel: notches, positive away from the user; high-resolution wheels give fractions.
  float wheelNotches = 0.0f;
  // Keys: either CTRL (SHIFT) key is kKeyControl (kKeyShift); a digit of the main row and
  // the same digit of the keypad are one key.
  Key key = kKeyOther;
};

// Mouse motion and buttons write the position and all three buttons; the wheel writes only
// the wheel, truncated toward zero and replacing the previous value; CTRL, F1, F2 and the
// posing tool's keys set their flag to whether the key went down; other keys change nothing. A double click's second
// press is an ordinary press.
void RecordInput(const InputEvent& event, InputState* state);
