// A pose put onto a figure of other proportions: the size ratio from the supporting chain's
// offsets, when a ratio means other proportions, and the fitted pose's translations.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "posefile/PoseFit.h"
#include "support/Approx.h"

namespace {
// The figure the poses are put on:
//
//   hips (root) ── thigh ── shin      the supporting chain: thigh and shin
//               └─ arm
//
// Each local is a turn-free matrix holding its offset from the parent.
class PoseFitOnFigure : public testing::Test {
 protected:
  void SetUp() override {
    Offset("hips", {0, 0, 9});
    Offset("thigh", {0, 1, -3});
    Offset("shin", {0, 0, -4});
    Offset("arm", {0, 2, 0});
  }
  void Offset(const std::string& name, V3D at) {
    float* m = rests[name].data();
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    m[12] = at.x;
    m[13] = at.y;
    m[14] = at.z;
  }
  std::function<PoseFitNode(const std::string&)> Find() {
    return [this](const std::string& name) {
      PoseFitNode node;
      auto found = rests.find(name);
      if (found == rests.end()) return node;
      node.rest = found->second.data();
      node.root = name == "hips";
      node.support = name == "thigh" || name == "shin";
      return node;
    };
  }
  std::map<std::string, std::array<float, 16>> rests;
};

// A pose entry turned a quarter about z, with translation at.
PoseEntry Entry(const char* name, V3D at) {
  PoseEntry entry{name, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1}, 1};
  return entry;
}
}  // namespace

TEST_F(PoseFitOnFigure, SizeRatioComesFromTheSupportingChain) {
  struct Case {
    const char* name;
    std::vector<PoseEntry> pose;
    float ratio;
  };
  // The figure's chain: |(0,1,-3)| + |(0,0,-4)| = sqrt(10) + 4.
  const float chain = std::sqrt(10.0f) + 4.0f;
  const Case cases[] = {
      {"the figure's own offsets", {Entry("thigh", {0, 1, -3}), Entry("shin", {0, 0, -4})}, 1.0f},
      // Offset lengths, not their components: |(0,3,-4)| = 5.
      {"a chain twice as long", {Entry("thigh", {0, 2, -6}), Entry("shin", {0, 0, -8})}, 0.5f},
      {"lengths, not components", {Entry("thigh", {0, 3, -4}), Entry("shin", {0, 0, -4})},
       chain / 9.0f},
      {"the chain outweighs the other joints",
       {Entry("thigh", {0, 2, -6}), Entry("shin", {0, 0, -8}), Entry("arm", {0, 40, 0})}, 0.5f},
      {"the root's offset counts for nothing",
       {Entry("hips", {0, 0, 90}), Entry("thigh", {0, 2, -6}), Entry("shin", {0, 0, -8})}, 0.5f},
      {"part of the chain is enough", {Entry("shin", {0, 0, -2})}, 2.0f},
      {"without the chain every joint counts", {Entry("arm", {0, 0, 8})}, 0.25f},
      {"names the figure lacks count for nothing",
       {Entry("tail", {0, 0, 100}), Entry("arm", {0, 0, 8})}, 0.25f},
      {"a pose without offsets", {Entry("thigh", {0, 0, 0}), Entry("shin", {0, 0, 0})}, 1.0f},
      {"the root alone", {Entry("hips", {0, 0, 4})}, 1.0f},
      {"no entries", {}, 1.0f},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(PoseSizeRatio(row.pose, Find()), row.ratio, 1e-6f);
  }
}

TEST(PoseFit, OtherProportionsAreBetweenAQuarterAndFourTimesButNotOne) {
  struct Case {
    float ratio;
    bool other;
  };
  const Case cases[] = {
      {1.0f, false},   {1.00005f, false}, {0.99995f, false}, {1.0002f, true},
      {0.9998f, true}, {0.5f, true},      {0.25f, true},     {0.2499f, false},
      {4.0f, true},    {4.001f, false},   {0.0f, false},     {-1.0f, false},
      {std::numeric_limits<float>::quiet_NaN(), false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.ratio);
    EXPECT_EQ(PoseFitsOtherProportions(row.ratio), row.other);
  }
}

// A pose made on a figure twice this one's size: each joint takes its own offset and keeps its
// turn, the root and the pins come down by half, a name the figure lacks is left alone.
TEST_F(PoseFitOnFigure, FitsAPoseOfOtherProportions) {
  std::vector<PoseEntry> pose = {Entry("hips", {2, 4, 18}), Entry("thigh", {0, 2, -6}),
                                 Entry("shin", {0, 0, -8}), Entry("arm", {0, 3, 1}),
                                 Entry("tail", {7, 7, 7})};
  std::vector<PoseEntry> pins = {Entry("shin", {4, -2, 0.5f})};
  const std::vector<PoseEntry> stored = pose;
  const PoseEntry storedPin = pins[0];
  FitPoseToFigure(&pose, &pins, Find());

  ASSERT_EQ(pose.size(), stored.size());
  const V3D expected[] = {{1, 2, 9}, {0, 1, -3}, {0, 0, -4}, {0, 2, 0}, {7, 7, 7}};
  for (size_t i = 0; i < pose.size(); ++i) {
    SCOPED_TRACE(pose[i].name);
    EXPECT_EQ(pose[i].name, stored[i].name);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(pose[i].local[k], stored[i].local[k]) << "turn " << k;
    ExpectNear({pose[i].local[12], pose[i].local[13], pose[i].local[14]}, expected[i]);
    EXPECT_EQ(pose[i].local[15], 1.0f);
  }
  ASSERT_EQ(pins.size(), 1u);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(pins[0].local[k], storedPin.local[k]) << "pin turn " << k;
  ExpectNear({pins[0].local[12], pins[0].local[13], pins[0].local[14]}, {2, -1, 0.25f});
}

// A pose of this figure, or of one too unlike it, stays as stored, joint offsets that differ
// from the figure's included.
TEST_F(PoseFitOnFigure, LeavesAPoseOfItsOwnProportionsOrOfAnotherFigure) {
  struct Case {
    const char* name;
    float chainScale;
  };
  const Case cases[] = {{"its own proportions", 1.0f}, {"five times as large", 5.0f}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const float s = row.chainScale;
    std::vector<PoseEntry> pose = {Entry("hips", {2, 4, 18}), Entry("thigh", {0, s, -3 * s}),
                                   Entry("shin", {0, 0, -4 * s}), Entry("arm", {0, 3, 1})};
    std::vector<PoseEntry> pins = {Entry("shin", {4, -2, 0.5f})};
    const std::vector<PoseEntry> stored = pose;
    const PoseEntry storedPin = pins[0];
    FitPoseToFigure(&pose, &pins, Find());
    for (size_t i = 0; i < pose.size(); ++i) {
      for (int k = 0; k < 16; ++k) EXPECT_EQ(pose[i].local[k], stored[i].local[k]) << pose[i].name;
    }
    for (int k = 0; k < 16; ++k) EXPECT_EQ(pins[0].local[k], storedPin.local[k]) << "pin";
  }
}
