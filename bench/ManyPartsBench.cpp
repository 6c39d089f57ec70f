// Loading figures of many small parts (10,000, 40,000, 100,000): the costs that grow with the
// number of parts rather than triangles, such as finding each part's mesh by name. Near-linear
// loading keeps the 100k/10k ratio of the times near 10.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "tools/lib/ManyPartsFigure.h"

namespace {
void BM_ManyParts(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  TimeFigureLoads(state, EnsureManyPartsFigure(BenchDataFolder(), parts));
}
BENCHMARK(BM_ManyParts)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
