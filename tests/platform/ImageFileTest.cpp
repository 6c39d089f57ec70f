// Pictures read within a budget of pixels: a valid picture too large is refused from its
// header with its size and the limit, a cut-off or corrupt file with the reason of its own
// type, and a picture within the budget decodes to its pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ImageFile.h"
#include "support/FigureFiles.h"
#include "support/PictureBytes.h"

using picture_bytes::Data;

namespace {
constexpr long long kReferenceBudget = 64000000;
}  // namespace

TEST(ImageFile, WritesMegapixelsRoundedUpToATenth) {
  const struct {
    long long pixels;
    const char* text;
  } rows[] = {
      {900000000, "900 megapixels"}, {64000000, "64 megapixels"}, {1000000, "1 megapixel"},
      {999999, "1 megapixel"},       {268435456, "268.5 megapixels"},
      {64000001, "64.1 megapixels"}, {1, "0.1 megapixels"},
  };
  for (const auto& row : rows) EXPECT_EQ(MegapixelText(row.pixels), row.text) << row.pixels;
}

TEST(ImageFile, RefusesAValidPictureAboveTheBudgetBeforeDecodingIt) {
  struct Row {
    const char* name;
    std::string bytes;
    long long budget;
    const char* error;
  };
  // Both are whole, valid pictures; their files are small.
  const std::string huge = picture_bytes::BlackPng(30000, 30000);
  const std::string side = picture_bytes::BlackPng(16384, 16384);
  ASSERT_LT(huge.size(), 200u * 1024u);
  ASSERT_LT(side.size(), 100u * 1024u);
  const Row rows[] = {
      {"30000 x 30000 PNG", huge, kReferenceBudget,
       "the picture is 30000 x 30000 pixels (900 megapixels); the limit is 64 megapixels"},
      {"16384 x 16384 PNG", side, kReferenceBudget,
       "the picture is 16384 x 16384 pixels (268.5 megapixels); the limit is 64 megapixels"},
      {"65000 x 60000 JPEG", picture_bytes::JpegSized(picture_bytes::Jpeg(8, 8), 65000, 60000),
       kReferenceBudget,
       "the picture is 65000 x 60000 pixels (3900 megapixels); the limit is 64 megapixels"},
      {"a PNG past a thumbnail's budget", picture_bytes::BlackPng(1001, 1000), 1000000,
       "the picture is 1001 x 1000 pixels (1.1 megapixels); the limit is 1 megapixel"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Picture picture;
    picture.width = 3;
    std::string error;
    EXPECT_FALSE(DecodePicture(Data(row.bytes), row.bytes.size(), row.budget, &picture, &error));
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(picture.width, 3) << "untouched";
    EXPECT_TRUE(picture.rgba.empty());
  }
}

TEST(ImageFile, DecodesAPictureWithinTheBudget) {
  const int w = 24, h = 16;
  const std::vector<unsigned char> rgb = picture_bytes::Gradient(w, h);
  const std::string png = picture_bytes::Png(w, h, rgb);
  const std::string jpeg = picture_bytes::Jpeg(w, h);
  // A JPEG is lossy: its pixels are near the gradient only.
  const struct {
    const char* name;
    const std::string& bytes;
    int tolerance;
  } rows[] = {{"PNG", png, 0}, {"JPEG", jpeg, 24}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Picture picture;
    std::string error;
    // The budget is the picture's own size: at the limit is within it.
    ASSERT_TRUE(DecodePicture(Data(row.bytes), row.bytes.size(), w * h, &picture, &error)) << error;
    ASSERT_EQ(picture.width, w);
    ASSERT_EQ(picture.height, h);
    ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(w) * h * 4);
    int worst = 0;
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
      for (int c = 0; c < 3; ++c) {
        worst = std::max(worst, std::abs(picture.rgba[i * 4 + c] - rgb[i * 3 + c]));
      }
      EXPECT_EQ(picture.rgba[i * 4 + 3], 255);
    }
    EXPECT_LE(worst, row.tolerance);
    EXPECT_FALSE(DecodePicture(Data(row.bytes), row.bytes.size(), w * h - 1, &picture, &error));
    EXPECT_EQ(error.rfind("the picture is 24 x 16 pixels (0.1 megapixels); the limit is", 0), 0u)
        << error;
  }
}

// Each refusal names the type the first bytes give and what is wrong with it, never another
// type's complaint.
TEST(ImageFile, ACutOffOrCorruptFileGivesTheReasonOfItsOwnType) {
  const std::string png = picture_bytes::Png(24, 16);
  const std::string jpeg = picture_bytes::Jpeg(24, 16);
  const size_t frame = picture_bytes::JpegFrameAt(jpeg);
  ASSERT_NE(frame, 0u);
  std::string badComponents = jpeg;
  badComponents[frame + 7] = 2;  // two components: neither grey nor colour
  const struct {
    const char* name;
    std::string bytes;
    const char* error;  // the message, or its beginning when it ends with "("
  } rows[] = {
      {"a JPEG cut off in its scan", jpeg.substr(0, jpeg.size() * 3 / 4),
       "a JPEG file cut off before its end marker"},
      {"a JPEG cut off in its header", jpeg.substr(0, frame + 4),
       "a JPEG file cut off before its frame header"},
      {"a JPEG of an unknown kind", badComponents, "a JPEG file that cannot be decoded ("},
      {"a PNG cut off in its data", png.substr(0, png.find("IDAT") + 10),
       "a PNG file cut off inside its IDAT chunk"},
      {"a PNG whose header does not match its CRC", picture_bytes::PngSized(png, 25, 16),
       "a PNG file that cannot be decoded ("},
      {"text", "<svg/>", "not a PNG or JPEG picture (it begins with neither signature)"},
      // Found by the image fuzzer: stb_image's JPEG decoder stopped the program on an
      // assertion over this Huffman table.
      {"an over-subscribed Huffman table",
       picture_bytes::Fixture("jpeg_oversubscribed_huffman.jpg"),
       "a JPEG file that cannot be decoded (Bogus Huffman table definition)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Picture picture;
    std::string error;
    EXPECT_FALSE(DecodePicture(Data(row.bytes), row.bytes.size(), kReferenceBudget, &picture,
                               &error));
    const std::string expected = row.error;
    if (expected.back() == '(') {
      EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
      EXPECT_GT(error.size(), expected.size() + 1) << "the decoder's own reason follows";
    } else {
      EXPECT_EQ(error, expected);
    }
  }
}

TEST(ImageFile, ReadsOnlyARegularFileWithinItsSize) {
  TempFolder folder;
  const std::string png = picture_bytes::Png(4, 4);
  const std::string path = folder.Write("small.png", png);
  Picture picture;
  std::string error;
  ASSERT_TRUE(ReadPicture(path, png.size(), 16, &picture, &error)) << error;
  EXPECT_EQ(picture.width, 4);
  EXPECT_FALSE(ReadPicture(path, png.size() - 1, 16, &picture, &error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  EXPECT_FALSE(ReadPicture(folder.path, 1 << 20, 16, &picture, &error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}
