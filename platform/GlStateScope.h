// The GL state a pass changes, recorded before it and put back exactly afterwards: the
// framebuffers bound for drawing and reading, the viewport, the clear colour, the enables and
// the matrices. Needs the GL context current for its whole life.
#pragma once

// What to record; or them together.
enum GlStatePart : unsigned {
  kGlFramebuffer = 1u << 0,  // draw and read framebuffer bindings
  kGlViewport = 1u << 1,
  kGlClearColour = 1u << 2,
  kGlEnables = 1u << 3,      // every glEnable flag (the attribute stack's enable group)
  kGlMatrices = 1u << 4,     // the model-view and projection matrices and the matrix mode
};

// Puts back on leaving a block what it recorded; Record and Restore serve a pass whose start
// and end are two calls (a depth pass begun in one and ended in the other).
class GlStateScope {
 public:
  GlStateScope() = default;
  explicit GlStateScope(unsigned parts) { Record(parts); }
  ~GlStateScope() { Restore(); }
  GlStateScope(const GlStateScope&) = delete;
  GlStateScope& operator=(const GlStateScope&) = delete;

  // Records parts now; what was recorded before and not yet restored is put back first.
  void Record(unsigned parts);
  // Puts back what Record saw, once; nothing when nothing is recorded.
  void Restore();

 private:
  unsigned recorded = 0;
  int drawFramebuffer = 0;
  int readFramebuffer = 0;
  int viewport[4] = {0, 0, 0, 0};
  float clearColour[4] = {0, 0, 0, 0};
  int matrixMode = 0;
  float modelView[16];
  float projection[16];
};
