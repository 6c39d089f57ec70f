// Glyph bitmaps of a system font as OpenGL display lists: what stands in for
// wglUseFontBitmapsA. fontconfig finds the font, FreeType renders it in monochrome.
#pragma once

// Compiles one glBitmap display list per character code first..first+count-1 into the lists
// listBase.. of the bold face matching family at pixelHeight, each advancing by the glyph's
// width. A code without a glyph draws nothing and advances like a space. Needs the GL context
// current. Returns false, leaving the lists empty, when the font cannot be found or read.
bool UseFontBitmaps(const char* family, int pixelHeight, int first, int count,
                    unsigned int listBase);
