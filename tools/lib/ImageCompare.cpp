// The per-pixel comparison behind the end-to-end image checks.
#include "tools/lib/ImageCompare.h"

#include <algorithm>
#include <cstdlib>

// Compares two images in one pass, taking each pixel's largest channel difference, counting those
// above the level and painting diff along the way. Sizes are settled first because the loop
// indexes both buffers by the reference's size; on a mismatch diff is left untouched.
ImageDifference CompareImages(const RgbImage& actual, const RgbImage& reference, int level,
                              RgbImage* diff) {
  ImageDifference result;
  const size_t expectedBytes = static_cast<size_t>(reference.width) * reference.height * 3;
  // The byte counts must fit the stated sizes too, or the loop could read past a buffer.
  result.sameSize = actual.width == reference.width && actual.height == reference.height &&
                    actual.rgb.size() == expectedBytes && reference.rgb.size() == expectedBytes;
  result.pixels = static_cast<long>(reference.width) * reference.height;
  if (!result.sameSize) {
    result.fraction = 1.0;
    return result;
  }
  if (diff) {
    diff->width = reference.width;
    diff->height = reference.height;
    diff->rgb.assign(expectedBytes, 0);
  }
  for (long i = 0; i < result.pixels; ++i) {
    const unsigned char* a = &actual.rgb[3 * i];
    const unsigned char* r = &reference.rgb[3 * i];
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a[c] - r[c]));
    result.largest = std::max(result.largest, most);
    // A difference equal to the level still passes: at level 16, 16 is the same and 17 differs.
    bool different = most > level;
    if (different) ++result.differing;
    if (!diff) continue;
    unsigned char* d = &diff->rgb[3 * i];
    if (different) {
      d[0] = 255;
      d[1] = 0;
      d[2] = 0;
    } else {
      // A quarter of the reference's contrast, so that the red stands out over the figure.
      const int grey = (r[0] + r[1] + r[2]) / 3;
      // Ranges from 192 for black to 255 for white (192 + 63).
      d[0] = d[1] = d[2] = static_cast<unsigned char>(192 + grey / 4);
    }
  }
  result.fraction = result.pixels > 0 ? static_cast<double>(result.differing) / result.pixels : 0.0;
  return result;
}
