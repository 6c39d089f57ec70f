// Main window creation: the basic format first, then one try per sample count, each by
// making a window, since the display refuses counts it lacks when the window is created.
#include "app/MainWindow.h"

#include <cstdio>

#include "app/Application.h"
#include "platform/ErrorBox.h"
#include "platform/EventPump.h"
#include "platform/GLWindow.h"

GLWindow* mainWindow = nullptr;
int mainWindowSamples = 0;

namespace {
const char* const kTitle = "Karvel 1.0";
const int kSampleTries[] = {16, 8, 4, 2};

struct Placement {
  int left, top, width, height;
};

void MakeMain(GLWindow* window) {
  mainWindow = window;
  SetMainWindowId(GLWindowId(window));
}

// The first count whose window and context can be made; null when none can.
GLWindow* CreateMultisampleWindow(const Placement& at) {
  for (int samples : kSampleTries) {
    GLWindow* window = CreateGLWindow(kTitle, at.left, at.top, at.width, at.height, samples);
    if (!window) continue;
    if (CreateGLContext(window)) return window;
    DestroyGLWindow(window);
  }
  return nullptr;
}
}  // namespace

ClientSize ClientSizeForScreenHeight(int screenHeight) {
  int height = 768;
  if (screenHeight <= 480) {
    height = 300;
  } else if (screenHeight <= 600) {
    height = 480;
  } else if (screenHeight <= 768) {
    height = 600;
  }
  return {height * 4 / 3, height};
}

bool CreateMainWindow() {
  int screenWidth = 0;
  int screenHeight = 0;
  if (!GetScreenSize(&screenWidth, &screenHeight)) {
    std::fprintf(stderr, "Karvel: cannot read the screen size: %s\n", PlatformError());
  }
  ClientSize size = ClientSizeForScreenHeight(screenHeight);
  Application* app = Application::Instance();
  app->clientWidth = size.width;
  app->clientHeight = size.height;
  app->aspect = static_cast<float>(size.width) / static_cast<float>(size.height);

  // The client area is centred; a window manager adds its frame around it.
  Placement at{screenWidth / 2 - size.width / 2, screenHeight / 2 - size.height / 2, size.width,
               size.height};

  GLWindow* basic = CreateGLWindow(kTitle, at.left, at.top, at.width, at.height, 0);
  if (!basic) {
    std::fprintf(stderr, "Karvel: no window with the basic format: %s\n", PlatformError());
    ErrorBox("ERROR", "can't init OpenGL.(1)");
    return false;
  }
  MakeMain(basic);
  if (!CreateGLContext(basic)) {
    std::fprintf(stderr, "Karvel: no OpenGL context: %s\n", PlatformError());
    ErrorBox("ERROR", "can't init OpenGL.(2)");
    return false;
  }
  mainWindowSamples = CurrentGLSamples();

  GLWindow* multisampled = CreateMultisampleWindow(at);
  // A failed context try may have left no context current.
  if (!multisampled) return MakeGLContextCurrent(basic);
  int granted = CurrentGLSamples();
  if (granted <= mainWindowSamples) {
    // Nothing gained: keep the first window, as a chooser giving the basic format would.
    DestroyGLWindow(multisampled);
    return MakeGLContextCurrent(basic);
  }
  // The replaced window goes without a quit request: only the main window's close ends the
  // loop, and its id is now the new window's.
  MakeMain(multisampled);
  DestroyGLWindow(basic);
  mainWindowSamples = granted;
  // Without a window manager the keyboard focus would stay with the destroyed window.
  GiveFocusToMainWindow();
  return true;
}
