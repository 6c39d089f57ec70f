// Framebuffer objects with render buffers; the multisampled one is resolved by a blit.
#include "export/ExportFramebuffer.h"

#include <cstddef>

#include "platform/GL.h"
#include "platform/GlStateScope.h"

// Gives the export passes a target to draw into and copies its pixels back to memory. Create drops
// any earlier objects, builds new ones inside a GlStateScope and releases them again when they are
// incomplete. Drawing then goes to Id(), and ReadRgb and ReadDepth fetch the result using the size
// and sample mode that Create stored. The destructor deletes through GL as well, so a target that
// still holds objects has to die while its context is current.
ExportFramebuffer::~ExportFramebuffer() { Release(); }

void ExportFramebuffer::Release() {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  if (colour) glDeleteRenderbuffers(1, &colour);
  if (depth) glDeleteRenderbuffers(1, &depth);
  // Zero stands for "no object", so Release can run again from Create or the destructor without
  // deleting a name twice.
  framebuffer = colour = depth = 0;
}

bool ExportFramebuffer::Create(int w, int h, int samples) {
  Release();
  width = w;
  height = h;
  // Build reads this flag, so it is set first; samples of 0 or 1 both give a single-sampled
  // target.
  multisampled = samples > 1;
  bool complete = false;
  {
    // Making the target leaves bound what was bound.
    GlStateScope kept(kGlFramebuffer);
    complete = Build(w, h, samples);
  }
  if (!complete) Release();
  return complete;
}

bool ExportFramebuffer::Build(int w, int h, int samples) {
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &colour);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  if (multisampled) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  // Depth takes the same sample count as colour, since attachments with differing counts leave the
  // framebuffer incomplete.
  if (multisampled) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void ExportFramebuffer::ReadRgb(std::vector<uint8_t>* rgb) const {
  rgb->assign(static_cast<size_t>(width) * height * 3, 0);
  GlStateScope kept(kGlFramebuffer);
  GLuint resolved = 0, resolvedColour = 0;
  GLuint source = framebuffer;
  if (multisampled) {
    // Pixels cannot be read from a multisampled buffer: blit into a single-sampled one.
    glGenFramebuffers(1, &resolved);
    glGenRenderbuffers(1, &resolvedColour);
    glBindRenderbuffer(GL_RENDERBUFFER, resolvedColour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              resolvedColour);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolved;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // Rows are packed without padding to match the vector: at width 5 a row is 15 bytes, while GL's
  // default alignment of 4 would step 16 and run past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb->data());
  // The earlier bindings come back before the temporary objects are deleted, so neither is still
  // bound at that point.
  kept.Restore();
  if (resolved) glDeleteFramebuffers(1, &resolved);
  if (resolvedColour) glDeleteRenderbuffers(1, &resolvedColour);
}

void ExportFramebuffer::ReadDepth(std::vector<float>* values) const {
  // DepthFromBuffer takes 1 as background, so values that a failed read leaves untouched count as
  // uncovered.
  values->assign(static_cast<size_t>(width) * height, 1.0f);
  GlStateScope kept(kGlFramebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, values->data());
}
