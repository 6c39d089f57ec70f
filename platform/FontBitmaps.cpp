// Font lookup through fontconfig and monochrome glyph rendering through FreeType, compiled into
// glBitmap display lists.
#include "platform/FontBitmaps.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "platform/GL.h"

namespace {
// The file of fontconfig's best match for "family:bold"; empty when there is none.
std::string MatchBoldFont(const char* family, int& faceIndex) {
  std::string file;
  if (!FcInit()) return file;
  const std::string name = std::string(family) + ":bold";
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (!pattern) {
    FcFini();
    return file;
  }
  // Both substitutions have to run before the match: they apply the configured rules and fill in
  // the properties the name leaves open, which FcFontMatch relies on.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
      // The path belongs to the matched pattern, so it is copied before that pattern is destroyed
      // below.
      file = reinterpret_cast<const char*>(path);
    }
    // A font collection holds several faces in one file; the index says which one matched, with 0
    // as the fallback.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  // The program is fontconfig's only user and asks once: its caches need not stay.
  FcFini();
  return file;
}

// FreeType's rows run top-down with a padded pitch; glBitmap wants bottom-up rows.
void CompileGlyph(FT_GlyphSlot glyph, float advance, unsigned int list) {
  const FT_Bitmap& bitmap = glyph->bitmap;
  const int width = static_cast<int>(bitmap.width);
  const int rows = static_cast<int>(bitmap.rows);
  // One bit per pixel, rounded up to whole bytes: a glyph 10 pixels wide takes (10 + 7) / 8 = 2
  // bytes a row.
  const int rowBytes = (width + 7) / 8;
  // The extra byte keeps the buffer non-empty for a glyph without pixels, such as a space.
  std::vector<unsigned char> data(static_cast<size_t>(rowBytes) * rows + 1, 0);
  for (int r = 0; r < rows; ++r) {
    const unsigned char* source = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
    unsigned char* dest = data.data() + static_cast<size_t>(rows - 1 - r) * rowBytes;
    for (int b = 0; b < rowBytes; ++b) dest[b] = source[b];
  }
  glNewList(list, GL_COMPILE);
  // glBitmap subtracts its origin from the raster position, hence the negated left bearing.
  // Vertically the origin counts the rows below the baseline: 12 rows with bitmap_top 9 give 3.
  glBitmap(width, rows, static_cast<float>(-glyph->bitmap_left),
           static_cast<float>(rows - glyph->bitmap_top), advance, 0.0f, data.data());
  glEndList();
}
}  // namespace

bool UseFontBitmaps(const char* family, int pixelHeight, int first, int count,
                    unsigned int listBase) {
  int faceIndex = 0;
  const std::string file = MatchBoldFont(family, faceIndex);
  if (file.empty()) {
    std::fprintf(stderr, "Karvel: no font found for \"%s\" bold; texts are not drawn\n", family);
    return false;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "Karvel: FreeType cannot start; texts are not drawn\n");
    return false;
  }
  FT_Face face = nullptr;
  // A pixel width of 0 means the same as the height. Sizing can fail with the face already open,
  // so the branch frees the face if there is one.
  if (FT_New_Face(library, file.c_str(), faceIndex, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, pixelHeight) != 0) {
    std::fprintf(stderr, "Karvel: cannot read the font %s; texts are not drawn\n", file.c_str());
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return false;
  }

  float spaceAdvance = 0.0f;
  if (FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) == 0) {
    // FreeType gives advances in 64ths of a pixel: 640 is 10 pixels.
    spaceAdvance = face->glyph->advance.x / 64.0f;
  }
  // The pixels are captured when the list is compiled, with the unpacking of that moment.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  // CompileGlyph packs its rows without padding; the default alignment of 4 would read a 2-byte
  // row as 4 bytes and shear the glyph.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // FreeType stores the leftmost pixel in the highest bit of each byte.
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  for (int i = 0; i < count; ++i) {
    const unsigned long code = static_cast<unsigned long>(first + i);
    const unsigned int list = listBase + static_cast<unsigned int>(i);
    // Index 0 is the font's missing-glyph shape, which would otherwise be drawn for such codes.
    const bool hasGlyph = FT_Get_Char_Index(face, code) != 0;
    if (hasGlyph &&
        FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) == 0 &&
        face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      CompileGlyph(face->glyph, face->glyph->advance.x / 64.0f, list);
    } else {
      const unsigned char none = 0;
      glNewList(list, GL_COMPILE);
      // An empty bitmap draws nothing but still moves the raster position by the advance.
      glBitmap(0, 0, 0.0f, 0.0f, spaceAdvance, 0.0f, &none);
      glEndList();
    }
  }
  glPopClientAttrib();

  // The face goes first, since closing the library also destroys the faces still open in it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return true;
}
