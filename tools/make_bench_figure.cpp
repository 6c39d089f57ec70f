// Writes the benchmark figures S, M and L (OBJ file and figure file each) into a folder, and
// figures of many small parts when given a number of parts.
//   make_bench_figure FOLDER [S|M|L|PARTS ...]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/lib/BenchFigure.h"
#include "tools/lib/ManyPartsFigure.h"

namespace {
// The number of parts an argument names, 0 when it is not a whole number from 1 on.
int PartsOf(const char* text) {
  char* end = nullptr;
  long parts = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parts < 1 || parts > 10000000) return 0;
  return static_cast<int>(parts);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_bench_figure FOLDER [S|M|L|PARTS ...]\n");
    return 2;
  }
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    bool known = PartsOf(argv[i]) > 0;
    for (const BenchSize& size : BenchSizes()) known = known || std::strcmp(argv[i], size.name) == 0;
    if (!known) {
      std::fprintf(stderr, "make_bench_figure: \"%s\" is neither S, M, L nor a number of parts\n", argv[i]);
      return 2;
    }
  }
  for (const BenchSize& size : BenchSizes()) {
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], size.name) == 0;
    if (!wanted) continue;
    int segments = BenchSegments(size.triangles);
    std::string path = EnsureBenchFigure(argv[1], size);
    if (path.empty()) {
      status = 1;
      continue;
    }
    std::printf("%s: %s, %ld triangles, %ld vertices per part\n", size.name, path.c_str(),
                BenchTriangleCount(segments), BenchVertexCount(segments));
  }
  for (int i = 2; i < argc; ++i) {
    const int parts = PartsOf(argv[i]);
    if (parts == 0) continue;
    std::string path = EnsureManyPartsFigure(argv[1], parts);
    if (path.empty()) {
      std::fprintf(stderr, "make_bench_figure: cannot write the %d-part figure into %s\n", parts, argv[1]);
      status = 1;
      continue;
    }
    std::printf("%d parts: %s, %d triangles\n", parts, path.c_str(), 4 * parts);
  }
  return status;
}
