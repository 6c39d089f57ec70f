// A glTF file Karvel wrote, reopened as the figure it came from: its nodes' notes (see
// model/FigureNotes.h) give the rest pose, the parts of each node with their collision flags,
// the end axes, the joint limits and the key points, where a file from elsewhere gives none.
#pragma once

#include <string>

struct FigureDescription;

namespace tinygltf {
class Model;
}

// Whether the scene says it carries the notes.
bool HasFigureNotes(const tinygltf::Model& model);

// The figure of the notes into description (which starts empty), in the figure's frame and
// in its own units (the unit noted with it), resting as noted. False with the reason in *error when the notes or the meshes they
// name do not hold together; description is then left empty.
bool ReadNotedFigure(const tinygltf::Model& model, FigureDescription* description,
                     std::string* error);
