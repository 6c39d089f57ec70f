// The figure's tree as the animation formats want it: each node with its parent, its world
// matrix at rest and in the current pose, and where its chain ends. Read from the figure and
// the posing tool's rest pose; the writers take nothing else.
#pragma once

#include <string>
#include <vector>

#include "view/V3D.h"

class Branch;
class PoseTool;

struct SkeletonJoint {
  std::string name;           // the node's name (its first part's), empty when it has none
  int parent = -1;            // index into the list; -1 for the root
  Branch* node = nullptr;     // not owned
  float rest[16];             // world matrix at rest
  float posed[16];            // world matrix now
  V3D end = kZero;            // the end point in the node's own frame (pivot at the origin)
  bool hasChildren = false;
};

// Every node under root in pre-order. A node the tool keeps no rest pose for is taken as
// resting where it stands. Nothing for a null root.
std::vector<SkeletonJoint> CollectSkeleton(Branch* root, const PoseTool& tool);
