// Draco-compressed primitives of a loaded glTF model, decoded into accessors of their own
// before the scene is read.
#pragma once

#include <string>

namespace tinygltf {
class Model;
struct Primitive;
}

// Decodes every primitive of model that carries the Draco extension: its attributes and
// indices then name new accessors over a new buffer, and the extension is removed. A
// primitive that does not decode keeps the extension, holding the reason, for
// DracoPrimitiveProblem. Does nothing in a build without the Draco library.
void DecodeDracoPrimitives(tinygltf::Model* model);

// Why a primitive that still carries the Draco extension is not read, to follow "primitive N
// of glTF mesh \"NAME\" ".
std::string DracoPrimitiveProblem(const tinygltf::Primitive& primitive);
