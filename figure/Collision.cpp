// Part-to-part collision: the moved subtree's collision vertices against the volumes of the
// other collision parts. Only the answer and one console line come out; the caller decides.
#include <cstdio>

#include "figure/Branch.h"
#include "figure/Leaf.h"
#include "mesh/DynamicMesh.h"
#include "view/Matrix.h"

namespace {
const char* NameOf(const Leaf* leaf) { return leaf && leaf->name ? leaf->name : ""; }
}  // namespace

bool Branch::TryCollision(Branch* other) {
  // Counts in a first pass (vertices null) and gathers world positions in a second, so the
  // arrays are sized exactly.
  class VerticesList : public LeafFunc {
   public:
    virtual ~VerticesList() {
      delete[] vertices;
      delete[] owners;
    }
    void operator()(Leaf& leaf) override {
      if (!leaf.collision || !leaf.mesh) return;
      const DynamicMesh* mesh = leaf.mesh;
      if (!vertices) {
        count += mesh->vertexCount;
        return;
      }
      for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
        vertices[count] = TransformPoint(mesh->matrix, mesh->vertices[i].position);
        owners[count] = &leaf;
        ++count;
      }
    }
    size_t count = 0;
    V3D* vertices = nullptr;  // owned
    Leaf** owners = nullptr;  // owned
  };

  class CheckInside : public LeafFunc {
   public:
    void operator()(Leaf& leaf) override {
      if (collided || !leaf.collision || !leaf.mesh) return;
      const DynamicMesh* mesh = leaf.mesh;
      // The stored box is in the mesh's own coordinates, where the test point is taken.
      const Box3 box = leaf.GetBox(true);
      for (size_t i = 0; i < count; ++i) {
        if (owners[i] == &leaf) continue;
        const V3D p = TransformPoint(mesh->inverseMatrix, vertices[i]);
        if (p.x < box.min.x || p.y < box.min.y || p.z < box.min.z || p.x > box.max.x ||
            p.y > box.max.y || p.z > box.max.z) {
          continue;
        }
        if (mesh->IsInside(p, true)) {
          collided = true;
          std::printf("collisione del \"%s\" con il \"%s\"\n", NameOf(owners[i]), NameOf(&leaf));
          std::fflush(stdout);
          return;
        }
      }
    }
    bool collided = false;
    size_t count = 0;
    const V3D* vertices = nullptr;  // borrowed from the VerticesList
    Leaf* const* owners = nullptr;  // borrowed
  };

  UpdateMatrices();
  VerticesList list;
  ForEachLeaf(list);
  list.vertices = new V3D[list.count]();
  list.owners = new Leaf*[list.count]();
  list.count = 0;
  ForEachLeaf(list);
  if (!other) return false;
  CheckInside check;
  check.count = list.count;
  check.vertices = list.vertices;
  check.owners = list.owners;
  other->ForEachLeaf(check);
  return check.collided;
}
