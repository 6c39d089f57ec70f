// Writes a glTF file's triangle primitives Draco-compressed as a .glb file, for the
// importer's fixtures: make_draco_gltf INPUT.glb|.gltf OUTPUT.glb [POSITION_BITS]
#include <tiny_gltf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/lib/GltfDracoEncoder.h"

namespace {
// Hands back the status it is given, so that main can print and exit in one statement: 0 for
// --help, 2 for a wrong argument count.
int Usage(FILE* to, int status) {
  std::fprintf(to, "usage: make_draco_gltf INPUT.glb|.gltf OUTPUT.glb [POSITION_BITS]\n");
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return Usage(stdout, 0);
  if (argc < 3 || argc > 4) return Usage(stderr, 2);
  // Text that is no number reads as 0 and fails the range check below, while "12x" reads as 12.
  // The default 14 passes, so the message uses argv[3] only when it was given.
  const int bits = argc == 4 ? std::atoi(argv[3]) : 14;
  if (bits < 1 || bits > 30) {
    std::fprintf(stderr, "make_draco_gltf: POSITION_BITS must be 1 to 30, not \"%s\"\n", argv[3]);
    return 2;
  }
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string error, warning;
  const size_t length = std::strlen(argv[1]);
  // The length test keeps the pointer inside a short name. Case counts: "arm.GLB" goes to the text
  // loader.
  const bool binary = length >= 4 && std::strcmp(argv[1] + length - 4, ".glb") == 0;
  const bool read = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, argv[1])
                           : loader.LoadASCIIFromFile(&model, &error, &warning, argv[1]);
  if (!read) {
    std::fprintf(stderr, "make_draco_gltf: can't read \"%s\": %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!CompressWithDraco(&model, bits, &error)) {
    std::fprintf(stderr, "make_draco_gltf: can't compress \"%s\": %s\n", argv[1], error.c_str());
    return 1;
  }
  // The last flag asks for binary glTF, whatever the output name ends in.
  if (!loader.WriteGltfSceneToFile(&model, argv[2], false, false, false, true)) {
    std::fprintf(stderr, "make_draco_gltf: can't write \"%s\"\n", argv[2]);
    return 1;
  }
  return 0;
}
