// The mouse and key rule of the InputState.
#include "platform/InputMapping.h"

#include <cmath>

void RecordInput(const InputEvent& event, InputState* state) {
  switch (event.type) {
    case InputEvent::kMouseMotion:
    case InputEvent::kMouseButtonDown:
    case InputEvent::kMouseButtonUp:
      // Kept as the low 16 bits, as the readers expect signed 16-bit client coordinates.
      state->mouseX = static_cast<int16_t>(event.x);
      state->mouseY = static_cast<int16_t>(event.y);
      state->leftDown = event.left;
      state->rightDown = event.right;
      state->middleDown = event.middle;
      break;
    case InputEvent::kMouseWheel: {
      float notches = std::trunc(event.wheelNotches);
      if (!(notches > -32768.0f)) notches = notches < 0.0f ? -32768.0f : 0.0f;  // and NaN
      if (notches > 32767.0f) notches = 32767.0f;
      state->wheel = static_cast<int16_t>(notches);
      break;
    }
    case InputEvent::kKeyDown:
    case InputEvent::kKeyUp: {
      const KeyBinding* binding = FindKeyBinding(event.key);
      if (binding) state->*binding->flag = event.type == InputEvent::kKeyDown;
      break;
    }
  }
}
