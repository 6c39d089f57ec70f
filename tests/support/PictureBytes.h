// PNG and JPEG files made in memory for tests of picture reading: small coloured ones, and
// valid pictures of huge sizes in small files (one bit per pixel, all black, compressed by
// libpng), such as a user may pick as a reference image or leave as a thumbnail.
#pragma once

#include <png.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Png.h"

namespace picture_bytes {
// A width x height picture of RGB pixels whose colour follows x and y, so that a picture
// read upside down or sideways shows.
inline std::vector<unsigned char> Gradient(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<unsigned char>(255 * x / (width > 1 ? width - 1 : 1));
      p[1] = static_cast<unsigned char>(255 * y / (height > 1 ? height - 1 : 1));
      p[2] = 128;
    }
  }
  return rgb;
}

inline std::string Png(int width, int height, const std::vector<unsigned char>& rgb) {
  std::string bytes, error;
  if (!EncodePng(width, height, rgb.data(), false, &bytes, &error)) return "";
  return bytes;
}

inline std::string Png(int width, int height) {
  return Png(width, height, Gradient(width, height));
}

inline void AppendTo(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// A valid black 1-bit grey PNG of any size: 30000 x 30000 pixels take about 110 kB.
inline std::string BlackPng(int width, int height) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const std::vector<png_byte> row((static_cast<size_t>(width) + 7) / 8, 0);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &bytes, AppendTo, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
  } else {
    bytes.clear();
  }
  png_destroy_write_struct(&png, &info);
  return bytes;
}

inline void AppendJpeg(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<size_t>(size));
}

inline std::string Jpeg(int width, int height) {
  const std::vector<unsigned char> rgb = Gradient(width, height);
  std::string bytes;
  if (!stbi_write_jpg_to_func(AppendJpeg, &bytes, width, height, 3, rgb.data(), 95)) return "";
  return bytes;
}

// The offset of the first frame header's length field in a JPEG made above, or 0.
inline size_t JpegFrameAt(const std::string& jpeg) {
  for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
        static_cast<unsigned char>(jpeg[i + 1]) == 0xC0) {
      return i + 2;
    }
  }
  return 0;
}

// The JPEG with the size in its frame header changed (the scan data stays as it was).
inline std::string JpegSized(std::string jpeg, int width, int height) {
  const size_t frame = JpegFrameAt(jpeg);
  if (frame == 0) return "";
  jpeg[frame + 3] = static_cast<char>(height >> 8);
  jpeg[frame + 4] = static_cast<char>(height & 0xFF);
  jpeg[frame + 5] = static_cast<char>(width >> 8);
  jpeg[frame + 6] = static_cast<char>(width & 0xFF);
  return jpeg;
}

// The PNG with the size in its IHDR changed (its CRC left stale: the header reader does not
// look at it, libpng does).
inline std::string PngSized(std::string png, unsigned width, unsigned height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return png;
}

// The bytes of a file of tests/platform/fixtures (empty when it cannot be read).
inline std::string Fixture(const char* name) {
  std::ifstream in(std::string(KARVEL_SOURCE_DIR) + "/tests/platform/fixtures/" + name,
                   std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline const unsigned char* Data(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}
}  // namespace picture_bytes
