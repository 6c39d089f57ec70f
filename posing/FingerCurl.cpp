#include "posing/FingerCurl.h"

#include <cmath>

#include "figure/Branch.h"

namespace {

// The end of an axis's range farther from 0 (the lower one when both reach as far).
float FarEnd(const JointLimits& limits, int axis) {
  if (!limits.limited[axis]) return 0.0f;
  return std::fabs(limits.min[axis]) >= std::fabs(limits.max[axis]) ? limits.min[axis] : limits.max[axis];
}

}  // namespace

int CurlAxis(const JointLimits& limits) {
  int best = 0;
  for (int axis = 1; axis < 3; ++axis)
    if (std::fabs(FarEnd(limits, axis)) > std::fabs(FarEnd(limits, best))) best = axis;
  return best;
}

float FullCurl(const JointLimits& limits) { return FarEnd(limits, CurlAxis(limits)); }

namespace {

bool Hinge(const JointLimits& limits) {
  int ranges = 0;
  for (int axis = 0; axis < 3; ++axis) ranges += limits.limited[axis] && limits.min[axis] < limits.max[axis];
  return ranges == 1;
}

}  // namespace

std::vector<Branch*> CurlChain(Branch* base, const std::unordered_map<Branch*, JointLimits>& limits) {
  std::vector<Branch*> chain;
  for (Branch* node = base; node;) {
    auto found = limits.find(node);
    if (found == limits.end() || FullCurl(found->second) == 0.0f) return {};
    if (node != base && !Hinge(found->second)) return {};
    chain.push_back(node);
    Branch* only = nullptr;
    int children = 0;
    for (auto* child = node->Children().first; child; child = child->next) {
      if (!child->value) continue;
      only = child->value;
      ++children;
    }
    if (children > 1) return {};
    node = only;
  }
  if (chain.size() < 2) return {};
  return chain;
}
