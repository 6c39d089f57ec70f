// The posing tool on a loaded figure: undo and redo, the rest pose and resets, mirror, pose
// files and the keys that call them. The façade XMLHierarchy owns it and hands it the
// selection, the collision switch and the input of each step; it never owns the tree.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "app/InputState.h"
#include "hierarchy/NodeNames.h"
#include "hierarchy/PoseHistory.h"
#include "view/V3D.h"

class Branch;

class PoseTool {
 public:
  // figurePath names the figure file; pose files go beside it.
  explicit PoseTool(const std::string& figurePath);
  PoseTool(const PoseTool&) = delete;
  PoseTool& operator=(const PoseTool&) = delete;

  // Takes the tree below root (not owned, may be null) as it stands now as the rest pose, and
  // finds its nodes' names and the plane of symmetry. Call once the figure is set up.
  void CaptureRestPose(Branch* root);

  // The tool keys of one step (press edges). Keys that change the pose wait while the left
  // button is held, so that a drag stays one step. selection may be null.
  void HandleKeys(const InputState& input, Branch* selection, bool collisions);
  // Before each step of a drag of node: the first one keeps node's local, so that the whole
  // drag becomes one undo step at EndDrag. Nothing happens after the drag's first step.
  void DragStep(Branch* node);
  // The left button is up: whatever the drag changed is one step (none when every step was
  // refused or degenerate).
  void EndDrag();

  // Each operation that changes the pose is one undo step; with collisions on, a reset or a
  // mirror that would push parts into each other is taken back.
  bool Undo();
  bool Redo();
  // node's local back to the rest pose (its subtree follows); nothing for null.
  void ResetNode(Branch* node, bool collisions);
  void ResetAll();
  // selection's rotation relative to its parent onto its counterpart, mirrored across the
  // symmetry plane; a line on standard output says why when nothing happens.
  void Mirror(Branch* selection, bool collisions);
  // Writes the pose (atomically); reads one and applies all of it, or reports the problem
  // (standard error and, interactively, a box) and changes nothing.
  bool SavePose(const std::string& path);
  bool LoadPose(const std::string& path);
  // "<figure name>.pose" beside the figure file.
  std::string PosePath() const;
  // Every node in pre-order, and the rest pose of each (null for a node not in the tree).
  const std::vector<Branch*>& Nodes() const { return nodes; }
  const float* RestLocal(Branch* node) const;

  PoseHistory history;
  // The figure's plane of symmetry: through the root's rest pivot, normal to the left-right
  // axis that the counterparts' rest pivots give.
  V3D symmetryPoint = kZero;
  V3D symmetryNormal = kAxisY;

 private:
  // Sets node's local; with collisions on takes it back when it makes parts collide that did
  // not before. False when it was taken back.
  bool TryLocal(Branch* node, const float* local, bool collisions);
  // Applies changes (after matrices), records them as one step and refreshes the matrices.
  void ApplyStep(const std::vector<PoseChange>& changes);
  void UpdateMatrices();

  Branch* root = nullptr;  // not owned
  std::string figurePath;
  std::vector<Branch*> nodes;
  NodeIndex index;  // of nodes by name
  struct Rest {
    float local[16];
    V3D pivot;
  };
  std::unordered_map<Branch*, Rest> rest;
  // The drag in progress: its node and that node's local before the first accepted step.
  Branch* dragNode = nullptr;
  float dragBefore[16];
  KeyEdge zKey, yKey, sKey, lKey, rKey, mKey;
};
