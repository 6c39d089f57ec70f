// Comparing a rendered picture with its reference image: which pixels differ by more than a
// small level in their most different channel, and a picture that shows where.
#pragma once

#include <vector>

// An 8-bit RGB image, top row first.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

// Channel differences up to this level are noise (llvmpipe's edge pixels vary by a few steps
// between CPUs); above it a pixel counts as different.
constexpr int kPixelLevel = 16;

struct ImageDifference {
  bool sameSize = false;
  long differing = 0;       // pixels whose largest channel difference exceeds the level
  long pixels = 0;
  double fraction = 0.0;    // differing / pixels; 1 when the sizes differ
  int largest = 0;          // the largest channel difference anywhere
};

// Compares actual with reference. When diff is not null and the sizes agree it becomes the
// reference in faded grey with every differing pixel in red.
ImageDifference CompareImages(const RgbImage& actual, const RgbImage& reference, int level,
                              RgbImage* diff);
