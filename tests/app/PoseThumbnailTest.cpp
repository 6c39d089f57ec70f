// The named pose's thumbnail: what is drawn, framed at the thumbnail's shape, upright.
#include <gtest/gtest.h>

#include <vector>

#include "app/PoseThumbnail.h"

namespace {
// A white view of width x height, bottom row first as GL reads it.
struct View {
  View(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 255) {}
  // Fills x0 <= x < x1 and top0 <= rows from the top < top1.
  void Fill(int x0, int x1, int top0, int top1, unsigned char r, unsigned char g,
            unsigned char b) {
    for (int top = top0; top < top1; ++top) {
      for (int x = x0; x < x1; ++x) {
        unsigned char* p = &rgb[(static_cast<size_t>(height - 1 - top) * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
      }
    }
  }
  int width, height;
  std::vector<unsigned char> rgb;
};

std::vector<int> Pixel(const Thumbnail& t, int x, int y) {
  const unsigned char* p = &t.rgb[(static_cast<size_t>(y) * t.width + x) * 3];
  return {p[0], p[1], p[2]};
}

const std::vector<int> kWhite = {255, 255, 255}, kBlack = {0, 0, 0}, kRed = {255, 0, 0};
}  // namespace

// A tall black figure with a red head, off the view's centre: it fills the thumbnail's height
// (with a margin), is centred, and the head is at the top.
TEST(PoseThumbnail, FramesWhatIsDrawnUpright) {
  View view(400, 200);
  view.Fill(300, 340, 40, 160, 0, 0, 0);
  view.Fill(300, 340, 40, 50, 255, 0, 0);
  const Thumbnail t = ThumbnailOfView(view.rgb.data(), view.width, view.height);
  ASSERT_EQ(t.width, kThumbnailWidth);
  ASSERT_EQ(t.height, kThumbnailHeight);
  ASSERT_EQ(t.rgb.size(), static_cast<size_t>(t.width) * t.height * 3);
  EXPECT_EQ(Pixel(t, t.width / 2, t.height / 2), kBlack);
  EXPECT_EQ(Pixel(t, t.width / 2, 8), kRed) << "the top of the drawing at the top";
  EXPECT_EQ(Pixel(t, t.width / 2, 1), kWhite) << "a margin above it";
  EXPECT_EQ(Pixel(t, t.width / 2, t.height - 2), kWhite) << "and below it";
  EXPECT_EQ(Pixel(t, 4, t.height / 2), kWhite);
  EXPECT_EQ(Pixel(t, t.width - 5, t.height / 2), kWhite);
}

// Nothing but background: the whole view; a drawing at the view's edge: beyond the edge the
// frame is background.
TEST(PoseThumbnail, EmptyViewsAndDrawingsAtTheEdge) {
  View grey(64, 48);
  grey.Fill(0, 64, 0, 48, 90, 90, 90);
  const Thumbnail empty = ThumbnailOfView(grey.rgb.data(), grey.width, grey.height);
  ASSERT_EQ(empty.width, kThumbnailWidth);
  for (int y : {0, 47, 95}) {
    for (int x : {0, 64, 127}) EXPECT_EQ(Pixel(empty, x, y), (std::vector<int>{90, 90, 90}));
  }
  View edge(300, 200);
  edge.Fill(0, 20, 20, 180, 0, 0, 0);
  const Thumbnail t = ThumbnailOfView(edge.rgb.data(), edge.width, edge.height);
  EXPECT_EQ(Pixel(t, t.width / 2, t.height / 2), kBlack);
  EXPECT_EQ(Pixel(t, 2, t.height / 2), kWhite) << "left of the view's edge";
  EXPECT_TRUE(ThumbnailOfView(nullptr, 0, 0).rgb.empty());
}
