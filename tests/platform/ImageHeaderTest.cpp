// The picture header reader: the type from the first bytes, the size from the header of that
// type, what is wrong with a header, and whether a file runs whole to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ImageHeader.h"
#include "support/PictureBytes.h"

using picture_bytes::Data;

namespace {
// One file's bytes and what the reader must answer. When read is true, type, width and height are
// compared and error is not. When read is false the message alone is compared, so the type and
// sizes in such rows are fillers: a failing JPEG row says kPng and 0 x 0 too.
struct HeaderRow {
  const char* name;
  std::string bytes;
  bool read;
  ImageType type;
  long long width, height;
  const char* error;  // the whole message when not read
};

// A JPEG's start marker and then one segment, as written here byte by byte.
std::string JpegStart(const std::string& rest) { return std::string("\xFF\xD8", 2) + rest; }
}  // namespace

// Each row starts from a real small picture or from hand-written markers, then is cut or patched
// at a known offset. Width and height differ in the small pictures, so a reader that swaps them
// fails.
TEST(ImageHeader, ReadsTheSizeOfEachTypeAndSaysWhatIsWrong) {
  const std::string png = picture_bytes::Png(5, 3);
  const std::string jpeg = picture_bytes::Jpeg(7, 4);
  // Eight signature bytes and a 25-byte IHDR chunk (length 4, type 4, data 13, CRC 4) make 33. The
  // cuts at 5 and 20 bytes therefore fall inside the header, and bytes 12 to 15 are the first
  // chunk's type.
  ASSERT_GT(png.size(), 33u);
  // Zero means no frame header was found, and the offsets below would then cut in the wrong place.
  // The position is that of the segment's length field: 4 bytes on is the middle of the height,
  // and 17 bytes on is the end of a three-component header.
  ASSERT_NE(picture_bytes::JpegFrameAt(jpeg), 0u);
  // The size is patched into the header while the CRC stays as it was, so this row also holds the
  // reader to giving the size without checking the CRC.
  const std::string huge = picture_bytes::PngSized(png, 30000, 30000);
  // Marker FF C0, length 11, precision 8. The explicit count of 5 is needed because the literal
  // holds a zero byte, where a plain C string would end. The fill-bytes row adds height 2, then
  // width 3, then one component of three bytes: 2 + 1 + 2 + 2 + 1 + 3 = 11.
  const std::string sof = std::string("\xFF\xC0\x00\x0B\x08", 5);
  // Byte numbers in the messages count from the start of the file. The start marker takes bytes 0
  // and 1, so a stray byte after it is byte 2, and the length of a first segment is at byte 4.
  // That length counts its own two bytes, so 1 is too small.
  const std::vector<HeaderRow> rows = {
      {"a small PNG", png, true, ImageType::kPng, 5, 3, ""},
      {"a small JPEG", jpeg, true, ImageType::kJpeg, 7, 4, ""},
      {"a PNG of 30000 x 30000 pixels", huge, true, ImageType::kPng, 30000, 30000, ""},
      {"a PNG at the format's largest size", picture_bytes::PngSized(png, 0x7FFFFFFF, 1), true,
       ImageType::kPng, 0x7FFFFFFF, 1, ""},
      {"a JPEG of 65000 x 60000 pixels", picture_bytes::JpegSized(jpeg, 65000, 60000), true,
       ImageType::kJpeg, 65000, 60000, ""},
      {"a JPEG cut off right after its frame header",
       jpeg.substr(0, picture_bytes::JpegFrameAt(jpeg) + 17),
       true, ImageType::kJpeg, 7, 4, ""},
      {"fill bytes before a marker", JpegStart("\xFF\xFF\xFF" + sof.substr(1) +
                                               std::string("\x00\x02\x00\x03\x01\x01\x11\x00", 8)),
       true, ImageType::kJpeg, 3, 2, ""},
      {"empty", "", false, ImageType::kPng, 0, 0, "not a PNG or JPEG picture (the file is empty)"},
      {"text", "not a picture", false, ImageType::kPng, 0, 0,
       "not a PNG or JPEG picture (it begins with neither signature)"},
      {"a GIF", "GIF89a\x01\x00\x01\x00", false, ImageType::kPng, 0, 0,
       "not a PNG or JPEG picture (it begins with neither signature)"},
      {"a PNG cut off in its signature", png.substr(0, 5), false, ImageType::kPng, 0, 0,
       "a PNG file cut off in its header"},
      {"a PNG cut off in its IHDR", png.substr(0, 20), false, ImageType::kPng, 0, 0,
       "a PNG file cut off in its header"},
      {"a PNG whose first chunk is not IHDR", png.substr(0, 12) + "IDAT" + png.substr(16),
       false, ImageType::kPng, 0, 0, "a corrupt PNG file (its first chunk is not a 13-byte IHDR)"},
      {"a PNG of width 0", picture_bytes::PngSized(png, 0, 3), false, ImageType::kPng, 0, 0,
       "a corrupt PNG file (its header gives a size of 0 x 3 pixels)"},
      {"a PNG wider than the format allows", picture_bytes::PngSized(png, 0x80000000u, 3), false,
       ImageType::kPng, 0, 0,
       "a corrupt PNG file (its header gives a size of 2147483648 x 3 pixels)"},
      {"a lone JPEG start byte", "\xFF", false, ImageType::kPng, 0, 0,
       "a JPEG file cut off before its frame header"},
      {"a JPEG start marker alone", JpegStart(""), false, ImageType::kPng, 0, 0,
       "a JPEG file cut off before its frame header"},
      {"a JPEG cut off in its first segment", jpeg.substr(0, 10), false, ImageType::kPng, 0, 0,
       "a JPEG file cut off before its frame header"},
      {"a JPEG cut off in its frame header", jpeg.substr(0, picture_bytes::JpegFrameAt(jpeg) + 4),
       false, ImageType::kPng, 0, 0, "a JPEG file cut off before its frame header"},
      {"a JPEG with a stray byte between segments", JpegStart(std::string("\x00", 1) + sof),
       false, ImageType::kPng, 0, 0, "a corrupt JPEG file (byte 2 is not a marker)"},
      {"a JPEG segment of length 1", JpegStart(std::string("\xFF\xE0\x00\x01", 4)), false,
       ImageType::kPng, 0, 0, "a corrupt JPEG file (a marker segment of length 1 at byte 4)"},
      {"a JPEG whose scan comes first", JpegStart(std::string("\xFF\xDA\x00\x02", 4) + sof),
       false, ImageType::kPng, 0, 0,
       "a corrupt JPEG file (its scan comes before its frame header)"},
      {"a JPEG that ends before its frame", JpegStart("\xFF\xD9"), false, ImageType::kPng, 0, 0,
       "a corrupt JPEG file (it ends before its frame header)"},
      {"a JPEG of height 0", picture_bytes::JpegSized(jpeg, 7, 0), false, ImageType::kPng, 0, 0,
       "a corrupt JPEG file (its frame header gives a size of 7 x 0 pixels)"},
      {"a JPEG frame header too short", JpegStart(std::string("\xFF\xC0\x00\x04\x08\x00", 6)),
       false, ImageType::kPng, 0, 0, "a corrupt JPEG file (its frame header is too short)"},
  };
  for (const HeaderRow& row : rows) {
    SCOPED_TRACE(row.name);
    ImageHeader header;
    std::string error;
    // An assertion, because the checks below depend on the answer; a mismatch ends the test and
    // the later rows do not run.
    ASSERT_EQ(ReadImageHeader(Data(row.bytes), row.bytes.size(), &header, &error), row.read)
        << error;
    if (!row.read) {
      EXPECT_EQ(error, row.error);
      continue;
    }
    EXPECT_EQ(header.type, row.type);
    EXPECT_EQ(header.width, row.width);
    EXPECT_EQ(header.height, row.height);
  }
}

