// One pass over the bytes with a flag for "inside a string" and a counter of open brackets.
#include "import/JsonNesting.h"

#include <cstdint>
#include <cstring>

size_t JsonNestingDepth(const char* text, size_t size) {
  size_t depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

bool GlbJsonChunk(const unsigned char* data, size_t size, const char** text, size_t* length) {
  // A 12-byte header, then the first chunk: its length, its type, its bytes.
  constexpr size_t kChunkStart = 20;
  if (size < kChunkStart || std::memcmp(data, "glTF", 4) != 0 ||
      std::memcmp(data + 16, "JSON", 4) != 0) {
    return false;
  }
  // Little-endian in the file, whatever the machine.
  uint32_t chunkLength = 0;
  for (int k = 3; k >= 0; --k) chunkLength = chunkLength << 8 | data[12 + k];
  if (chunkLength > size - kChunkStart) return false;
  *text = reinterpret_cast<const char*>(data + kChunkStart);
  *length = chunkLength;
  return true;
}
