// SDL video start-up with the no-display check.
#include "platform/Video.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool offscreen = false;

bool IsHeadlessDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

void ReportNoDisplay(const char* detail) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr,
                 "Karvel: no display: DISPLAY is not set, so there is no window system to open "
                 "the main window on (%s). To run without a window, set "
                 "SDL_VIDEODRIVER=offscreen.\n",
                 detail);
  } else {
    std::fprintf(stderr, "Karvel: no display: cannot open the display \"%s\" (%s).\n", display,
                 detail);
  }
}
}  // namespace

bool InitVideo(bool windowless) {
  // A test must be able to stop a hung program with SIGTERM, also while a message box runs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  bool explicitDriver = requested && *requested;
  // A run that shows no window takes the offscreen driver unless told otherwise, with or
  // without a display; where that driver cannot start, the usual one is tried.
  if (windowless && !explicitDriver) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      offscreen = true;
      return true;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (explicitDriver) {
      std::fprintf(stderr, "Karvel: cannot start the video driver \"%s\": %s\n", requested,
                   SDL_GetError());
    } else {
      ReportNoDisplay(SDL_GetError());
    }
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL falls back to a headless driver by itself; a user would get an invisible program.
  if (IsHeadlessDriver(driver) && !explicitDriver) {
    SDL_Quit();
    ReportNoDisplay("SDL found no usable video device");
    return false;
  }
  offscreen = IsHeadlessDriver(driver);
  return true;
}

void ShutdownVideo() { SDL_Quit(); }

bool VideoIsOffscreen() { return offscreen; }
