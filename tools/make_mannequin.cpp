// Writes the bundled mannequin (mannequin.obj and Karvel.xml) into the folder given.
#include <cstdio>
#include <cstring>

#include "tools/lib/Mannequin.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(argc == 2 ? stdout : stderr, "usage: make_mannequin OUTPUT_FOLDER\n");
    return argc == 2 ? 0 : 2;
  }
  return WriteMannequin(argv[1]) ? 0 : 1;
}
