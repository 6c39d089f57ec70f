// Framing and box filtering of the view into a thumbnail.
#include "app/PoseThumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Pixels nearer the background than this in every channel are background (edges blend).
constexpr int kBackgroundTolerance = 8;
// A thumbnail pixel is a kLighten-th of the way from the darkest pixel it covers to their
// average: an average alone would fade the figure's thin outlines to a light grey.
constexpr int kLighten = 4;
// The margin around what is drawn, as a share of its larger side.
constexpr float kMargin = 0.06f;

struct Frame {
  float left, top, width, height;  // view pixels, y down from the top row
};

// The smallest box around the pixels that differ from the background, grown by the margin and
// to the thumbnail's shape, centred on them.
Frame FrameOfDrawing(const unsigned char* rgb, int width, int height) {
  const unsigned char* background = rgb + static_cast<size_t>(height - 1) * width * 3;
  int minX = width, maxX = -1, minY = height, maxY = -1;
  for (int fromTop = 0; fromTop < height; ++fromTop) {
    const unsigned char* row = rgb + static_cast<size_t>(height - 1 - fromTop) * width * 3;
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = row + x * 3;
      if (std::abs(p[0] - background[0]) <= kBackgroundTolerance &&
          std::abs(p[1] - background[1]) <= kBackgroundTolerance &&
          std::abs(p[2] - background[2]) <= kBackgroundTolerance) {
        continue;
      }
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, fromTop);
      maxY = std::max(maxY, fromTop);
    }
  }
  if (maxX < 0) {
    minX = minY = 0;
    maxX = width - 1;
    maxY = height - 1;
  }
  float w = static_cast<float>(maxX - minX + 1), h = static_cast<float>(maxY - minY + 1);
  const float margin = kMargin * std::max(w, h);
  w += 2 * margin;
  h += 2 * margin;
  const float shape = static_cast<float>(kThumbnailWidth) / kThumbnailHeight;
  if (w < h * shape) {
    w = h * shape;
  } else {
    h = w / shape;
  }
  const float cx = 0.5f * (minX + maxX + 1), cy = 0.5f * (minY + maxY + 1);
  return {cx - 0.5f * w, cy - 0.5f * h, w, h};
}
}  // namespace

Thumbnail ThumbnailOfView(const unsigned char* rgb, int width, int height) {
  Thumbnail thumbnail;
  if (width <= 0 || height <= 0) return thumbnail;
  const Frame frame = FrameOfDrawing(rgb, width, height);
  const unsigned char* background = rgb + static_cast<size_t>(height - 1) * width * 3;
  thumbnail.width = kThumbnailWidth;
  thumbnail.height = kThumbnailHeight;
  thumbnail.rgb.resize(static_cast<size_t>(kThumbnailWidth) * kThumbnailHeight * 3);
  const float scale = frame.width / kThumbnailWidth;  // view pixels per thumbnail pixel
  for (int ty = 0; ty < kThumbnailHeight; ++ty) {
    const int y0 = static_cast<int>(std::floor(frame.top + ty * scale));
    const int y1 = std::max(y0 + 1, static_cast<int>(std::floor(frame.top + (ty + 1) * scale)));
    for (int tx = 0; tx < kThumbnailWidth; ++tx) {
      const int x0 = static_cast<int>(std::floor(frame.left + tx * scale));
      const int x1 = std::max(x0 + 1, static_cast<int>(std::floor(frame.left + (tx + 1) * scale)));
      unsigned long sum[3] = {0, 0, 0};
      unsigned long count = 0;
      int darkest[3] = {255, 255, 255};
      for (int fromTop = y0; fromTop < y1; ++fromTop) {
        for (int x = x0; x < x1; ++x) {
          const bool inside = x >= 0 && x < width && fromTop >= 0 && fromTop < height;
          const unsigned char* p =
              inside ? rgb + (static_cast<size_t>(height - 1 - fromTop) * width + x) * 3
                     : background;
          for (int c = 0; c < 3; ++c) {
            sum[c] += p[c];
            darkest[c] = std::min<int>(darkest[c], p[c]);
          }
          ++count;
        }
      }
      unsigned char* out = &thumbnail.rgb[(static_cast<size_t>(ty) * kThumbnailWidth + tx) * 3];
      for (int c = 0; c < 3; ++c) {
        const int average = static_cast<int>((sum[c] + count / 2) / count);
        out[c] = static_cast<unsigned char>(darkest[c] + (average - darkest[c]) / kLighten);
      }
    }
  }
  return thumbnail;
}
