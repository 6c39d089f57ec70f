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

// The first count whose window and context can be made (in *samples); null when none can.
GLWindow* CreateMultisampleWindow(const Placement& at, int maxSamples, int* samples) {
  for (int tried : SampleTries(maxSamples)) {
    GLWindow* window = CreateGLWindow(kTitle, at.left, at.top, at.width, at.height, tried);
    if (!window) continue;
    if (CreateGLContext(window)) {
      *samples = tried;
      return window;
    }
    DestroyGLWindow(window);
  }
  return nullptr;
}
}  // namespace

std::vector<int> SampleTries(int maxSamples) {
  std::vector<int> tries;
  for (int count : kSampleTries) {
    if (maxSamples < 0 || count <= maxSamples) tries.push_back(count);
  }
  return tries;
}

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

bool CreateMainWindow(int maxSamples) {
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

  int requested = 0;
  GLWindow* multisampled = CreateMultisampleWindow(at, maxSamples, &requested);
  if (multisampled && CurrentGLSamples() <= mainWindowSamples) {
    // Nothing gained: keep the first window, as a chooser giving the basic format would.
    DestroyGLWindow(multisampled);
    multisampled = nullptr;
  }
  if (!multisampled) {
    // Later windows (the loading window) share this context and need its format.
    SetGLWindowFormat(0);
    // The tries made other contexts current; the first window's must be current again.
    if (MakeGLContextCurrent(basic)) return true;
    std::fprintf(stderr, "Karvel: the OpenGL context was lost: %s\n", PlatformError());
    ErrorBox("ERROR", "can't init OpenGL.(2)");
    return false;
  }
  int granted = CurrentGLSamples();
  // The replaced window goes without a quit request: only the main window's close ends the
  // loop, and its id is now the new window's.
  MakeMain(multisampled);
  DestroyGLWindow(basic);
  mainWindowSamples = granted;
  SetGLWindowFormat(requested);
  // Without a window manager the keyboard focus would stay with the destroyed window.
  GiveFocusToMainWindow();
  return true;
}
