// How one mouse or key event of the main window changes the InputState: a pure rule over a
// small platform-neutral description of the event, so that it is tested without a window.
#pragma once

#include "platform/InputState.h"
#include "platform/KeyBindings.h"

struct InputEvent {
  enum Type { kMouseMotion, kMouseButtonDown, kMouseButtonUp, kMouseWheel, kKeyDown, kKeyUp };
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
  // Keys: as KeyCode names them (kKeyNone for keys it has no name for).
  KeyCode key = kKeyNone;
};

// Mouse motion and buttons write the position and all three buttons; the wheel writes only
// the wheel, truncated toward zero and replacing the previous value; a key of the bindings sets
// its level to whether the key went down; other keys change nothing. A double click's second
// press is an ordinary press.
void RecordInput(const InputEvent& event, InputState* state);
