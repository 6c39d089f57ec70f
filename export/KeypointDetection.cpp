// Projection of the key points, and which of them the picture shows.
#include "export/KeypointDetection.h"

#include <algorithm>
#include <cmath>

#include "export/KeypointOcclusion.h"
#include "export/OpenPoseLayout.h"
#include "view/Camera.h"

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

std::vector<DetectedPoint> DetectKeypoints(const std::vector<FigureKeypoint>& points,
                                           const Camera& camera, int width, int height,
                                           const KeypointOcclusion& occlusion) {
  std::vector<DetectedPoint> detected(kLayoutPoints);
  for (const FigureKeypoint& point : points) {
    const int slot = LayoutSlot(point.name);
    // A figure file may name a point twice: the first one counts, as for node names.
    if (slot < 0 || detected[slot].present) continue;
    const ImagePoint p = ProjectToImage(camera, point.world, width, height);
    DetectedPoint& out = detected[slot];
    out.present = true;
    out.x = p.x;
    out.y = p.y;
    out.inside = p.depth > camera.zNear && p.x >= 0.0f && p.y >= 0.0f &&
                 p.x < static_cast<float>(width) && p.y < static_cast<float>(height);
    if (!out.inside) continue;
    // The line of sight starts at the eye, or for parallel rays on the eye's plane.
    const V3D from = camera.orthographic ? point.world - p.depth * camera.forward : camera.eye;
    out.confidence = occlusion.Hidden(point, from) ? 0.0f : 1.0f;
  }
  return detected;
}
