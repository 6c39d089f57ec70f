// LoadObj (parse and mesh building, EndCreate included, no window) on the benchmark figures
// S, M and L, beside a floor: one plain pass over the same file's "v", "vn", "f" and "o"
// lines with std::from_chars into arrays, without merging. Compare the two per size.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "figure/MyList.h"
#include "mesh/DynamicMesh.h"
#include "mesh/ObjReader.h"
#include "tools/lib/BenchFigure.h"
#include "ui/ProgressLogDialog.h"

namespace {
// The figure files, made on first use (KARVEL_BENCH_DIR overrides the folder).
std::string FigurePath(int size) {
  const char* folder = std::getenv("KARVEL_BENCH_DIR");
  std::string dir = folder ? folder : KARVEL_BENCH_DATA;
  return EnsureBenchFigure(dir, BenchSizes()[size]);
}

long FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// What the floor keeps: the numbers, as they stand, and the object names.
struct FloorResult {
  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<long> corners;  // position and normal number per corner
  std::vector<std::string> names;
};

const char* SkipSpaces(const char* p, const char* end) {
  while (p < end && *p == ' ') ++p;
  return p;
}

void FloorParse(const std::string& path, FloorResult& result) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return;
  long size = FileSize(path);
  std::unique_ptr<char[]> buffer(new char[size + 1]);
  size_t length = std::fread(buffer.get(), 1, size, file);
  std::fclose(file);
  const char* p = buffer.get();
  const char* end = p + length;
  while (p < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (!lineEnd) lineEnd = end;
    if (p[0] == 'v' && (p[1] == ' ' || p[1] == 'n')) {
      std::vector<float>& table = p[1] == ' ' ? result.positions : result.normals;
      const char* q = p + 2;
      for (int i = 0; i < 3; ++i) {
        float value = 0.0f;
        q = std::from_chars(SkipSpaces(q, lineEnd), lineEnd, value).ptr;
        table.push_back(value);
      }
    } else if (p[0] == 'f') {
      const char* q = p + 1;
      for (int i = 0; i < 3; ++i) {
        long position = 0, normal = 0;
        q = std::from_chars(SkipSpaces(q, lineEnd), lineEnd, position).ptr;
        if (q + 2 <= lineEnd && q[0] == '/' && q[1] == '/') q = std::from_chars(q + 2, lineEnd, normal).ptr;
        result.corners.push_back(position);
        result.corners.push_back(normal);
      }
    } else if (p[0] == 'o') {
      result.names.emplace_back(p + 2 <= lineEnd ? p + 2 : lineEnd, lineEnd);
    }
    p = lineEnd + 1;
  }
}

void BM_Floor(benchmark::State& state) {
  std::string path = FigurePath(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FloorResult result;
    FloorParse(path, result);
    benchmark::DoNotOptimize(result.corners.data());
    state.PauseTiming();
    if (result.names.size() != BenchParts().size()) state.SkipWithError("floor misread the file");
    result = FloorResult();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.SetLabel(BenchSizes()[state.range(0)].name);
}

void BM_LoadObj(benchmark::State& state) {
  std::string path = FigurePath(static_cast<int>(state.range(0)));
  ProgressLogDialog closed;  // never opened: no window, no log
  long triangles = 0;
  for (auto _ : state) {
    MyList<DynamicMesh*> meshes;
    LoadObj(path.c_str(), nullptr, &meshes, &closed);
    state.PauseTiming();
    triangles = 0;
    for (auto* node = meshes.first; node; node = node->next) {
      triangles += node->value->triangleCount;
      delete node->value;
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetLabel(BenchSizes()[state.range(0)].name);
}
}  // namespace

// Floor and reader side by side per size, so that each pair sees the same machine load.
BENCHMARK(BM_Floor)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadObj)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Floor)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadObj)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Floor)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadObj)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
