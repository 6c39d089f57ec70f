// Walks the tree once, composing the rest locals into rest world matrices.
#include "export/FigureSkeleton.h"

#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "posing/PoseTool.h"
#include "view/Matrix.h"

namespace {
// Flattens the figure's tree into a list by recursion. CollectSkeleton starts Collect at the root
// with parent -1, and each call appends its own node before visiting the children. A parent
// therefore stands before its children, with its rest matrix ready when theirs are composed from
// it.
void Collect(Branch* node, int parent, const PoseTool& tool, std::vector<SkeletonJoint>* out) {
  SkeletonJoint joint;
  const char* name = NodeName(node);
  joint.name = name ? name : "";
  joint.parent = parent;
  joint.node = node;
  const float* world = node->GetMatrix();
  if (world) {
    MatrixCopy(world, joint.posed);
  } else {
    MatrixIdentity(joint.posed);
  }
  const float* restLocal = tool.RestLocal(node);
  const float* local = restLocal ? restLocal : node->local;
  if (parent < 0) {
    MatrixCopy(local, joint.rest);
  } else {
    MatrixMultiply((*out)[parent].rest, local, joint.rest);
  }
  // The chain runs against direction: (0, 0, 1) with length 2 ends at (0, 0, -2).
  joint.end = node->direction * -node->length;
  joint.hasChildren = node->Children().first != nullptr;
  // Children receive an index rather than a pointer, because the vector may move its elements as
  // it grows.
  const int index = static_cast<int>(out->size());
  out->push_back(joint);
  for (MyList<Branch*>::Node* child = node->Children().first; child; child = child->next) {
    if (child->value) Collect(child->value, index, tool, out);
  }
}
}  // namespace

std::vector<SkeletonJoint> CollectSkeleton(Branch* root, const PoseTool& tool) {
  std::vector<SkeletonJoint> joints;
  if (root) Collect(root, -1, tool, &joints);
  return joints;
}
