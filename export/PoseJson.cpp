// Writes the key point files by hand: a fixed layout of numbers needs no JSON library.
#include "export/PoseJson.h"

#include <cstdio>

#include "export/OpenPoseLayout.h"

namespace {
void AppendNumber(std::string* out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  *out += text;
}

// "key": [x, y, c, ...] for slots first .. first + count - 1, x and y divided by the scales.
// A point not seen is 0, 0, 0, as pose detectors write it.
void AppendPoints(std::string* out, const char* key, const std::vector<DetectedPoint>& points,
                  int first, int count, double xScale, double yScale) {
  *out += "\"";
  *out += key;
  *out += "\": [";
  for (int i = first; i < first + count; ++i) {
    const DetectedPoint& p = points[i];
    const bool seen = p.present && p.confidence > 0.0f;
    if (i > first) *out += ", ";
    AppendNumber(out, seen ? p.x / xScale : 0.0);
    *out += ", ";
    AppendNumber(out, seen ? p.y / yScale : 0.0);
    *out += ", ";
    AppendNumber(out, seen ? p.confidence : 0.0);
  }
  *out += "]";
}

std::string Person(const std::vector<DetectedPoint>& points, double xScale, double yScale) {
  std::string out = "{";
  AppendPoints(&out, "pose_keypoints_2d", points, 0, kBodyPoints, xScale, yScale);
  out += ", ";
  AppendPoints(&out, "hand_left_keypoints_2d", points, kLeftHandFirst, kHandPoints, xScale,
               yScale);
  out += ", ";
  AppendPoints(&out, "hand_right_keypoints_2d", points, kRightHandFirst, kHandPoints, xScale,
               yScale);
  out += ", \"face_keypoints_2d\": []}";
  return out;
}

// ", "canvas_width": W, "canvas_height": H".
std::string Canvas(int width, int height) {
  return ", \"canvas_width\": " + std::to_string(width) +
         ", \"canvas_height\": " + std::to_string(height);
}
}  // namespace

std::string OpenPoseJson(const std::vector<DetectedPoint>& points, int width, int height) {
  return "{\"version\": 1.3, \"people\": [" + Person(points, 1.0, 1.0) + "]" +
         Canvas(width, height) + "}\n";
}

std::string ControlNetPoseJson(const std::vector<DetectedPoint>& points, int width, int height) {
  return "{\"people\": [" + Person(points, width, height) + "]" + Canvas(width, height) + "}\n";
}
