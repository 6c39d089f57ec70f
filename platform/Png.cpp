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
  GLint readBound = 0, drawBound = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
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
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glDeleteRenderbuffers(1, &colour);
  glDeleteFramebuffers(1, &framebuffer);
  glReadBuffer(GL_BACK);
  return complete;
}
}  // namespace

bool WriteBackBufferPng(const char* path, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  if (!ReadResolvedBackBuffer(width, height, &pixels)) {
    glReadBuffer(GL_BACK);
    ReadRgb(width, height, &pixels);
  }
  return WritePng(path, width, height, pixels.data(), true);
}
