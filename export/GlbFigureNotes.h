// The figure's own notes on one glTF node (see model/FigureNotes.h): what a 3D suite does not
// need but reopening the file does, namely the rest pose, the parts and their collision flags,
// the end axis, the joint limits and the key points.
#pragma once

#include <vector>

#include "export/ExportAxes.h"
#include "export/FigureSkeleton.h"

struct KeypointDescription;
struct NodeDescription;

namespace tinygltf {
class Value;
}

// The notes of joint (node of the description, whose key points are points) as the value of
// its node's extras. primitives gives, per part of node, its primitive in the node's mesh
// (-1 when the part has none); rest matrices and key points are written in axes' frame.
tinygltf::Value GlbNodeNotes(const SkeletonJoint& joint, const SkeletonJoint* parent,
                             const NodeDescription& node, bool hasChildren,
                             const std::vector<const KeypointDescription*>& points,
                             const std::vector<int>& primitives, const ExportAxes& axes);
// The scene's extras that mark the file as carrying the notes, with the figure's own unit.
tinygltf::Value GlbSceneNotes(const ExportAxes& axes);
