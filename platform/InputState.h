// The polled mouse and keyboard levels that update steps read. The main window's event
// handling writes the live levels; each step is given them through InputLatch, so that a press
// shorter than a step is still seen. Readers keep their own previous values to find edges.
// Plain header: it includes nothing else of the project. The keys that set each level are in
// platform/KeyBindings.h.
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
  // The posing tool's keys: letters as the keyboard layout labels them, digits by their
  // place on the main row or the keypad (either gives the same level), either SHIFT key.
  bool shiftDown = false;
  bool zDown = false;
  bool yDown = false;
  bool sDown = false;
  bool lDown = false;
  bool rDown = false;
  bool mDown = false;
  bool f12Down = false;
  bool f11Down = false;
  bool key1Down = false;
  bool key3Down = false;
  bool key5Down = false;
  bool key7Down = false;
  bool frameDown = false;  // F: the selection, or the figure when nothing is selected
  bool iDown = false;
  bool jDown = false;
  bool pDown = false;
  // Shows or hides the tool panel.
  bool tabDown = false;
  bool homeDown = false;  // Home: always the whole figure
  // Either ALT key: during an IK drag of a hand or foot, swings the elbow or knee.
  bool altDown = false;
  // The rotation rings' frame (with CTRL: a file chooser for another figure), the symmetry
  // switch and the keyboard nudges of the selection.
  bool oDown = false;
  bool xDown = false;
  bool leftArrowDown = false;
  bool rightArrowDown = false;
  bool upArrowDown = false;
  bool downArrowDown = false;
  bool pageUpDown = false;
  bool pageDownDown = false;
  bool gDown = false;  // drops the figure onto the floor
};

// What the update steps read: the levels as the last step was given them (see InputLatch).
extern InputState inputState;

// Every key of state up; the mouse (position, buttons, wheel) stays as it is.
void ReleaseKeys(InputState& state);

// A key's press edge: true in the one step in which the level goes from up to down.
struct KeyEdge {
  bool wasDown = false;
  bool Pressed(bool down) {
    const bool pressed = down && !wasDown;
    wasDown = down;
    return pressed;
  }
};
