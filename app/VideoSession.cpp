// The start-up order of a run with a window (video, events, window, interface, scene) and the
// one shutdown in reverse.
#include "app/VideoSession.h"

#include <cstdio>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Options.h"
#include "app/Settings.h"
#include "platform/ExitCleanup.h"
#include "platform/MainWindowEvents.h"
#include "platform/MainWindowImGui.h"
#include "platform/Notice.h"
#include "platform/Video.h"

namespace {
// The most samples per pixel to ask for: --samples, else the settings file's samples=N, else
// -1 (the default tries); *from says which.
int SampleLimit(const Options& options, const char** from) {
  if (options.samples >= 0) {
    *from = "the command line";
    return options.samples;
  }
  *from = "the settings file";
  // Read quietly: the interface reads it again once the window is there, and says then what
  // is wrong with it.
  return LoadSettings(SettingsPath(), true).samples;
}
}  // namespace

VideoSession::~VideoSession() {
  if (!windowMade) return;
  Application::Shutdown(FreeAtExit());
  ShutdownMainWindowImGui();
  ShutdownVideo();
}

bool VideoSession::Start(const Options& options, Application& app) {
  if (!InitVideo(!options.exportDir.empty())) return false;
  // A replay owns the input: live events still arrive (the close request must work) but
  // their mouse and keys go where no update step reads them.
  InstallMainWindowEvents(options.play.empty() ? &liveInput : &ignoredInput);
  const char* limitFrom = "";
  const int sampleLimit = SampleLimit(options, &limitFrom);
  if (!CreateMainWindow(sampleLimit)) return false;
  windowMade = true;
  // Without it the window shows the scene alone and messages use the platform's box.
  if (!InitMainWindowImGui()) std::fprintf(stderr, "Karvel: no interface in the window\n");
  SetMainWindowImGuiReplay(!options.play.empty());
  if (options.yes) {
    if (mainWindowSamples > 0) {
      std::printf("multisample: %d samples\n", mainWindowSamples);
    } else {
      std::printf("multisample: none\n");
    }
    std::fflush(stdout);
  }

  app.Init(options);
  // A limit the user set is worth a word in the status line: it explains a coarser picture.
  if (sampleLimit >= 0) {
    PrintNotice("samples: at most %d asked by %s, %d granted", sampleLimit, limitFrom,
                mainWindowSamples);
  }
  return true;
}
