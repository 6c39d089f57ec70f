// The type and size of a PNG or JPEG picture read from its bytes without decoding a pixel, and
// the walk over its chunks or markers that tells a whole file from one cut off.
#pragma once

#include <cstddef>
#include <string>

enum class ImageType { kPng, kJpeg };

struct ImageHeader {
  ImageType type = ImageType::kPng;
  // Both at least 1: PNG allows up to 2^31 - 1, JPEG up to 65535.
  long long width = 0;
  long long height = 0;
  long long Pixels() const { return width * height; }
};

// "PNG" or "JPEG".
const char* ImageTypeName(ImageType type);

// The type from the first bytes (the PNG signature, the JPEG start marker), then the size from
// the PNG's IHDR chunk or the JPEG's frame header. False with *error saying why: "not a PNG or
// JPEG picture (...)" for other bytes, or what is wrong with the header of the type found.
bool ReadImageHeader(const unsigned char* data, size_t size, ImageHeader* header,
                     std::string* error);

// Whether the file runs to its end (a PNG's IEND chunk, a JPEG's end marker) with every chunk
// or marker segment whole: decoders fill a cut-off picture with grey instead of saying so.
// False with *error naming where it ends. header comes from ReadImageHeader on the same bytes.
bool CheckImageWhole(const unsigned char* data, size_t size, const ImageHeader& header,
                     std::string* error);
