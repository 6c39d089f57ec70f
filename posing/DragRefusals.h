// The console trace of the steps of one drag that the collision test refused: the collision
// line of the first refused step only (a refused drag is refused in nearly every step), and at
// the release how many steps were refused.
#pragma once

#include "figure/Collision.h"

class DragRefusals {
 public:
  // A refused step: the first of the drag prints its collision line.
  void Refused(const CollisionPair& pair);
  // The drag ended: "collision: N drag steps refused" when some were; then a new drag begins.
  void EndDrag();
  int Count() const { return count; }

 private:
  int count = 0;
};
