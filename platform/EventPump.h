// One event queue serves every window of the program; this routes each event to the window it
// belongs to. Handlers are for platform code (the main window, tool windows).
#pragma once

#include <cstdint>
#include <functional>

union SDL_Event;

using EventHandler = std::function<void(const SDL_Event&)>;

// Events of the window with this SDL id go to handler; an empty handler removes the route.
void SetWindowEventHandler(uint32_t windowId, EventHandler handler);
// Every event no window route takes (the main window's, keyboard without a focus, quit).
void SetDefaultEventHandler(EventHandler handler);

// The main window: its id, whether its mouse and key events are recorded (a modal tool
// window disables it), and giving it the keyboard focus back after a tool window closes.
void SetMainWindowId(uint32_t windowId);
uint32_t MainWindowId();
void SetMainWindowInputEnabled(bool enabled);
bool MainWindowInputEnabled();
void GiveFocusToMainWindow();

// Pumps the queue and tells whether an event waits, without taking it.
bool EventWaiting();
// Takes exactly one waiting event and routes it; false when none waited.
bool HandleOneEvent();
// Routes every waiting event.
void HandlePendingEvents();
// Blocks until one event arrives (or timeoutMs passes) and routes it.
void WaitAndHandleEvent(int timeoutMs);
// Blocks until an event waits (or timeoutMs passes) without taking it; the thread sleeps in the
// meantime.
void WaitForEvent(int timeoutMs);
