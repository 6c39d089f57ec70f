// Mesh building (AddTriangle + EndCreate) on subdivided spheres of growing size, and the ray
// and inside queries on the 100k-triangle one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "mesh/DynamicMesh.h"

namespace {

// An octahedron whose faces are cut into n x n triangles, pushed onto the unit sphere with
// smooth normals: 8 n^2 triangles, each inner corner shared by six, in a face-by-face,
// row-by-row order as a modelling program writes them.
std::vector<Vertex> SubdividedSphere(int n) {
  const V3D corners[6] = {kAxisX, -kAxisX, kAxisY, -kAxisY, kAxisZ, -kAxisZ};
  const int faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                           {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
  std::vector<Vertex> out;
  out.reserve(24 * static_cast<size_t>(n) * n);
  for (const auto& f : faces) {
    V3D a = corners[f[0]], b = corners[f[1]], c = corners[f[2]];
    auto point = [&](int i, int j) {
      V3D p = a + (b - a) * (static_cast<float>(i) / n) + (c - a) * (static_cast<float>(j) / n);
      p = Normalize(p);
      return Vertex(p, p);
    };
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i + j < n; ++i) {
        out.push_back(point(i, j));
        out.push_back(point(i + 1, j));
        out.push_back(point(i, j + 1));
        if (i + j + 1 < n) {
          out.push_back(point(i + 1, j));
          out.push_back(point(i + 1, j + 1));
          out.push_back(point(i, j + 1));
        }
      }
    }
  }
  return out;
}

// n for about 10k, 100k and 1M triangles.
int SubdivisionFor(int64_t triangles) {
  return static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) / 8.0)));
}

void BuildMesh(DynamicMesh& mesh, const std::vector<Vertex>& corners) {
  mesh.BeginCreate();
  for (size_t i = 0; i + 2 < corners.size(); i += 3) {
    mesh.AddTriangle(corners[i], corners[i + 1], corners[i + 2]);
  }
  mesh.EndCreate();
}

void BM_BuildSphere(benchmark::State& state) {
  std::vector<Vertex> corners = SubdividedSphere(SubdivisionFor(state.range(0)));
  uint32_t triangles = 0, vertices = 0;
  for (auto _ : state) {
    auto* mesh = new DynamicMesh;
    BuildMesh(*mesh, corners);
    triangles = mesh->triangleCount;
    vertices = mesh->vertexCount;
    benchmark::DoNotOptimize(mesh->indices);
    // Only building is measured; freeing a million collision list nodes is not.
    state.PauseTiming();
    delete mesh;
    state.ResumeTiming();
  }
  state.counters["triangles"] = triangles;
  state.counters["vertices"] = vertices;
  // Seconds per triangle, shown as ns by the reporter.
  state.counters["per_triangle"] = benchmark::Counter(
      static_cast<double>(triangles) * state.iterations(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildSphere)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

const DynamicMesh& Sphere100k() {
  static DynamicMesh* mesh = [] {
    auto* built = new DynamicMesh;
    BuildMesh(*built, SubdividedSphere(SubdivisionFor(100000)));
    return built;
  }();
  return *mesh;
}

// Rays through the sphere's centre region from outside: each call walks until its first hit.
void BM_IsHitByRay(benchmark::State& state) {
  const DynamicMesh& mesh = Sphere100k();
  std::vector<V3D> origins;
  for (int i = 0; i < 64; ++i) {
    float a = 0.1f * i;
    origins.push_back({3.0f * std::cos(a), 3.0f * std::sin(a), 0.5f * std::sin(3.0f * a)});
  }
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    V3D o = origins[i++ % origins.size()];
    hits += mesh.IsHitByRay(o, kZero - o);
  }
  state.counters["hit_fraction"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_IsHitByRay)->Unit(benchmark::kMicrosecond);

// Inside points walk every triangle; outside ones stop at the first plane they are in front of.
void BM_IsInside(benchmark::State& state) {
  const DynamicMesh& mesh = Sphere100k();
  const bool inside = state.range(0) != 0;
  std::vector<V3D> points;
  for (int i = 0; i < 64; ++i) {
    float a = 0.1f * i;
    float r = inside ? 0.5f : 1.5f;
    points.push_back({r * std::cos(a), r * std::sin(a), 0.3f * std::sin(3.0f * a)});
  }
  size_t i = 0, count = 0;
  for (auto _ : state) count += mesh.IsInside(points[i++ % points.size()], false);
  state.counters["inside_fraction"] = static_cast<double>(count) / state.iterations();
}
BENCHMARK(BM_IsInside)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
