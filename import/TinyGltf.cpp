// The glTF library's code, compiled once here. CMake defines its options for every file that
// includes the header: no image decoder or writer (the figure uses no textures) and no
// reading of image files.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
