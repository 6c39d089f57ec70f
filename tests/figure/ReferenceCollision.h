// The pair search and the contact rule written plainly, without boxes round the parts: every
// gathered vertex of the moved subtree against every other collision part, in the order of
// the check, and a trial tested in two passes (new pairs, then the known ones that stay).
#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "figure/Branch.h"
#include "figure/Collision.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "mesh/DynamicMesh.h"
#include "view/Matrix.h"

class ReferenceLeaves : public Branch::LeafFunc {
 public:
  void operator()(Leaf& leaf) override { leaves.push_back(&leaf); }
  std::vector<Leaf*> leaves;
};

inline std::vector<CollisionPair> ReferencePairs(Branch* mover, Branch* other,
                                                 const std::vector<CollisionPair>& known,
                                                 PairScope scope, bool firstOnly) {
  mover->UpdateMatrices();
  if (!other) return {};
  ReferenceLeaves moved, volumes, host;
  mover->ForEachLeaf(moved);
  other->ForEachLeaf(volumes);
  const Leaf* marker = nullptr;
  if (endMarker && endMarker->parent) {
    endMarker->parent->ForEachLeaf(host);
    for (Leaf* leaf : moved.leaves) {
      if (leaf == endMarker) marker = leaf;
    }
  }
  std::vector<CollisionPair> found;
  for (Leaf* volume : volumes.leaves) {
    if (!volume->collision || !volume->mesh) continue;
    const Box3 box = volume->GetBox(true);
    for (Leaf* owner : moved.leaves) {
      if (!owner->collision || !owner->mesh || owner == volume) continue;
      const CollisionPair pair = {owner, volume};
      if (owner == marker &&
          std::find(host.leaves.begin(), host.leaves.end(), volume) != host.leaves.end()) {
        continue;
      }
      const bool isKnown = std::find(known.begin(), known.end(), pair) != known.end();
      if ((scope == PairScope::kAllButKnown && isKnown) || (scope == PairScope::kKnownOnly && !isKnown)) {
        continue;
      }
      for (uint32_t i = 0; i < owner->mesh->vertexCount; ++i) {
        const V3D w = TransformPoint(owner->mesh->matrix, owner->mesh->vertices[i].position);
        const V3D p = TransformPoint(volume->mesh->inverseMatrix, w);
        if (p.x < box.min.x || p.y < box.min.y || p.z < box.min.z || p.x > box.max.x ||
            p.y > box.max.y || p.z > box.max.z) {
          continue;
        }
        if (volume->mesh->IsInside(p, true)) {
          found.push_back(pair);
          if (firstOnly) return found;
          break;
        }
      }
    }
  }
  return found;
}

// The contacts before a move and the test of a trial against them, as two passes.
class ReferenceContacts {
 public:
  void Capture(Branch* node, Branch* root) {
    pairs = ReferencePairs(node, root, {}, PairScope::kAll, false);
    mover = node;
  }
  bool CapturedFor(const Branch* node) const { return mover && node == mover; }
  bool Refuses(Branch* node, Branch* root, CollisionPair* pair) {
    const bool known = CapturedFor(node);
    const std::vector<CollisionPair> none;
    const std::vector<CollisionPair> fresh =
        ReferencePairs(node, root, known ? pairs : none, PairScope::kAllButKnown, true);
    if (!fresh.empty()) {
      *pair = fresh.front();
      return true;
    }
    if (known && !pairs.empty()) pairs = ReferencePairs(node, root, pairs, PairScope::kKnownOnly, false);
    return false;
  }
  void Clear() {
    pairs.clear();
    mover = nullptr;
  }

 private:
  std::vector<CollisionPair> pairs;
  const Branch* mover = nullptr;  // not owned
};
