// Projection and the occlusion test of the key points.
#include "export/KeypointDetection.h"

#include <algorithm>
#include <cmath>

#include "export/DepthImage.h"
#include "export/OpenPoseLayout.h"
#include "view/Camera.h"

namespace {
// A fraction of the figure's largest side: 9 cm on a figure 1.8 m tall, about the radius of a
// thigh or the depth from the chest's skin to the neck; a face seen from behind lies some
// 20 cm behind the back of the head, a hand behind the back further still.
constexpr float kToleranceOfSize = 0.05f;
}  // namespace

ImagePoint ProjectToImage(const Camera& camera, V3D world, int width, int height) {
  const V3D offset = world - camera.eye;
  const float depth = Dot(offset, camera.forward);
  // The inverse of Camera::RayPoint: ndc scales right and up by xScale, yScale over the
  // depth (perspective) or over the camera's distance (orthographic).
  const float divisor = camera.orthographic ? camera.distance : depth;
  const float ndcX = Dot(offset, camera.right) * camera.xScale / divisor;
  const float ndcY = Dot(offset, camera.up) * camera.yScale / divisor;
  ImagePoint point;
  point.x = (ndcX + 1.0f) * 0.5f * static_cast<float>(width);
  point.y = (1.0f - ndcY) * 0.5f * static_cast<float>(height);
  point.depth = depth;
  return point;
}

float OcclusionTolerance(const Box3& figureBox) {
  if (figureBox.min.x > figureBox.max.x) return 0.0f;
  const V3D size = figureBox.max - figureBox.min;
  return kToleranceOfSize * std::max(size.x, std::max(size.y, size.z));
}

std::vector<DetectedPoint> DetectKeypoints(const std::vector<FigureKeypoint>& points,
                                           const Camera& camera, const DepthImage& depth,
                                           float tolerance) {
  std::vector<DetectedPoint> detected(kLayoutPoints);
  for (const FigureKeypoint& point : points) {
    const int slot = LayoutSlot(point.name);
    // A figure file may name a point twice: the first one counts, as for node names.
    if (slot < 0 || detected[slot].present) continue;
    const ImagePoint p = ProjectToImage(camera, point.world, depth.width, depth.height);
    DetectedPoint& out = detected[slot];
    out.present = true;
    out.x = p.x;
    out.y = p.y;
    const int px = static_cast<int>(std::floor(p.x));
    const int py = static_cast<int>(std::floor(p.y));
    const bool inside = p.depth > camera.zNear && px >= 0 && py >= 0 && px < depth.width &&
                        py < depth.height;
    const bool hidden = depth.Covered(px, py) && p.depth > depth.At(px, py) + tolerance;
    out.confidence = inside && !hidden ? 1.0f : 0.0f;
  }
  return detected;
}
