// The figure's body key points as 3D points for pose.json: where the pose puts them, in the
// export's frame (+Y up, the figure facing +Z, metres), in the detectors' body slots.
#pragma once

#include <vector>

#include "export/ExportAxes.h"
#include "hierarchy/Keypoint.h"
#include "view/V3D.h"

struct Keypoint3d {
  V3D position = kZero;
  bool present = false;  // the figure has this key point
};

// One entry per body slot of the layout (OpenPoseLayout); the first point of a name counts,
// as the 2D detection takes it.
std::vector<Keypoint3d> BodyKeypoints3d(const std::vector<FigureKeypoint>& points,
                                        const ExportAxes& axes);
