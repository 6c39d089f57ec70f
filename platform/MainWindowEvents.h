// The main window's event handling: its mouse and key events go into an InputState, and its
// close request (or the system's quit) becomes the quit request that ends the frame loop.
#pragma once

#include <functional>
#include <string>

#include "platform/InputState.h"
#include "platform/KeyBindings.h"

// Installs the default event handler of the event pump; input is written to *target, which
// must outlive the program's event handling.
void InstallMainWindowEvents(InputState* target);
// The key code of an SDL key event's scancode and keycode (kKeyNone for keys without a name).
KeyCode KeyCodeOfSdlKey(int scancode, int keycode);
// Whether the main window was asked to close (or the system asked the program to quit).
bool QuitRequested();
// Whether the main window's client area changed size since the last call; the latest size
// into *width and *height (pixels) when it did.
bool TakeMainWindowResize(int* width, int* height);
// Whether the main window was shown, exposed or resized since the last call (its picture must
// be drawn again); clears the request.
bool TakeMainWindowExposed();

// A file dropped onto the main window: its path goes to the handler (none: it is ignored).
using FileDropHandler = std::function<void(const std::string& path)>;
void SetFileDropHandler(FileDropHandler handler);
