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
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Model.h"
#include "posing/PoseStep.h"
#include "posing/Posing.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "platform/ErrorBox.h"
#include "tools/lib/BenchFigure.h"
#include "tools/lib/ManyPartsFigure.h"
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

// The many-parts figure (a tetrahedron per part on a grid, a tree eight wide; sizes 1k to 80k
// parts), loaded once per size: one ordinary drag step with collisions on, as PoseStep runs it,
// of the node that holds an eighth of the figure or of the last part (a leaf), swinging back
// and forth about its pivot, every part tested.
XMLHierarchy* ManyPartsLoaded(int parts) {
  static std::vector<std::pair<int, XMLHierarchy*>> loaded;
  for (const auto& entry : loaded) {
    if (entry.first == parts) return entry.second;
  }
  const std::string xml = EnsureManyPartsFigure(BenchDataFolder(), parts);
  SetErrorBoxSink([](const char*, const char*) {});
  ProgressLogDialog::SetAnswerForUser(true);
  SilencedStdout silenced;
  ProgressLogDialog log;
  XMLHierarchy* figure = new XMLHierarchy(xml.c_str(), log);
  loaded.push_back({parts, figure});
  return figure;
}

// The node whose subtree holds the number of parts nearest to an eighth of all (the tree is
// filled level by level, so part_1's holds far more).
Branch* NodeHoldingAnEighth(const std::vector<Branch*>& preOrder) {
  std::unordered_map<const Branch*, size_t> below;
  for (auto at = preOrder.rbegin(); at != preOrder.rend(); ++at) {
    below[*at] += 1;
    if ((*at)->parent) below[(*at)->parent] += below[*at];
  }
  Branch* best = nullptr;
  const double eighth = preOrder.size() / 8.0;
  for (Branch* node : preOrder) {
    if (!best || std::fabs(below[node] - eighth) < std::fabs(below[best] - eighth)) best = node;
  }
  return best;
}

void BM_ManyPartsDragStep(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  XMLHierarchy* figure = ManyPartsLoaded(parts);
  Branch* node = state.range(1) ? FindModel(figure->root, ("part_" + std::to_string(parts - 1)).c_str())
                                 : NodeHoldingAnEighth(figure->tool.Nodes());
  if (!node) {
    state.SkipWithError("no such part in the many-parts figure");
    return;
  }
  node->UpdateMatrices();
  float rest[16];
  MatrixCopy(node->GetMatrix(), rest);
  float swing[2][16];
  // Small enough that the far parts of the eighth stay clear of their neighbours.
  MakeSwings(rest, kAxisY, 5e-4f, swing);
  PoseStep& step = figure->tool.step;
  long steps = 0, refused = 0;
  {
    SilencedStdout silenced;
    step.DragStep(node);
    for (auto _ : state) refused += !step.TryWorld(node, swing[steps++ & 1], true);
    step.EndDrag();
    step.ReleaseButton();
  }
  node->SetWorldMatrix(rest);
  figure->root->UpdateMatrices();
  long triangles = 0, vertices = 0;
  CountTriangles(node, &triangles, &vertices);
  state.counters["moved_parts"] = static_cast<double>(triangles / 4);
  state.counters["refused"] = steps ? static_cast<double>(refused) / steps : 0.0;
}
BENCHMARK(BM_ManyPartsDragStep)
    ->ArgNames({"parts", "leaf"})
    ->ArgsProduct({{1000, 5000, 20000, 80000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_TryCollisionDragStep)
    ->ArgNames({"size", "clear"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
}  // namespace
