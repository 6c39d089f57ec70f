// Which parts meet at a joint: those of a node and those of its parent. Joint limits keep such
// parts apart, so the collision test may pass over their pairs while the limits are on.
#pragma once

#include <unordered_map>
#include <vector>

class Branch;
class Leaf;

class JointNeighbours {
 public:
  // Learns the node of every part of nodes (a tree in pre-order); the end marker belongs to
  // no node.
  void Build(const std::vector<Branch*>& nodes);
  // Whether a and b are parts of a node and of its parent (either way round).
  bool Neighbours(const Leaf* a, const Leaf* b) const;

 private:
  std::unordered_map<const Leaf*, const Branch*> nodeOf;  // neither owned
};
