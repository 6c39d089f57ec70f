// The memory an OBJ file of many small objects holds once loaded: what malloc took from the
// system grows with the meshes, not by a fixed block of creation room per mesh.
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "figure/MyList.h"
#include "mesh/DynamicMesh.h"
#include "mesh/ObjReader.h"
#include "platform/WorkerPool.h"
#include "tools/lib/ManyPartsFigure.h"

namespace {

// Bytes malloc holds from the system in every arena, in use or not.
size_t HeldBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.arena + info.hblkhd;
}

TEST(PartMemory, ManySmallObjectsHoldMemoryInProportion) {
  const int parts = 1000;
  const std::string text = ManyPartsObj(parts);
  // Workers started before the baseline: their arenas' first heaps are no part's cost.
  WorkerPool::Shared();
  const size_t before = HeldBytes();
  MyList<DynamicMesh*> meshes;
  LoadObjText(text.data(), text.size(), "many.obj", nullptr, &meshes, nullptr);
  const size_t after = HeldBytes();

  EXPECT_EQ(meshes.Count(), parts);
  for (auto* node = meshes.first; node; node = node->next) {
    EXPECT_EQ(node->value->triangleCount, 4u) << node->value->name;
    EXPECT_EQ(node->value->vertexCount, 4u) << node->value->name;
  }
  // A tetrahedron's arrays, collision planes and creation room are a few kB; the allowance
  // for each thread's first heap covers a machine with many workers.
  const size_t perPart = 10 * 1024;
  const size_t threads = 64 * 256 * 1024;
  EXPECT_LE(after > before ? after - before : 0, parts * perPart + threads)
      << "held " << (after - before) / parts << " bytes per part";
  for (auto* node = meshes.first; node; node = node->next) delete node->value;
}

}  // namespace
