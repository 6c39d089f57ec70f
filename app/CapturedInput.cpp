// The capture rule for replayed input.
#include "app/CapturedInput.h"

void CapturedInput::Button::Filter(bool taken, bool* down) {
  const bool pressed = *down && !wasDown;
  wasDown = *down;
  if (pressed) hidden = taken;
  if (!*down) hidden = false;
  if (hidden) *down = false;
}

void CapturedInput::Apply(bool overImGui, bool imguiHoldsMouse, InputState* state) {
  // A press while the scene holds another button belongs to the scene's drag.
  const bool sceneHolds = (left.wasDown && !left.hidden) || (right.wasDown && !right.hidden) ||
                          (middle.wasDown && !middle.hidden);
  const bool taken = imguiHoldsMouse || (overImGui && !sceneHolds);
  left.Filter(taken, &state->leftDown);
  right.Filter(taken, &state->rightDown);
  middle.Filter(taken, &state->middleDown);
  if (taken) state->wheel = 0;
}
