// The bundled mannequin beside the 17-node one it was before it had hands (written by the
// generator into bench-data, the same bytes as the figure of then): load-to-ready (figure
// file, OBJ parse, mesh building and set-up, as --info does them) and a drag step with
// collisions on (the left forearm with everything below it swings a little at the elbow; the
// step checks the moved parts against the whole figure). Nothing collides in either.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/NodeNames.h"
#include "mesh/DynamicMesh.h"
#include "tools/lib/Mannequin.h"
#include "ui/ProgressLogDialog.h"

namespace {

const char* const kMannequinNames[] = {"17 nodes", "with hands"};

std::string MannequinPath(int which) {
  if (which == 1) return std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml";
  const std::string folder = std::string(KARVEL_BENCH_DATA) + "/mannequin-17-nodes";
  if (!std::filesystem::exists(folder + "/Karvel.xml")) {
    std::filesystem::create_directories(folder);
    MannequinOptions before;
    before.hands = false;
    WriteMannequin(folder, before);
  }
  return folder + "/Karvel.xml";
}

long Triangles(Branch* root) {
  struct Count : Branch::LeafFunc {
    long triangles = 0;
    void operator()(Leaf& leaf) override { triangles += leaf.mesh->triangleCount; }
  } count;
  if (root) root->ForEachLeaf(count);
  return count.triangles;
}

void BM_MannequinLoadToReady(benchmark::State& state) {
  const std::string path = MannequinPath(static_cast<int>(state.range(0)));
  SetErrorBoxSink([](const char*, const char*) {});
  ProgressLogDialog::SetAnswerForUser(true);
  SilencedStdout silenced;
  long triangles = 0;
  for (auto _ : state) {
    ProgressLogDialog log;
    XMLHierarchy* figure = new XMLHierarchy(path.c_str(), log);
    state.PauseTiming();
    triangles = Triangles(figure->root);
    delete figure;
    state.ResumeTiming();
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetLabel(kMannequinNames[state.range(0)]);
}
BENCHMARK(BM_MannequinLoadToReady)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MannequinDragStepWithCollisions(benchmark::State& state) {
  static XMLHierarchy* figures[2] = {nullptr, nullptr};
  const int which = static_cast<int>(state.range(0));
  if (!figures[which]) {
    ProgressLogDialog::SetAnswerForUser(true);
    SilencedStdout silenced;
    ProgressLogDialog log;
    figures[which] = new XMLHierarchy(MannequinPath(which).c_str(), log);
  }
  XMLHierarchy* figure = figures[which];
  Branch* forearm = nullptr;
  std::vector<Branch*> nodes;
  CollectNodes(figure->root, &nodes);
  for (Branch* node : nodes)
    if (const char* name = NodeName(node); name && std::string(name) == "elbow_ball_l") forearm = node;
  if (!forearm) {
    state.SkipWithError("no left forearm in the mannequin");
    return;
  }
  forearm->UpdateMatrices();
  float rest[16];
  MatrixCopy(forearm->GetMatrix(), rest);
  float swing[2][16];
  MakeSwings(rest, kAxisY, 0.02f, swing);
  long steps = 0, collided = 0;
  for (auto _ : state) {
    forearm->SetWorldMatrix(swing[steps & 1]);
    const bool hit = forearm->TryCollision(figure->root);
    benchmark::DoNotOptimize(hit);
    collided += hit;
    ++steps;
  }
  forearm->SetWorldMatrix(rest);
  forearm->UpdateMatrices();
  state.counters["triangles"] = static_cast<double>(Triangles(figure->root));
  state.counters["collided"] = steps ? static_cast<double>(collided) / steps : 0.0;
  state.SetLabel(kMannequinNames[which]);
}
BENCHMARK(BM_MannequinDragStepWithCollisions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
