// What a run with a window does around its frame loop: the keys released at the start, the
// recording closed, the frame and pose lines printed, the exit status.
#include "app/WindowRun.h"

#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/FrameLoop.h"
#include "app/InputRecording.h"
#include "app/Options.h"
#include "hierarchy/FigureInfo.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "platform/RegularFile.h"

namespace {
// Which input of this run the --record file is (its figure file, an OBJ file the figure
// named, the --play or the --pose file), or null when it is none of them.
const char* RecordingOverwrites(const Options& options, const XMLHierarchy* figure) {
  const char* record = options.record.c_str();
  if (IsSameFile(record, options.figurePath.c_str())) return "the figure file";
  if (figure) {
    for (const std::string& source : figure->description.sources) {
      if (IsSameFile(record, source.c_str())) return "the figure's OBJ file";
    }
  }
  if (!options.play.empty() && IsSameFile(record, options.play.c_str())) return "the --play file";
  if (!options.posePath.empty() && IsSameFile(record, options.posePath.c_str())) {
    return "the --pose file";
  }
  return nullptr;
}

int RunWindow(Application& app, const Options& options, InputState& liveInput,
              InputPlayer* player, InputRecorder& recorder) {
  // Whatever the keys did during loading, the first update step sees them released.
  ReleaseKeys(liveInput);
  inputState = liveInput;

  int framesDrawn = 0;
  const bool screenshotWritten =
      RunFrameLoop(app, options, liveInput, player,
                   options.record.empty() ? nullptr : &recorder, &framesDrawn);
  if (!recorder.Close()) ReportError("%s", recorder.Failure().c_str());
  const bool recorded = recorder.Whole();
  if (options.yes) {
    std::printf("frames drawn: %d\nshadow maps drawn: %d\n", framesDrawn,
                app.renderer->shadowMapsDrawn);
    std::fflush(stdout);
  }
  if (options.printPose) {
    std::fputs(DescribePose(app.hierarchy ? app.hierarchy->root : nullptr).c_str(), stdout);
    std::fflush(stdout);
  }
  // A run for its picture that wrote none, that could not take the pose it was given or
  // whose recording is incomplete must not look like success to a script.
  return screenshotWritten && !app.startPoseFailed && recorded ? 0 : 1;
}
}  // namespace

int OpenRecording(const Application& app, const Options& options, InputRecorder* recorder) {
  const char* overwritten = RecordingOverwrites(options, app.hierarchy);
  if (overwritten) {
    std::fprintf(stderr, "karvel: --record \"%s\" is %s: refused\n", options.record.c_str(),
                 overwritten);
    return 2;
  }
  std::string error;
  if (!recorder->Open(options.record.c_str(), app.clientWidth, app.clientHeight, &error)) {
    std::fprintf(stderr, "karvel: %s\n", error.c_str());
    // A recording that was made and then failed to take a line stopped, like one that fails
    // later; one that could not be made was never started.
    return recorder->Whole() ? 2 : 1;
  }
  return 0;
}

int RunInteractive(Application& app, const Options& options, InputState& liveInput,
                   InputRecorder& recorder) {
  return RunWindow(app, options, liveInput, nullptr, recorder);
}

int RunReplay(Application& app, const Options& options, InputState& liveInput,
              InputPlayer& player, InputRecorder& recorder) {
  return RunWindow(app, options, liveInput, &player, recorder);
}
