// One IK drag step with both feet pinned and collisions on (and, to show what the collision
// test costs, off), on the bundled mannequin and on
// the benchmark figure L: the left hand's pivot dragged between two points (its chain turns,
// the pins hold already), and the root moved up and down (both pins solved back each step).
// Figure L has no right foot: its right shin is pinned instead. The step is the posing tool's
// IkDragStep; propagating outlines for the next frame is not in
// it (BM_Step measures that).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.h"
#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "hierarchy/XMLHierarchy.h"
#include "ui/ProgressLogDialog.h"
#include "view/Camera.h"
#include "view/Matrix.h"

namespace {

enum Figure { kMannequin, kFigureL };
enum Dragged { kHand, kRoot };

XMLHierarchy* MannequinLoaded() {
  static XMLHierarchy* figure = nullptr;
  if (!figure) {
    ProgressLogDialog::SetAnswerForUser(true);
    SilencedStdout silenced;
    ProgressLogDialog log;
    figure = new XMLHierarchy(KARVEL_SOURCE_DIR "/assets/mannequin/Karvel.xml", log);
  }
  return figure;
}

struct Names {
  const char* hand;
  const char* feet[2];
};

void BM_IkStep(benchmark::State& state) {
  const bool mannequin = state.range(0) == kMannequin;
  XMLHierarchy* figure = mannequin ? MannequinLoaded() : BenchFigureLoaded(2);
  const Names names = mannequin ? Names{"wrist_ball_l", {"ankle_ball_l", "ankle_ball_r"}}
                                : Names{"hand_l", {"foot_l", "shin_r"}};
  PoseTool& tool = figure->tool;
  Branch* hand = FindNodeByName(tool.Nodes(), names.hand);
  Branch* feet[2] = {FindNodeByName(tool.Nodes(), names.feet[0]),
                     FindNodeByName(tool.Nodes(), names.feet[1])};
  if (!figure->root || !hand || !feet[0] || !feet[1]) {
    state.SkipWithError("the figure lacks the hand or the feet");
    return;
  }
  Branch* dragged = state.range(1) == kHand ? hand : figure->root;
  const bool collisions = state.range(2) != 0;
  SilencedStdout silenced;  // the pin and switch lines
  tool.ResetAll();
  tool.pins.Clear();
  for (Branch* foot : feet) tool.pins.Toggle(foot);
  tool.ikEnabled = true;

  const Camera camera = FramingCamera(figure, 0.0f, 0.0f);
  Box3 box;
  figure->GetCurrentBox(&box);

  const float* world = dragged->GetMatrix();
  const V3D pivot = {world[12], world[13], world[14]};
  const float reach = 0.02f * Length(box.max - box.min);
  const V3D way = dragged == hand ? camera.right : camera.up * -1.0f;
  const V2D mouse[2] = {Project(camera, pivot), Project(camera, pivot + way * reach)};
  long steps = 0;
  tool.DragStep(dragged);  // one long drag, as the button held down makes it
  for (auto _ : state) {
    tool.IkDragStep(dragged, camera, mouse[steps & 1], mouse[(steps + 1) & 1], false,
                    collisions);
    ++steps;
  }
  tool.EndDrag();
  tool.pins.Clear();
  tool.ikEnabled = false;
  tool.ResetAll();
}
BENCHMARK(BM_IkStep)
    ->ArgNames({"figure", "dragged", "collisions"})
    ->ArgsProduct({{kMannequin, kFigureL}, {kHand, kRoot}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
