// libFuzzer target: bytes as OBJ text, first through the line parser alone (read as one piece
// and resolved), then read from memory once into a list of meshes and once into a single
// mesh; every mesh is then measured and freed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "figure/MyList.h"
#include "mesh/DynamicMesh.h"
#include "mesh/ObjPiece.h"
#include "mesh/ObjReader.h"
#include "tests/support/LogCollector.h"
#include "view/Box3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  {
    ObjPiece piece(text, text + size);
    piece.Read(nullptr);
    piece.Resolve(piece.positions, 0, piece.normals, 0);
    // One list of kept corners before each object line and one after, whole triangles each.
    if (piece.triangles.size() != piece.objects.size() + 1) std::abort();
    for (const auto& corners : piece.triangles) {
      if (corners.size() % 3 != 0) std::abort();
    }
  }
  {
    LogCollector log;
    MyList<DynamicMesh*> meshes;
    LoadObjText(text, size, "fuzz.obj", nullptr, &meshes, &log);
    for (MyList<DynamicMesh*>::Node* node = meshes.first; node; node = node->next) {
      Box3 box;
      node->value->CalcBox(box, true);
      delete node->value;
    }
    meshes.Clear();
  }
  LogCollector log;
  DynamicMesh mesh;
  LoadObjText(text, size, "fuzz.obj", &mesh, nullptr, &log);
  Box3 box;
  mesh.CalcBox(box, false);
  return 0;
}
