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
      bool down = event.type == InputEvent::kKeyDown;
      switch (event.key) {
        case InputEvent::kKeyControl: state->ctrlDown = down; break;
        case InputEvent::kKeyF1: state->f1Down = down; break;
        case InputEvent::kKeyF2: state->f2Down = down; break;
        case InputEvent::kKeyShift: state->shiftDown = down; break;
        case InputEvent::kKeyZ: state->zDown = down; break;
        case InputEvent::kKeyY: state->yDown = down; break;
        case InputEvent::kKeyS: state->sDown = down; break;
        case InputEvent::kKeyL: state->lDown = down; break;
        case InputEvent::kKeyR: state->rDown = down; break;
        case InputEvent::kKeyM: state->mDown = down; break;
        case InputEvent::kKeyF12: state->f12Down = down; break;
        case InputEvent::kKeyF11: state->f11Down = down; break;
        case InputEvent::kKey1: state->key1Down = down; break;
        case InputEvent::kKey3: state->key3Down = down; break;
        case InputEvent::kKey5: state->key5Down = down; break;
        case InputEvent::kKey7: state->key7Down = down; break;
        case InputEvent::kKeyFrame: state->frameDown = down; break;
        case InputEvent::kKeyI: state->iDown = down; break;
        case InputEvent::kKeyJ: state->jDown = down; break;
        case InputEvent::kKeyP: state->pDown = down; break;
        case InputEvent::kKeyTab: state->tabDown = down; break;
        case InputEvent::kKeyOther: break;
      }
      break;
    }
  }
}
