// PNG chunks and JPEG marker segments walked by hand: the size is known before any decoder
// allocates a pixel, and a refusal can say what is wrong with the file itself.
#include "platform/ImageHeader.h"

#include <cstring>

namespace {
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr long long kPngMaxLength = 0x7FFFFFFFLL;  // chunk lengths and sides, by the format

long long Big32(const unsigned char* p) {
  return static_cast<long long>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
int Big16(const unsigned char* p) { return p[0] << 8 | p[1]; }

// A chunk's type as text; bytes that are not letters show as '?'.
std::string ChunkName(const unsigned char* type) {
  std::string name;
  for (int i = 0; i < 4; ++i) {
    const unsigned char c = type[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    name += letter ? static_cast<char>(c) : '?';
  }
  return name;
}

std::string SizeText(long long width, long long height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

bool ReadPngHeader(const unsigned char* data, size_t size, ImageHeader* header,
                   std::string* error) {
  // Signature, then the IHDR chunk: length, type, width, height, five more bytes, its CRC.
  if (size < 8 + 8 + 13) {
    *error = "a PNG file cut off in its header";
    return false;
  }
  const unsigned char* chunk = data + 8;
  if (Big32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
    *error = "a corrupt PNG file (its first chunk is not a 13-byte IHDR)";
    return false;
  }
  const long long width = Big32(chunk + 8), height = Big32(chunk + 12);
  if (width < 1 || height < 1 || width > kPngMaxLength || height > kPngMaxLength) {
    *error = "a corrupt PNG file (its header gives a size of " + SizeText(width, height) + ")";
    return false;
  }
  header->type = ImageType::kPng;
  header->width = width;
  header->height = height;
  return true;
}

bool IsJpegFrame(unsigned char marker) {
  // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsStandaloneMarker(unsigned char marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// Walks a JPEG's markers from just after its start marker. Stops at the first frame header
// when frame is given (*frame then points at its length field), else at the end marker. On
// the way: segments must be whole and the bytes between them markers; after each scan header
// the entropy-coded data runs to the next marker that is neither a stuffed byte nor a restart.
bool WalkJpeg(const unsigned char* data, size_t size, const unsigned char** frame,
              std::string* error) {
  size_t at = 2;
  for (;;) {
    if (at >= size) {
      *error = frame ? "a JPEG file cut off before its frame header"
                     : "a JPEG file cut off before its end marker";
      return false;
    }
    if (data[at] != 0xFF) {
      *error = "a corrupt JPEG file (byte " + std::to_string(at) + " is not a marker)";
      return false;
    }
    // Any number of 0xFF may stand before a marker's code.
    while (at < size && data[at] == 0xFF) ++at;
    if (at >= size) continue;
    const unsigned char marker = data[at++];
    if (marker == 0xD9) {
      if (!frame) return true;
      *error = "a corrupt JPEG file (it ends before its frame header)";
      return false;
    }
    if (IsStandaloneMarker(marker)) continue;
    if (marker == 0x00) {
      *error = "a corrupt JPEG file (byte " + std::to_string(at - 1) + " is not a marker)";
      return false;
    }
    if (size - at < 2) continue;  // reported as cut off on the next turn
    const int length = Big16(data + at);
    if (length < 2) {
      *error = "a corrupt JPEG file (a marker segment of length " + std::to_string(length) +
               " at byte " + std::to_string(at) + ")";
      return false;
    }
    if (static_cast<size_t>(length) > size - at) {
      at = size;
      continue;
    }
    if (frame && IsJpegFrame(marker)) {
      *frame = data + at;
      return true;
    }
    if (frame && marker == 0xDA) {
      *error = "a corrupt JPEG file (its scan comes before its frame header)";
      return false;
    }
    at += static_cast<size_t>(length);
    if (marker != 0xDA) continue;
    // Entropy-coded data: 0xFF 0x00 is a data byte, 0xFF 0xD0 to 0xD7 a restart marker.
    for (;;) {
      const void* next = std::memchr(data + at, 0xFF, size - at);
      if (!next) {
        at = size;
        break;
      }
      at = static_cast<size_t>(static_cast<const unsigned char*>(next) - data);
      size_t code = at + 1;
      while (code < size && data[code] == 0xFF) ++code;
      if (code >= size) {
        at = size;
        break;
      }
      if (data[code] == 0x00 || (data[code] >= 0xD0 && data[code] <= 0xD7)) {
        at = code + 1;
        continue;
      }
      break;  // at is the 0xFF of the next marker
    }
  }
}

bool ReadJpegHeader(const unsigned char* data, size_t size, ImageHeader* header,
                    std::string* error) {
  const unsigned char* frame = nullptr;
  if (!WalkJpeg(data, size, &frame, error)) return false;
  // Length, precision, height, width.
  if (Big16(frame) < 8) {
    *error = "a corrupt JPEG file (its frame header is too short)";
    return false;
  }
  const int height = Big16(frame + 3), width = Big16(frame + 5);
  if (width < 1 || height < 1) {
    *error = "a corrupt JPEG file (its frame header gives a size of " + SizeText(width, height) +
             ")";
    return false;
  }
  header->type = ImageType::kJpeg;
  header->width = width;
  header->height = height;
  return true;
}

bool CheckPngWhole(const unsigned char* data, size_t size, std::string* error) {
  size_t at = 8;
  for (;;) {
    if (size - at < 8) {
      *error = "a PNG file cut off before its IEND chunk";
      return false;
    }
    const long long length = Big32(data + at);
    const std::string name = ChunkName(data + at + 4);
    if (length > kPngMaxLength) {
      *error = "a corrupt PNG file (its " + name + " chunk has a length of " +
               std::to_string(length) + " bytes)";
      return false;
    }
    if (static_cast<unsigned long long>(length) + 12 > size - at) {
      *error = "a PNG file cut off inside its " + name + " chunk";
      return false;
    }
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += static_cast<size_t>(length) + 12;
  }
}
}  // namespace

const char* ImageTypeName(ImageType type) { return type == ImageType::kPng ? "PNG" : "JPEG"; }

bool ReadImageHeader(const unsigned char* data, size_t size, ImageHeader* header,
                     std::string* error) {
  if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
    return ReadPngHeader(data, size, header, error);
  }
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
    return ReadJpegHeader(data, size, header, error);
  }
  // The first bytes of a signature, and no more: a file cut off, not another kind.
  if (size > 0 && size < 8 && std::memcmp(data, kPngSignature, size) == 0) {
    *error = "a PNG file cut off in its header";
    return false;
  }
  if (size == 1 && data[0] == 0xFF) {
    *error = "a JPEG file cut off before its frame header";
    return false;
  }
  *error = size == 0 ? "not a PNG or JPEG picture (the file is empty)"
                     : "not a PNG or JPEG picture (it begins with neither signature)";
  return false;
}

bool CheckImageWhole(const unsigned char* data, size_t size, const ImageHeader& header,
                     std::string* error) {
  if (header.type == ImageType::kPng) return CheckPngWhole(data, size, error);
  return WalkJpeg(data, size, nullptr, error);
}
