// PNG and JPEG pictures read into RGBA pixels within a budget of pixels: the header is read
// first, so that a picture too large costs no decoding, then the decoder of the type its first
// bytes name (libpng, libjpeg), so that a refusal gives that type's own reason.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ImageHeader.h"

// height rows of width RGBA pixels, the top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

// "900 megapixels", "1 megapixel", "268.5 megapixels": rounded up to a tenth, so that a
// picture above a limit never reads as equal to it.
std::string MegapixelText(long long pixels);
// Empty when the picture fits in budget pixels, otherwise the refusal: "the picture is 30000 x
// 30000 pixels (900 megapixels); the limit is 64 megapixels".
std::string PictureBudgetProblem(const ImageHeader& header, long long budget);

// Decodes a whole PNG or JPEG of at most budget pixels. False with *error giving the true
// reason (the header's problem, the budget, the cut-off file, the decoder's complaint),
// *picture untouched.
bool DecodePicture(const unsigned char* data, size_t size, long long budget, Picture* picture,
                   std::string* error);
// The regular file at path, at most maxBytes long, through DecodePicture.
bool ReadPicture(const std::string& path, size_t maxBytes, long long budget, Picture* picture,
                 std::string* error);
