// The detected key points as the two JSON files image tools read: the pose detector's own
// layout in pixels, and the variant of image generators' pose editors, normalised to 0..1
// with the canvas size beside it. Points not seen (hidden, outside the picture, missing) are
// 0, 0, 0 in both.
#pragma once

#include <string>
#include <vector>

#include "export/KeypointDetection.h"
#include "export/Keypoints3d.h"

// {"version": 1.3, "people": [{"pose_keypoints_2d": [...], "hand_left_keypoints_2d": [...],
// "hand_right_keypoints_2d": [...], "face_keypoints_2d": [], "pose_keypoints_3d": [...]}],
// "canvas_width": W, "canvas_height": H}; points in layout order, in pixels of the width x
// height picture. The 3D body points are x, y, z, c with the 2D point's c; a point hidden or
// missing in either is 0, 0, 0, 0.
std::string OpenPoseJson(const std::vector<DetectedPoint>& points, int width, int height,
                         const std::vector<Keypoint3d>& body3d);
// {"people": [the same person, x / width and y / height], "canvas_width": W,
// "canvas_height": H}.
std::string ControlNetPoseJson(const std::vector<DetectedPoint>& points, int width, int height);
