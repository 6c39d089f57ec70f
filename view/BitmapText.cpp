// Bitmap font built from the system's "Courier New" match, and the printf-style text line.
#include "view/BitmapText.h"

#include <cstdio>
#include <cstring>

#include "platform/FontBitmaps.h"
#include "platform/GL.h"

unsigned int fontBase = 0;

namespace {
constexpr int kFirstChar = 32;
constexpr int kCharCount = 96;
constexpr int kFontPixels = 12;
}  // namespace

void BuildFont() {
  fontBase = glGenLists(kCharCount);
  UseFontBitmaps("Courier New", kFontPixels, kFirstChar, kCharCount, fontBase);
}

void DeleteFont() {
  if (fontBase != 0) glDeleteLists(fontBase, kCharCount);
  fontBase = 0;
}

int FormatText(char (&text)[kTextBufferSize], const char* format, va_list args) {
  const int written = std::vsnprintf(text, sizeof text, format, args);
  if (written < 0) {
    text[0] = '\0';
    return 0;
  }
  return written < kTextBufferSize ? written : kTextBufferSize - 1;
}

void PrintText(float x, float y, const char* format, ...) {
  if (!format) return;
  char text[kTextBufferSize];
  va_list args;
  va_start(args, format);
  const int length = FormatText(text, format, args);
  va_end(args);

  // Only the font's own codes are called: another byte would name whatever list happens to
  // have that number. Such a byte draws nothing and does not advance.
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= kFirstChar && byte < kFirstChar + kCharCount) text[kept++] = text[i];
  }

  // The colour latches here, as does the validity of the position.
  glRasterPos2f(x, y);
  glPushAttrib(GL_LIST_BIT);
  glListBase(fontBase - kFirstChar);
  glCallLists(kept, GL_UNSIGNED_BYTE, text);
  glPopAttrib();
}
