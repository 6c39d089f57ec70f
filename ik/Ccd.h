// Cyclic coordinate descent over a chain of local matrices, each joint clamped to its limits
// after its turn. The chain is plain data; reading it from and writing it to the tree is the
// caller's.
#pragma once

#include <vector>

#include "ik/JointLimits.h"
#include "view/V3D.h"

struct CcdJoint {
  float local[16];                      // relative to the previous joint (or to base); in and out
  const float* restLocal = nullptr;     // with limits: the joint's rest local; not owned
  const JointLimits* limits = nullptr;  // null: free; not owned
};

// Turns joints (the first the parent of the second, and so on) so that effector, a point in the
// last joint's frame, comes to target; base is the world matrix of the first joint's parent.
// Each pass turns every joint from the last to the first by the smallest turn that points the
// effector at the target as seen from that joint's pivot, then clamps it. Stops after a pass
// that brings the effector within tolerance, or after passes passes; returns the passes run.
// Translations of the locals are kept bit for bit.
int SolveCcd(const float* base, std::vector<CcdJoint>& joints, V3D effector, V3D target,
             int passes, float tolerance);

// The effector's world position for the chain as it stands.
V3D CcdEffector(const float* base, const std::vector<CcdJoint>& joints, V3D effector);
