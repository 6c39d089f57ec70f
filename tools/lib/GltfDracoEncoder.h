// Compresses a glTF model's triangle primitives with the Draco encoder, for fixtures of the
// importer: the primitives then carry the Draco extension and their accessors no data.
#pragma once

#include <string>

namespace tinygltf {
class Model;
}

// Every indexed triangle-list primitive of model Draco-compressed (POSITION quantised to
// positionBits, NORMAL to 10 bits, float JOINTS/WEIGHTS to 12; integers kept exactly) into a
// buffer view each; the buffer is rebuilt to hold only what is still referenced. False with
// the reason in *error when a primitive cannot be compressed.
bool CompressWithDraco(tinygltf::Model* model, int positionBits, std::string* error);
