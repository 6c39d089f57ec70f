// The person keypoint file: its layout as dataset tools read it, each point's v from what the
// picture shows, and the box and area from the mask.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "export/CocoKeypoints.h"
#include "export/DepthImage.h"
#include "export/OpenPoseLayout.h"

namespace {
// A 6 x 4 mask covering the pixels marked '#', top row first.
DepthImage Mask(const char* const rows[4]) {
  DepthImage depth;
  depth.width = 6;
  depth.height = 4;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      depth.eyeDepth.push_back(rows[y][x] == '#' ? 2.0f : std::numeric_limits<float>::infinity());
    }
  }
  return depth;
}
}  // namespace

TEST(CocoKeypoints, BoxAndAreaFromTheMask) {
  struct Row {
    const char* name;
    const char* rows[4];
    int x, y, width, height;
    long long area;
  };
  const Row rows[] = {
      {"one pixel", {"......", "....#.", "......", "......"}, 4, 1, 1, 1, 1},
      {"an L", {"......", ".#....", ".#....", ".####."}, 1, 1, 4, 3, 6},
      {"corners", {"#.....", "......", "......", ".....#"}, 0, 0, 6, 4, 2},
      {"nothing", {"......", "......", "......", "......"}, 0, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MaskExtent extent = MeasureMask(Mask(row.rows));
    EXPECT_EQ(extent.x, row.x);
    EXPECT_EQ(extent.y, row.y);
    EXPECT_EQ(extent.width, row.width);
    EXPECT_EQ(extent.height, row.height);
    EXPECT_EQ(extent.area, row.area);
  }
}

TEST(CocoKeypoints, OneImageOnePersonSeventeenPoints) {
  std::vector<DetectedPoint> points(kLayoutPoints);
  // x, y, confidence, present, inside: the nose seen, the left eye hidden in the picture, the
  // right wrist outside it, the left ankle seen; the neck (not in the file) seen.
  points[static_cast<size_t>(LayoutSlot("nose"))] = {100.5f, 40.25f, 1.0f, true, true};
  points[static_cast<size_t>(LayoutSlot("eye_l"))] = {104.0f, 36.0f, 0.0f, true, true};
  points[static_cast<size_t>(LayoutSlot("wrist_r"))] = {-12.0f, 80.0f, 0.0f, true, false};
  points[static_cast<size_t>(LayoutSlot("ankle_l"))] = {90.0f, 300.0f, 1.0f, true, true};
  points[static_cast<size_t>(LayoutSlot("neck"))] = {100.0f, 60.0f, 1.0f, true, true};
  MaskExtent mask;
  mask.x = 80;
  mask.y = 30;
  mask.width = 50;
  mask.height = 280;
  mask.area = 5123;
  const nlohmann::json file = nlohmann::json::parse(
      CocoKeypointsJson(points, mask, "view \"1\".png", 256, 384), nullptr, false);
  ASSERT_FALSE(file.is_discarded());
  ASSERT_EQ(file.at("images").size(), 1u);
  const nlohmann::json& image = file["images"][0];
  EXPECT_EQ(image.at("id").get<int>(), 1);
  EXPECT_EQ(image.at("file_name").get<std::string>(), "view \"1\".png");
  EXPECT_EQ(image.at("width").get<int>(), 256);
  EXPECT_EQ(image.at("height").get<int>(), 384);

  ASSERT_EQ(file.at("categories").size(), 1u);
  const nlohmann::json& person = file["categories"][0];
  EXPECT_EQ(person.at("name").get<std::string>(), "person");
  ASSERT_EQ(person.at("keypoints").size(), 17u);
  EXPECT_EQ(person["keypoints"][0].get<std::string>(), "nose");
  EXPECT_EQ(person["keypoints"][1].get<std::string>(), "left_eye");
  EXPECT_EQ(person["keypoints"][16].get<std::string>(), "right_ankle");
  // Skeleton pairs number the points from 1.
  ASSERT_EQ(person.at("skeleton").size(), 19u);
  for (const nlohmann::json& pair : person["skeleton"]) {
    ASSERT_EQ(pair.size(), 2u);
    for (const nlohmann::json& end : pair) {
      EXPECT_GE(end.get<int>(), 1);
      EXPECT_LE(end.get<int>(), 17);
    }
  }

  ASSERT_EQ(file.at("annotations").size(), 1u);
  const nlohmann::json& annotation = file["annotations"][0];
  // Ids are unique within each list (one entry each) and the annotation names its image and
  // category by them.
  EXPECT_EQ(annotation.at("id").get<int>(), 1);
  EXPECT_EQ(person.at("id").get<int>(), 1);
  EXPECT_EQ(annotation.at("image_id").get<int>(), image["id"].get<int>());
  EXPECT_EQ(annotation.at("category_id").get<int>(), person.at("id").get<int>());
  EXPECT_EQ(annotation.at("iscrowd").get<int>(), 0);
  const nlohmann::json& k = annotation.at("keypoints");
  ASSERT_EQ(k.size(), 51u);
  for (size_t i = 2; i < k.size(); i += 3) {
    const int v = k[i].get<int>();
    EXPECT_TRUE(v == 0 || v == 1 || v == 2) << i;
    if (v == 0) {
      EXPECT_EQ(k[i - 2].get<double>(), 0.0) << i;
      EXPECT_EQ(k[i - 1].get<double>(), 0.0) << i;
    }
  }
  const struct {
    int index;  // in the dataset's order
    double x, y;
    int v;
  } expected[] = {{0, 100.5, 40.25, 2}, {1, 104.0, 36.0, 1}, {2, 0, 0, 0},
                  {10, 0, 0, 0},        {15, 90.0, 300.0, 2}, {16, 0, 0, 0}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.index);
    EXPECT_DOUBLE_EQ(k[3 * e.index].get<double>(), e.x);
    EXPECT_DOUBLE_EQ(k[3 * e.index + 1].get<double>(), e.y);
    EXPECT_EQ(k[3 * e.index + 2].get<int>(), e.v);
  }
  EXPECT_EQ(annotation.at("num_keypoints").get<int>(), 3);
  EXPECT_EQ(annotation.at("bbox"), nlohmann::json::array({80, 30, 50, 280}));
  EXPECT_EQ(annotation.at("area").get<long long>(), 5123);
}
