// Writes the person keypoint file by hand, as the other key point files.
#include "export/CocoKeypoints.h"

#include <algorithm>
#include <cstdio>

#include "export/DepthImage.h"
#include "export/OpenPoseLayout.h"

namespace {
// Pairs of points (numbered from 1, as the dataset does) joined in its skeleton drawing.
const int kSkeleton[][2] = {{16, 14}, {14, 12}, {17, 15}, {15, 13}, {12, 13}, {6, 12}, {7, 13},
                            {6, 7},   {6, 8},   {7, 9},   {8, 10},  {9, 11},  {2, 3},  {1, 2},
                            {1, 3},   {2, 4},   {3, 5},   {4, 6},   {5, 7}};

// Six significant digits, so 1234.5678 is written as 1234.57 and trailing zeros are dropped. Very
// large values turn to exponent form, which JSON also accepts.
void AppendNumber(std::string* out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  *out += text;
}

// A JSON string of a plain name or path; quotes, backslashes and control characters escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}
}  // namespace

// Scans every pixel once, counting the covered ones and widening a box around them. The area is
// therefore the number of covered pixels, not the box's width times height.
MaskExtent MeasureMask(const DepthImage& depth) {
  MaskExtent extent;
  // The box starts inside out, so the first covered pixel sets all four edges without a special
  // case.
  int left = depth.width, top = depth.height, right = -1, bottom = -1;
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      if (!depth.Covered(x, y)) continue;
      ++extent.area;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // With nothing covered the edges still hold their starting values, which would give a negative
  // width and height, so the extent is returned as constructed.
  if (extent.area == 0) return extent;
  extent.x = left;
  extent.y = top;
  // Both edges are covered pixels, hence the + 1: columns 3 to 7 give a width of 5.
  extent.width = right - left + 1;
  extent.height = bottom - top + 1;
  return extent;
}

// The order is shared with CocoSlots, entry by entry, and kSkeleton counts into it from 1: its
// pair 16, 14 joins left_ankle to left_knee. Reordering one means changing all three.
const std::vector<std::string>& CocoKeypointNames() {
  static const std::vector<std::string> names = {
      "nose",           "left_eye",      "right_eye",  "left_ear",    "right_ear",
      "left_shoulder",  "right_shoulder", "left_elbow", "right_elbow", "left_wrist",
      "right_wrist",    "left_hip",      "right_hip",  "left_knee",   "right_knee",
      "left_ankle",     "right_ankle"};
  return names;
}

// Maps each entry of CocoKeypointNames to an index into the detected points. The lookups run once,
// on the first call.
const std::vector<int>& CocoSlots() {
  // The figure's own left is the person's left, as annotators mark it.
  static const std::vector<int> slots = {
      LayoutSlot("nose"),       LayoutSlot("eye_l"),      LayoutSlot("eye_r"),
      LayoutSlot("ear_l"),      LayoutSlot("ear_r"),      LayoutSlot("shoulder_l"),
      LayoutSlot("shoulder_r"), LayoutSlot("elbow_l"),    LayoutSlot("elbow_r"),
      LayoutSlot("wrist_l"),    LayoutSlot("wrist_r"),    LayoutSlot("hip_l"),
      LayoutSlot("hip_r"),      LayoutSlot("knee_l"),     LayoutSlot("knee_r"),
      LayoutSlot("ankle_l"),    LayoutSlot("ankle_r")};
  return slots;
}

std::string CocoKeypointsJson(const std::vector<DetectedPoint>& points, const MaskExtent& mask,
                              const std::string& imageName, int width, int height) {
  std::string out = "{\"images\": [{\"id\": 1, \"file_name\": " + Quoted(imageName) +
                    ", \"width\": " + std::to_string(width) +
                    ", \"height\": " + std::to_string(height) + "}], ";
  out += "\"categories\": [{\"id\": 1, \"name\": \"person\", \"supercategory\": \"person\", "
         "\"keypoints\": [";
  const std::vector<std::string>& names = CocoKeypointNames();
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + Quoted(names[i]);
  out += "], \"skeleton\": [";
  for (size_t i = 0; i < sizeof kSkeleton / sizeof kSkeleton[0]; ++i) {
    out += (i ? ", [" : "[") + std::to_string(kSkeleton[i][0]) + ", " +
           std::to_string(kSkeleton[i][1]) + "]";
  }
  out += "]}], \"annotations\": [{\"id\": 1, \"image_id\": 1, \"category_id\": 1, "
         "\"keypoints\": [";
  int labelled = 0;
  const std::vector<int>& slots = CocoSlots();
  for (size_t i = 0; i < slots.size(); ++i) {
    // A slot that is negative or past the end of points gives null, and the keypoint is then
    // written as unlabelled, so a short list still yields all the entries.
    const DetectedPoint* p = slots[i] >= 0 && slots[i] < static_cast<int>(points.size())
                                 ? &points[static_cast<size_t>(slots[i])]
                                 : nullptr;
    const bool labelledHere = p && p->present && p->inside;
    // 0 is a point that is missing or outside the image, 1 one inside it without positive
    // confidence, 2 one inside it with positive confidence.
    const int v = !labelledHere ? 0 : p->confidence > 0.0f ? 2 : 1;
    // Counts both 1 and 2, so num_keypoints agrees with the number of nonzero flags in the list.
    if (v > 0) ++labelled;
    if (i) out += ", ";
    // An unlabelled point is written as 0, 0, 0, even when a position outside the image is known.
    AppendNumber(&out, v > 0 ? p->x : 0.0);
    out += ", ";
    AppendNumber(&out, v > 0 ? p->y : 0.0);
    out += ", " + std::to_string(v);
  }
  out += "], \"num_keypoints\": " + std::to_string(labelled) + ", \"bbox\": [" +
         std::to_string(mask.x) + ", " + std::to_string(mask.y) + ", " +
         std::to_string(mask.width) + ", " + std::to_string(mask.height) +
         "], \"area\": " + std::to_string(mask.area) + ", \"iscrowd\": 0}]}\n";
  return out;
}
