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

void ExpectPerson(const nlohmann::json& person, double xScale, double yScale) {
  ASSERT_TRUE(person.is_object());
  EXPECT_EQ(person.size(), 4u);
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
  const nlohmann::json file = nlohmann::json::parse(OpenPoseJson(Points(), 640, 480));
  EXPECT_EQ(file.size(), 4u);
  EXPECT_DOUBLE_EQ(file.at("version").get<double>(), 1.3);
  EXPECT_EQ(file.at("canvas_width").get<int>(), 640);
  EXPECT_EQ(file.at("canvas_height").get<int>(), 480);
  ASSERT_EQ(file.at("people").size(), 1u);
  ExpectPerson(file.at("people")[0], 1.0, 1.0);
}

TEST(PoseJson, ControlNetVariantNormalisedWithCanvas) {
  const nlohmann::json file = nlohmann::json::parse(ControlNetPoseJson(Points(), 640, 480));
  EXPECT_EQ(file.size(), 3u);
  EXPECT_EQ(file.at("canvas_width").get<int>(), 640);
  EXPECT_EQ(file.at("canvas_height").get<int>(), 480);
  ASSERT_EQ(file.at("people").size(), 1u);
  ExpectPerson(file.at("people")[0], 640.0, 480.0);
}
