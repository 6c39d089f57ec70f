// Recording with glGet and the attribute stack, restoring in the reverse order: framebuffers
// first, since the enables and matrices do not depend on them but a viewport is drawn into one.
#include "platform/GlStateScope.h"

#include "platform/GL.h"

void GlStateScope::Record(unsigned parts) {
  Restore();
  recorded = parts;
  if (parts & kGlFramebuffer) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  }
  if (parts & kGlViewport) glGetIntegerv(GL_VIEWPORT, viewport);
  if (parts & kGlClearColour) glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  if (parts & kGlEnables) glPushAttrib(GL_ENABLE_BIT);
  if (parts & kGlMatrices) {
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
  }
}

void GlStateScope::Restore() {
  const unsigned parts = recorded;
  recorded = 0;
  if (parts & kGlFramebuffer) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  }
  if (parts & kGlViewport) glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (parts & kGlClearColour) {
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  }
  if (parts & kGlMatrices) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView);
    glMatrixMode(static_cast<GLenum>(matrixMode));
  }
  if (parts & kGlEnables) glPopAttrib();
}
