// Entry point: the command line, the runs without a window (--info, --check), then the video
// session and the run it serves: the export, the replay or the interactive run.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Application.h"
#include "app/BundledData.h"
#include "app/PoseFigure.h"
#include "app/ExportRun.h"
#include "app/InputRecording.h"
#include "app/Options.h"
#include "app/VideoSession.h"
#include "app/WindowRun.h"
#include "hierarchy/FigureCheck.h"
#include "hierarchy/FigureInfo.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/LogWindowMaker.h"
#include "ui/ProgressLogDialog.h"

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
  if (!options.figureGiven) {
    options.figurePath = options.poseFromArgument
                             ? FigureForPoseFile(options.posePath, DefaultFigurePath())
                             : DefaultFigurePath();
  }
  SetCurrentOptions(options);
  SetLogWindowMaker(ProgressLogDialog::MakeWindow);  // a load handed no log opens the loading window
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
  // Everything it starts is shut down when main returns, after the run's status is known.
  VideoSession session;
  Application* app = Application::Instance();
  if (!session.Start(options, *app)) return 255;
  InputRecorder recorder;
  if (!options.record.empty()) {
    const int status = OpenRecording(*app, options, &recorder);
    if (status != 0) return status;
  }
  if (options.yes) {
    std::printf("pipeline: %s\n", app->UsesShader() ? "shader" : "fixed");
    std::fflush(stdout);
  }
  if (!options.exportDir.empty()) return RunExport(*app, options);
  if (!options.play.empty()) {
    return RunReplay(*app, options, session.LiveInput(), player, recorder);
  }
  return RunInteractive(*app, options, session.LiveInput(), recorder);
}
