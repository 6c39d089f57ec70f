// Turns SDL events of the main window into InputEvent descriptions and the quit request.
#include "platform/MainWindowEvents.h"

#include <SDL.h>

#include "platform/EventPump.h"
#include "platform/InputMapping.h"
#include "platform/KeyBindings.h"
#include "platform/MainWindowImGui.h"

namespace {
InputState* input = nullptr;
FileDropHandler dropHandler;
bool quitRequested = false;
int resizedWidth = 0;  // the latest client size of a resize not yet taken; 0 for none
int resizedHeight = 0;
bool exposed = false;
// SDL's button events name one button; the others' state is carried along from earlier
// events so that each event reports every button as it was at that moment.
uint32_t buttons = 0;

void SetButtons(InputEvent* described) {
  described->left = (buttons & SDL_BUTTON_LMASK) != 0;
  described->right = (buttons & SDL_BUTTON_RMASK) != 0;
  described->middle = (buttons & SDL_BUTTON_MMASK) != 0;
}

// Digits by their place, so that the view keys work on layouts whose main row needs SHIFT for
// digits; the keypad's digits are the same keys.
KeyCode DigitByPlace(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return '1' + (code - SDL_SCANCODE_KP_1);
  if (code == SDL_SCANCODE_0 || code == SDL_SCANCODE_KP_0) return '0';
  return kKeyNone;
}

// Letters by the layout's label: CTRL+Z is where the keyboard says Z.
KeyCode ByLabel(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(sym);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return FunctionKey(1 + static_cast<int>(sym - SDLK_F1));
  switch (sym) {
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kKeyControl;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kKeyShift;
    case SDLK_LALT:
    case SDLK_RALT: return kKeyAlt;
    case SDLK_TAB: return kKeyTab;
    case SDLK_HOME: return kKeyHome;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_UP: return kKeyUp;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_PAGEUP: return kKeyPageUp;
    case SDLK_PAGEDOWN: return kKeyPageDown;
    default: return kKeyNone;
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
      described->key = KeyCodeOfSdlKey(event.key.keysym.scancode, event.key.keysym.sym);
      return true;
    default: return false;
  }
}

void HandleMainWindowEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    quitRequested = true;
    return;
  }
  if (event.type == SDL_DROPFILE) {
    // SDL hands the name over to us; whoever handles it gets a copy.
    if (event.drop.file) {
      const std::string path = event.drop.file;
      SDL_free(event.drop.file);
      if (dropHandler) dropHandler(path);
    }
    return;
  }
  if (event.type == SDL_WINDOWEVENT) {
    // A replaced window's late events carry its old id and are ignored.
    if (event.window.windowID != MainWindowId()) return;
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested = true;
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && event.window.data1 > 0 &&
        event.window.data2 > 0) {
      resizedWidth = event.window.data1;
      resizedHeight = event.window.data2;
    }
    MainWindowImGuiTakesEvent(event);
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED: exposed = true; break;
      default: break;
    }
    return;
  }
  // ImGui first: the scene sees only what it does not capture.
  if (MainWindowImGuiTakesEvent(event)) return;
  InputEvent described;
  if (input && Describe(event, &described)) RecordInput(described, input);
}
}  // namespace

// A digit's place counts only where a digit is bound; elsewhere the key is what it says.
KeyCode KeyCodeOfSdlKey(int scancode, int keycode) {
  const KeyCode byPlace = DigitByPlace(static_cast<SDL_Scancode>(scancode));
  if (FindKeyBinding(byPlace)) return byPlace;
  return ByLabel(static_cast<SDL_Keycode>(keycode));
}

void InstallMainWindowEvents(InputState* target) {
  input = target;
  SetDefaultEventHandler(HandleMainWindowEvent);
}

bool QuitRequested() { return quitRequested; }

void SetFileDropHandler(FileDropHandler handler) { dropHandler = std::move(handler); }

bool TakeMainWindowResize(int* width, int* height) {
  if (resizedWidth == 0) return false;
  *width = resizedWidth;
  *height = resizedHeight;
  resizedWidth = resizedHeight = 0;
  return true;
}

bool TakeMainWindowExposed() {
  const bool was = exposed;
  exposed = false;
  return was;
}
