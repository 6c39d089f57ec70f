// The description's own bookkeeping: dropping subtrees, depths, and freeing what was never built.
#include "model/FigureDescription.h"

#include "mesh/DynamicMesh.h"

FigureDescription::~FigureDescription() { ClearTree(); }

bool FigureDescription::HasChildren(size_t i) const {
  return i + 1 < nodes.size() && nodes[i + 1].parent == static_cast<int>(i);
}

std::vector<int> FigureDescription::Depths() const {
  std::vector<int> depths(nodes.size(), 0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    // The parent's depth is already final here because parents precede their children: parents -1,
    // 0, 1, 0 give depths 0, 1, 2, 1.
    if (nodes[i].parent >= 0) depths[i] = depths[static_cast<size_t>(nodes[i].parent)] + 1;
  }
  return depths;
}

// kept needs an entry for every node. With parents -1, 0, 1, 0 and only node 1 unkept, node 2 goes
// too and node 3 becomes node 1, still under node 0.
void FigureDescription::KeepNodes(const std::vector<bool>& kept) {
  // Parents come before their children, so one pass in order settles every node.
  std::vector<int> newIndex(nodes.size(), -1);
  std::vector<NodeDescription> staying;
  for (size_t i = 0; i < nodes.size(); ++i) {
    NodeDescription& node = nodes[i];
    const bool parentStays = node.parent < 0 || newIndex[static_cast<size_t>(node.parent)] >= 0;
    if (!kept[i] || !parentStays) continue;
    newIndex[i] = static_cast<int>(staying.size());
    // node.parent still holds the old index, so it is translated before the node moves out.
    node.parent = node.parent < 0 ? -1 : newIndex[static_cast<size_t>(node.parent)];
    staying.push_back(std::move(node));
  }
  nodes.swap(staying);
  std::vector<KeypointDescription> placed;
  for (KeypointDescription& point : keypoints) {
    // A key point without a node is dropped as well.
    if (point.node < 0 || newIndex[static_cast<size_t>(point.node)] < 0) continue;
    point.node = newIndex[static_cast<size_t>(point.node)];
    placed.push_back(std::move(point));
  }
  keypoints.swap(placed);
}

void FigureDescription::ClearTree() {
  nodes.clear();
  keypoints.clear();
  savedPose.clear();
  // Build leaves this list empty, so the destructor then deletes no mesh the tree owns.
  for (MyList<DynamicMesh*>::Node* node = meshes.first; node; node = node->next) delete node->value;
  meshes.Clear();
}
