// A parsed glTF model to a figure's description: the scene's nodes walked, the joints' bind
// positions taken from the inverse bind matrices, every triangle given to the node it
// follows (the dominant joint for a skinned mesh), and the kept nodes made into parts.
#pragma once

class LogSink;
struct FigureDescription;

namespace tinygltf {
class Model;
}

// The figure of model into description, which starts empty: in the figure's frame, each
// part's pivot given (see ReadGltfFigure). Problems are lines in log; no nodes when nothing is
// left to show.
void ReadGltfScene(const tinygltf::Model& model, FigureDescription* description, LogSink* log);
