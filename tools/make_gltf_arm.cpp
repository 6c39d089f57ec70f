// Writes the rigged test arm (a three-joint arm with a skinned cylinder) as a .glb file, or
// with --flat-skin N a skin of N joints side by side (for measuring the importer's split).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/lib/GltfArm.h"
#include "tools/lib/GltfFlatSkin.h"

namespace {
int Usage(FILE* to, int status) {
  std::fprintf(to, "usage: make_gltf_arm OUTPUT.glb\n       make_gltf_arm --flat-skin JOINTS OUTPUT.glb\n");
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return Usage(stdout, 0);
  if (argc == 2) return WriteGltfArm(argv[1]) ? 0 : 1;
  if (argc != 4 || std::strcmp(argv[1], "--flat-skin") != 0) return Usage(stderr, 2);
  char* end = nullptr;
  const long joints = std::strtol(argv[2], &end, 10);
  if (*end != '\0' || joints < 1 || joints > 65534) {
    std::fprintf(stderr, "make_gltf_arm: JOINTS must be 1 to 65534, not \"%s\"\n", argv[2]);
    return 2;
  }
  const std::string bytes = BuildGltfFlatSkin(static_cast<int>(joints)).Glb();
  std::ofstream file(argv[3], std::ios::binary);
  file << bytes;
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_gltf_arm: can't write \"%s\"\n", argv[3]);
    return 1;
  }
  return 0;
}
