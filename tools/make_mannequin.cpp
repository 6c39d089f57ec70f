// Writes the bundled mannequin into the folder given: Karvel.xml and mannequin.obj (the adult)
// and a figure and OBJ file per other body type beside them; --without-hands writes only the
// 17-node adult it was before it had hands.
#include <cstdio>
#include <cstring>

#include "tools/lib/Mannequin.h"

int main(int argc, char** argv) {
  MannequinOptions options;
  int first = 1;
  if (argc == 3 && std::strcmp(argv[1], "--without-hands") == 0) {
    options.hands = false;
    first = 2;
  }
  if (argc != first + 1 || std::strcmp(argv[first], "--help") == 0) {
    std::fprintf(argc == 2 ? stdout : stderr, "usage: make_mannequin [--without-hands] OUTPUT_FOLDER\n");
    return argc == 2 ? 0 : 2;
  }
  if (!options.hands) return WriteMannequin(argv[first], options) ? 0 : 1;
  for (BodyType type : AllBodyTypes()) {
    options.type = type;
    if (!WriteMannequin(argv[first], options)) return 1;
  }
  return 0;
}
