// The rotation rings as line loops, drawn without the depth test.
#include "hierarchy/RingDrawing.h"

#include "platform/GL.h"
#include "platform/GlStateScope.h"

namespace {
constexpr float kRingWidth = 2.0f;
constexpr float kHighlightWidth = 3.0f;
constexpr float kColours[kRingCount][3] = {
    {0.85f, 0.1f, 0.1f}, {0.1f, 0.7f, 0.1f}, {0.15f, 0.25f, 0.9f}, {0.55f, 0.55f, 0.55f}};
constexpr float kHighlight[3] = {1.0f, 0.85f, 0.0f};
}  // namespace

void DrawRotationRings(const Rings& rings, int highlighted) {
  // The rings are handles, not part of the scene: nothing may hide them, and the overlay
  // after them expects the enables as they were.
  GlStateScope enables(kGlEnables);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  for (int r = 0; r < kRingCount; ++r) {
    if (!(rings[r].radius > 0.0f)) continue;
    const bool lit = r == highlighted;
    glLineWidth(lit ? kHighlightWidth : kRingWidth);
    const float* colour = lit ? kHighlight : kColours[r];
    glColor3f(colour[0], colour[1], colour[2]);
    glBegin(GL_LINE_STRIP);
    for (const V3D& point : RingPoints(rings[r])) glVertex3f(point.x, point.y, point.z);
    glEnd();
  }
  glLineWidth(1.0f);
  glPopMatrix();
}
