// PNG reading and writing through libpng's simplified interface.
#include "platform/Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/GL.h"

bool WritePng(const char* path, int width, int height, const unsigned char* rgb, bool bottomUp) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // A negative stride tells libpng that the rows are stored bottom-up.
  png_int_32 stride = width * 3;
  if (bottomUp) stride = -stride;
  if (!png_image_write_to_file(&image, path, 0, rgb, stride, nullptr)) {
    std::fprintf(stderr, "Karvel: cannot write \"%s\": %s\n", path, image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

bool ReadPng(const char* path, int* width, int* height, std::vector<unsigned char>* rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    std::fprintf(stderr, "Karvel: cannot read \"%s\": %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  rgb->resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) {
    std::fprintf(stderr, "Karvel: cannot read \"%s\": %s\n", path, image.message);
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}

bool WriteBackBufferPng(const char* path, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  glReadBuffer(GL_BACK);
  // Rows are packed tightly: a width of 3 * n bytes is not a multiple of 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return WritePng(path, width, height, pixels.data(), true);
}
