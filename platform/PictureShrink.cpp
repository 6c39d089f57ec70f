// Each new pixel is the mean of the old pixels whose rows and columns fall into its share.
#include "platform/PictureShrink.h"

#include <algorithm>
#include <cstdint>

namespace {
// The first old row or column of new one i out of count over size: old r goes to new
// r * count / size, rounded down.
int Edge(long long i, int size, int count) {
  // Rounded up, this is the first old index that falls to i: 10 over 4 gives the edges 0, 3, 5, 8
  // and 10. Each block ends where the next begins, and the last edge is size itself, so no old
  // pixel is skipped or counted twice.
  return static_cast<int>((i * size + count - 1) / count);
}
}  // namespace

void ShrunkSize(int width, int height, int maxSide, int* shrunkWidth, int* shrunkHeight) {
  *shrunkWidth = width;
  *shrunkHeight = height;
  if (width <= maxSide && height <= maxSide) return;
  const long long longer = std::max(width, height);
  const auto scaled = [&](int side) {
    // Rounds to the nearest: with a longer side of 1000 and maxSide 100, a side of 15 gives (1500
    // + 500) / 1000 = 2. A side of 3 gives 0, which the next line raises to 1.
    const long long scaled = (side * static_cast<long long>(maxSide) + longer / 2) / longer;
    return static_cast<int>(std::max(1LL, scaled));
  };
  *shrunkWidth = std::min(maxSide, scaled(width));
  *shrunkHeight = std::min(maxSide, scaled(height));
}

Picture ShrinkPicture(const Picture& picture, int maxSide) {
  Picture shrunk;
  ShrunkSize(picture.width, picture.height, maxSide, &shrunk.width, &shrunk.height);
  if (shrunk.width == picture.width && shrunk.height == picture.height) return picture;
  shrunk.rgba.resize(static_cast<size_t>(shrunk.width) * shrunk.height * 4);
  // One new row of four channel sums, cleared and used again for each y; 64 bits hold the sum of
  // however large a block.
  std::vector<uint64_t> sums(static_cast<size_t>(shrunk.width) * 4);
  for (int y = 0; y < shrunk.height; ++y) {
    const int top = Edge(y, picture.height, shrunk.height);
    const int bottom = Edge(y + 1LL, picture.height, shrunk.height);
    std::fill(sums.begin(), sums.end(), 0);
    for (int row = top; row < bottom; ++row) {
      const unsigned char* in = &picture.rgba[static_cast<size_t>(row) * picture.width * 4];
      for (int x = 0; x < shrunk.width; ++x) {
        const int left = Edge(x, picture.width, shrunk.width);
        const int right = Edge(x + 1LL, picture.width, shrunk.width);
        uint64_t* sum = &sums[static_cast<size_t>(x) * 4];
        for (int column = left; column < right; ++column) {
          for (int c = 0; c < 4; ++c) sum[c] += in[static_cast<size_t>(column) * 4 + c];
        }
      }
    }
    unsigned char* out = &shrunk.rgba[static_cast<size_t>(y) * shrunk.width * 4];
    for (int x = 0; x < shrunk.width; ++x) {
      // The old pixels in this block. It is at least 1 when the old picture has no empty side, as
      // neither side ever grows.
      const uint64_t count = static_cast<uint64_t>(bottom - top) *
                             (Edge(x + 1LL, picture.width, shrunk.width) -
                              Edge(x, picture.width, shrunk.width));
      for (int c = 0; c < 4; ++c) {
        // Half the count rounds the mean to the nearest: 5 over 2 pixels gives 3.
        out[x * 4 + c] = static_cast<unsigned char>((sums[static_cast<size_t>(x) * 4 + c] +
                                                     count / 2) / count);
      }
    }
  }
  return shrunk;
}
