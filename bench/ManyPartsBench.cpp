// Loading figures of many small parts (10,000, 40,000, 100,000): the costs that grow with the
// number of parts rather than triangles, such as finding each part's mesh by name. Near-linear
// loading keeps the 100k/10k ratio of the times near 10.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"
#include "figure/Branch.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "tools/lib/ManyPartsFigure.h"
#include "ui/ProgressLogDialog.h"

namespace {
void BM_ManyParts(benchmark::State& state) {
  const char* folder = std::getenv("KARVEL_BENCH_DIR");
  const int parts = static_cast<int>(state.range(0));
  const std::string xml = EnsureManyPartsFigure(folder ? folder : KARVEL_BENCH_DATA, parts);
  SetErrorBoxSink([](const char*, const char*) {});
  ProgressLogDialog::SetAnswerForUser(true);
  SilencedStdout silenced;
  for (auto _ : state) {
    XMLHierarchy* figure = new XMLHierarchy(xml.c_str());
    state.PauseTiming();
    if (!figure->root || figure->ErrorLogged()) state.SkipWithError("the figure did not load");
    delete figure;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ManyParts)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
