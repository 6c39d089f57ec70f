// The build's compression support, fixed when CMake finds (or misses) each library.
#include "import/GltfCompression.h"

#include <tiny_gltf.h>

#include <cmath>

// The header declares both names extern. Without that declaration in sight, a const at namespace
// scope would be private to this file.
const char* const kDracoExtension = "KHR_draco_mesh_compression";
const char* const kMeshoptExtension = "EXT_meshopt_compression";

bool IsCompressionExtension(const std::string& extension) {
  return extension == kDracoExtension || extension == kMeshoptExtension;
}

bool CompressionDecoded(const std::string& extension) {
#ifdef KARVEL_HAVE_DRACO
  if (extension == kDracoExtension) return true;
#endif
#ifdef KARVEL_HAVE_MESHOPT
  if (extension == kMeshoptExtension) return true;
#endif
  (void)extension;
  // A build with neither macro defined gets here for either compression, and the cast above keeps
  // the unused parameter from raising a warning.
  return false;
}

std::string UnreadCompressionText(const std::string& file, const std::string& extension) {
  const std::string named = file.empty() ? std::string() : "\"" + file + "\": ";
  return named + "the glTF file uses the extension " + extension +
         ", which this build of Karvel does not read";
}

// The pointer returned refers to a string inside model.extensionsRequired, so it holds only while
// model lives and that list is unchanged.
const char* UnreadCompression(const tinygltf::Model& model) {
  for (const std::string& name : model.extensionsRequired) {
    if (IsCompressionExtension(name) && !CompressionDecoded(name)) return name.c_str();
  }
  return nullptr;
}

bool ExtensionNumber(const tinygltf::Value& object, const char* key, size_t* out) {
  if (!object.IsObject() || !object.Has(key)) return false;
  const tinygltf::Value& value = object.Get(key);
  if (!value.IsNumber()) return false;
  const double number = value.GetNumberAsDouble();
  // Written as a negated comparison so that NaN is refused too. 2.5 fails because its floor is 2,
  // and the upper bound keeps the cast to size_t in range.
  if (!(number >= 0.0) || number > 9007199254740992.0 || number != std::floor(number)) return false;
  *out = static_cast<size_t>(number);
  return true;
}
