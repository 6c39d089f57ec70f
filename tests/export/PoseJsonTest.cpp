// The key point files parse as JSON and hold the detectors' layout exactly.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "export/OpenPoseLayout.h"
#include "export/PoseJson.h"

namespace {
// A nose seen at (320, 120), a left wrist hidden at (100, 200), the right hand's tip seen.
// DetectedPoint is x, y, confidence, present, inside.
std::vector<DetectedPoint> Points() {
  std::vector<DetectedPoint> points(kLayoutPoints);
  points[0] = {320.0f, 120.0f, 1.0f, true, true};
  points[7] = {100.0f, 200.0f, 0.0f, true, true};
  points[kRightHandFirst + 20] = {64.0f, 48.0f, 1.0f, true, true};
  return points;
}

// The body's 3D points: the nose and the left wrist where the pose puts them, the right hip
// known in 3D only.
std::vector<Keypoint3d> Points3d() {
  std::vector<Keypoint3d> body(kBodyPoints);
  body[0] = {{0.05f, 1.62f, 0.11f}, true};
  body[7] = {{0.3f, 0.9f, -0.2f}, true};
  body[8] = {{-0.1f, 0.95f, 0.0f}, true};
  return body;
}

void ExpectPerson(const nlohmann::json& person, double xScale, double yScale, size_t members) {
  ASSERT_TRUE(person.is_object());
  EXPECT_EQ(person.size(), members);
  const nlohmann::json& body = person.at("pose_keypoints_2d");
  const nlohmann::json& left = person.at("hand_left_keypoints_2d");
  const nlohmann::json& right = person.at("hand_right_keypoints_2d");
  ASSERT_EQ(body.size(), 54u);
  ASSERT_EQ(left.size(), 63u);
  ASSERT_EQ(right.size(), 63u);
  EXPECT_TRUE(person.at("face_keypoints_2d").is_array());
  EXPECT_TRUE(person.at("face_keypoints_2d").empty());
  EXPECT_NEAR(body[0].get<double>(), 320.0 / xScale, 1e-5);
  EXPECT_NEAR(body[1].get<double>(), 120.0 / yScale, 1e-5);
  EXPECT_EQ(body[2].get<double>(), 1.0);
  // Hidden: 0, 0, 0 as the detectors write it, though the point is in the picture.
  for (int k = 21; k < 24; ++k) EXPECT_EQ(body[k].get<double>(), 0.0) << k;
  // Missing (the neck): 0, 0, 0.
  for (int k = 3; k < 6; ++k) EXPECT_EQ(body[k].get<double>(), 0.0);
  for (const nlohmann::json& v : left) EXPECT_EQ(v.get<double>(), 0.0);
  EXPECT_NEAR(right[60].get<double>(), 64.0 / xScale, 1e-5);
  EXPECT_NEAR(right[61].get<double>(), 48.0 / yScale, 1e-5);
  EXPECT_EQ(right[62].get<double>(), 1.0);
}
}  // namespace

TEST(PoseJson, DetectorLayoutInPixels) {
  const nlohmann::json file = nlohmann::json::parse(OpenPoseJson(Points(), 640, 480, Points3d()));
  EXPECT_EQ(file.size(), 4u);
  EXPECT_DOUBLE_EQ(file.at("version").get<double>(), 1.3);
  EXPECT_EQ(file.at("canvas_width").get<int>(), 640);
  EXPECT_EQ(file.at("canvas_height").get<int>(), 480);
  ASSERT_EQ(file.at("people").size(), 1u);
  ExpectPerson(file.at("people")[0], 1.0, 1.0, 5u);
}

// x, y, z, c per body point: the seen nose where it is, with the 2D point's c; the hidden
// wrist, the missing neck and the hip the picture lacks all 0, 0, 0, 0.
TEST(PoseJson, BodyPointsIn3dWithTheSameVisibility) {
  const nlohmann::json file = nlohmann::json::parse(OpenPoseJson(Points(), 640, 480, Points3d()));
  const nlohmann::json& points = file.at("people")[0].at("pose_keypoints_3d");
  ASSERT_EQ(points.size(), 4u * kBodyPoints);
  const double nose[4] = {0.05, 1.62, 0.11, 1.0};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(points[k].get<double>(), nose[k], 1e-6) << k;
  for (int slot = 1; slot < kBodyPoints; ++slot) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(points[4 * slot + k].get<double>(), 0.0) << slot;
  }
  // The pose editors' variant is the 2D person only.
  const nlohmann::json editor = nlohmann::json::parse(ControlNetPoseJson(Points(), 640, 480));
  EXPECT_FALSE(editor.at("people")[0].contains("pose_keypoints_3d"));
}

TEST(PoseJson, ControlNetVariantNormalisedWithCanvas) {
  const nlohmann::json file = nlohmann::json::parse(ControlNetPoseJson(Points(), 640, 480));
  EXPECT_EQ(file.size(), 3u);
  EXPECT_EQ(file.at("canvas_width").get<int>(), 640);
  EXPECT_EQ(file.at("canvas_height").get<int>(), 480);
  ASSERT_EQ(file.at("people").size(), 1u);
  ExpectPerson(file.at("people")[0], 640.0, 480.0, 4u);
}
