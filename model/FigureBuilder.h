// The one way from a figure's description to its tree of parts: the figure turned to its axes,
// the Model and Group nodes made and linked, the tree set up, unused meshes freed. What the
// figure keeps besides the tree (limits, key points) is its owner's to take from the nodes.
#pragma once

#include <vector>

#include "figure/MyList.h"

class Branch;
class DynamicMesh;
class LogSink;
struct FigureDescription;

class FigureBuilder {
 public:
  // log gets "Setup hierarchy..." and the set-up's lines; not owned, and may be null.
  explicit FigureBuilder(LogSink* log) : log(log) {}

  // Turns description's meshes, axes and key points so that its up is up and its front faces
  // the first view, makes its nodes into a tree, sets the tree up (the parts' geometry on the
  // worker threads) and writes each node's rest pivot and axis back into the description.
  // The parts' meshes go to their parts and, in reading order, to meshes (which does not own
  // them); every other mesh of the description is deleted. Returns the root, which the caller
  // deletes (the meshes with it); null for a description without nodes.
  Branch* Build(FigureDescription* description, MyList<DynamicMesh*>* meshes);

  // The tree's nodes, in the description's order (valid while the tree lives).
  const std::vector<Branch*>& Nodes() const { return nodes; }

 private:
  void TurnToAxes(FigureDescription* description);
  Branch* MakeTree(const FigureDescription& description);
  // The meshes no part uses are deleted, the others handed on in reading order.
  void HandOnMeshes(FigureDescription* description, MyList<DynamicMesh*>* meshes);
  void RecordRest(FigureDescription* description);

  LogSink* log;  // not owned
  std::vector<Branch*> nodes;
};
