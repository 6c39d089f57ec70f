// The bytes of a .glb file around a JSON text, for tests that need a binary file by hand.
#pragma once

#include <cstdint>
#include <string>

// Header (magic, version 2, total length) and one JSON chunk claiming chunkLength bytes;
// the JSON is padded with spaces to a multiple of four unless chunkLength says otherwise.
inline std::string GlbBytes(std::string json, int64_t chunkLength = -1) {
  while (json.size() % 4 != 0) json += ' ';
  const uint32_t claimed = chunkLength < 0 ? static_cast<uint32_t>(json.size())
                                           : static_cast<uint32_t>(chunkLength);
  std::string bytes = "glTF";
  const uint32_t words[] = {2, static_cast<uint32_t>(20 + json.size()), claimed};
  for (uint32_t word : words) {
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((word >> (8 * k)) & 0xFF);
  }
  return bytes + "JSON" + json;
}
