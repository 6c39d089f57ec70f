// Depth buffer values to distances, and distances to grey.
#include "export/DepthImage.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool DepthImage::Covered(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  return std::isfinite(At(x, y));
}

DepthImage DepthFromBuffer(const std::vector<float>& buffer, int width, int height, float zNear,
                           float zFar, bool orthographic) {
  DepthImage depth;
  depth.width = width;
  depth.height = height;
  depth.eyeDepth.assign(static_cast<size_t>(width) * height,
                        std::numeric_limits<float>::infinity());
  const double n = zNear;
  const double f = zFar;
  for (int row = 0; row < height; ++row) {
    const float* in = buffer.data() + static_cast<size_t>(height - 1 - row) * width;
    float* out = depth.eyeDepth.data() + static_cast<size_t>(row) * width;
    for (int x = 0; x < width; ++x) {
      const double d = in[x];
      if (!(d < 1.0)) continue;
      if (orthographic) {
        out[x] = static_cast<float>(n + d * (f - n));
      } else {
        // The perspective division made window depth a hyperbola of the distance.
        const double ndc = 2.0 * d - 1.0;
        out[x] = static_cast<float>(2.0 * n * f / (f + n - ndc * (f - n)));
      }
    }
  }
  return depth;
}

namespace {
// The nearest and farthest covered depths; no range (nearest above farthest) when nothing is
// covered.
struct DepthRange {
  float nearest = std::numeric_limits<float>::infinity();
  float farthest = -std::numeric_limits<float>::infinity();

  explicit DepthRange(const DepthImage& depth) {
    for (float d : depth.eyeDepth) {
      if (!std::isfinite(d)) continue;
      nearest = std::min(nearest, d);
      farthest = std::max(farthest, d);
    }
  }
  // 1 at the nearest covered depth, 0 at the farthest; 1 for the one depth of a flat range.
  float Nearness(float d) const {
    const float range = farthest - nearest;
    return range > 0.0f ? (farthest - d) / range : 1.0f;
  }
};
}  // namespace

std::vector<uint16_t> DepthGrey16(const DepthImage& depth) {
  const DepthRange range(depth);
  std::vector<uint16_t> grey(depth.eyeDepth.size(), 0);
  for (size_t i = 0; i < grey.size(); ++i) {
    const float d = depth.eyeDepth[i];
    if (std::isfinite(d)) grey[i] = static_cast<uint16_t>(std::lround(65535.0f * range.Nearness(d)));
  }
  return grey;
}

std::vector<uint8_t> DepthGrey8(const DepthImage& depth) {
  const DepthRange range(depth);
  std::vector<uint8_t> grey(depth.eyeDepth.size(), 0);
  for (size_t i = 0; i < grey.size(); ++i) {
    const float d = depth.eyeDepth[i];
    if (std::isfinite(d)) grey[i] = static_cast<uint8_t>(1 + std::lround(254.0f * range.Nearness(d)));
  }
  return grey;
}
