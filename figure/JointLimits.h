// The ranges a node may turn through from its rest pose: plain data that a figure's readers
// fill and the pose tool clamps to (ik/JointLimits.h holds the parsing and the clamp).
#pragma once

// Degrees. The turn of a node is delta = local rotation x (rest local rotation)^-1, written
// delta = Rz(z) Ry(y) Rx(x): first x about the parent's X axis, then y about its Y axis, then
// z about its Z axis (all fixed axes of the parent's frame).
struct JointLimits {
  bool limited[3] = {false, false, false};  // x, y, z; a free axis has no range
  float min[3] = {0.0f, 0.0f, 0.0f};
  float max[3] = {0.0f, 0.0f, 0.0f};

  bool Any() const { return limited[0] || limited[1] || limited[2]; }
};
