// Opening a figure from its file: the reader of its format fills the description, the builder
// makes the tree, and the figure gets what it keeps beside the tree (limits, key points).
#pragma once

#include <unordered_map>
#include <vector>

#include "figure/JointLimits.h"
#include "figure/MyList.h"
#include "hierarchy/Keypoint.h"

class Branch;
class DynamicMesh;
class LogSink;
struct FigureDescription;

struct LoadedFigure {
  Branch* root = nullptr;  // the caller deletes it (its parts' meshes with it); null when empty
  // The limits elements read, by node of the tree.
  std::unordered_map<Branch*, JointLimits> limits;
  // The keypoint elements read, in file order, each in its node's frame.
  std::vector<NodeKeypoint> keypoints;
  bool errorLogged = false;  // a line of the log began with "Error"
};

// Reads the figure file (or a .glb/.gltf character) at path into description, which starts
// empty, under a new log in progress (not owned; it must stay alive while this runs); builds
// and sets up the tree and waits for OK. Problems are lines in the log; the figure is then
// partial or empty. The tree's meshes go into meshes as FigureBuilder::Build says.
LoadedFigure LoadFigure(const char* path, LogSink* progress, FigureDescription* description,
                        MyList<DynamicMesh*>* meshes);
