// Routing of SDL events by window id.
#include "platform/EventPump.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <map>

namespace {
std::map<uint32_t, EventHandler>& Routes() {
  static std::map<uint32_t, EventHandler> routes;
  return routes;
}
EventHandler& DefaultHandler() {
  static EventHandler handler;
  return handler;
}

uint32_t mainWindowId = 0;
bool mainInputEnabled = true;

bool IsInputEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return true;
    default: return false;
  }
}

uint32_t WindowIdOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_TEXTEDITING: return event.edit.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    default: return 0;
  }
}

void Route(const SDL_Event& event) {
  uint32_t id = WindowIdOf(event);
  if (id != 0) {
    auto found = Routes().find(id);
    if (found != Routes().end()) {
      // Copy: the handler may remove its own route while it runs.
      EventHandler handler = found->second;
      handler(event);
      return;
    }
  }
  // A disabled main window takes no input, as under a modal window.
  if (!mainInputEnabled && IsInputEvent(event)) return;
  if (DefaultHandler()) DefaultHandler()(event);
}
}  // namespace

void SetWindowEventHandler(uint32_t windowId, EventHandler handler) {
  if (handler) {
    Routes()[windowId] = std::move(handler);
  } else {
    Routes().erase(windowId);
  }
}

void SetMainWindowId(uint32_t windowId) { mainWindowId = windowId; }
uint32_t MainWindowId() { return mainWindowId; }
void SetMainWindowInputEnabled(bool enabled) { mainInputEnabled = enabled; }
bool MainWindowInputEnabled() { return mainInputEnabled; }

void GiveFocusToMainWindow() {
  // Without a window manager the focus would stay on the window that just went away.
  if (SDL_Window* window = SDL_GetWindowFromID(mainWindowId)) SDL_SetWindowInputFocus(window);
}

void SetDefaultEventHandler(EventHandler handler) { DefaultHandler() = std::move(handler); }

bool EventWaiting() {
  SDL_PumpEvents();
  SDL_Event event;
  return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool HandleOneEvent() {
  SDL_Event event;
  if (!SDL_PollEvent(&event)) return false;
  Route(event);
  return true;
}

void HandlePendingEvents() {
  while (HandleOneEvent()) {
  }
}

void WaitAndHandleEvent(int timeoutMs) {
  // Polled in short sleeps rather than with SDL_WaitEventTimeout: on X11 that wait posts a
  // wake-up message to the focused window over a second connection, and when the window is
  // destroyed right after (the loading window on OK) the server can see the destruction first
  // and answer BadWindow, which Xlib turns into exit status 1 when the program ends.
  constexpr int kSliceMs = 2;
  const uint32_t start = SDL_GetTicks();
  SDL_Event event;
  for (;;) {
    if (SDL_PollEvent(&event)) {
      Route(event);
      return;
    }
    if (static_cast<int>(SDL_GetTicks() - start) >= timeoutMs) return;
    SDL_Delay(kSliceMs);
  }
}

namespace {
// The X server connection of the main window, -1 under another window system.
int MainDisplayFd() {
  SDL_Window* window = SDL_GetWindowFromID(mainWindowId);
  if (!window) return -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}
}  // namespace

void WaitForEvent(int timeoutMs) {
  // Pumping first moves what Xlib has already read (during the buffer swap, say) into the
  // queue, so the poll below waits only for what is still to come.
  if (EventWaiting() || timeoutMs <= 0) return;
  // Under X the wait is a poll on the server's connection: SDL's own waiting posts a wake-up
  // message to the window over a second connection, which can fail with BadWindow when the
  // window goes away right after (see WaitAndHandleEvent).
  const int fd = MainDisplayFd();
  if (fd >= 0) {
    pollfd connection{fd, POLLIN, 0};
    poll(&connection, 1, timeoutMs);
    return;
  }
  // Elsewhere (the offscreen driver of tests) short sleeps between looks.
  constexpr int kSliceMs = 2;
  const uint32_t start = SDL_GetTicks();
  while (!EventWaiting()) {
    if (static_cast<int>(SDL_GetTicks() - start) >= timeoutMs) return;
    SDL_Delay(kSliceMs);
  }
}
