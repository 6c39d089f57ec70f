// Reading the reference picture within its budget and drawing it as one textured rectangle.
#include "view/ReferenceImage.h"

#include <algorithm>

#include "platform/GL.h"
#include "platform/ImageFile.h"
#include "platform/PictureShrink.h"
#include "view/Texture.h"

namespace {
// A JPEG within the budget is far below this; the limit keeps a stray huge file out.
constexpr size_t kMaxFileBytes = 256u * 1024u * 1024u;
}  // namespace

// Turns a picture file into one texture and draws it as a rectangle fitted to the window. Load
// reads the file, shrinks the picture if it is too large for a texture, uploads it and only then
// replaces the present one. Draw computes the rectangle anew on each call from the picture's own
// size and the current fit, so a resized window needs no reload. Texture name 0 means that nothing
// is loaded.
ReferenceRect PlaceReference(int imageWidth, int imageHeight, int clientWidth, int clientHeight,
                             ReferenceFit fit) {
  ReferenceRect rect;
  if (imageWidth <= 0 || imageHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return rect;
  const float sx = static_cast<float>(clientWidth) / imageWidth;
  const float sy = static_cast<float>(clientHeight) / imageHeight;
  // A 200 x 100 picture in a 100 x 100 window has sx 0.5 and sy 1: whole gives 100 x 50 with top
  // at 25, fill gives 200 x 100 with left at -50, cut off on both sides.
  const float scale = fit == ReferenceFit::kWhole ? std::min(sx, sy) : std::max(sx, sy);
  const float w = imageWidth * scale;
  const float h = imageHeight * scale;
  rect.left = (clientWidth - w) * 0.5f;
  rect.top = (clientHeight - h) * 0.5f;
  rect.right = rect.left + w;
  rect.bottom = rect.top + h;
  return rect;
}

ReferenceImage::~ReferenceImage() { Clear(); }

// Drops the picture but keeps the settings (opacity, fit, inFront, inExports, maxSide), so they
// carry over to the next one loaded.
void ReferenceImage::Clear() {
  if (texture != 0) glDeleteTextures(1, &texture);
  texture = 0;
  width = height = 0;
  shownWidth = shownHeight = 0;
  path.clear();
}

bool ReferenceImage::Load(const std::string& file, std::string* error) {
  Picture picture;
  if (!ReadPicture(file, kMaxFileBytes, kBudgetPixels, &picture, error)) return false;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // Falls back to maxSide when GL reports no limit, and never goes below 1.
  const int side = std::max(1, std::min<int>(maxSide, largest > 0 ? largest : maxSide));
  // Kept before shrinking replaces picture, because Draw takes the proportions from the original
  // size.
  const int pictureWidth = picture.width, pictureHeight = picture.height;
  // Within the budget but wider or taller than a texture can be: drawn from a smaller copy.
  if (pictureWidth > side || pictureHeight > side) picture = ShrinkPicture(picture, side);
  const GLuint made =
      MakePictureTexture(picture.width, picture.height, true, picture.rgba.data());
  Clear();
  texture = made;
  width = pictureWidth;
  height = pictureHeight;
  shownWidth = picture.width;
  shownHeight = picture.height;
  path = file;
  return true;
}

void ReferenceImage::Draw(int clientWidth, int clientHeight) const {
  if (texture == 0) return;
  const ReferenceRect rect = PlaceReference(width, height, clientWidth, clientHeight, fit);
  // Attributes and matrices are saved separately: this covers the enables, colour, texture state,
  // depth mask and matrix mode, while the three matrix stacks are pushed one by one below.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT |
               GL_TRANSFORM_BIT);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  glDisable(GL_TEXTURE_GEN_Q);
  glEnable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Bottom is clientHeight and top is 0, so y grows downwards in pixels as in ReferenceRect.
  glOrtho(0, clientWidth, clientHeight, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // With GL_MODULATE this alpha multiplies the picture's own, so transparent parts stay
  // transparent.
  glColor4f(1.0f, 1.0f, 1.0f, std::clamp(opacity, 0.0f, 1.0f));
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(rect.left, rect.top);
  glTexCoord2f(1, 0);
  glVertex2f(rect.right, rect.top);
  glTexCoord2f(1, 1);
  glVertex2f(rect.right, rect.bottom);
  glTexCoord2f(0, 1);
  glVertex2f(rect.left, rect.bottom);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  // Comes last, as it also restores the matrix mode that the pops above changed.
  glPopAttrib();
}
