// Windows with an OpenGL compatibility context, the screen size, the keyboard focus and the
// buffer swap. Which window is the main one, and when it is replaced, is decided by app/.
#pragma once

#include <cstdint>

struct GLWindow;  // an SDL window and, once made, its GL context; freed by DestroyGLWindow

// A shown, non-resizable window whose client area is width x height at (left, top). samples 0
// asks for the basic format (RGB 8 bits each, depth 16, double buffer); samples > 0 for a
// multisampled one that also has 8 alpha bits. Null, with no window left behind, when the
// display offers no such format.
GLWindow* CreateGLWindow(const char* title, int left, int top, int width, int height,
                         int samples);
// Sets the attributes that windows made by SDL from now on get, as CreateGLWindow does for
// samples. A tool window that shares the main window's context needs the main window's.
void SetGLWindowFormat(int samples);
// Makes the window's context (compatibility profile: the program draws fixed function) and
// makes it current; false when none can be made.
bool CreateGLContext(GLWindow* window);
// Makes the window's existing context current again; false when it cannot be.
bool MakeGLContextCurrent(GLWindow* window);
// Deletes the context, if any, and the window. Null does nothing.
void DestroyGLWindow(GLWindow* window);
uint32_t GLWindowId(const GLWindow* window);
void SwapGLWindow(GLWindow* window);
// Asks the current context's swaps to wait for the vertical blank; false where the driver
// does not offer it.
bool EnableVerticalSync();

// Samples per pixel of the current context's framebuffer (GL_SAMPLES), 0 without multisampling.
int CurrentGLSamples();
// Size of the desktop in pixels; false when it cannot be read.
bool GetScreenSize(int* width, int* height);
// Whether a window of this program has the keyboard focus. The headless driver has no focus
// to give, so there it always says yes.
bool HasKeyboardFocus();
// The window system's description of the last failure.
const char* PlatformError();
