// Writes the benchmark figures S, M and L (OBJ file and figure file each) into a folder.
//   make_bench_figure FOLDER [S|M|L ...]
#include <cstdio>
#include <cstring>

#include "tools/lib/BenchFigure.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_bench_figure FOLDER [S|M|L ...]\n");
    return 2;
  }
  int status = 0;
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
  return status;
}
