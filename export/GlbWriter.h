// The posed figure as a binary glTF file 3D suites read: one node per figure node with the
// node's local matrix (Y up at the root), one mesh per node holding a primitive per part
// (positions, unit normals, indices) and one material in the figure's white. Written with
// tinygltf, the library the importer already reads glTF with.
#pragma once

#include <string>
#include <vector>

#include "export/FigureSkeleton.h"

// The file's bytes in memory; false with *error when the encoder fails.
bool EncodeGlb(const std::vector<SkeletonJoint>& joints, std::string* bytes, std::string* error);
// False, with the reason in *error, when the file could not be written.
bool WriteGlb(const std::vector<SkeletonJoint>& joints, const std::string& path,
              std::string* error);
