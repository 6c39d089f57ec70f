// The posed figure as a binary glTF file 3D suites read: one node per figure node with the
// node's local matrix (+Y up, the figure facing +Z, in metres), one mesh per node holding a
// primitive per part (positions, unit normals, indices), one material in the figure's white,
// and the figure's own notes in the nodes' extras, so that the file reopens as the same
// figure. Written with tinygltf, the library the importer already reads glTF with.
#pragma once

#include <string>
#include <vector>

#include "export/FigureSkeleton.h"

struct FigureDescription;

// The file's bytes in memory; false with *error when the encoder fails. description is the
// figure the joints were collected from (its unit and notes), or null for a figure in metres
// without notes.
bool EncodeGlb(const std::vector<SkeletonJoint>& joints, const FigureDescription* description,
               std::string* bytes, std::string* error);
// False, with the reason in *error, when the file could not be written.
bool WriteGlb(const std::vector<SkeletonJoint>& joints, const FigureDescription* description,
              const std::string& path, std::string* error);
