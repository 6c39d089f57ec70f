// The skeleton picture in the conventions image generators were trained on: the colours are
// the convention's own numbers, written out here rather than computed.
#include <gtest/gtest.h>

#include "export/OpenPoseLayout.h"
#include "export/SkeletonImage.h"

namespace {
const Rgb kExpectedBody[kBodyPoints] = {
    {255, 0, 0},   {255, 85, 0},  {255, 170, 0}, {255, 255, 0}, {170, 255, 0}, {85, 255, 0},
    {0, 255, 0},   {0, 255, 85},  {0, 255, 170}, {0, 255, 255}, {0, 170, 255}, {0, 85, 255},
    {0, 0, 255},   {85, 0, 255},  {170, 0, 255}, {255, 0, 255}, {255, 0, 170}, {255, 0, 85}};

std::string Text(Rgb c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A figure standing in a 200 x 200 picture, every body point seen.
//        16 14 0 15 17          (ears, eyes, nose at y 30..40)
//             1                  neck (100, 60)
//    4  3  2     5  6  7        arms out at y 60
//          8     11             hips at y 120
//          9     12
//          10    13             ankles at y 190
std::vector<DetectedPoint> Standing() {
  std::vector<DetectedPoint> p(kLayoutPoints);
  auto set = [&p](int i, float x, float y) { p[i] = {x, y, 1.0f, true}; };
  set(0, 100, 40);
  set(1, 100, 60);
  set(2, 80, 60);
  set(3, 50, 60);
  set(4, 20, 60);
  set(5, 120, 60);
  set(6, 150, 60);
  set(7, 180, 60);
  set(8, 85, 120);
  set(9, 85, 155);
  set(10, 85, 190);
  set(11, 115, 120);
  set(12, 115, 155);
  set(13, 115, 190);
  set(14, 92, 32);
  set(15, 108, 32);
  set(16, 80, 34);
  set(17, 120, 34);
  return p;
}

// The pixel whose centre is nearest (x, y).
Rgb PixelAt(const RgbImage& image, float x, float y) {
  return image.At(static_cast<int>(x), static_cast<int>(y));
}
}  // namespace

TEST(SkeletonImage, ConventionColours) {
  for (int i = 0; i < kBodyPoints; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Text(BodyColour(i)), Text(kExpectedBody[i]));
  }
  // The limb layer at 0.6: 255 -> 153, 170 -> 102, 85 -> 51.
  EXPECT_EQ(Text(LimbColour(0)), "153,0,0");
  EXPECT_EQ(Text(LimbColour(1)), "153,51,0");
  EXPECT_EQ(Text(LimbColour(2)), "153,102,0");
  EXPECT_EQ(Text(LimbColour(16)), "153,0,102");
  // The hand lines: hue i / 20 at full saturation and value.
  EXPECT_EQ(Text(HandLineColour(0)), "255,0,0");
  EXPECT_EQ(Text(HandLineColour(1)), "255,76,0");
  EXPECT_EQ(Text(HandLineColour(5)), "128,255,0");
  EXPECT_EQ(Text(HandLineColour(10)), "0,255,255");
  EXPECT_EQ(Text(HandLineColour(15)), "128,0,255");
  EXPECT_EQ(Text(HandLineColour(19)), "255,0,76");
  EXPECT_EQ(Text(kHandPointColour), "0,0,255");
  // Limb i joins the conventional pair: neck-right shoulder first, the left ear last.
  const std::vector<Limb>& limbs = BodyLimbs();
  ASSERT_EQ(limbs.size(), 17u);
  const int pairs[17][2] = {{1, 2},  {1, 5},   {2, 3},   {3, 4}, {5, 6},   {6, 7},
                            {1, 8},  {8, 9},   {9, 10},  {1, 11}, {11, 12}, {12, 13},
                            {1, 0},  {0, 14},  {14, 16}, {0, 15}, {15, 17}};
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(limbs[i].from, pairs[i][0]) << i;
    EXPECT_EQ(limbs[i].to, pairs[i][1]) << i;
  }
}

