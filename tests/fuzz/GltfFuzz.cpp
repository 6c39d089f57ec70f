// libFuzzer target: bytes as a .glb or .gltf file read from memory into a figure, whose tree
// is then built and set up, described and freed. External buffers are looked for in a folder
// that does not exist, so the run reads no files.
#include <cstddef>
#include <cstdint>

#include "figure/Branch.h"
#include "figure/MyList.h"
#include "hierarchy/FigureCheck.h"
#include "hierarchy/FigureInfo.h"
#include "import/GltfFigure.h"
#include "model/FigureBuilder.h"
#include "model/FigureDescription.h"
#include "ui/ProgressLogDialog.h"
#include "view/Box3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Opened without a GL context: the dialog records its lines and opens no window.
  ProgressLogDialog log;
  log.Open("fuzz");
  FigureDescription description;
  ReadGltfFigureFromMemory(data, size, "/nonexistent-karvel-fuzz/", &description, &log);
  MyList<DynamicMesh*> meshes;
  FigureBuilder builder(&log);
  Branch* root = builder.Build(&description, &meshes);
  DescribeFigure(description);
  CheckFigureTree(description, false);
  if (root) {
    Box3 box;
    root->GetCurrentBox(&box);
    delete root;
  }
  return 0;
}
