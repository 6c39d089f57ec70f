// Writes the rigged test arm (a three-joint arm with a skinned cylinder) as a .glb file.
#include <cstdio>
#include <cstring>

#include "tools/lib/GltfArm.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(argc == 2 ? stdout : stderr, "usage: make_gltf_arm OUTPUT.glb\n");
    return argc == 2 ? 0 : 2;
  }
  return WriteGltfArm(argv[1]) ? 0 : 1;
}
