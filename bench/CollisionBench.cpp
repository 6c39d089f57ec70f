// TryCollision per drag step with collisions on: the left forearm (with its hand) of the
// benchmark figures S, M and L swings back and forth by a small turn about its pivot, and
// the moved subtree's vertices are checked against the whole figure, as each drag step does.
// The figure's neighbouring parts overlap at rest, so as it stands the check stops at the
// upper arm; the "clear" runs take the upper arm and the hand out of the check (as joint
// balls are in the mannequin) so that every vertex meets every other part's box.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchSupport.h"
#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Model.h"
#include "posing/Posing.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "platform/ErrorBox.h"
#include "tools/lib/BenchFigure.h"
#include "ui/ProgressLogDialog.h"
#include "view/Matrix.h"

namespace {
// Alternates the node between the two swings, one collision check per step, as a drag
// does; the share of steps that collided.
double SwingSteps(benchmark::State& state, Branch* node, Branch* root, float swing[2][16]) {
  long collided = 0, steps = 0;
  for (auto _ : state) {
    node->SetWorldMatrix(swing[steps & 1]);
    bool hit = node->TryCollision(root);
    benchmark::DoNotOptimize(hit);
    collided += hit;
    ++steps;
  }
  return steps ? static_cast<double>(collided) / steps : 0.0;
}

void CountTriangles(Branch* node, long* triangles, long* vertices) {
  class Count : public Branch::LeafFunc {
   public:
    void operator()(Leaf& leaf) override {
      triangles += leaf.mesh->triangleCount;
      vertices += leaf.mesh->vertexCount;
    }
    long triangles = 0;
    long vertices = 0;
  } count;
  node->ForEachLeaf(count);
  *triangles = count.triangles;
  *vertices = count.vertices;
}

void SetCollision(Branch* root, const char* name, bool on) {
  if (Branch* node = FindModel(root, name)) static_cast<Model*>(node)->collision = on;
}

void BM_TryCollisionDragStep(benchmark::State& state) {
  XMLHierarchy* figure = BenchFigureLoaded(static_cast<int>(state.range(0)));
  Branch* arm = FindModel(figure->root, "forearm_l");
  if (!arm) {
    state.SkipWithError("no forearm_l in the benchmark figure");
    return;
  }
  const bool clear = state.range(1) != 0;
  SetCollision(figure->root, "upperarm_l", !clear);
  SetCollision(figure->root, "hand_l", !clear);
  arm->UpdateMatrices();
  float rest[16];
  MatrixCopy(arm->GetMatrix(), rest);
  // A small swing about the horizontal axis through the elbow, as a drag step makes.
  float swing[2][16];
  MakeSwings(rest, kAxisX, 0.02f, swing);
  double collided = 0.0;
  {
    // The collision line would flood the report.
    SilencedStdout silenced;
    collided = SwingSteps(state, arm, figure->root, swing);
  }
  arm->SetWorldMatrix(rest);
  arm->UpdateMatrices();
  SetCollision(figure->root, "upperarm_l", true);
  SetCollision(figure->root, "hand_l", true);
  long triangles = 0, vertices = 0, movedTriangles = 0, movedVertices = 0;
  CountTriangles(figure->root, &triangles, &vertices);
  CountTriangles(arm, &movedTriangles, &movedVertices);
  state.counters["figure_triangles"] = static_cast<double>(triangles);
  state.counters["moved_vertices"] = static_cast<double>(movedVertices);
  state.counters["collided"] = collided;
}
// The bundled mannequin (51,696 triangles, parts with gaps between them, as artists' figures
// have): the left forearm group swings at the elbow and nothing collides.
void BM_TryCollisionMannequinForearm(benchmark::State& state) {
  static XMLHierarchy* figure = nullptr;
  if (!figure) {
    std::string source = __FILE__;
    source = source.substr(0, source.rfind("/bench/"));
    ProgressLogDialog log;
    figure = new XMLHierarchy((source + "/assets/mannequin/Karvel.xml").c_str(), log);
  }
  Branch* arm = nullptr;
  for (Branch* chest = figure->root; chest && !arm; chest = chest->FirstChild()) {
    for (auto* child = chest->Children().first; child && !arm; child = child->next) {
      Branch* upper = child->value;
      if (upper->kind != Branch::kGroup || !upper->FirstChild()) continue;
      const Leaf* ball = static_cast<Group*>(upper->FirstChild())->FirstMember();
      if (ball && std::strcmp(ball->name, "elbow_ball_l") == 0) arm = upper->FirstChild();
    }
  }
  if (!arm) {
    state.SkipWithError("no left forearm in the mannequin");
    return;
  }
  float rest[16];
  MatrixCopy(arm->GetMatrix(), rest);
  float swing[2][16];
  MakeSwings(rest, kAxisY, 0.02f, swing);
  const double collided = SwingSteps(state, arm, figure->root, swing);
  arm->SetWorldMatrix(rest);
  arm->UpdateMatrices();
  state.counters["collided"] = collided;
}
BENCHMARK(BM_TryCollisionMannequinForearm)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_TryCollisionDragStep)
    ->ArgNames({"size", "clear"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
}  // namespace
