// Turns SDL events of the main window into InputEvent descriptions and the quit request.
#include "platform/MainWindowEvents.h"

#include <SDL.h>

#include "platform/EventPump.h"
#include "platform/InputMapping.h"

namespace {
InputState* input = nullptr;
bool quitRequested = false;
// SDL's button events name one button; the others' state is carried along from earlier
// events so that each event reports every button as it was at that moment.
uint32_t buttons = 0;

void SetButtons(InputEvent* described) {
  described->left = (buttons & SDL_BUTTON_LMASK) != 0;
  described->right = (buttons & SDL_BUTTON_RMASK) != 0;
  described->middle = (buttons & SDL_BUTTON_MMASK) != 0;
}

InputEvent::Key KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_LCTRL:
    case SDLK_RCTRL: return InputEvent::kKeyControl;
    case SDLK_F1: return InputEvent::kKeyF1;
    case SDLK_F2: return InputEvent::kKeyF2;
    default: return InputEvent::kKeyOther;
  }
}

// False for events that are not the main window's input.
bool Describe(const SDL_Event& event, InputEvent* described) {
  uint32_t mainId = MainWindowId();
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (event.motion.windowID != mainId) return false;
      buttons = event.motion.state;
      described->type = InputEvent::kMouseMotion;
      described->x = event.motion.x;
      described->y = event.motion.y;
      SetButtons(described);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.windowID != mainId) return false;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        buttons |= SDL_BUTTON(event.button.button);
      } else {
        buttons &= ~SDL_BUTTON(event.button.button);
      }
      described->type = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::kMouseButtonDown
                                                          : InputEvent::kMouseButtonUp;
      described->x = event.button.x;
      described->y = event.button.y;
      described->clicks = event.button.clicks;
      SetButtons(described);
      return true;
    case SDL_MOUSEWHEEL:
      if (event.wheel.windowID != mainId) return false;
      described->type = InputEvent::kMouseWheel;
      described->wheelNotches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                    ? -event.wheel.preciseY
                                    : event.wheel.preciseY;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.key.windowID != mainId) return false;
      described->type = event.type == SDL_KEYDOWN ? InputEvent::kKeyDown : InputEvent::kKeyUp;
      described->key = KeyOf(event.key.keysym.sym);
      return true;
    default: return false;
  }
}

void HandleMainWindowEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    quitRequested = true;
    return;
  }
  if (event.type == SDL_WINDOWEVENT) {
    // A replaced window's late events carry its old id and are ignored.
    if (event.window.event == SDL_WINDOWEVENT_CLOSE && event.window.windowID == MainWindowId()) {
      quitRequested = true;
    }
    return;
  }
  InputEvent described;
  if (input && Describe(event, &described)) RecordInput(described, input);
}
}  // namespace

void InstallMainWindowEvents(InputState* target) {
  input = target;
  SetDefaultEventHandler(HandleMainWindowEvent);
}

bool QuitRequested() { return quitRequested; }
