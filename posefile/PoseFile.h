// Pose files: a versioned text holding one line per node, naming the node by its first part
// and giving its local matrix, then one line per pin with its world matrix, closed by an end
// line so that a cut-off file is recognised.
// Reading checks everything before anything is applied; writing goes through a temporary file.
#pragma once

#include <string>
#include <vector>

#include "figure/NodeNames.h"
#include "figure/PoseChange.h"

class Branch;

// Version 1 has node lines only; version 2 adds pin lines, and a pose without pins is still
// written as version 1, so that older programs read it.
constexpr const char* kPoseHeader = "karvel-pose 1";
constexpr const char* kPoseHeaderWithPins = "karvel-pose 2";
constexpr int kPoseVersion = 2;

struct PoseEntry {
  std::string name;
  float local[16];
  int line;  // in the file, from 1
};

// The pose text of nodes (those without a name are left out) and of the pins (their world
// matrices, in pins' order); numbers in the shortest form that reads back to the same float.
std::string FormatPose(const std::vector<Branch*>& nodes,
                       const std::vector<std::pair<Branch*, const float*>>& pins = {});
// All or nothing: false with the reason (and its line number) in *error when the text is
// not a complete pose file of this version or an older one, a number is missing or not
// finite, or a matrix is not a rotation with a translation. Pin lines go to pins (the matrix
// is the pin's world matrix).
bool ParsePose(const std::string& text, std::vector<PoseEntry>* entries, std::string* error,
               std::vector<PoseEntry>* pins = nullptr);
// The change each entry makes to its node (before = the node's present local); false with
// *error when an entry names no node of nodes or a node is named twice.
bool MatchPose(const std::vector<PoseEntry>& entries, const NodeIndex& nodes,
               std::vector<PoseChange>* changes, std::string* error);

// False with *error when changes would give some node a world matrix that is not finite (each
// local finite and rigid, but their products overflow). nodes in pre-order, as Nodes() gives.
bool CheckWorldMatrices(const std::vector<Branch*>& nodes,
                        const std::vector<PoseChange>& changes, std::string* error);

// The whole file; false with *error when it cannot be read, is not a regular file (a FIFO, a
// device) or is larger than a pose file can sensibly be.
bool ReadTextFile(const std::string& path, std::string* text, std::string* error);
// "<figure name>.pose" in the figure file's folder: the figure file's name without its
// extension.
std::string PosePathBeside(const std::string& figurePath);
