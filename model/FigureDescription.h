// A figure as its readers give it: nodes, parts, pivots, axes, limits and key points, with no
// GL and no runtime nodes. The figure file's reader and the glTF importer fill it, FigureBuilder
// makes the tree of parts from it, and --check and --info read it.
#pragma once

#include <string>
#include <vector>

#include "figure/JointLimits.h"
#include "figure/MyList.h"
#include "view/V3D.h"

class DynamicMesh;

// One part of a node: a model's own, or one member of a group.
struct PartDescription {
  std::string name;
  // One of FigureDescription::meshes, not owned here. Once built, the part in the tree owns
  // it, and the pointer stays valid while the tree lives.
  DynamicMesh* mesh = nullptr;
  bool collision = true;  // takes part in the collision check
};

struct NodeDescription {
  enum Kind { kModel, kGroup };
  Kind kind = kModel;
  // The node's parent's place in FigureDescription::nodes, always before the node; -1 for the
  // root.
  int parent = -1;
  // A model's one part; a group's members, the centre member (which gives the pivot) first.
  std::vector<PartDescription> parts;
  // Where the node turns, in the figure's frame; without it the centre of the first part's box.
  bool pivotGiven = false;
  V3D pivot = kZero;
  // The axis as the file gives it, in the file's frame for a figure file (the builder turns it
  // with the meshes): unit, from the end point to the pivot, and how far the end lies. Zero
  // for none; a first child's pivot takes its place when the tree is set up.
  V3D direction = kZero;
  float length = 0.0f;
  bool hasLimits = false;
  JointLimits limits;
  // Filled by FigureBuilder once the tree is set up: the pivot at rest, and the axis towards
  // the first child (or the given one).
  V3D restPivot = kZero;
  V3D restDirection = kZero;
  float restLength = 0.0f;
};

// A named point on a node, where the figure rests.
struct KeypointDescription {
  std::string name;
  int node = -1;  // its place in FigureDescription::nodes
  // In the figure's frame as read (turned by the builder with the meshes).
  V3D position = kZero;
};

struct FigureDescription {
  FigureDescription() = default;
  // Deletes the meshes still listed (those of a description never built).
  ~FigureDescription();
  FigureDescription(const FigureDescription&) = delete;
  FigureDescription& operator=(const FigureDescription&) = delete;

  // Pre-order: a node, then each of its subtrees in order; nodes[0] is the root.
  std::vector<NodeDescription> nodes;
  // Every mesh the reader made, in reading order, owned here. FigureBuilder::Build moves the
  // parts' meshes into the tree and deletes the others, leaving this list empty.
  MyList<DynamicMesh*> meshes;
  std::vector<KeypointDescription> keypoints;  // in file order
  // The file's axes: which one points up and which one faces the first view (see
  // model/FigureAxes.h); the builder turns the meshes, axes and key points to match.
  V3D up = kAxisY;
  V3D front = kAxisX;
  // How long one of the figure's units is, in metres (the figure file's "unit"; a glTF figure
  // is in metres). The exports are written in metres.
  float metresPerUnit = 1.0f;
  // The pose the file was saved in, for a file that keeps one apart from its rest pose (Karvel's
  // own glTF files): 16 numbers per node, its local matrix in the figure's frame and units, in
  // the nodes' order; empty when the figure starts at rest.
  std::vector<float> savedPose;
  // The folder of named poses beside the figure file that the figure uses in place of its own;
  // empty for its own.
  std::string poseLibrary;
  std::vector<std::string> sources;  // the OBJ files the figure file named, as opened

  // Whether node i has a child: in pre-order its first child comes right after it.
  bool HasChildren(size_t i) const;
  // Each node's distance from the root.
  std::vector<int> Depths() const;
  // The nodes whose kept flag is set stay, unless an ancestor goes; the others go with their
  // subtrees and key points. Parent and key point indices follow.
  void KeepNodes(const std::vector<bool>& kept);
  // Nodes, key points, the saved pose and meshes go (the meshes are deleted); the file's sources, axes, unit
  // and pose library stay as read.
  void ClearTree();
};

