// The polled mouse and keyboard levels that update steps read. The main window's event
// handling writes it; readers keep their own previous values to find edges.
// Plain header: it includes nothing else of the project.
#pragma once

#include <cstdint>

struct InputState {
  int16_t mouseX = 0;
  int16_t mouseY = 0;
  // Notches of the last wheel event, truncated toward zero; the camera counts it down.
  int16_t wheel = 0;
  bool leftDown = false;
  bool rightDown = false;
  bool middleDown = false;
  bool ctrlDown = false;
  bool f1Down = false;
  bool f2Down = false;
};

extern InputState inputState;
