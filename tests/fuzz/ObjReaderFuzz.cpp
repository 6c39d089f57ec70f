// libFuzzer target: bytes as an OBJ file read from memory, once into a list of meshes and
// once into a single mesh; every mesh is then measured and freed.
#include <cstddef>
#include <cstdint>

#include "figure/MyList.h"
#include "mesh/DynamicMesh.h"
#include "mesh/ObjReader.h"
#include "ui/ProgressLogDialog.h"
#include "view/Box3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  {
    // Opened without a GL context: the dialog records its lines and opens no window.
    ProgressLogDialog log;
    log.Open("fuzz");
    MyList<DynamicMesh*> meshes;
    LoadObjText(text, size, "fuzz.obj", nullptr, &meshes, &log);
    for (MyList<DynamicMesh*>::Node* node = meshes.first; node; node = node->next) {
      Box3 box;
      node->value->CalcBox(box, true);
      delete node->value;
    }
    meshes.Clear();
  }
  ProgressLogDialog log;
  log.Open("fuzz");
  DynamicMesh mesh;
  LoadObjText(text, size, "fuzz.obj", &mesh, nullptr, &log);
  Box3 box;
  mesh.CalcBox(box, false);
  return 0;
}
