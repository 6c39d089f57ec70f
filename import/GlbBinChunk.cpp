// The same reading of the header as the library's, with the chunk header counted.
#include "import/GlbBinChunk.h"

#include <cstdint>
#include <cstring>

namespace {
uint64_t Word(const unsigned char* p) {
  return uint64_t{p[0]} | uint64_t{p[1]} << 8 | uint64_t{p[2]} << 16 | uint64_t{p[3]} << 24;
}
}  // namespace

bool CheckGlbBinChunk(const unsigned char* data, size_t size, std::string* error) {
  if (size < 20 || std::memcmp(data, "glTF", 4) != 0) return true;
  const uint64_t length = Word(data + 8);
  const uint64_t chunkStart = 20 + Word(data + 12);
  // The library refuses these itself, or reads no binary chunk.
  if (length > size || chunkStart + 12 > length) return true;
  const uint64_t claimed = Word(data + chunkStart);
  if (chunkStart + 8 + claimed <= length) return true;
  *error = "its binary chunk claims " + std::to_string(claimed) +
           " bytes, of which the file holds " + std::to_string(length - chunkStart - 8);
  return false;
}
