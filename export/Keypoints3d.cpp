// Slots by name, as the detection fills them; positions through the export's axes.
#include "export/Keypoints3d.h"

#include "export/OpenPoseLayout.h"

std::vector<Keypoint3d> BodyKeypoints3d(const std::vector<FigureKeypoint>& points,
                                        const ExportAxes& axes) {
  std::vector<Keypoint3d> body(kBodyPoints);
  for (const FigureKeypoint& point : points) {
    const int slot = LayoutSlot(point.name);
    if (slot < 0 || slot >= kBodyPoints || body[slot].present) continue;
    body[slot].position = axes.Point(point.world);
    body[slot].present = true;
  }
  return body;
}
