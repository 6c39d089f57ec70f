// Shrinking a picture to a largest side: the size keeps the shape, each new pixel is the mean
// of the old block under it (checked against a plain per-pixel mean on random pictures).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/PictureShrink.h"

namespace {
// The mean of the old pixels whose rows and columns map into new pixel (x, y), one pixel at a
// time: the slow reference.
unsigned char MeanUnder(const Picture& in, int w, int h, int x, int y, int c) {
  unsigned long long sum = 0, count = 0;
  for (int row = 0; row < in.height; ++row) {
    if (static_cast<long long>(row) * h / in.height != y) continue;
    for (int column = 0; column < in.width; ++column) {
      if (static_cast<long long>(column) * w / in.width != x) continue;
      sum += in.rgba[(static_cast<size_t>(row) * in.width + column) * 4 + c];
      ++count;
    }
  }
  return static_cast<unsigned char>((sum + count / 2) / count);
}
}  // namespace

TEST(PictureShrink, KeepsTheShapeWithinTheLargestSide) {
  const struct {
    int width, height, maxSide, shrunkWidth, shrunkHeight;
  } rows[] = {
      {100, 50, 200, 100, 50},      // fits: unchanged
      {100, 50, 100, 100, 50},      // at the limit
      {20000, 100, 16384, 16384, 82},
      {3000, 20000, 16384, 2458, 16384},
      {40000, 1, 16384, 16384, 1},  // never below one pixel
      {9, 9, 4, 4, 4},
  };
  for (const auto& row : rows) {
    int w = 0, h = 0;
    ShrunkSize(row.width, row.height, row.maxSide, &w, &h);
    EXPECT_EQ(w, row.shrunkWidth) << row.width << " x " << row.height;
    EXPECT_EQ(h, row.shrunkHeight) << row.width << " x " << row.height;
  }
}

// 4 x 2 pixels into 2 x 1:
//   a b c d      (a+b+e+f)/4  (c+d+g+h)/4
//   e f g h
TEST(PictureShrink, AveragesTheBlockUnderEachPixel) {
  Picture in;
  in.width = 4;
  in.height = 2;
  const unsigned char red[8] = {0, 100, 200, 255, 40, 60, 0, 1};
  for (int i = 0; i < 8; ++i) in.rgba.insert(in.rgba.end(), {red[i], 7, 9, 255});
  const Picture out = ShrinkPicture(in, 2);
  ASSERT_EQ(out.width, 2);
  ASSERT_EQ(out.height, 1);
  ASSERT_EQ(out.rgba.size(), 8u);
  EXPECT_EQ(out.rgba[0], 50);   // (0 + 100 + 40 + 60) / 4
  EXPECT_EQ(out.rgba[4], 114);  // (200 + 255 + 0 + 1) / 4 rounded
  EXPECT_EQ(out.rgba[1], 7);
  EXPECT_EQ(out.rgba[7], 255);
}

TEST(PictureShrink, MatchesAPlainMeanOnRandomPictures) {
  std::mt19937 random(5);
  const struct {
    int width, height, maxSide;
  } sizes[] = {{17, 5, 6}, {5, 17, 6}, {64, 64, 63}, {100, 3, 7}, {33, 31, 10}};
  for (const auto& size : sizes) {
    Picture in;
    in.width = size.width;
    in.height = size.height;
    in.rgba.resize(static_cast<size_t>(size.width) * size.height * 4);
    for (unsigned char& value : in.rgba) value = static_cast<unsigned char>(random() & 0xFF);
    const Picture out = ShrinkPicture(in, size.maxSide);
    int w = 0, h = 0;
    ShrunkSize(in.width, in.height, size.maxSide, &w, &h);
    ASSERT_EQ(out.width, w);
    ASSERT_EQ(out.height, h);
    ASSERT_EQ(out.rgba.size(), static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        for (int c = 0; c < 4; ++c) {
          ASSERT_EQ(out.rgba[(static_cast<size_t>(y) * w + x) * 4 + c],
                    MeanUnder(in, w, h, x, y, c))
              << size.width << " x " << size.height << " at " << x << ", " << y;
        }
      }
    }
  }
}
