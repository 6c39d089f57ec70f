// The body key points as a person keypoint file of the common object detection dataset
// layout, which dataset tools read: one image, the category "person" with its 17 points and
// skeleton, and one annotation for the figure with its box and area from the mask.
#pragma once

#include <string>
#include <vector>

#include "export/KeypointDetection.h"

struct DepthImage;

// The pixels the figure covers: their bounding box (x, y from the top left, width, height;
// all 0 without any) and their count.
struct MaskExtent {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  long long area = 0;
};
MaskExtent MeasureMask(const DepthImage& depth);

// The dataset's 17 point names in its order ("nose", "left_eye", ... "right_ankle").
const std::vector<std::string>& CocoKeypointNames();
// The layout slot (OpenPoseLayout) each of them is taken from; the dataset has no neck.
const std::vector<int>& CocoSlots();

// {"images": [{"id": 1, "file_name": imageName, "width": W, "height": H}], "categories":
// [{"id": 1, "name": "person", "supercategory": "person", "keypoints": [...], "skeleton":
// [...]}], "annotations": [{"id": 1, "image_id": 1, "category_id": 1, "keypoints": [x, y, v,
// ...], "num_keypoints": N, "bbox": [x, y, w, h], "area": A, "iscrowd": 0}]}. v is 2 for a
// seen point, 1 for a hidden one in the picture, 0 (with x = y = 0) outside it or missing; N
// counts the points with v > 0. points in layout order.
std::string CocoKeypointsJson(const std::vector<DetectedPoint>& points, const MaskExtent& mask,
                              const std::string& imageName, int width, int height);
