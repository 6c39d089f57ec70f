// Entry point: the command line, the main window, the Application and the fixed-step loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CapturedInput.h"
#include "app/FrameDemand.h"
#include "app/FrameTimer.h"
#include "app/InputLatch.h"
#include "app/InputRecording.h"
#include "platform/InputState.h"
#include "app/MainWindow.h"
#include "app/Options.h"
#include "app/PoseExport.h"
#include "app/Settings.h"
#include "app/WindowUi.h"
#include "hierarchy/FigureCheck.h"
#include "hierarchy/FigureInfo.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/ExitCleanup.h"
#include "platform/EventPump.h"
#include "platform/GLWindow.h"
#include "platform/MainWindowEvents.h"
#include "platform/MainWindowImGui.h"
#include "platform/Notice.h"
#include "platform/Png.h"
#include "platform/RegularFile.h"
#include "platform/Video.h"
#include "ui/ProgressLogDialog.h"

namespace {
// The levels as the main window's events leave them; each update step is given them through
// the latch, into inputState.
InputState liveInput;

bool WriteScreenshot(const Options& options) {
  Application* app = Application::Instance();
  if (WriteBackBufferPng(options.screenshot.c_str(), app->clientWidth, app->clientHeight)) {
    return true;
  }
  std::fprintf(stderr, "Karvel: the screenshot was not written\n");
  return false;
}

// Runs until the quit request (or an update asking to end, or the last of --frames, or the
// last step of the replay). player is null for live input, recorder null when not recording.
// Interactively (neither, and no --frames) a turn draws only when the picture changed and the
// loop waits for events in between; the other runs draw every turn, as a replay must.
// False when the screenshot asked for could not be written.
bool RunFrameLoop(const Options& options, InputPlayer* player, InputRecorder* recorder,
                  int* framesDrawnOut) {
  Application* app = Application::Instance();
  const bool onDemand = !player && !recorder && options.frames == 0;
  if (onDemand) EnableVerticalSync();
  uint64_t frequency = PerformanceFrequency();
  uint64_t previous = PerformanceCounter();
  FrameTimer timer;
  FrameDemand demand;
  std::vector<float> picture;
  int framesDrawn = 0;
  bool written = true;
  bool shotTaken = false;
  bool ok = !QuitRequested();
  CapturedInput captured;
  bool uiEvent = false;  // an event arrived since the interface was last asked
  InputLatch latch(liveInput);
  auto update = [app, player, recorder, &latch, &captured] {
    inputState = player ? player->Next() : latch.Step(liveInput);
    if (player) {
      // The recording's mouse goes to the panel first, as live events do.
      FeedMainWindowImGuiInput(inputState);
      captured.Apply(MainWindowImGuiCovers(inputState.mouseX, inputState.mouseY),
                     MainWindowImGuiWantsMouse(), &inputState);
    }
    if (recorder && !recorder->Step(inputState)) ReportError("%s", recorder->Failure().c_str());
    return app->Update();
  };
  while (ok) {
    // One event per turn; no frame while events wait.
    if (EventWaiting()) {
      HandleOneEvent();
      latch.Observe(liveInput);
      int width = 0;
      int height = 0;
      if (TakeMainWindowResize(&width, &height)) app->Resize(width, height);
      demand.EventArrived();
      uiEvent = true;
      ok = !QuitRequested();
      continue;
    }
    uint64_t now = PerformanceCounter();
    float dt = CounterSeconds(previous, now, frequency);
    previous = now;
    IdleTurnResult turn;
    if (!player) {
      turn = timer.IdleTurn(dt, HasKeyboardFocus(), update, &inputState);
    } else if (!player->Finished()) {
      turn = timer.ReplayTurn(update, &inputState);
    }
    // The loading window of a figure opened by the step held the loop: that time is no
    // step's, and must not age the message the open left.
    if (app->ui && app->ui->TakeFigureOpened()) previous = PerformanceCounter();
    if (turn.sleep && !onDemand) {
      SleepMs(kUnfocusedSleepMs);
      continue;
    }
    ok = turn.ok;
    // Until the next step is due, or an event, whichever comes first.
    auto waitForWork = [&demand, &timer, &turn] {
      WaitForEvent(turn.sleep ? kIdleWaitMs : demand.WaitMs(timer.Accumulated()));
    };
    if (onDemand) {
      // Without the focus nothing updates, but an exposed window still gets its picture.
      picture.clear();
      app->AppendPictureState(&picture);
      if (TakeMainWindowExposed()) demand.Expose();
      // A rest or a slow frame drops steps; a message still goes when its time is up.
      app->ui->TimePassed(turn.droppedSteps);
      // The interface's own picture (messages, the panel's widgets) is not in the numbers.
      if (app->ui->NeedsRedraw(uiEvent)) demand.InterfaceChanged();
      uiEvent = false;
      const bool draw = demand.TakeFrame(turn.updates, picture);
      demand.ChangeDueInSteps(app->ui->StepsToNextChange());
      // A quick click shows its release to the step after its press: that step is due too.
      if (latch.Pending(liveInput)) demand.EventArrived();
      if (!draw) {
        if (ok) waitForWork();
        continue;
      }
    }
    app->Render();
    ++framesDrawn;
    if (onDemand && MainWindowImGuiHoldsMouse()) demand.InterfaceHoldsMouse();
    // What the panel asked for in this frame (open a figure, load or save a pose) is done
    // by the next step: that step is due now, not at the next event.
    if (onDemand && app->ui && app->ui->HasPendingWork()) demand.EventArrived();
    if (onDemand && options.yes) {
      std::printf("frame %d drawn\n", framesDrawn);
      std::fflush(stdout);
    }
    bool lastFrame = (options.frames > 0 && framesDrawn >= options.frames) ||
                     (player && player->Finished());
    if (lastFrame && !options.screenshot.empty()) {
      written = WriteScreenshot(options);
      shotTaken = true;
    }
    SwapGLWindow(mainWindow);
    if (lastFrame) ok = false;
    if (onDemand && ok) waitForWork();
  }
  // Closed by the user: the screenshot shows the picture the window last had.
  if (!shotTaken && options.frames == 0 && !options.screenshot.empty()) {
    app->Render();
    written = WriteScreenshot(options);
  }
  *framesDrawnOut = framesDrawn;
  return written;
}

// --export: the files, a line saying where, status 0; or what failed, status 1. A figure with
// loading errors and a pose that could not be applied are failures too: the export would show
// something else than asked for.
int RunExport(const Options& options) {
  Application* app = Application::Instance();
  const int width = options.exportWidth > 0 ? options.exportWidth : app->clientWidth;
  const int height = options.exportHeight > 0 ? options.exportHeight : app->clientHeight;
  // An export of an empty or half-loaded figure would look like success.
  if (!app->hierarchy || !app->hierarchy->root || app->hierarchy->ErrorLogged()) {
    std::fprintf(stderr, "karvel: the pose was not exported: the figure \"%s\" did not load\n",
                 options.figurePath.c_str());
    return 1;
  }
  if (app->startPoseFailed) {
    std::fprintf(stderr, "karvel: the pose was not exported: \"%s\" could not be applied\n",
                 options.posePath.c_str());
    return 1;
  }
  // One update step with nothing pressed: the outlines are picked for the view, as before the
  // first frame of a run with a window.
  app->Update();
  const PoseExportResult result =
      options.exportEveryPose ? ExportPoseSequence(*app, options.exportDir, width, height)
                              : ExportPose(*app, options.exportDir, width, height);
  if (!result.ok) {
    // Some poses of a sequence may be written all the same: the folder is named.
    if (!result.folder.empty()) std::printf("pose export in \"%s\"\n", result.folder.c_str());
    std::fprintf(stderr, "karvel: the pose export was not written: %s\n", result.error.c_str());
    return 1;
  }
  std::printf("pose exported to \"%s\"\n", result.folder.c_str());
  std::fflush(stdout);
  return 0;
}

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

// Which input of this run the --record file is (its figure file, an OBJ file the figure
// named, the --play or the --pose file), or null when it is none of them.
const char* RecordingOverwrites(const Options& options, const XMLHierarchy* figure) {
  const char* record = options.record.c_str();
  if (IsSameFile(record, options.figurePath.c_str())) return "the figure file";
  if (figure) {
    for (const std::string& source : figure->sources) {
      if (IsSameFile(record, source.c_str())) return "the figure's OBJ file";
    }
  }
  if (!options.play.empty() && IsSameFile(record, options.play.c_str())) return "the --play file";
  if (!options.posePath.empty() && IsSameFile(record, options.posePath.c_str())) {
    return "the --pose file";
  }
  return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  switch (ParseCommandLine(argc, argv, &options, &error)) {
    case CommandLineAction::kHelp: std::fputs(UsageText(), stdout); return 0;
    case CommandLineAction::kVersion: std::printf("Karvel %s\n", KARVEL_VERSION); return 0;
    case CommandLineAction::kError:
      std::fprintf(stderr, "karvel: %s\n%s", error.c_str(), UsageText());
      return 2;
    case CommandLineAction::kRun: break;
  }
  SetCurrentOptions(options);
  // Beyond a file-size limit (ulimit -f) a write then fails with EFBIG and is reported like
  // any other failed write, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // A recording that cannot be played is refused before any window opens.
  InputPlayer player;
  if (!options.play.empty() && !player.Load(options.play.c_str(), &error)) {
    std::fprintf(stderr, "karvel: %s\n", error.c_str());
    return 2;
  }
  // No window and no display: the figure is loaded and described, nothing more; the loading
  // log goes to standard output.
  if (options.info || options.check) {
    ProgressLogDialog::SetAnswerForUser(true);
    ProgressLogDialog log;
    return options.info ? RunFigureInfo(options.figurePath.c_str(), log)
                        : RunFigureCheck(options.figurePath.c_str(), log);
  }
  if (options.yes) {
    SetErrorBoxAutoAnswer(true);
    ProgressLogDialog::SetAnswerForUser(true);
  }

  // Nothing in the program depends on the numbers drawn.
  std::srand(TickCount());
  if (!InitVideo(!options.exportDir.empty())) return 255;
  // A replay owns the input: live events still arrive (the close request must work) but
  // their mouse and keys go where no update step reads them.
  static InputState ignoredInput;
  InstallMainWindowEvents(options.play.empty() ? &liveInput : &ignoredInput);
  const char* limitFrom = "";
  const int sampleLimit = SampleLimit(options, &limitFrom);
  if (!CreateMainWindow(sampleLimit)) return 255;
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

  Application::Instance()->Init();
  // A limit the user set is worth a word in the status line: it explains a coarser picture.
  if (sampleLimit >= 0) {
    PrintNotice("samples: at most %d asked by %s, %d granted", sampleLimit, limitFrom,
                mainWindowSamples);
  }
  // Opened once the figure is loaded, when every file it read is known.
  InputRecorder recorder;
  if (!options.record.empty()) {
    Application* app = Application::Instance();
    const char* overwritten = RecordingOverwrites(options, app->hierarchy);
    if (overwritten) error = "--record \"" + options.record + "\" is " + overwritten + ": refused";
    if (overwritten ||
        !recorder.Open(options.record.c_str(), app->clientWidth, app->clientHeight, &error)) {
      std::fprintf(stderr, "karvel: %s\n", error.c_str());
      Application::Shutdown();
      ShutdownMainWindowImGui();
      ShutdownVideo();
      return 2;
    }
  }
  if (options.yes) {
    std::printf("pipeline: %s\n", Application::Instance()->UsesShader() ? "shader" : "fixed");
    std::fflush(stdout);
  }
  if (!options.exportDir.empty()) {
    const int status = RunExport(options);
    Application::Shutdown(FreeAtExit());
    ShutdownMainWindowImGui();
    ShutdownVideo();
    return status;
  }
  // Whatever the keys did during loading, the first update step sees them released.
  ReleaseKeys(liveInput);
  inputState = liveInput;

  int framesDrawn = 0;
  bool screenshotWritten = RunFrameLoop(options, options.play.empty() ? nullptr : &player,
                                        options.record.empty() ? nullptr : &recorder, &framesDrawn);
  if (!recorder.Close()) ReportError("%s", recorder.Failure().c_str());
  const bool recorded = recorder.Whole();
  if (options.yes) {
    std::printf("frames drawn: %d\nshadow maps drawn: %d\n", framesDrawn,
                Application::Instance()->shadowMapsDrawn);
    std::fflush(stdout);
  }
  if (options.printPose) {
    XMLHierarchy* figure = Application::Instance()->hierarchy;
    std::fputs(DescribePose(figure ? figure->root : nullptr).c_str(), stdout);
    std::fflush(stdout);
  }
  const bool poseFailed = Application::Instance()->startPoseFailed;

  Application::Shutdown(FreeAtExit());
  ShutdownMainWindowImGui();
  ShutdownVideo();
  // A run for its picture that wrote none, that could not take the pose it was given or
  // whose recording is incomplete must not look like success to a script.
  return screenshotWritten && !poseFailed && recorded ? 0 : 1;
}
