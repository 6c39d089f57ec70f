// The polled mouse and keyboard levels that update steps read. The main window's event
// handling writes the live levels; each step is given them through InputLatch, so that a press
// shorter than a step is still seen. Readers keep their own previous values to find edges.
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
  bool frameDown = false;  // F or Home: one key
  bool iDown = false;
  bool jDown = false;
  bool pDown = false;
  // Shows or hides the tool panel.
  bool tabDown = false;
};

// Every held button and key of the InputState, for code that treats them all alike.
inline constexpr bool InputState::*kInputFlags[] = {
    &InputState::leftDown, &InputState::rightDown, &InputState::middleDown,
    &InputState::ctrlDown, &InputState::f1Down,    &InputState::f2Down,
    &InputState::shiftDown, &InputState::zDown,    &InputState::yDown,
    &InputState::sDown,    &InputState::lDown,     &InputState::rDown,
    &InputState::mDown,    &InputState::f12Down,   &InputState::key1Down,
    &InputState::key3Down, &InputState::key5Down,  &InputState::key7Down,
    &InputState::frameDown, &InputState::tabDown,
    &InputState::iDown,    &InputState::jDown,     &InputState::pDown,
    &InputState::f11Down,
};
inline constexpr int kInputFlagCount = sizeof kInputFlags / sizeof kInputFlags[0];
// A key added to InputState but not to the list above would not be latched: the size
// (rounded up to the struct's alignment) tells most such additions.
static_assert(sizeof(InputState) ==
                  (3 * sizeof(int16_t) + kInputFlagCount * sizeof(bool) + alignof(InputState) -
                   1) / alignof(InputState) * alignof(InputState),
              "every bool of InputState belongs in kInputFlags");

inline bool IsMouseButton(bool InputState::*flag) {
  return flag == &InputState::leftDown || flag == &InputState::rightDown ||
         flag == &InputState::middleDown;
}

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
