// The translation of SDL's keys into the platform-neutral key codes of the bindings.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/MainWindowEvents.h"

TEST(MainWindowEvents, SdlKeysBecomeKeyCodes) {
  struct Row {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    KeyCode expected;
  };
  const Row rows[] = {
      {"F11", SDL_SCANCODE_F11, SDLK_F11, FunctionKey(11)},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, FunctionKey(1)},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, FunctionKey(12)},
      {"left CTRL", SDL_SCANCODE_LCTRL, SDLK_LCTRL, kKeyControl},
      {"right CTRL", SDL_SCANCODE_RCTRL, SDLK_RCTRL, kKeyControl},
      {"right SHIFT", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, kKeyShift},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kKeyTab},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, kKeyHome},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kKeyLeft},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kKeyRight},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, kKeyUp},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, kKeyDown},
      {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kKeyPageUp},
      {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kKeyPageDown},
      // Letters by their label: Z where a German layout has Y.
      {"Z by its label", SDL_SCANCODE_Y, SDLK_z, 'z'},
      {"P", SDL_SCANCODE_P, SDLK_p, 'p'},
      // Bound digits by their place, on the main row and the keypad, whatever they say.
      {"1 under a French layout's &", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
      {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, '7'},
      {"keypad 5 without Num Lock", SDL_SCANCODE_KP_5, SDLK_UNKNOWN, '5'},
      // An unbound digit's place is no key; its label counts, as for any other key.
      {"2 is not bound", SDL_SCANCODE_2, SDLK_2, kKeyNone},
      {"a letter on the place of 2", SDL_SCANCODE_2, SDLK_m, 'm'},
      {"F13 has no name", SDL_SCANCODE_F13, SDLK_F13, kKeyNone},
      {"Escape has no name", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kKeyNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(KeyCodeOfSdlKey(row.scancode, row.keycode), row.expected);
  }
}
