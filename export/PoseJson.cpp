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

// "pose_keypoints_3d": [x, y, z, c, ...] for the body slots.
std::string Points3d(const std::vector<DetectedPoint>& points, const std::vector<Keypoint3d>& body3d) {
  std::string out = "\"pose_keypoints_3d\": [";
  for (int i = 0; i < kBodyPoints; ++i) {
    const bool seen = points[i].present && points[i].confidence > 0.0f &&
                      static_cast<size_t>(i) < body3d.size() && body3d[i].present;
    const V3D p = seen ? body3d[i].position : kZero;
    if (i > 0) out += ", ";
    AppendNumber(&out, p.x);
    out += ", ";
    AppendNumber(&out, p.y);
    out += ", ";
    AppendNumber(&out, p.z);
    out += ", ";
    AppendNumber(&out, seen ? points[i].confidence : 0.0);
  }
  return out + "]";
}

// extra: more members of the person, each with its leading ", ".
std::string Person(const std::vector<DetectedPoint>& points, double xScale, double yScale,
                   const std::string& extra = "") {
  std::string out = "{";
  AppendPoints(&out, "pose_keypoints_2d", points, 0, kBodyPoints, xScale, yScale);
  out += ", ";
  AppendPoints(&out, "hand_left_keypoints_2d", points, kLeftHandFirst, kHandPoints, xScale,
               yScale);
  out += ", ";
  AppendPoints(&out, "hand_right_keypoints_2d", points, kRightHandFirst, kHandPoints, xScale,
               yScale);
  out += ", \"face_keypoints_2d\": []" + extra + "}";
  return out;
}

// ", "canvas_width": W, "canvas_height": H".
std::string Canvas(int width, int height) {
  return ", \"canvas_width\": " + std::to_string(width) +
         ", \"canvas_height\": " + std::to_string(height);
}
}  // namespace

std::string OpenPoseJson(const std::vector<DetectedPoint>& points, int width, int height,
                         const std::vector<Keypoint3d>& body3d) {
  return "{\"version\": 1.3, \"people\": [" +
         Person(points, 1.0, 1.0, ", " + Points3d(points, body3d)) + "]" + Canvas(width, height) +
         "}\n";
}

std::string ControlNetPoseJson(const std::vector<DetectedPoint>& points, int width, int height) {
  return "{\"people\": [" + Person(points, width, height) + "]" + Canvas(width, height) + "}\n";
}
