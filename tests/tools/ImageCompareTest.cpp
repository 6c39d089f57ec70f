// The image comparison of the end-to-end checks: the level, the fraction, sizes, the picture.
#include <gtest/gtest.h>

#include "tools/lib/ImageCompare.h"

namespace {
// Feeds CompareImages small pictures built in memory, so that each expected count, fraction and
// marked pixel can be worked out by hand. Each case copies a plain reference and alters a few
// channels, leaving the rest equal.
RgbImage Plain(int width, int height, unsigned char value) {
  RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.assign(static_cast<size_t>(width) * height * 3, value);
  return image;
}

void SetPixel(RgbImage* image, int x, int y, int channel, unsigned char value) {
  // Rows are packed without padding: in an image 10 wide, channel 1 of pixel (1, 2) is byte 3 * (2
  // * 10 + 1) + 1 = 64.
  image->rgb[3 * (static_cast<size_t>(y) * image->width + x) + channel] = value;
}
}  // namespace

TEST(ImageCompare, CountsPixelsWhoseLargestChannelExceedsTheLevel) {
  struct Case {
    const char* name;
    int channel;
    unsigned char value;  // written into pixel (1, 2) of a white 10x10 image
    long differing;
    int largest;
  };
  // A difference equal to the level still shows in largest but is not counted; one step more is.
  const Case cases[] = {
      {"identical", 0, 255, 0, 0},
      {"exactly the level is noise", 1, 255 - kPixelLevel, 0, kPixelLevel},
      {"one above the level counts", 2, 255 - kPixelLevel - 1, 1, kPixelLevel + 1},
      {"black in one channel", 0, 0, 1, 255},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    RgbImage reference = Plain(10, 10, 255);
    RgbImage actual = reference;
    SetPixel(&actual, 1, 2, row.channel, row.value);
    RgbImage diff;
    ImageDifference result = CompareImages(actual, reference, kPixelLevel, &diff);
    EXPECT_TRUE(result.sameSize);
    EXPECT_EQ(result.pixels, 100);
    EXPECT_EQ(result.differing, row.differing);
    EXPECT_DOUBLE_EQ(result.fraction, row.differing / 100.0);
    EXPECT_EQ(result.largest, row.largest);
    ASSERT_EQ(diff.rgb.size(), 300u);
    // Pixel (1, 2) starts at byte 63 and must be pure red exactly when it counts as differing.
    const unsigned char* marked = &diff.rgb[3 * (2 * 10 + 1)];
    EXPECT_EQ(marked[0] == 255 && marked[1] == 0 && marked[2] == 0, row.differing == 1);
    // For the white reference this is 192 + 63 = 255, so equal pixels stay white.
    EXPECT_EQ(diff.rgb[0], 192 + 255 / 4);  // an equal pixel: faded reference
  }
}

TEST(ImageCompare, FractionOverManyPixelsAndDifferentSizes) {
  RgbImage reference = Plain(100, 50, 0);
  RgbImage actual = reference;
  // 25 changed pixels of 5000 give the fraction 0.005.
  for (int x = 0; x < 25; ++x) SetPixel(&actual, x, 7, 1, 200);
  ImageDifference result = CompareImages(actual, reference, kPixelLevel, nullptr);
  EXPECT_EQ(result.differing, 25);
  EXPECT_DOUBLE_EQ(result.fraction, 0.005);

  ImageDifference other = CompareImages(Plain(100, 49, 0), reference, kPixelLevel, nullptr);
  EXPECT_FALSE(other.sameSize);
  EXPECT_EQ(other.fraction, 1.0);
  RgbImage truncated = reference;
  // Width and height still match; only the 10 bytes left of 15000 make the sizes differ.
  truncated.rgb.resize(10);
  EXPECT_FALSE(CompareImages(truncated, reference, kPixelLevel, nullptr).sameSize);
}
