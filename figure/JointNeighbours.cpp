// The node of each part, found once per figure, and the parent-or-child question on it.
#include "figure/JointNeighbours.h"

#include "figure/Branch.h"
#include "figure/Leaf.h"
#include "figure/Model.h"

namespace {
class Owners : public Branch::LeafFunc {
 public:
  Owners(const Branch* node, std::unordered_map<const Leaf*, const Branch*>& map)
      : node(node), map(map) {}
  void operator()(Leaf& leaf) override { map[&leaf] = node; }

 private:
  const Branch* node;
  std::unordered_map<const Leaf*, const Branch*>& map;
};
}  // namespace

void JointNeighbours::Build(const std::vector<Branch*>& nodes) {
  nodeOf.clear();
  // In pre-order a deeper node comes later: its own parts end up with it.
  for (Branch* node : nodes) {
    Owners owners(node, nodeOf);
    node->ForEachLeaf(owners);
  }
  if (endMarker) nodeOf.erase(static_cast<const Leaf*>(endMarker));
}

bool JointNeighbours::Neighbours(const Leaf* a, const Leaf* b) const {
  auto first = nodeOf.find(a);
  auto second = nodeOf.find(b);
  if (first == nodeOf.end() || second == nodeOf.end()) return false;
  return first->second->parent == second->second || second->second->parent == first->second;
}
