// libFuzzer target: bytes as a figure file beside a small fixed OBJ file ("parts.obj", five
// boxes a..e), loaded as --info loads it: no window, message boxes answered at once. The
// loaded figure is described, measured and given one update step.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/InputState.h"
#include "hierarchy/FigureInfo.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "view/Box3.h"

namespace {
std::string folder;
std::string figurePath;

// Five unit boxes along x, in the file's Y-up frame; corners shared, normals per face.
void WriteParts(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  const char* names = "abcde";
  for (int i = 0; i < 5; ++i) {
    float x = 4.0f * i;
    std::fprintf(file, "o %c\n", names[i]);
    for (int k = 0; k < 8; ++k) {
      std::fprintf(file, "v %g %g %g\n", x + 2.0f * (k & 1), 2.0f * ((k >> 1) & 1),
                   -2.0f * ((k >> 2) & 1));
    }
    std::fprintf(file, "vn 0 1 0\n");
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
      std::fprintf(file, "f %d//%d %d//%d %d//%d %d//%d\n", 8 * i + f[0] + 1, i + 1,
                   8 * i + f[1] + 1, i + 1, 8 * i + f[2] + 1, i + 1, 8 * i + f[3] + 1, i + 1);
    }
  }
  std::fclose(file);
}

void RemoveFolder() {
  std::remove(figurePath.c_str());
  std::remove((folder + "/parts.obj").c_str());
  rmdir(folder.c_str());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/karvel-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  folder = pattern;
  figurePath = folder + "/figure.xml";
  WriteParts(folder + "/parts.obj");
  std::atexit(RemoveFolder);
  SetErrorBoxSink([](const char*, const char*) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(figurePath.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  XMLHierarchy figure(figurePath.c_str());
  std::string described = DescribeFigure(figure.root);
  Box3 box;
  figure.GetCurrentBox(&box);
  figure.Update(InputState(), {10, 0, 0}, {-1, 0, 0}, 0.1f);
  return 0;
}
