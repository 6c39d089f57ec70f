// The floor test: a part's box under its matrix first, its vertices only when the box reaches
// below the floor.
#include "figure/FloorContact.h"

#include <algorithm>

#include "figure/Branch.h"
#include "figure/BroadPhase.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "mesh/DynamicMesh.h"
#include "view/Matrix.h"

namespace {
bool Shown(const Leaf& leaf) {
  return leaf.mesh && leaf.mesh->vertexCount > 0 && &leaf != static_cast<const Leaf*>(endMarker);
}

constexpr size_t kBlock = 64;

// Whether every point of local, under m, stays above limit. A box that is not finite says
// nothing.
bool SurelyAbove(const float* m, const Box3& local, float limit) {
  Box3 world;
  return BroadPhase::ImageBox(m, local, &world) && world.min.z >= limit;
}

bool Below(const Leaf& leaf, float height, BroadPhase* phase) {
  const float limit = height - kFloorSlack;
  const DynamicMesh& mesh = *leaf.mesh;
  if (SurelyAbove(mesh.matrix, leaf.box, limit)) return false;
  // A turned part's box reaches lower than its vertices: its blocks are asked first.
  const BroadPhase::Index index = phase ? phase->IndexOf(&leaf) : 0;
  const std::vector<Box3>* blocks =
      phase && index < phase->Count() ? &phase->BlockBoxesOf(index, kBlock) : nullptr;
  for (uint32_t begin = 0; begin < mesh.vertexCount; begin += kBlock) {
    if (blocks && SurelyAbove(mesh.matrix, (*blocks)[begin / kBlock], limit)) continue;
    const uint32_t end = std::min<uint32_t>(begin + kBlock, mesh.vertexCount);
    for (uint32_t i = begin; i < end; ++i) {
      if (TransformPoint(mesh.matrix, mesh.vertices[i].position).z < limit) return true;
    }
  }
  return false;
}

class Collector : public Branch::LeafFunc {
 public:
  Collector(float height, const std::vector<const Leaf*>* allowed,
            std::vector<const Leaf*>* out, BroadPhase* phase)
      : height(height), allowed(allowed), out(out), phase(phase) {}
  void operator()(Leaf& leaf) override {
    if (done || !Shown(leaf)) return;
    if (allowed && std::find(allowed->begin(), allowed->end(), &leaf) != allowed->end()) return;
    if (!Below(leaf, height, phase)) return;
    out->push_back(&leaf);
    done = allowed != nullptr;
  }

 private:
  float height;
  const std::vector<const Leaf*>* allowed;  // null: every part below is wanted
  std::vector<const Leaf*>* out;
  BroadPhase* phase;  // not owned; may be null
  bool done = false;
};

class Lowest : public Branch::LeafFunc {
 public:
  void operator()(Leaf& leaf) override {
    if (!Shown(leaf)) return;
    const DynamicMesh& mesh = *leaf.mesh;
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
      const float z = TransformPoint(mesh.matrix, mesh.vertices[i].position).z;
      if (!found || z < lowest) lowest = z;
      found = true;
    }
  }
  float lowest = 0.0f;
  bool found = false;
};
}  // namespace

void PartsBelowFloor(Branch* top, float height, std::vector<const Leaf*>* out,
                     BroadPhase* phase) {
  Collector collector(height, nullptr, out, phase);
  top->ForEachLeaf(collector);
}

const Leaf* NewPartBelowFloor(Branch* top, float height, const std::vector<const Leaf*>& allowed,
                              BroadPhase* phase) {
  std::vector<const Leaf*> found;
  Collector collector(height, &allowed, &found, phase);
  top->ForEachLeaf(collector);
  return found.empty() ? nullptr : found.front();
}

bool LowestPoint(Branch* top, float* z) {
  Lowest lowest;
  top->ForEachLeaf(lowest);
  if (lowest.found) *z = lowest.lowest;
  return lowest.found;
}
