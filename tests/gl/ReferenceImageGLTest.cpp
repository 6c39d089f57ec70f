// The reference picture's loading: refused with the true reason past its budget or when cut
// off (the picture shown stays), and drawn from a shrunk copy when it is wider than a texture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GL.h"
#include "support/FigureFiles.h"
#include "support/GLTestWindow.h"
#include "support/PictureBytes.h"
#include "view/ReferenceImage.h"

namespace {
class ReferenceImageGL : public GLTestWindow<64, 64> {};

// A pixel of the 64 x 64 window, rows counted from the top.
std::vector<unsigned char> PixelAt(int x, int yFromTop) {
  std::vector<unsigned char> pixel(3);
  glReadPixels(x, 64 - 1 - yFromTop, 1, 1, GL_RGB, GL_UNSIGNED_BYTE,
               pixel.data());
  return pixel;
}
}  // namespace

TEST_F(ReferenceImageGL, RefusesWithTheTrueReasonAndKeepsThePictureShown) {
  TempFolder folder;
  ReferenceImage reference;
  std::string error;
  ASSERT_TRUE(reference.Load(folder.Write("small.png", picture_bytes::Png(8, 4)), &error)) << error;
  const std::string jpeg = picture_bytes::Jpeg(32, 32);
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } rows[] = {
      // A valid picture of 110 kB.
      {"big.png", picture_bytes::BlackPng(30000, 30000),
       "the picture is 30000 x 30000 pixels (900 megapixels); the limit is 64 megapixels"},
      {"cut.jpg", jpeg.substr(0, jpeg.size() - 40), "a JPEG file cut off before its end marker"},
      {"header.jpg", jpeg.substr(0, picture_bytes::JpegFrameAt(jpeg) + 4),
       "a JPEG file cut off before its frame header"},
      {"page.png", "<html></html>", "not a PNG or JPEG picture (it begins with neither signature)"},
      // Its Huffman table stops stb_image's JPEG decoder on an assertion.
      {"huffman.jpg", picture_bytes::Fixture("jpeg_oversubscribed_huffman.jpg"),
       "a JPEG file that cannot be decoded (Bogus Huffman table definition)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(reference.Load(folder.Write(row.name, row.bytes), &error));
    EXPECT_EQ(error, row.error);
    EXPECT_TRUE(reference.Loaded());
    EXPECT_EQ(reference.width, 8) << "the picture shown stays";
  }
}

// 20000 x 100 pixels (2 megapixels) is within the budget but wider than a texture may be: the
// picture keeps its size and its texture is a shrunk copy.
TEST_F(ReferenceImageGL, ShrinksAPictureWiderThanATexture) {
  TempFolder folder;
  const int w = 20000, h = 100;
  ReferenceImage reference;
  std::string error;
  ASSERT_TRUE(reference.Load(folder.Write("wide.png", picture_bytes::Png(w, h)), &error)) << error;
  EXPECT_EQ(reference.width, w);
  EXPECT_EQ(reference.height, h);
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  EXPECT_LE(reference.shownWidth, std::min<int>(largest, ReferenceImage::kMaxSide));
  EXPECT_GE(reference.shownWidth, 1024);
  EXPECT_NEAR(static_cast<double>(reference.shownWidth) / reference.shownHeight,
              static_cast<double>(w) / h, 3.0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The shrunk copy drawn: with the largest side lowered to 1024, a 3000 x 100 gradient filling
// the window shows its middle (red half way, green from top to bottom). A texture near the
// GL's own limit is not drawn here: llvmpipe's threads then break LeakSanitizer's exit scan.
TEST_F(ReferenceImageGL, DrawsTheShrunkCopy) {
  TempFolder folder;
  ReferenceImage reference;
  reference.maxSide = 1024;
  std::string error;
  ASSERT_TRUE(reference.Load(folder.Write("wide.png", picture_bytes::Png(3000, 100)), &error))
      << error;
  EXPECT_EQ(reference.width, 3000);
  EXPECT_EQ(reference.shownWidth, 1024);
  EXPECT_EQ(reference.shownHeight, 34);
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  reference.fit = ReferenceFit::kFill;
  reference.Draw(kWidth, kHeight);
  glFinish();
  const std::vector<unsigned char> top = PixelAt(kWidth / 2, 2);
  const std::vector<unsigned char> bottom = PixelAt(kWidth / 2, kHeight - 3);
  EXPECT_NEAR(top[0], 128, 8);
  EXPECT_NEAR(top[2], 128, 4);
  EXPECT_LT(top[1], 24);
  EXPECT_GT(bottom[1], 231);
}