TEST(SkeletonImage, JointsInFullColourLimbsDimmedBackgroundBlack) {
  const std::vector<DetectedPoint> points = Standing();
  const RgbImage image = DrawSkeleton(points, 200, 200);
  for (int i = 0; i < kBodyPoints; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Text(PixelAt(image, points[i].x, points[i].y)), Text(kExpectedBody[i]));
  }
  // Middles of long limbs, away from any joint: right upper arm (limb 2), right shin (8),
  // left thigh (10).
  const int limbs[] = {2, 3, 5, 8, 10, 11};
  for (int limb : limbs) {
    SCOPED_TRACE(limb);
    const Limb l = BodyLimbs()[limb];
    const float mx = 0.5f * (points[l.from].x + points[l.to].x);
    const float my = 0.5f * (points[l.from].y + points[l.to].y);
    EXPECT_EQ(Text(PixelAt(image, mx, my)), Text(LimbColour(limb)));
  }
  // The ellipse is 4 pixels to each side of the limb's axis and no more: the right upper arm
  // runs along y = 60.
  EXPECT_EQ(Text(image.At(65, 63)), Text(LimbColour(2)));
  EXPECT_EQ(Text(image.At(65, 65)), "0,0,0");
  EXPECT_EQ(Text(image.At(65, 55)), "0,0,0");
  EXPECT_EQ(Text(image.At(5, 5)), "0,0,0");
  EXPECT_EQ(Text(image.At(195, 100)), "0,0,0");
}

TEST(SkeletonImage, HiddenPointsAndTheirLimbsAreLeftOut) {
  std::vector<DetectedPoint> points = Standing();
  points[3].confidence = 0.0f;  // right elbow hidden
  points[0].present = false;    // no nose on the figure
  const RgbImage image = DrawSkeleton(points, 200, 200);
  EXPECT_EQ(Text(PixelAt(image, 50, 60)), "0,0,0");   // the elbow
  EXPECT_EQ(Text(PixelAt(image, 65, 60)), "0,0,0");   // upper arm
  EXPECT_EQ(Text(PixelAt(image, 35, 60)), "0,0,0");   // forearm
  EXPECT_EQ(Text(PixelAt(image, 100, 40)), "0,0,0");  // the nose
  EXPECT_EQ(Text(PixelAt(image, 100, 50)), "0,0,0");  // neck to nose
  EXPECT_EQ(Text(PixelAt(image, 20, 60)), Text(kExpectedBody[4]));  // the wrist still shows
  EXPECT_EQ(Text(PixelAt(image, 92, 32)), Text(kExpectedBody[14]));
}

// A left hand's thumb as a straight line: its four lines in their hue, its points blue; the
// index finger's base line (0 to 5) is gone with its hidden knuckle.
TEST(SkeletonImage, HandLinesInHueRampWithBluePoints) {
  std::vector<DetectedPoint> points(kLayoutPoints);
  for (int k = 0; k < 5; ++k) points[kLeftHandFirst + k] = {20.0f + 30.0f * k, 50.0f, 1.0f, true};
  points[kLeftHandFirst + 5] = {20.0f, 120.0f, 0.0f, true};
  const RgbImage image = DrawSkeleton(points, 200, 200);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Text(PixelAt(image, 20.0f + 30.0f * k, 50.0f)), "0,0,255") << k;
  }
  for (int line = 0; line < 4; ++line) {
    EXPECT_EQ(Text(PixelAt(image, 35.0f + 30.0f * line, 50.0f)), Text(HandLineColour(line)))
        << line;
  }
  // 2 pixels wide: the row just below the line's axis is in, two rows below is out.
  EXPECT_EQ(Text(image.At(35, 50)), Text(HandLineColour(0)));
  EXPECT_EQ(Text(image.At(35, 52)), "0,0,0");
  EXPECT_EQ(Text(PixelAt(image, 20, 100)), "0,0,0");
  EXPECT_EQ(Text(PixelAt(image, 20, 120)), "0,0,0");
}
