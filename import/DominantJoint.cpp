// Sums per joint over a triangle's corners, then picks the largest with ties to the root.
#include "import/DominantJoint.h"

#include <cmath>
#include <map>

namespace {
constexpr double kTie = 1e-5;
}

int DominantJoint(const std::vector<JointWeight> corners[3], const std::vector<int>& depth) {
  // Ordered by joint, so that equal sums and depths go to the joint listed first.
  std::map<uint32_t, double> sums;
  for (int c = 0; c < 3; ++c) {
    for (const JointWeight& influence : corners[c]) {
      if (!(influence.weight > 0.0f) || !std::isfinite(influence.weight)) continue;
      if (influence.joint >= depth.size()) continue;
      sums[influence.joint] += influence.weight;
    }
  }
  double best = 0.0;
  for (const auto& entry : sums) best = std::fmax(best, entry.second);
  int chosen = -1;
  for (const auto& entry : sums) {
    if (entry.second < best - kTie) continue;
    const int joint = static_cast<int>(entry.first);
    if (chosen < 0 || depth[entry.first] < depth[static_cast<size_t>(chosen)]) chosen = joint;
  }
  return chosen;
}
