/*
 * Adapts a pose made on a figure of other proportions. The summed lengths of the node offsets give
 * one size ratio, and if that is plausible the translations are rewritten, while rotations stay as
 * they are. Nodes are matched by name through the caller's find, and a node without a rest matrix
 * is skipped.
 */
#include "posefile/PoseFit.h"

#include <cmath>

namespace {

double OffsetLength(const float* local) {
  return std::sqrt(static_cast<double>(local[12]) * local[12] + static_cast<double>(local[13]) * local[13] +
                   static_cast<double>(local[14]) * local[14]);
}

}  // namespace

float PoseSizeRatio(const std::vector<PoseEntry>& entries, const std::function<PoseFitNode(const std::string&)>& find) {
  double own = 0.0, pose = 0.0, ownSupport = 0.0, poseSupport = 0.0;
  for (const PoseEntry& entry : entries) {
    const PoseFitNode node = find(entry.name);
    if (!node.rest || node.root) continue;
    own += OffsetLength(node.rest);
    pose += OffsetLength(entry.local);
    if (node.support) {
      ownSupport += OffsetLength(node.rest);
      poseSupport += OffsetLength(entry.local);
    }
  }
  // Support nodes alone decide when the pose has offsets there: sums of 0.9 for the figure and 1.2
  // for the pose give 0.75.
  if (poseSupport > 0.0) {
    own = ownSupport;
    pose = poseSupport;
  }
  // Written as negated comparisons so that NaN also ends in the neutral ratio 1.
  if (!(pose > 0.0) || !(own > 0.0)) return 1.0f;
  return static_cast<float>(own / pose);
}

bool PoseFitsOtherProportions(float ratio) {
  // Within float noise of 1: the pose's own figure. Beyond 4 either way: offsets like no
  // proportions of this figure, a pose of some other figure that happens to share names.
  return std::fabs(ratio - 1.0f) >= 1e-4f && ratio >= 0.25f && ratio <= 4.0f;
}

void FitPoseToFigure(std::vector<PoseEntry>* entries, std::vector<PoseEntry>* pins,
                     const std::function<PoseFitNode(const std::string&)>& find) {
  // Must be measured before the loop below replaces the pose's offsets with the figure's own.
  const float ratio = PoseSizeRatio(*entries, find);
  if (!PoseFitsOtherProportions(ratio)) return;
  for (PoseEntry& pin : *pins)
    for (int i = 12; i < 15; ++i) pin.local[i] *= ratio;
  for (PoseEntry& entry : *entries) {
    const PoseFitNode node = find(entry.name);
    if (!node.rest) continue;
    // The root's position scales with the figure, from 1.0 to 0.75 at ratio 0.75; other nodes take
    // their rest offset, which keeps the figure's own lengths.
    for (int i = 12; i < 15; ++i) entry.local[i] = node.root ? entry.local[i] * ratio : node.rest[i];
  }
}
