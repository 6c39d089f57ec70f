// The fixed-step frame loop of a run with a window: one event per turn, update steps from the
// timer, frames drawn on demand or every turn, the screenshot after the last one.
#include "app/FrameLoop.h"

#include <cstdio>
#include <vector>

#include "app/Application.h"
#include "app/CapturedInput.h"
#include "app/FrameDemand.h"
#include "app/FrameTimer.h"
#include "app/InputLatch.h"
#include "app/InputRecording.h"
#include "app/MainWindow.h"
#include "app/Options.h"
#include "app/WindowUi.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/EventPump.h"
#include "platform/GLWindow.h"
#include "platform/MainWindowEvents.h"
#include "platform/MainWindowImGui.h"
#include "platform/Png.h"

namespace {
bool WriteScreenshot(const Application& app, const Options& options) {
  if (WriteBackBufferPng(options.screenshot.c_str(), app.clientWidth, app.clientHeight)) {
    return true;
  }
  std::fprintf(stderr, "Karvel: the screenshot was not written\n");
  return false;
}
}  // namespace

bool RunFrameLoop(Application& app, const Options& options, InputState& liveInput,
                  InputPlayer* player, InputRecorder* recorder, int* framesDrawnOut) {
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
  auto update = [&app, player, recorder, &latch, &captured, &liveInput] {
    inputState = player ? player->Next() : latch.Step(liveInput);
    if (player) {
      // The recording's mouse goes to the panel first, as live events do.
      FeedMainWindowImGuiInput(inputState);
      captured.Apply(MainWindowImGuiCovers(inputState.mouseX, inputState.mouseY),
                     MainWindowImGuiWantsMouse(), &inputState);
    }
    if (recorder && !recorder->Step(inputState)) ReportError("%s", recorder->Failure().c_str());
    return app.Update();
  };
  while (ok) {
    // One event per turn; no frame while events wait.
    if (EventWaiting()) {
      HandleOneEvent();
      latch.Observe(liveInput);
      int width = 0;
      int height = 0;
      if (TakeMainWindowResize(&width, &height)) app.Resize(width, height);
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
    if (app.ui && app.ui->TakeFigureOpened()) previous = PerformanceCounter();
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
      app.AppendPictureState(&picture);
      if (TakeMainWindowExposed()) demand.Expose();
      // A rest or a slow frame drops steps; a message still goes when its time is up.
      app.ui->TimePassed(turn.droppedSteps);
      // The interface's own picture (messages, the panel's widgets) is not in the numbers.
      if (app.ui->NeedsRedraw(uiEvent)) demand.InterfaceChanged();
      uiEvent = false;
      const bool draw = demand.TakeFrame(turn.updates, picture);
      demand.ChangeDueInSteps(app.ui->StepsToNextChange());
      // A quick click shows its release to the step after its press: that step is due too.
      if (latch.Pending(liveInput)) demand.EventArrived();
      if (!draw) {
        if (ok) waitForWork();
        continue;
      }
    }
    app.Render();
    ++framesDrawn;
    if (onDemand) {
      picture.clear();
      app.AppendPictureState(&picture);
      demand.FrameDrawn(picture, app.ui->NeedsRedraw(false));
    }
    if (onDemand && MainWindowImGuiHoldsMouse()) demand.InterfaceHoldsMouse();
    // What the panel asked for in this frame (open a figure, load or save a pose) is done
    // by the next step: that step is due now, not at the next event.
    if (onDemand && app.ui && app.ui->HasPendingWork()) demand.EventArrived();
    if (onDemand && options.yes) {
      std::printf("frame %d drawn\n", framesDrawn);
      std::fflush(stdout);
    }
    bool lastFrame = (options.frames > 0 && framesDrawn >= options.frames) ||
                     (player && player->Finished());
    if (lastFrame && !options.screenshot.empty()) {
      written = WriteScreenshot(app, options);
      shotTaken = true;
    }
    SwapGLWindow(mainWindow);
    if (lastFrame) ok = false;
    if (onDemand && ok) waitForWork();
  }
  // Closed by the user: the screenshot shows the picture the window last had.
  if (!shotTaken && options.frames == 0 && !options.screenshot.empty()) {
    app.Render();
    written = WriteScreenshot(app, options);
  }
  *framesDrawnOut = framesDrawn;
  return written;
}
