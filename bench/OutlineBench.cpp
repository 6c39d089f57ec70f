// Outline costs: building the edge list of closed smooth meshes, and the per-step update of
// whole figures (every part moving, the camera orbiting, at rest).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "figure/Model.h"
#include "figure/OutlineRender.h"
#include "mesh/DynamicMesh.h"
#include "view/Matrix.h"

namespace {

// A closed smooth torus about z, centred on centre: rings x segments quads, two triangles
// each, vertex normals from the tube's centre line.
DynamicMesh* Torus(int rings, int segments, V3D centre, float major, float minor) {
  auto corner = [&](int i, int j) {
    float u = 6.2831853f * static_cast<float>(i % rings) / static_cast<float>(rings);
    float v = 6.2831853f * static_cast<float>(j % segments) / static_cast<float>(segments);
    V3D normal = {std::cos(u) * std::cos(v), std::sin(u) * std::cos(v), std::sin(v)};
    V3D onAxis = {major * std::cos(u), major * std::sin(u), 0};
    return Vertex(centre + onAxis + normal * minor, normal);
  };
  DynamicMesh* mesh = new DynamicMesh();
  mesh->BeginCreate();
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      mesh->AddQuad(corner(i, j), corner(i + 1, j), corner(i, j + 1), corner(i + 1, j + 1));
    }
  }
  mesh->EndCreate();
  return mesh;
}

// About triangles triangles: rings = 2 x segments.
DynamicMesh* TorusOf(int triangles, V3D centre) {
  int segments = static_cast<int>(std::lround(std::sqrt(triangles / 4.0)));
  return Torus(2 * segments, segments, centre, 4.0f, 1.5f);
}

void BM_CreateLineList(benchmark::State& state) {
  DynamicMesh* mesh = TorusOf(static_cast<int>(state.range(0)), kZero);
  for (auto _ : state) {
    OutlineRender outline;
    outline.CreateLineList(mesh, nullptr);
    benchmark::DoNotOptimize(outline.vertices);
  }
  state.counters["triangles"] = mesh->triangleCount;
  state.counters["ns_per_triangle"] = benchmark::Counter(
      mesh->triangleCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  delete mesh;
}
BENCHMARK(BM_CreateLineList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A figure of 20 smooth closed parts, like the generated benchmark figures: M has 10k
// triangles per part (200k), L 60k (1.2M). The root carries a chain of the other parts.
struct Figure {
  explicit Figure(int trianglesPerPart) {
    Branch* parent = nullptr;
    for (int i = 0; i < 20; ++i) {
      Model* part = new Model();
      part->Set("part", TorusOf(trianglesPerPart, {0, 0, 9.0f * i}));
      if (parent) {
        part->parent = parent;
        parent->Children().Add(part);
      } else {
        root = part;
      }
      parent = part;
    }
    root->Setup(nullptr);
    class CountEdges : public Branch::LeafFunc {
     public:
      void operator()(Leaf& leaf) override { edges += leaf.outline->lines.Count(); }
      int64_t edges = 0;
    };
    CountEdges count;
    root->ForEachLeaf(count);
    edges = count.edges;
  }
  ~Figure() { delete root; }
  Branch* root = nullptr;
  int64_t edges = 0;
};

void Report(benchmark::State& state, const Figure& figure) {
  state.counters["edges"] = static_cast<double>(figure.edges);
  state.counters["ns_per_edge"] = benchmark::Counter(
      static_cast<double>(figure.edges),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UpdateEveryPartMoves(benchmark::State& state) {
  Figure figure(static_cast<int>(state.range(0)));
  float angle = 0;
  for (auto _ : state) {
    angle += 0.01f;
    float turn[16];
    MatrixIdentity(turn);
    turn[0] = turn[5] = std::cos(angle);
    turn[1] = std::sin(angle);
    turn[4] = -turn[1];
    figure.root->SetWorldMatrix(turn);
    figure.root->Update({60, -80, 90}, {0, 1, 0}, 0.1f);
  }
  Report(state, figure);
}
BENCHMARK(BM_UpdateEveryPartMoves)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_UpdateCameraOrbits(benchmark::State& state) {
  Figure figure(static_cast<int>(state.range(0)));
  float angle = 0;
  for (auto _ : state) {
    angle += 0.01f;
    figure.root->Update({100 * std::cos(angle), 100 * std::sin(angle), 90}, {0, 1, 0}, 0.1f);
  }
  Report(state, figure);
}
BENCHMARK(BM_UpdateCameraOrbits)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_UpdateAtRest(benchmark::State& state) {
  Figure figure(static_cast<int>(state.range(0)));
  figure.root->Update({60, -80, 90}, {0, 1, 0}, 0.1f);
  for (auto _ : state) figure.root->Update({60, -80, 90}, {0, 1, 0}, 0.1f);
  Report(state, figure);
}
BENCHMARK(BM_UpdateAtRest)->Arg(10000)->Arg(60000)->Unit(benchmark::kMicrosecond);

}  // namespace
