// Which of the glTF mesh compressions this build decodes (Draco, meshopt: each needs its
// library at build time), and the line that refuses a file using one it does not.
#pragma once

#include <cstddef>
#include <string>

namespace tinygltf {
class Model;
class Value;
}

extern const char* const kDracoExtension;   // "KHR_draco_mesh_compression"
extern const char* const kMeshoptExtension; // "EXT_meshopt_compression"

// Whether extension is one of the two compressions.
bool IsCompressionExtension(const std::string& extension);
// Whether this build decodes extension (false for anything but the two compressions).
bool CompressionDecoded(const std::string& extension);

// The refusal of a file that uses extension, which this build does not decode; file names
// the file in quotes, or is empty when there is no name to give.
std::string UnreadCompressionText(const std::string& file, const std::string& extension);

// The first compression that model lists as required and that this build does not decode, or
// null (one only used leaves uncompressed data to read).
const char* UnreadCompression(const tinygltf::Model& model);

// Member key of a parsed extension object as a whole number of at least 0 (at most 2^53),
// false when it is missing or anything else.
bool ExtensionNumber(const tinygltf::Value& object, const char* key, size_t* out);
