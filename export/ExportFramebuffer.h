// An offscreen colour and depth target of any size for the export passes, so that nothing is
// drawn into the window the user sees. Needs the GL context current for every call.
#pragma once

#include <cstdint>
#include <vector>

class ExportFramebuffer {
 public:
  ExportFramebuffer() = default;
  // Deletes the objects.
  ~ExportFramebuffer();
  ExportFramebuffer(const ExportFramebuffer&) = delete;
  ExportFramebuffer& operator=(const ExportFramebuffer&) = delete;

  // RGBA8 colour and 24-bit depth, width x height; samples > 1 makes it multisampled (its
  // colour is resolved when read). False when the driver cannot make it complete.
  bool Create(int width, int height, int samples);
  // The object to draw into.
  unsigned int Id() const { return framebuffer; }
  // The colour as RGB bytes, bottom row first (as GL reads them).
  void ReadRgb(std::vector<uint8_t>* rgb) const;
  // The window depth values (0..1), bottom row first; single-sampled targets only.
  void ReadDepth(std::vector<float>* depth) const;

  int width = 0;
  int height = 0;

 private:
  void Release();
  // Makes and binds the objects; whether they are complete.
  bool Build(int width, int height, int samples);
  unsigned int framebuffer = 0;
  unsigned int colour = 0;
  unsigned int depth = 0;
  bool multisampled = false;
};
