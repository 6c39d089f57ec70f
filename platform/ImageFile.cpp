// Header, budget and structure first, then libpng for a PNG and stb_image for a JPEG.
#include "platform/ImageFile.h"

#include <png.h>
#include <stb/stb_image.h>

#include <cstring>

#include "platform/RegularFile.h"

namespace {
constexpr long long kPixelsPerMegapixel = 1000000;

bool DecodePng(const unsigned char* data, size_t size, Picture* picture, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    *error = std::string("a PNG file that cannot be decoded (") + image.message + ")";
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    *error = std::string("a PNG file that cannot be decoded (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgba.swap(rgba);
  return true;
}

bool DecodeJpeg(const unsigned char* data, size_t size, Picture* picture, std::string* error) {
  // The first bytes are a JPEG's start marker, so stb_image's JPEG decoder is the one it runs.
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height,
                                          &channels, 4);
  if (!pixels) {
    *error = std::string("a JPEG file that cannot be decoded (") + stbi_failure_reason() + ")";
    return false;
  }
  picture->width = width;
  picture->height = height;
  picture->rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return true;
}
}  // namespace

std::string MegapixelText(long long pixels) {
  const long long tenths = (pixels + kPixelsPerMegapixel / 10 - 1) / (kPixelsPerMegapixel / 10);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text + (tenths == 10 ? " megapixel" : " megapixels");
}

std::string PictureBudgetProblem(const ImageHeader& header, long long budget) {
  if (header.Pixels() <= budget) return "";
  return "the picture is " + std::to_string(header.width) + " x " + std::to_string(header.height) +
         " pixels (" + MegapixelText(header.Pixels()) + "); the limit is " +
         MegapixelText(budget);
}

bool DecodePicture(const unsigned char* data, size_t size, long long budget, Picture* picture,
                   std::string* error) {
  ImageHeader header;
  if (!ReadImageHeader(data, size, &header, error)) return false;
  *error = PictureBudgetProblem(header, budget);
  if (!error->empty()) return false;
  if (!CheckImageWhole(data, size, header, error)) return false;
  // stb_image takes the size as an int; a file past 2 GiB of a picture within any budget here
  // is not a picture anyone made.
  if (size > 0x7FFFFFFFu) {
    *error = "a " + std::string(ImageTypeName(header.type)) + " file larger than 2 GiB";
    return false;
  }
  Picture decoded;
  const bool ok = header.type == ImageType::kPng ? DecodePng(data, size, &decoded, error)
                                                 : DecodeJpeg(data, size, &decoded, error);
  if (!ok) return false;
  *picture = std::move(decoded);
  return true;
}

bool ReadPicture(const std::string& path, size_t maxBytes, long long budget, Picture* picture,
                 std::string* error) {
  std::string bytes;
  if (!ReadRegularFile(path.c_str(), maxBytes, &bytes, error)) return false;
  return DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), budget,
                       picture, error);
}
