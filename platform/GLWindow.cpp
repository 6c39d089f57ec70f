// GL windows on SDL.
#include "platform/GLWindow.h"

#include <SDL.h>

#include "platform/GL.h"
#include "platform/Video.h"

// Pairs an SDL window with its GL context behind a pointer that callers only pass back.
// CreateGLWindow fixes the pixel format and opens the window; CreateGLContext must follow before
// anything is drawn, and until then MakeGLContextCurrent answers false. EnableVerticalSync and
// CurrentGLSamples take no window: they act on whichever context is current.
struct GLWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

namespace {
void SetAttributes(int samples) {
  // The attributes are global to SDL, so the reset keeps earlier settings from leaking into the
  // next window.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, samples > 0 ? 8 : 0);
  // Sizes are minimums: a request for 16 bits may be met with 24.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}
}  // namespace

GLWindow* CreateGLWindow(const char* title, int left, int top, int width, int height,
                         int samples) {
  SetAttributes(samples);
  // The attributes pick the visual when the window is made, so a refused format makes none.
  // Resizable: the user may size or maximise it; the program follows the new client size.
  SDL_Window* window = SDL_CreateWindow(title, left, top, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window) return nullptr;
  GLWindow* result = new GLWindow;
  result->window = window;
  return result;
}

void SetGLWindowFormat(int samples) { SetAttributes(samples); }

bool CreateGLContext(GLWindow* window) {
  window->context = SDL_GL_CreateContext(window->window);
  if (!window->context) return false;
  // If this fails, the context stays in the struct and DestroyGLWindow still deletes it.
  return SDL_GL_MakeCurrent(window->window, window->context) == 0;
}

bool MakeGLContextCurrent(GLWindow* window) {
  return window->context && SDL_GL_MakeCurrent(window->window, window->context) == 0;
}

void DestroyGLWindow(GLWindow* window) {
  if (!window) return;
  if (window->context) {
    // Only this window's own context is released before its deletion; another window's stays
    // current.
    if (SDL_GL_GetCurrentContext() == window->context) SDL_GL_MakeCurrent(window->window, nullptr);
    SDL_GL_DeleteContext(window->context);
  }
  SDL_DestroyWindow(window->window);
  delete window;
}

uint32_t GLWindowId(const GLWindow* window) { return SDL_GetWindowID(window->window); }

void SwapGLWindow(GLWindow* window) { SDL_GL_SwapWindow(window->window); }

bool EnableVerticalSync() { return SDL_GL_SetSwapInterval(1) == 0; }

int CurrentGLSamples() {
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  return samples;
}

bool GetScreenSize(int* width, int* height) {
  // Display 0 alone is asked, and the outputs are written only on success.
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  *width = mode.w;
  *height = mode.h;
  return true;
}

// SDL reports only this program's windows here, so null means the focus is elsewhere.
bool HasKeyboardFocus() { return VideoIsOffscreen() || SDL_GetKeyboardFocus() != nullptr; }

const char* PlatformError() { return SDL_GetError(); }
