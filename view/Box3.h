// The axis-aligned box with its "empty" state (min 1e8, max -1e8): there is no separate flag.
#pragma once

#include "view/V3D.h"

struct Box3 {
  V3D min = {1e8f, 1e8f, 1e8f};
  V3D max = {-1e8f, -1e8f, -1e8f};

  void SetEmpty() {
    min = {1e8f, 1e8f, 1e8f};
    max = {-1e8f, -1e8f, -1e8f};
  }
  // Two separate comparisons per axis, so one point grows an empty box to a point box.
  void Grow(V3D p) {
    if (p.x < min.x) min.x = p.x;
    if (p.x > max.x) max.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.y > max.y) max.y = p.y;
    if (p.z < min.z) min.z = p.z;
    if (p.z > max.z) max.z = p.z;
  }
  V3D Centre() const { return (min + max) / 2.0f; }
  float Diagonal() const { return Length(max - min); }
};
