// The motion-capture text format animation tools read: a HIERARCHY of the rest pose (offsets
// between pivots in metres, +Y up, the figure facing +Z; six channels at the root and three at
// every joint, an End Site at each chain's end) and a MOTION of one frame per pose, as Z-X-Y
// Euler angles in degrees. Joints are world-aligned at rest, so a frame's turn of a joint is
// its world turn since rest relative to its parent's.
#pragma once

#include <string>
#include <vector>

#include "export/ExportAxes.h"
#include "export/FigureSkeleton.h"
#include "view/V3D.h"

// The angles (degrees) of rotation = Rz(z) * Rx(x) * Ry(y) for the upper-left 3x3 of the
// column-major m, as the format's Zrotation Xrotation Yrotation channels apply them.
V3D EulerZXYDegrees(const float* m);
// A joint name of letters, digits and "_" only (others become "_"; "joint" when empty), made
// unique among used by a "_2", "_3" ... suffix; the result is added to used.
std::string BvhJointName(const std::string& name, std::vector<std::string>* used);
// The whole file, one frame per entry of frames (each the same figure in another pose; the
// hierarchy comes from the first one's rest pose), in the frame and units of axes; an empty
// figure gives an empty string.
std::string BvhText(const std::vector<std::vector<SkeletonJoint>>& frames, const ExportAxes& axes);
