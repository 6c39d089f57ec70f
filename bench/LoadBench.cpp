// What loading costs beside its time, on the benchmark figures S, M and L: heap bytes per
// triangle once the figure is ready (and their share by record), allocations, and CPU seconds
// of all threads; and tinyobjloader's bare parse of the same OBJ file as a baseline, timed,
// with its heap bytes per triangle.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "bench/AllocationCount.h"
#include "bench/BenchSupport.h"
#include "figure/Leaf.h"
#include "figure/OutlineRender.h"
#include "mesh/DynamicMesh.h"
#include "tools/lib/BenchFigure.h"
#include "ui/ProgressLogDialog.h"

#if defined(KARVEL_HAVE_TINYOBJLOADER)
#include <tiny_obj_loader.h>
#endif

namespace {
std::string ObjPath(int size) {
  const char* folder = std::getenv("KARVEL_BENCH_DIR");
  return EnsureBenchFigure(folder ? folder : KARVEL_BENCH_DATA, BenchSizes()[size]);
}

// Bytes the C library has handed out and not got back, over all threads' heaps.
double HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// User and system seconds of every thread of the process so far.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The loaded figure's records, bytes by kind.
struct RecordBytes : Branch::LeafFunc {
  double triangles = 0, vertex = 0, index = 0, collision = 0, edge = 0, outlinePoints = 0;
  void operator()(Leaf& leaf) override {
    const DynamicMesh* mesh = leaf.mesh;
    triangles += mesh->triangleCount;
    vertex += static_cast<double>(mesh->vertexCount) * sizeof(Vertex);
    index += 3.0 * mesh->triangleCount * sizeof(uint32_t);
    collision += mesh->collisionTriangles.Count() * static_cast<double>(sizeof(MyList<CollisionPlane, false>::Node));
    if (leaf.outline) {
      const double lines = leaf.outline->lines.Count();
      edge += lines * sizeof(decltype(leaf.outline->lines)::Node);
      if (leaf.outline->vertices) outlinePoints += 2 * lines * sizeof(V3D);  // made by the first update
    }
  }
};

// One load per iteration, measured around it; the figure is freed untimed.
void BM_LoadCost(benchmark::State& state) {
  const std::string obj = ObjPath(static_cast<int>(state.range(0)));
  const std::string xml = obj.substr(0, obj.size() - 4) + ".xml";
  SetErrorBoxSink([](const char*, const char*) {});
  ProgressLogDialog::SetAnswerForUser(true);
  double heap = 0, allocations = 0, cpu = 0;
  RecordBytes records;
  SilencedStdout silenced;
  for (auto _ : state) {
    const double heapBefore = HeapInUse();
    const double cpuBefore = CpuSeconds();
    XMLHierarchy* figure = nullptr;
    ProgressLogDialog log;
    {
      AllocationCount count;
      figure = new XMLHierarchy(xml.c_str(), log);
      allocations = static_cast<double>(count.Allocations());
    }
    cpu = CpuSeconds() - cpuBefore;
    heap = HeapInUse() - heapBefore;
    state.PauseTiming();
    records = RecordBytes();
    if (figure->root) figure->root->ForEachLeaf(records);
    delete figure;
    state.ResumeTiming();
  }
  const double t = records.triangles > 0 ? records.triangles : 1;
  state.counters["triangles"] = records.triangles;
  state.counters["allocations"] = allocations;
  state.counters["cpu_s"] = cpu;
  state.counters["heap_B_per_tri"] = heap / t;
  state.counters["vertex_B"] = records.vertex / t;
  state.counters["index_B"] = records.index / t;
  state.counters["collision_B"] = records.collision / t;
  state.counters["edge_B"] = records.edge / t;
  state.counters["outline_points_B"] = records.outlinePoints / t;
  state.SetLabel(BenchSizes()[state.range(0)].name);
}
BENCHMARK(BM_LoadCost)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

#if defined(KARVEL_HAVE_TINYOBJLOADER)
// tinyobjloader's parse into its attribute arrays and shapes (one thread, no merging), as a
// program that only wants the numbers would call it.
void BM_TinyObj(benchmark::State& state) {
  const std::string path = ObjPath(static_cast<int>(state.range(0)));
  double heap = 0, cpu = 0, triangles = 0;
  for (auto _ : state) {
    const double heapBefore = HeapInUse();
    const double cpuBefore = CpuSeconds();
    auto* reader = new tinyobj::ObjReader;
    if (!reader->ParseFromFile(path)) state.SkipWithError("tinyobjloader misread the file");
    benchmark::DoNotOptimize(reader->GetAttrib().vertices.data());
    cpu = CpuSeconds() - cpuBefore;
    heap = HeapInUse() - heapBefore;
    state.PauseTiming();
    triangles = 0;
    for (const tinyobj::shape_t& shape : reader->GetShapes()) triangles += static_cast<double>(shape.mesh.num_face_vertices.size());
    delete reader;
    state.ResumeTiming();
  }
  state.counters["triangles"] = triangles;
  state.counters["cpu_s"] = cpu;
  state.counters["heap_B_per_tri"] = heap / (triangles > 0 ? triangles : 1);
  state.SetLabel(BenchSizes()[state.range(0)].name);
}
BENCHMARK(BM_TinyObj)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
}  // namespace
