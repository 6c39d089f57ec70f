// PNG reading and writing through libpng's simplified interface.
#include "platform/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/GL.h"
#include "platform/GlStateScope.h"

namespace {

png_image RgbImage(int width, int height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  return image;
}

// A negative stride tells libpng that the rows are stored bottom-up.
png_int_32 RgbStride(int width, bool bottomUp) { return bottomUp ? -width * 3 : width * 3; }

}  // namespace

bool WritePng(const char* path, int width, int height, const unsigned char* rgb, bool bottomUp) {
  png_image image = RgbImage(width, height);
  if (!png_image_write_to_file(&image, path, 0, rgb, RgbStride(width, bottomUp), nullptr)) {
    std::fprintf(stderr, "Karvel: cannot write \"%s\": %s\n", path, image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

bool EncodePng(int width, int height, const unsigned char* rgb, bool bottomUp, std::string* bytes,
               std::string* error) {
  png_image image = RgbImage(width, height);
  const png_int_32 stride = RgbStride(width, bottomUp);
  // The bound on the encoded size, so that the pixels are compressed once.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  bytes->resize(size);
  if (!png_image_write_to_memory(&image, &(*bytes)[0], &size, 0, rgb, stride, nullptr)) {
    *error = image.message;
    png_image_free(&image);
    bytes->clear();
    return false;
  }
  bytes->resize(size);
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

namespace {
// Reads width x height RGB pixels of the bound read framebuffer's colour buffer.
void ReadRgb(int width, int height, std::vector<unsigned char>* pixels) {
  // Rows are packed tightly: a width of 3 * n bytes is not a multiple of 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels->data());
}

// A multisampled back buffer read directly gives one sample per pixel (jagged outlines with
// gaps, not the picture on the screen): resolve it into a single-sample framebuffer object
// first, as the swap does. False when there is nothing to resolve or no object could be made.
bool ReadResolvedBackBuffer(int width, int height, std::vector<unsigned char>* pixels) {
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  if (sampleBuffers == 0) return false;
  GlStateScope kept(kGlFramebuffer);
  GLuint framebuffer = 0, colour = 0;
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  const bool complete =
      glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    ReadRgb(width, height, pixels);
  }
  // The frame goes on into the window: everything as it was.
  kept.Restore();
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glDeleteRenderbuffers(1, &colour);
  glDeleteFramebuffers(1, &framebuffer);
  glReadBuffer(GL_BACK);
  return complete;
}
}  // namespace

void ReadBackBuffer(int width, int height, std::vector<unsigned char>* rgb) {
  rgb->assign(static_cast<size_t>(width) * height * 3, 0);
  if (!ReadResolvedBackBuffer(width, height, rgb)) {
    glReadBuffer(GL_BACK);
    ReadRgb(width, height, rgb);
  }
}

bool WriteBackBufferPng(const char* path, int width, int height) {
  std::vector<unsigned char> pixels;
  ReadBackBuffer(width, height, &pixels);
  return WritePng(path, width, height, pixels.data(), true);
}

namespace {
// libpng reports errors by longjmp: the handlers below leave through it, after a line on
// standard error.
void PngError(png_structp png, png_const_charp message) {
  std::fprintf(stderr, "Karvel: %s\n", message);
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}
}  // namespace

namespace {
// The encoder's errors go to the caller's message instead of standard error.
void EncodeError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data),
                                                           length);
}
void NoFlush(png_structp) {}
}  // namespace

namespace {
// A grey PNG of 8 or 16 bits (values of uint8_t or uint16_t), top row first.
bool EncodeGrey(int width, int height, int bits, const void* values, std::string* bytes,
                std::string* error) {
  bytes->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, EncodeError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Big-endian samples, as the format stores them, built before the jump point.
  const size_t sampleBytes = bits == 16 ? 2 : 1;
  std::vector<png_byte> row(static_cast<size_t>(width) * sampleBytes);
  bool ok = png && info;
  if (!ok) *error = "out of memory";
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bits,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const size_t first = static_cast<size_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        if (bits == 16) {
          const uint16_t v = static_cast<const uint16_t*>(values)[first + x];
          row[2 * x] = static_cast<png_byte>(v >> 8);
          row[2 * x + 1] = static_cast<png_byte>(v & 0xFF);
        } else {
          row[x] = static_cast<const uint8_t*>(values)[first + x];
        }
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (!ok) bytes->clear();
  return ok;
}
}  // namespace

bool EncodeGreyPng16(int width, int height, const uint16_t* values, std::string* bytes,
                     std::string* error) {
  return EncodeGrey(width, height, 16, values, bytes, error);
}

bool EncodeGreyPng8(int width, int height, const uint8_t* values, std::string* bytes,
                    std::string* error) {
  return EncodeGrey(width, height, 8, values, bytes, error);
}

bool ReadGreyPng16(const char* path, int* width, int* height, std::vector<uint16_t>* values) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row;
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    ok = png_get_bit_depth(png, info) == 16 && png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY &&
         png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
    if (ok) {
      row.resize(static_cast<size_t>(w) * 2);
      values->resize(static_cast<size_t>(w) * h);
      for (int y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < w; ++x) {
          (*values)[static_cast<size_t>(y) * w + x] =
              static_cast<uint16_t>(row[2 * x] << 8 | row[2 * x + 1]);
        }
      }
      *width = w;
      *height = h;
    }
  } else {
    ok = false;
  }
  png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
  std::fclose(file);
  return ok;
}
