// One update step of the figure on the benchmark figures M and L, as the scene runs it: at
// rest; while the left forearm is dragged (collisions off and on); while the camera orbits,
// so that every outline is recomputed. The step is XMLHierarchy::Update with the camera's
// eye; a drag step is the MoveEnd the posing state machine calls, towards a mouse position
// that alternates between two points near the forearm's end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchSupport.h"
#include "figure/Branch.h"
#include "figure/Model.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "tools/lib/BenchFigure.h"
#include "ui/ProgressLogDialog.h"
#include "view/Camera.h"
#include "view/Matrix.h"

namespace {

// Load-to-ready as --info does it: the figure file, the OBJ file, mesh building and set-up,
// without a window. Freeing the figure afterwards is not timed.
void BM_LoadToReady(benchmark::State& state) {
  std::string obj = EnsureBenchFigure(BenchDataFolder(), BenchSizes()[state.range(0)]);
  TimeFigureLoads(state, obj.substr(0, obj.size() - 4) + ".xml");
  state.SetLabel(BenchSizes()[state.range(0)].name);
}
BENCHMARK(BM_LoadToReady)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

enum Mode { kRest, kDragOff, kDragOn, kOrbit };

void BM_Step(benchmark::State& state) {
  XMLHierarchy* figure = BenchFigureLoaded(static_cast<int>(state.range(0)));
  const Mode mode = static_cast<Mode>(state.range(1));
  Branch* arm = FindModel(figure->root, "forearm_l");
  if (!arm) {
    state.SkipWithError("no forearm_l");
    return;
  }
  Camera camera = FramingCamera(figure, 0.3f, 0.2f);
  figure->SetView(&camera, 1024, 768);
  float rest[16];
  MatrixCopy(arm->local, rest);
  figure->SetSelection(arm);
  figure->collisionsEnabled = mode == kDragOn;
  const InputState idle;  // the steps drag through MoveEnd, not through the button
  figure->Update(idle, camera.eye, camera.forward, camera.zNear);
  const V3D end = TransformPoint(arm->GetMatrix(), arm->direction * -arm->length);
  const V2D mouse[2] = {Project(camera, end), Project(camera, end + camera.right * (0.2f * arm->length))};
  long steps = 0;
  {
    // The collision line goes to standard output once per refused step.
    SilencedStdout silenced;
    for (auto _ : state) {
      if (mode == kDragOff || mode == kDragOn) figure->MoveEnd(mouse[steps & 1]);
      if (mode == kOrbit) {
        camera.yaw += 0.01f;
        camera.ComputeView();
      }
      figure->Update(idle, camera.eye, camera.forward, camera.zNear);
      ++steps;
    }
  }
  figure->SetSelection(nullptr);
  figure->collisionsEnabled = false;
  MatrixCopy(rest, arm->local);
  arm->dirty = true;
  figure->Update(idle, camera.eye, camera.forward, camera.zNear);
}
BENCHMARK(BM_Step)
    ->ArgNames({"size", "mode"})
    ->ArgsProduct({{1, 2}, {kRest, kDragOff, kDragOn, kOrbit}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
}  // namespace
