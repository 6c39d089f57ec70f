// libFuzzer target: bytes as a .glb or .gltf file read from memory into a figure, whose tree
// is then set up, described and freed. External buffers are looked for in a folder that does
// not exist, so the run reads no files.
#include <cstddef>
#include <cstdint>

#include "figure/Branch.h"
#include "hierarchy/FigureCheck.h"
#include "hierarchy/FigureInfo.h"
#include "import/GltfFigure.h"
#include "ui/ProgressLogDialog.h"
#include "view/Box3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Opened without a GL context: the dialog records its lines and opens no window.
  ProgressLogDialog log;
  log.Open("fuzz");
  Branch* root = ReadGltfFigureFromMemory(data, size, "/nonexistent-karvel-fuzz/", &log);
  if (root) {
    root->Setup(&log);
    DescribeFigure(root);
    CheckFigureTree(root, false);
    Box3 box;
    root->GetCurrentBox(&box);
    delete root;
  }
  return 0;
}
