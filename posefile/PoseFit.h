// A pose made on one figure put onto another with the same nodes in other proportions (the
// mannequin's body types): each joint keeps its own figure's offset from its parent and takes
// only its turn from the pose, and the root's translation is scaled by the figures' size.
// On the figure the pose was made on nothing changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "posefile/PoseFile.h"

struct PoseFitNode {
  const float* rest = nullptr;  // the node's local matrix at rest; null: no such node
  bool root = false;
  // On the chain from the root down to the lowest joint at rest (the leg the figure stands
  // on): its offsets say how high the root stands.
  bool support = false;
};

// The figure's size against the pose's: the summed lengths of this figure's joint offsets
// over the pose's, for the joints (not the root) of the supporting chain that both name, or
// of all joints when the pose names none of that chain; 1 when none has an offset.
float PoseSizeRatio(const std::vector<PoseEntry>& entries, const std::function<PoseFitNode(const std::string&)>& find);
// Whether ratio says the pose was made on this figure in other proportions: not within 1e-4
// of 1 (its own figure) and within 0.25..4.
bool PoseFitsOtherProportions(float ratio);

// For a pose of other proportions: each joint's translation becomes its rest offset; the
// root's translation and the pins' (world matrices) are multiplied by the ratio (the figure
// stands on the same floor, its root proportionally higher or lower). Otherwise the pose
// stays as stored. Entries naming no node are left for MatchPose to report.
void FitPoseToFigure(std::vector<PoseEntry>* entries, std::vector<PoseEntry>* pins,
                     const std::function<PoseFitNode(const std::string&)>& find);
