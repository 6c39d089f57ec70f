// The checks before an export, the one update step it starts from, and the lines it ends with.
#include "app/ExportRun.h"

#include <cstdio>

#include "app/Application.h"
#include "app/Options.h"
#include "app/PoseExport.h"
#include "export/ExportSize.h"
#include "hierarchy/FigureInfo.h"
#include "hierarchy/XMLHierarchy.h"

namespace {
int ExportAndReport(Application& app, const Options& options) {
  const int width = options.exportWidth > 0 ? options.exportWidth : app.clientWidth;
  const int height = options.exportHeight > 0 ? options.exportHeight : app.clientHeight;
  // An export of an empty or half-loaded figure would look like success.
  if (!app.hierarchy || !app.hierarchy->root || app.hierarchy->ErrorLogged()) {
    std::fprintf(stderr, "karvel: the pose was not exported: the figure \"%s\" did not load\n",
                 options.figurePath.c_str());
    return 1;
  }
  if (app.startPoseFailed) {
    std::fprintf(stderr, "karvel: the pose was not exported: \"%s\" could not be applied\n",
                 options.posePath.c_str());
    return 1;
  }
  // Before any work: a size beyond the limit would fail late, or take the machine's memory.
  const std::string sizeProblem = ExportSizeProblem(width, height, LargestExportSide());
  if (!sizeProblem.empty()) {
    std::fprintf(stderr, "karvel: the pose was not exported: %s\n", sizeProblem.c_str());
    return 1;
  }
  // One update step with nothing pressed: the outlines are picked for the view, as before the
  // first frame of a run with a window.
  app.Update();
  const PoseExportScene scene = app.ExportScene();
  const PoseExportResult result = options.exportEveryPose
                                      ? ExportPoseSequence(scene, options.exportDir, width, height)
                                      : ExportPose(scene, options.exportDir, width, height);
  if (!result.ok && !result.folder.empty()) {
    // A sequence without the poses that could not be read: what was written is whole.
    std::printf("pose export in \"%s\"\n", result.folder.c_str());
    std::fprintf(stderr, "karvel: %s\n", result.error.c_str());
    return 1;
  }
  if (!result.ok) {
    std::fprintf(stderr, "karvel: the pose export was not written: %s\n", result.error.c_str());
    return 1;
  }
  std::printf("pose exported to \"%s\"\n", result.folder.c_str());
  std::fflush(stdout);
  return 0;
}
}  // namespace

int RunExport(Application& app, const Options& options) {
  const int status = ExportAndReport(app, options);
  // The pose the figure ends in (with --every-pose the library's last), as a run with a
  // window prints it at exit.
  if (options.printPose) {
    std::fputs(DescribePose(app.hierarchy ? app.hierarchy->root : nullptr).c_str(), stdout);
    std::fflush(stdout);
  }
  return status;
}
