// A compressed glTF file's JSON made acceptable to the glTF library, which refuses what the
// compressions leave out: a Draco primitive's indices have no buffer view (its decoded faces
// replace them), and a meshopt fallback buffer has no data (its length is kept for the decoder).
#pragma once

#include <cstddef>
#include <map>
#include <string>

struct CompressedLayout {
  // Meshopt fallback buffers (filled by decoding) and the byteLength each had.
  std::map<size_t, size_t> fallbackLengths;
};

// False, leaving out and layout untouched, when the size bytes at text need no change (no
// compression named, or not JSON: the library reports that); else the JSON to give the
// library in *out, and what it lacks in *layout.
bool RewriteCompressedJson(const char* text, size_t size, std::string* out,
                           CompressedLayout* layout);

// A .glb file's bytes with its JSON chunk replaced by json (padded with spaces), the bytes
// after it kept and the header's file length changed by as much as the chunk; data must hold
// a JSON chunk (GlbJsonChunk).
std::string ReplaceGlbJson(const unsigned char* data, size_t size, const std::string& json);
