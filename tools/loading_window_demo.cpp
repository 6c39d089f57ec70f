// Shows the loading window over the main window, for the end-to-end test and by hand: logs
// 200 lines, moves the bar while it waits for GOFILE to exist, waits for OK, then reports the
// first mouse click the main window records.
//   loading_window_demo GOFILE
#include <sys/stat.h>

#include <cstdio>

#include "platform/InputState.h"
#include "app/MainWindow.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/GL.h"
#include "platform/GLWindow.h"
#include "platform/MainWindowEvents.h"
#include "platform/Video.h"
#include "ui/ProgressLogDialog.h"

namespace {
bool Exists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

void ClearMainWindow() {
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SwapGLWindow(mainWindow);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: loading_window_demo GOFILE\n");
    return 2;
  }
  if (!InitVideo()) return 255;
  InstallMainWindowEvents(&inputState);
  if (!CreateMainWindow()) return 255;
  ClearMainWindow();

  const uint32_t kTimeoutMs = 60000;
  {
    ProgressLogDialog dialog;
    dialog.Open("Parsing XML");
    for (int i = 1; i <= 200; ++i) dialog.Log("log line %d of 200", i);
    dialog.SetRange(0, 1000);
    uint32_t start = TickCount();
    int32_t position = 0;
    std::printf("loading ok=%d\n", dialog.OkEnabled() ? 1 : 0);
    std::fflush(stdout);
    while (!Exists(argv[1])) {
      if (TickCount() - start > kTimeoutMs) {
        std::fprintf(stderr, "loading_window_demo: %s never appeared\n", argv[1]);
        return 1;
      }
      position = position < 600 ? position + 1 : 600;
      dialog.SetPosition(position);
      SleepMs(1);
    }
    std::printf("waiting\n");
    std::fflush(stdout);
    dialog.WaitForOk();
    // What the main window recorded while the dialog was open.
    std::printf("closed left=%d x=%d y=%d input=%d\n", inputState.leftDown ? 1 : 0,
                inputState.mouseX, inputState.mouseY, MainWindowInputEnabled() ? 1 : 0);
    std::fflush(stdout);
  }

  uint32_t start = TickCount();
  while (!inputState.leftDown) {
    if (TickCount() - start > kTimeoutMs || QuitRequested()) {
      std::fprintf(stderr, "loading_window_demo: no click on the main window\n");
      return 1;
    }
    WaitAndHandleEvent(50);
    ClearMainWindow();
  }
  std::printf("recorded left=1 x=%d y=%d focus=%d\n", inputState.mouseX, inputState.mouseY,
              HasKeyboardFocus() ? 1 : 0);
  std::fflush(stdout);
  ShutdownVideo();
  return 0;
}
