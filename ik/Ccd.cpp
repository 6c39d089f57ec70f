// Cyclic coordinate descent: one joint at a time, from the end of the chain toward its base.
#include "ik/Ccd.h"

#include "ik/TwoBone.h"
#include "view/Matrix.h"

namespace {
// worlds[i] is the world matrix of joint i.
void Forward(const float* base, const std::vector<CcdJoint>& joints,
             std::vector<float>& worlds) {
  // Each world matrix is the one before it times the joint's local, so the chain has to be filled
  // from the base outwards.
  worlds.resize(16 * joints.size());
  for (size_t i = 0; i < joints.size(); ++i) {
    const float* parent = i == 0 ? base : &worlds[16 * (i - 1)];
    MatrixMultiply(parent, joints[i].local, &worlds[16 * i]);
  }
}

}  // namespace

V3D CcdEffector(const float* base, const std::vector<CcdJoint>& joints, V3D effector) {
  // With no joints the effector is taken as a point in the base's own frame.
  if (joints.empty()) return TransformPoint(base, effector);
  std::vector<float> worlds;
  Forward(base, joints, worlds);
  return TransformPoint(&worlds[16 * (joints.size() - 1)], effector);
}

int SolveCcd(const float* base, std::vector<CcdJoint>& joints, V3D effector, V3D target,
             int passes, float tolerance) {
  if (joints.empty() || !IsFinite(target)) return 0;
  std::vector<float> worlds;
  int pass = 0;
  while (pass < passes) {
    ++pass;
    // The test comes before the decrement, so three joints are visited as 2, 1, 0 and an unsigned
    // k is not used after it wraps.
    for (size_t k = joints.size(); k-- > 0;) {
      // Recomputed for each joint, because the turn just given to a joint further out has moved
      // the effector.
      Forward(base, joints, worlds);
      const float* world = &worlds[16 * k];
      const V3D pivot = {world[12], world[13], world[14]};
      const V3D end = TransformPoint(&worlds[16 * (joints.size() - 1)], effector);
      const V3D from = end - pivot, to = target - pivot;
      const float fromLength = Length(from), toLength = Length(to);
      // A joint sitting on the effector or on the target has no direction to turn from or to.
      // Written as negated comparisons so that a NaN length is skipped too.
      if (!(fromLength > 1e-9f) || !(toLength > 1e-9f)) continue;
      float turn[16], turned[16];
      RotationBetween(from / fromLength, to / toLength, turn);
      RotateAboutPivot(turn, world, pivot, turned);
      const float* parent = k == 0 ? base : &worlds[16 * (k - 1)];
      CcdJoint& joint = joints[k];
      // A singular parent leaves the joint as it is.
      float inverse[16];
      if (MatrixAffineInverse(parent, inverse)) SetLocalRotation(inverse, turned, joint.local);
      // Clamping inside the pass lets the joints nearer the base, which come next, make up for
      // what the limit took away.
      if (joint.limits && joint.restLocal) {
        ClampToLimits(joint.local, joint.restLocal, *joint.limits, joint.local);
      }
    }
    if (Length(CcdEffector(base, joints, effector) - target) <= tolerance) break;
  }
  // Equal to passes both when the last pass succeeded and when the passes ran out, so success has
  // to be judged by the distance.
  return pass;
}
