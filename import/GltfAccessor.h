// Reads the numbers of one glTF accessor out of its buffer, checking every offset against
// the buffer first; what the numbers mean is the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

// The accessor's elements as floats, components per element as its type says (a VEC3 gives
// 3), integers scaled to 0..1 or -1..1 when the accessor is normalized; a sparse accessor's
// substitutions are applied over its base (zeros without a buffer view). False with the
// reason in *error when the accessor is missing, not of that many components, compressed, or
// when it or its sparse indices and values reach past their buffers.
bool ReadFloatAccessor(const tinygltf::Model& model, int accessor, int components,
                       std::vector<float>* out, std::string* error);

// The accessor's scalar or vector elements as unsigned integers (indices, joint numbers).
// Refuses float and signed accessors as well as the cases above.
bool ReadIndexAccessor(const tinygltf::Model& model, int accessor, int components,
                       std::vector<uint32_t>* out, std::string* error);
