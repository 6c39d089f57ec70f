// Key events as the window system sends them, pushed onto SDL's queue for a window.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

inline void PushKeyEvent(uint32_t windowId, SDL_Scancode scancode, SDL_Keycode sym, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = windowId;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}
