// What a pose detector would report of the figure's key points in one picture: each point
// projected by the camera to pixels, with confidence 0 where the figure itself hides it or the
// picture does not show it. Plain functions over the camera and the figure's parts.
#pragma once

#include <vector>

#include "hierarchy/Keypoint.h"
#include "view/V3D.h"

class Camera;
class KeypointOcclusion;

// A world point in the picture: pixels from the top left corner (pixel (i, j) covers
// [i, i+1) x [j, j+1)), and its distance along the view direction from the eye.
struct ImagePoint {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
};

// The camera's projection (perspective or orthographic) of world into a width x height
// picture; the camera's view fields must be current (ComputeView).
ImagePoint ProjectToImage(const Camera& camera, V3D world, int width, int height);

struct DetectedPoint {
  float x = 0.0f;
  float y = 0.0f;
  float confidence = 0.0f;  // 1 seen, 0 hidden, outside the picture, or not on the figure
  bool present = false;     // the figure has this key point
  bool inside = false;      // in front of the eye and inside the picture, seen or hidden
};

// One entry per slot of the layout (OpenPoseLayout); a slot the figure has no point for stays
// at 0, 0, 0. A point is seen when it is in front of the eye, inside the width x height
// picture, and occlusion finds nothing between it and the eye (for an orthographic camera,
// the line along the view direction from the eye's plane).
std::vector<DetectedPoint> DetectKeypoints(const std::vector<FigureKeypoint>& points,
                                           const Camera& camera, int width, int height,
                                           const KeypointOcclusion& occlusion);
