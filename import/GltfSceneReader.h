// A parsed glTF model to a tree of parts: the scene's nodes walked, the joints' bind
// positions taken from the inverse bind matrices, every triangle given to the node it
// follows (the dominant joint for a skinned mesh), and the kept nodes made into parts.
#pragma once

class Branch;
class LogSink;

namespace tinygltf {
class Model;
}

// The figure of model, in the figure's frame, each part's pivot given (see ReadGltfFigure).
// Problems are lines in log; null when nothing is left to show. The caller owns the tree.
Branch* BuildGltfFigure(const tinygltf::Model& model, LogSink* log);