// Reads the header first and then asks whether the file runs to its end, since the second call
// needs the header from the first.
TEST(ImageHeader, TellsAWholeFileFromOneCutOff) {
  const std::string png = picture_bytes::Png(5, 3);
  const std::string jpeg = picture_bytes::Jpeg(16, 16);
  const size_t idat = png.find("IDAT");
  const size_t iend = png.find("IEND");
  // A missing chunk name would give npos, and npos + 6 wraps round to 5, which would cut inside
  // the signature instead of inside IDAT.
  ASSERT_NE(idat, std::string::npos);
  ASSERT_NE(iend, std::string::npos);
  // Makes sure that dropping two bytes removes exactly the end marker and dropping one leaves a
  // lone 0xFF.
  ASSERT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
  // The error doubles as the expected verdict. Chunk names sit four bytes after the chunk's start,
  // so iend - 4 cuts just before IEND's length field.
  struct Row {
    const char* name;
    std::string bytes;
    const char* error;  // empty for a whole file
  } rows[] = {
      {"a whole PNG", png, ""},
      {"a PNG with bytes after IEND", png + "trailing", ""},
      {"a PNG cut off inside IDAT", png.substr(0, idat + 6),
       "a PNG file cut off inside its IDAT chunk"},
      {"a PNG without IEND", png.substr(0, iend - 4), "a PNG file cut off before its IEND chunk"},
      {"a PNG cut off in IEND's CRC", png.substr(0, png.size() - 1),
       "a PNG file cut off inside its IEND chunk"},
      {"a PNG chunk longer than the format allows",
       png.substr(0, iend - 4) + std::string("\x80\x00\x00\x00", 4) + png.substr(iend),
       "a corrupt PNG file (its IEND chunk has a length of 2147483648 bytes)"},
      {"a whole JPEG", jpeg, ""},
      {"a JPEG cut off before its end marker", jpeg.substr(0, jpeg.size() - 2),
       "a JPEG file cut off before its end marker"},
      {"a JPEG cut off in its scan data", jpeg.substr(0, jpeg.size() * 2 / 3),
       "a JPEG file cut off before its end marker"},
      {"a JPEG cut off after a 0xFF", jpeg.substr(0, jpeg.size() - 1),
       "a JPEG file cut off before its end marker"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ImageHeader header;
    std::string error;
    // Every cut here lies beyond the size header, so reading the header must succeed even for the
    // broken files.
    ASSERT_TRUE(ReadImageHeader(Data(row.bytes), row.bytes.size(), &header, &error)) << error;
    const bool whole = CheckImageWhole(Data(row.bytes), row.bytes.size(), header, &error);
    EXPECT_EQ(whole, row.error[0] == '\0');
    // The message is compared for a broken file alone; a whole file makes no demand on the error
    // string.
    if (!whole) {
      EXPECT_EQ(error, row.error);
    }
  }
}
