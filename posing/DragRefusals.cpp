// One collision line per drag, and the count of its refused steps at the release.
#include "posing/DragRefusals.h"

#include <cstdio>

void DragRefusals::Refused(const CollisionPair& pair) {
  if (count++ == 0) PrintCollision(pair);
}

void DragRefusals::EndDrag() {
  if (count > 0) {
    std::printf("collision: %d drag step%s refused\n", count, count == 1 ? "" : "s");
    std::fflush(stdout);
  }
  count = 0;
}
